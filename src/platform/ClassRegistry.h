#pragma once
#include <any>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The minimal reflection the start-up needs: classes by qualified name, each with its static member
// names in declaration order, and a look-up and call of a static function by name.
class ClassRegistry {
public:
    using StaticFunction = std::function<std::any(const std::vector<std::any>& args)>;

    struct ClassInfo {
        std::string name;
        std::vector<std::string> staticNames;  // declaration order, fields and functions alike
        std::unordered_map<std::string, StaticFunction> staticFunctions;
    };

    static void registerClass(ClassInfo info);  // replaces an earlier registration of the name
    static const ClassInfo* find(const std::string& name);
    // Null when the class or the function is unknown.
    static const StaticFunction* findStatic(const std::string& className, const std::string& member);
    static void clear();
};

}  // namespace platform
