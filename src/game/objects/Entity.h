#pragma once
#include <memory>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/ObjectList.h"
#include "platform/Sprite.h"
#include "platform/physics/Body.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Vec2.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

namespace tallowmarsh {

class Person;
class NPC;
class Tree;
class Building;

// Every world object: a sprite of the display list that owns one physics body.
//
// World objects add themselves to a display container (and some to a world list) when they are
// made. A constructor cannot hand out a shared reference to itself, so each class has a static
// create() that constructs and then does those insertions; nothing observable happens between.
class Entity : public platform::Sprite {
public:
    Entity() = default;
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    std::shared_ptr<platform::physics::Body> body;  // null until the subclass's constructor builds it

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // The entity whose body this is, or null for a body that no entity owns (the walls, an arrow).
    static Entity* owning(const platform::physics::Body& body) { return static_cast<Entity*>(body.owner()); }

protected:
    // What a body built for this entity carries in its owner slot. The game puts nothing else there,
    // so that owning() can read every owner back as an entity. A body names its entity only while it
    // is that entity's body: one that is replaced, or that a query's list keeps after its entity is
    // gone (a tree's last log), names nobody, so that no tag leads to a dead object.
    void* asBodyOwner() { return static_cast<Entity*>(this); }
    // The body leaves the world and no longer names this entity, before a new one replaces it.
    void releaseBody();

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
    // fixed, blocking one of a single frictionless rectangle (body coordinates) at `origin`, owned by
    // this entity, joins it, and the picture is drawn anew over the same rectangle, anchored at the
    // sprite's origin. Returns the new rectangle.
    std::shared_ptr<platform::physics::Polygon> rebuildFixedBody(const platform::physics::Vec2& origin, double left,
                                                                 double top, double width, double height,
                                                                 const std::shared_ptr<platform::BitmapData>& picture);
};

// The body tags: how code that meets a body in a query or a contact reaches the game object behind
// it. Each names one kind of owner and reads absent (null) on a body that has no owner or whose owner
// is of another kind: the walls answer absent to all, an arrow too, a tree to person, a player to npc.
// Whether a body blocks the path search is a value of the body itself (platform::physics::Body::blocks).
namespace tags {
Person* person(const platform::physics::Body& body);
NPC* npc(const platform::physics::Body& body);
Tree* tree(const platform::physics::Body& body);
Building* building(const platform::physics::Body& body);
}  // namespace tags

// What Entity answers by name in the class registry.
platform::ClassInfo entityNames();

}  // namespace tallowmarsh
