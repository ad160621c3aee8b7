#include "platform/ByteArray.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/AssetPath.h"

namespace platform {

std::string ByteArray::readUTFBytes(std::size_t count) {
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
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        std::cerr << "Cannot read file " << path << ": " << (error ? std::strerror(error) : "cannot open") << std::endl;
        return bytes;
    }
    bytes->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

}  // namespace platform
