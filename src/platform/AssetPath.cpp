/*
 * Keeps the asset base directory in shared runtime state with a trailing slash, so resolve() can
 * simply join it to relative names. Absolute names are returned unchanged.
 */
#include "platform/AssetPath.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

std::string& base() {
    return runtime().files.baseDir;
}

}  // namespace

void AssetPath::setBaseDir(std::string dir) {
    // "assets" becomes "assets/", so resolve("img/a.png") gives "assets/img/a.png". An empty
    // directory stays empty, which makes names resolve against the working directory.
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

void AssetPath::reportMissingFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> missing;
    for (const auto& folder : folders) {
        std::error_code ignored;
        // The error code is discarded, so a folder that cannot be checked is reported as missing.
        if (!std::filesystem::is_directory(base() + folder, ignored)) missing.push_back(folder + "/");
    }
    if (missing.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    const std::string where = base().empty() ? "the working directory" : base();
    std::cerr << "Game data missing: no " << names << (missing.size() == 1 ? " folder" : " folders")
              << " beside the executable, in " << where << std::endl;
}

}  // namespace platform
