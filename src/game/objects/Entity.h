#pragma once
#include <memory>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/ObjectList.h"
#include "platform/Sprite.h"
#include "platform/physics/Body.h"
#include "platform/physics/BodyTags.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Vec2.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

namespace tallowmarsh {

// Every world object: a sprite of the display list that owns one physics body.
//
// World objects add themselves to a display container (and some to a world list) when they are
// made. A constructor cannot hand out a shared reference to itself, so each class has a static
// create() that constructs and then does those insertions; nothing observable happens between.
class Entity : public platform::Sprite {
public:
    Entity() = default;
    std::shared_ptr<platform::physics::Body> body;  // null until the subclass's constructor builds it

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

protected:
    // The common create(): constructs T and adds it on top of the container's children.
    template <class T, class... Args>
    static std::shared_ptr<T> makeIn(platform::DisplayObjectContainer& container, Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        container.addChild(object);
        return object;
    }

    // Takes the object out of the world at once: out of `list` (the first cell holding it), its body
    // out of the space and its sprite out of its display parent. The body object and the drawing stay
    // as they are.
    template <class T>
    void leaveWorld(platform::ObjectList<T>& list) {
        // The list and the display list may hold the last references to this object.
        const auto keepAlive = shared_from_this();
        list.remove(static_cast<const T*>(this));
        body->setSpace(nullptr);
        if (platform::DisplayObjectContainer* const holder = parent()) holder->removeChild(this);
    }

    // Trees and buildings change size by replacing their body: the old one leaves the world, a new
    // fixed one of a single frictionless rectangle (body coordinates) at `origin`, carrying `tags`,
    // joins it, and the picture is drawn anew over the same rectangle, anchored at the sprite's
    // origin. Returns the new rectangle.
    std::shared_ptr<platform::physics::Polygon> rebuildFixedBody(const platform::physics::Vec2& origin, double left,
                                                                 double top, double width, double height,
                                                                 const platform::physics::BodyTags& tags,
                                                                 const std::shared_ptr<platform::BitmapData>& picture);
};

// What Entity answers by name in the class registry.
platform::ClassInfo entityNames();

}  // namespace tallowmarsh
