#pragma once
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// A value passed or answered by name; an empty one means absent.
using Value = std::any;
// A function value, called with an argument list. It answers absent when it returns nothing, and
// also, without running, when the arguments are not as many or not of the types it takes.
using Function = std::function<Value(const std::vector<Value>& args)>;

// What one class answers by name. An object (`self`) is passed as a pointer or a shared pointer of
// the class that declared the entry; anything else is no object of the class.
struct ClassInfo {
    struct StaticField {
        std::function<Value()> read;
        std::function<bool(const Value& value)> write;  // null for a constant
    };
    struct Field {
        std::function<Value(const Value& self)> read;
        std::function<bool(const Value& self, const Value& value)> write;
    };
    // The operation bound to the object, or nothing when `self` is no object of the class.
    using Operation = std::function<std::optional<Function>(const Value& self)>;

    std::string name;
    std::vector<std::string> staticNames;  // declaration order, fields and functions alike
    std::unordered_map<std::string, Function> staticFunctions;
    std::unordered_map<std::string, StaticField> staticFields{};
    std::vector<std::string> fieldNames{};  // declaration order
    std::unordered_map<std::string, Field> fields{};
    std::vector<std::string> operationNames{};  // slot order
    std::unordered_map<std::string, Operation> operations{};
    Function construct{};  // null when the class is not constructed by name
    // The registered base class, whose fields and operations an object of this class also answers
    // for (statics and construction are each class's own), and the object seen as one of it.
    std::string baseName{};
    std::function<Value(const Value& self)> asBase{};
};

// The run-time reflection: classes by qualified name, each answering by name for what its table
// declares (platform/ClassTable.h builds the tables), an object also for what its base classes
// declare. An unknown class or name, an object of
// another class, or a value or arguments of the wrong type answer absent (an empty value, no
// function, false); nothing here throws.
class ClassRegistry {
public:
    using ClassInfo = platform::ClassInfo;
    using StaticFunction = Function;

    static void registerClass(ClassInfo info);  // replaces an earlier registration of the name
    static const ClassInfo* find(const std::string& name);
    // Null when the class or the function is unknown.
    static const StaticFunction* findStatic(const std::string& className, const std::string& member);
    static void clear();

    static Value readField(const std::string& className, const Value& self, const std::string& field);
    static bool writeField(const std::string& className, const Value& self, const std::string& field,
                           const Value& value);
    static std::optional<Function> operation(const std::string& className, const Value& self, const std::string& name);
    // A static function reads as its function value.
    static Value readStatic(const std::string& className, const std::string& name);
    static bool writeStatic(const std::string& className, const std::string& name, const Value& value);
    // The new object as a shared pointer of the class.
    static Value construct(const std::string& className, const std::vector<Value>& args);
};

}  // namespace platform
