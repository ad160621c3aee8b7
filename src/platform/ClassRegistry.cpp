/*
 * Keeps the class tables by name in the runtime and answers lookups on them. Field and operation
 * lookups go through declaring, which climbs from the named class through each baseName. Before
 * asking the next class up, it converts the object with the current class's asBase, so an entry
 * always receives the object as the class that declared it. Statics and construction look only at
 * the named class. Every miss answers an empty value, nullopt or false.
 */
#include "platform/ClassRegistry.h"

#include <type_traits>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

std::unordered_map<std::string, ClassInfo>& classes() {
    return runtime().classes;
}

// The entry of `table` for `key`, or null.
template <class Table>
const typename Table::mapped_type* entry(const Table& table, const std::string& key) {
    const auto it = table.find(key);
    // The pointer refers into the table itself; nothing is copied.
    return it == table.end() ? nullptr : &it->second;
}

// The first class from `className` up its bases that has `key` in the table that `tableOf` picks,
// with the entry and the object seen as one of that class; a null entry when none has it.
template <class TableOf>
auto declaring(const std::string& className, Value self, const std::string& key, TableOf tableOf) {
    using Entry = std::remove_cvref_t<decltype(tableOf(std::declval<const ClassInfo&>()))>::mapped_type;
    // The climb stops at an unregistered class or at a class without asBase, even if that class
    // names a baseName.
    for (const ClassInfo* info = ClassRegistry::find(className); info;
         info = info->asBase ? ClassRegistry::find(info->baseName) : nullptr) {
        if (const Entry* found = entry(tableOf(*info), key)) return std::pair<const Entry*, Value>{found, self};
        // The object is converted only when moving up a level. With Child based on Base, a key
        // found in Base's table gets Child's asBase(self), while a key found in Child's table gets
        // self unchanged.
        if (info->asBase) self = info->asBase(self);
    }
    return std::pair<const Entry*, Value>{nullptr, Value{}};
}

// These pick which table declaring searches, so fields and operations share one climb.
const auto fieldsOf = [](const ClassInfo& info) -> const auto& {
    return info.fields;
};
const auto operationsOf = [](const ClassInfo& info) -> const auto& {
    return info.operations;
};

}  // namespace

void ClassRegistry::registerClass(ClassInfo info) {
    // The key is copied out before info is moved into the map.
    auto name = info.name;
    classes().insert_or_assign(std::move(name), std::move(info));
}

const ClassInfo* ClassRegistry::find(const std::string& name) {
    return entry(classes(), name);
}

const ClassRegistry::StaticFunction* ClassRegistry::findStatic(const std::string& className,
                                                               const std::string& member) {
    const ClassInfo* info = find(className);
    // Only static functions are searched here; static fields are not.
    return info ? entry(info->staticFunctions, member) : nullptr;
}

void ClassRegistry::clear() {
    classes().clear();
}

Value ClassRegistry::readField(const std::string& className, const Value& self, const std::string& field) {
    const auto [found, object] = declaring(className, self, field, fieldsOf);
    // A found entry can still answer empty when self is not an object of the declaring class.
    return found ? found->read(object) : Value{};
}

bool ClassRegistry::writeField(const std::string& className, const Value& self, const std::string& field,
                               const Value& value) {
    const auto [found, object] = declaring(className, self, field, fieldsOf);
    // A field with no write function answers false instead of being called.
    return found && found->write && found->write(object, value);
}

std::optional<Function> ClassRegistry::operation(const std::string& className, const Value& self,
                                                 const std::string& name) {
    const auto [found, object] = declaring(className, self, name, operationsOf);
    // The entry itself answers nullopt when the object does not belong to its class.
    return found ? (*found)(object) : std::nullopt;
}

Value ClassRegistry::readStatic(const std::string& className, const std::string& name) {
    const ClassInfo* info = find(className);
    if (!info) return {};
    // A static field shadows a static function of the same name.
    if (const ClassInfo::StaticField* field = entry(info->staticFields, name)) return field->read();
    if (const Function* function = entry(info->staticFunctions, name)) return *function;
    return {};
}

bool ClassRegistry::writeStatic(const std::string& className, const std::string& name, const Value& value) {
    const ClassInfo* info = find(className);
    const ClassInfo::StaticField* field = info ? entry(info->staticFields, name) : nullptr;
    // A constant has a null write, so writing it answers false.
    return field && field->write && field->write(value);
}

Value ClassRegistry::construct(const std::string& className, const std::vector<Value>& args) {
    const ClassInfo* info = find(className);
    // A class without a constructor entry answers empty instead of throwing.
    return info && info->construct ? info->construct(args) : Value{};
}

}  // namespace platform
