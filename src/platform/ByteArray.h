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
    // A new array with the whole file; an unreadable file gives an empty array and one line on
    // standard error naming the path.
    static std::shared_ptr<ByteArray> readFile(const std::string& resourceName);
};

}  // namespace platform
