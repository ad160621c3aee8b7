#pragma once
// Builds a class's table of names (platform::ClassInfo) from its members, one line per name:
//
//   ClassTable<PathStep>("org.zumel.tallowmarsh.PathStep")
//       .field("cost", &PathStep::cost)
//       .operation("distTo", &PathStep::distTo)
//       .constructor<int, int, std::shared_ptr<PathStep>>()
//
// Values travel as platform::Value. An argument is taken when it holds exactly the parameter's type;
// a parameter of class type taken by reference also takes a pointer or shared pointer to one, and a
// pointer or shared pointer parameter also takes nullptr. Anything else answers absent.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ClassRegistry.h"

namespace platform {

namespace byname {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// The object that `self` holds, when it is one of class T.
template <class T>
T* objectOf(const Value& self) {
    if (const auto* raw = std::any_cast<T*>(&self)) return *raw;
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&self)) return shared->get();
    return nullptr;
}

// One argument for a parameter of type P, taken from a value without copying it.
template <class P>
class Argument {
public:
    using Type = std::remove_cvref_t<P>;
    static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "a value by name is never changed through a parameter");

    explicit Argument(const Value& value) {
        if ((held_ = std::any_cast<Type>(&value))) return;
        if constexpr (std::is_pointer_v<Type> || IsSharedPtr<Type>::value) {
            static const Type null{};
            if (value.type() == typeid(std::nullptr_t)) held_ = &null;
        } else if constexpr (std::is_class_v<Type>) {
            if (const auto* raw = std::any_cast<Type*>(&value)) held_ = *raw;
            if (const auto* shared = std::any_cast<std::shared_ptr<Type>>(&value)) held_ = shared->get();
        }
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    bool taken() const { return held_ != nullptr; }
    const Type& get() const { return *held_; }

private:
    const Type* held_ = nullptr;
};

template <class R, class... A, class Invoke>
Value callTaken(const Invoke& invoke, const Argument<A>&... taken) {
    if (!(taken.taken() && ...)) return {};
    if constexpr (std::is_void_v<R>) {
        invoke(taken.get()...);
        return {};
    } else {
        return Value(invoke(taken.get()...));
    }
}

template <class R, class... A, class Invoke, std::size_t... I>
Value callWith(const Invoke& invoke, const std::vector<Value>& args, std::index_sequence<I...>) {
    return callTaken<R, A...>(invoke, Argument<A>(args[I])...);
}

// A function value that calls `invoke` with arguments of types A... and answers its R.
template <class R, class... A, class Invoke>
Function function(Invoke invoke) {
    return [invoke = std::move(invoke)](const std::vector<Value>& args) -> Value {
        if (args.size() != sizeof...(A)) return {};
        return callWith<R, A...>(invoke, args, std::index_sequence_for<A...>{});
    };
}

}  // namespace byname

template <class T>
class ClassTable {
public:
    explicit ClassTable(std::string qualifiedName) { info_.name = std::move(qualifiedName); }

    // A static variable, read and replaced by name.
    template <class V>
    ClassTable& staticField(const std::string& name, V* variable) {
        info_.staticNames.push_back(name);
        info_.staticFields[name] = {[variable] { return Value(*variable); },
                                    [variable](const Value& value) {
                                        const byname::Argument<const V&> taken(value);
                                        if (taken.taken()) *variable = taken.get();
                                        return taken.taken();
                                    }};
        return *this;
    }
    // A static constant: read by name, never written.
    template <class V>
    ClassTable& staticConstant(const std::string& name, V value) {
        info_.staticNames.push_back(name);
        info_.staticFields[name] = {[value] { return Value(value); }, nullptr};
        return *this;
    }
    template <class R, class... A>
    ClassTable& staticFunction(const std::string& name, R (*fn)(A...)) {
        return staticFunction(name, byname::function<R, A...>([fn](const auto&... args) { return fn(args...); }));
    }
    // A static function written out, for one that takes several argument lists (default arguments).
    ClassTable& staticFunction(const std::string& name, Function fn) {
        info_.staticNames.push_back(name);
        info_.staticFunctions[name] = std::move(fn);
        return *this;
    }

    template <class F>
    ClassTable& field(const std::string& name, F T::*member) {
        info_.fieldNames.push_back(name);
        info_.fields[name] = {[member](const Value& self) -> Value {
                                  const T* object = byname::objectOf<T>(self);
                                  return object ? Value(object->*member) : Value{};
                              },
                              [member](const Value& self, const Value& value) {
                                  T* object = byname::objectOf<T>(self);
                                  const byname::Argument<const F&> taken(value);
                                  if (!object || !taken.taken()) return false;
                                  object->*member = taken.get();
                                  return true;
                              }};
        return *this;
    }

    // An operation, fetched bound to its object; a virtual one reaches the object's own override.
    template <class R, class... A>
    ClassTable& operation(const std::string& name, R (T::*fn)(A...)) {
        return bind<R, A...>(name, [fn](T& object, const auto&... args) { return (object.*fn)(args...); });
    }
    template <class R, class... A>
    ClassTable& operation(const std::string& name, R (T::*fn)(A...) const) {
        return bind<R, A...>(name, [fn](T& object, const auto&... args) { return (object.*fn)(args...); });
    }

    // Construction by name with arguments of types A...; answers the new object's shared pointer.
    template <class... A>
    ClassTable& constructor() {
        info_.construct = byname::function<std::shared_ptr<T>, A...>(
            [](const auto&... args) { return std::make_shared<T>(args...); });
        return *this;
    }

    // The registered base class B: an object of T also answers for what B's table declares.
    template <class B>
    ClassTable& base(std::string qualifiedName) {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseName = std::move(qualifiedName);
        info_.asBase = [](const Value& self) -> Value {
            if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&self)) return std::shared_ptr<B>(*shared);
            if (T* object = byname::objectOf<T>(self)) return static_cast<B*>(object);
            return {};
        };
        return *this;
    }

    ClassInfo info() const { return info_; }

private:
    template <class R, class... A, class Call>
    ClassTable& bind(const std::string& name, Call call) {
        info_.operationNames.push_back(name);
        info_.operations[name] = [call](const Value& self) -> std::optional<Function> {
            T* object = byname::objectOf<T>(self);
            if (!object) return std::nullopt;
            // Held like a bound method: a shared object stays alive while its function value does.
            std::shared_ptr<T> keep;
            if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&self)) keep = *shared;
            return byname::function<R, A...>(
                [call, object, keep](const auto&... args) -> R { return call(*object, args...); });
        };
        return *this;
    }

    ClassInfo info_;
};

}  // namespace platform
