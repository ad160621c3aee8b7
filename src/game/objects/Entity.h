#pragma once
#include <memory>

#include "platform/Sprite.h"
#include "platform/physics/Body.h"

namespace tallowmarsh {

// Every world object: a sprite of the display list that owns one physics body.
//
// World objects add themselves to a display container (and some to a world list) when they are
// made. A constructor cannot hand out a shared reference to itself, so each class has a static
// create() that constructs and then does those insertions; nothing observable happens between.
class Entity : public platform::Sprite {
public:
    Entity() = default;
    std::shared_ptr<physics::Body> body;  // null until the subclass's constructor builds it

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
};

}  // namespace tallowmarsh
