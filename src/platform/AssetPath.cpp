#include "platform/AssetPath.h"

#include <utility>

namespace platform {

namespace {

std::string& base() {
    static std::string dir;
    return dir;
}

}  // namespace

void AssetPath::setBaseDir(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    base() = std::move(dir);
}

const std::string& AssetPath::baseDir() {
    return base();
}

std::string AssetPath::resolve(const std::string& resourceName) {
    // An absolute name already says where the file is.
    if (!resourceName.empty() && resourceName.front() == '/') return resourceName;
    return base() + resourceName;
}

}  // namespace platform
