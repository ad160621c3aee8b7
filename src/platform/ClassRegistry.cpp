#include "platform/ClassRegistry.h"

#include <utility>

namespace platform {

namespace {

std::unordered_map<std::string, ClassRegistry::ClassInfo>& classes() {
    static std::unordered_map<std::string, ClassRegistry::ClassInfo> registered;
    return registered;
}

}  // namespace

void ClassRegistry::registerClass(ClassInfo info) {
    auto name = info.name;
    classes().insert_or_assign(std::move(name), std::move(info));
}

const ClassRegistry::ClassInfo* ClassRegistry::find(const std::string& name) {
    const auto it = classes().find(name);
    return it == classes().end() ? nullptr : &it->second;
}

const ClassRegistry::StaticFunction* ClassRegistry::findStatic(const std::string& className,
                                                               const std::string& member) {
    const auto* info = find(className);
    if (!info) return nullptr;
    const auto it = info->staticFunctions.find(member);
    return it == info->staticFunctions.end() ? nullptr : &it->second;
}

void ClassRegistry::clear() {
    classes().clear();
}

}  // namespace platform
