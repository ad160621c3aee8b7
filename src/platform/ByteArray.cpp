/*
 * Reads bytes out of a byte array and whole files into new arrays. Reads past the end are cut
 * short rather than failing, and file reads go through AssetFile with a 16 MB cap.
 */
#include "platform/ByteArray.h"

#include <algorithm>
#include <utility>

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"

namespace platform {

namespace {

// The files read whole are the sound editor's small project files.
constexpr std::size_t kMaxFileBytes = 16u << 20;

}  // namespace

std::string ByteArray::readUTFBytes(std::size_t count) {
    // Clamping keeps a position past the end from reading anything. With 10 bytes, position 8 and
    // count 5, n is 2 and position ends at 10.
    const std::size_t start = std::min(position, data.size());
    const std::size_t n = std::min(count, data.size() - start);
    std::string bytes(data.begin() + static_cast<std::ptrdiff_t>(start),
                      data.begin() + static_cast<std::ptrdiff_t>(start + n));
    position = start + n;
    return bytes;
}

std::shared_ptr<ByteArray> ByteArray::readFile(const std::string& resourceName) {
    auto bytes = std::make_shared<ByteArray>();
    const std::string path = AssetPath::resolve(resourceName);
    auto file = AssetFile::read(path, kMaxFileBytes);
    // A failed read still returns a new, empty array.
    if (!file.ok()) {
        AssetFile::reportOnce(path, "Cannot read file " + path + ": " + file.error);
        return bytes;
    }
    bytes->data = std::move(file.bytes);
    return bytes;
}

}  // namespace platform
