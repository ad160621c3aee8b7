#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reading a data file that the player may have replaced with anything. Only a regular file is
// opened: a FIFO would block the game and a device such as /dev/zero would never end. Never more
// than a stated number of bytes is read, whatever the file claims or turns out to be.
class AssetFile {
public:
    struct Contents {
        std::vector<std::uint8_t> bytes;
        std::string error;  // why the file could not be read; empty when it was
        bool ok() const { return error.empty(); }
    };

    // The whole file, or the reason it was refused: "not found", "permission denied", "is a
    // directory", "not a regular file", "too large: N bytes, at most MAX", or the system's own words.
    static Contents read(const std::string& path, std::size_t maxBytes);

    // The reason for a failed open() or read(), in the player's words.
    static std::string reasonFor(int errorNumber);

    // Writes `line` to standard error, unless a line was written for `path` already: a file that
    // cannot be loaded is named once per run, however often the game asks for it.
    static void reportOnce(const std::string& path, const std::string& line);
};

}  // namespace platform
