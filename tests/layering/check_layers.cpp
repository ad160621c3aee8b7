// Scans every source and header under the given src/ folder and fails, naming each file, line and
// broken rule, when an include crosses the layers the wrong way or platform code names the game.
//   tm_check_layers SRC_DIR

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "layering/LayerRules.h"

namespace fs = std::filesystem;

// Exits with 2 on a wrong argument count, with 1 when no .cpp or .h file is found or any line
// breaks a rule, and with 0 when every file keeps the layers.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tm_check_layers SRC_DIR\n";
        return 2;
    }
    const fs::path src = argv[1];
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting is what gives the report the same order
    // on every run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "FAIL: no sources under " << src << "\n";
        return 1;
    }
    // Group 1 is the opening < or ", which alone decides angled, and group 2 is the header name.
    // The ^\s*# anchor skips an include that sits behind // on its line.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int broken = 0;
    for (const auto& path : files) {
        // The path relative to src/ with forward slashes, the form layerOf matches, such as
        // "game/objects/Tree.cpp".
        const std::string file = path.lexically_relative(src).generic_string();
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // The naming check runs on every line, before the include test, and each rule broken
            // adds one to the count.
            if (const auto rule = layering::brokenNaming(file, line)) {
                std::cout << "src/" << file << ":" << number << ": breaks the layering: " << *rule << "\n";
                ++broken;
            }
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const bool angled = match[1] == "<";
            if (const auto rule = layering::brokenRule(file, match[2].str(), angled)) {
                std::cout << "src/" << file << ":" << number << ": " << (angled ? "<" : "\"") << match[2]
                          << (angled ? ">" : "\"") << " breaks the layering: " << *rule << "\n";
                ++broken;
            }
        }
    }
    if (broken > 0) {
        std::cout << "FAIL: " << broken << " line(s) cross the layers the wrong way\n";
        return 1;
    }
    std::cout << files.size() << " files under src/ keep the layers\n";
    return 0;
}
