#pragma once
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"

namespace platform {

// Tells objects of kind T from the others, deciding once for each dynamic type. Code that walks
// the whole display list every frame asks this of every object, and a dynamic_cast through the
// game's deep object hierarchies costs about as much as drawing a small picture. T must derive from
// DisplayObject without a virtual base.
template <class T>
class DisplayObjectKind {
public:
    // The object as a T, or null when it is none.
    const T* of(const DisplayObject& object) {
        const std::type_info* const type = &typeid(object);
        for (const auto& [known, isT] : types_)
            if (known == type) return isT ? static_cast<const T*>(&object) : nullptr;
        const T* const cast = dynamic_cast<const T*>(&object);
        types_.emplace_back(type, cast != nullptr);
        return cast;
    }
    T* of(DisplayObject& object) { return const_cast<T*>(of(std::as_const(object))); }

private:
    std::vector<std::pair<const std::type_info*, bool>> types_;
};

}  // namespace platform
