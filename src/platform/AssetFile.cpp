#include "platform/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/Runtime.h"

namespace platform {

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string tooLarge(std::uintmax_t size, std::size_t maxBytes) {
    return "too large: " + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes);
}

// Why a file of this kind and size is refused; empty when it may be read.
std::string refusal(const struct stat& info, std::size_t maxBytes) {
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return tooLarge(static_cast<std::uintmax_t>(info.st_size), maxBytes);
    return {};
}

}  // namespace

std::string AssetFile::reasonFor(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
            return "not found";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "is a directory";
        case ELOOP:
            return "symbolic link loop";
        default:
            return std::strerror(errorNumber);
    }
}

AssetFile::Contents AssetFile::read(const std::string& path, std::size_t maxBytes) {
    Contents contents;
    // Looked at before it is opened: opening a FIFO or a device can block or do things of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        contents.error = reasonFor(errno);
        return contents;
    }
    if (contents.error = refusal(info, maxBytes); !contents.ok()) return contents;
    // Without blocking, in case the name now leads somewhere else; what was opened is checked again.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        contents.error = reasonFor(errno);
        return contents;
    }
    if (::fstat(file.get(), &info) != 0) {
        contents.error = reasonFor(errno);
        return contents;
    }
    if (contents.error = refusal(info, maxBytes); !contents.ok()) return contents;
    // The size said is not trusted (files under /proc say 0, a file may grow): one byte past the
    // bound is asked for, to tell a file that is too large from one that fits exactly.
    contents.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == contents.bytes.size()) {
            if (contents.bytes.size() > maxBytes) {
                contents.bytes.clear();
                contents.error = tooLarge(filled, maxBytes);
                return contents;
            }
            contents.bytes.resize(std::min(maxBytes + 1, 2 * contents.bytes.size()));
        }
        const ssize_t got = ::read(file.get(), contents.bytes.data() + filled, contents.bytes.size() - filled);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            contents.bytes.clear();
            contents.error = reasonFor(errno);
            return contents;
        }
        filled += static_cast<std::size_t>(got);
    }
    contents.bytes.resize(filled);
    return contents;
}

void AssetFile::reportOnce(const std::string& path, const std::string& line) {
    if (!runtime().files.reported.insert(path).second) return;
    std::cerr << line << std::endl;
}

}  // namespace platform
