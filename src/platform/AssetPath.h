#pragma once
#include <string>

namespace platform {

// Assets are found relative to the executable, so the game runs from any working directory.
class AssetPath {
public:
    static void setBaseDir(std::string dir);  // with or without a trailing slash
    static const std::string& baseDir();
    static std::string resolve(const std::string& resourceName);
};

}  // namespace platform
