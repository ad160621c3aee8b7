#pragma once
#include <string>
#include <vector>

namespace platform {

// Assets are found relative to the executable, so the game runs from any working directory.
class AssetPath {
public:
    static void setBaseDir(std::string dir);  // with or without a trailing slash
    static const std::string& baseDir();
    static std::string resolve(const std::string& resourceName);
    // Says in one line on standard error which of these data folders (such as "img") the base
    // directory lacks, and where they were looked for; silent when all are there. Called once at
    // start-up, so that this line comes before the lines about each file that cannot be loaded.
    static void reportMissingFolders(const std::vector<std::string>& folders);
};

}  // namespace platform
