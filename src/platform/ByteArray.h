#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ByteArray {
public:
    std::vector<std::uint8_t> data;
    std::size_t position = 0;

    std::size_t length() const { return data.size(); }
    // The bytes from the current position, as a string, unchanged.
    std::string readUTFBytes(std::size_t count);
    // A new array with the whole file; an unreadable file (also one that is not a regular file or
    // is over 16 MB) gives an empty array and, once per file, a line on standard error naming the
    // path and the reason.
    static std::shared_ptr<ByteArray> readFile(const std::string& resourceName);
};

}  // namespace platform
