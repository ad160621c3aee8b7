#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/InteractionGroup.h"
#include "platform/physics/Material.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Vec2.h"

namespace platform::physics {

class Space;
class Body;
enum class BodyType { STATIC, DYNAMIC };
using BodyList = std::vector<std::shared_ptr<Body>>;

// Everything a body is made with, read once when it is made: fill in what differs from the defaults
// (a dynamic body at the origin, at rest, free to turn, no shapes, no group, no owner, in no space).
struct BodyDef {
    BodyType type = BodyType::DYNAMIC;
    Vec2 position;
    Vec2 velocity;
    double rotation = 0;  // radians
    std::vector<std::shared_ptr<Polygon>> shapes;
    std::optional<Material> material;  // given to every shape, as setShapeMaterials does; unset keeps theirs
    std::shared_ptr<InteractionGroup> group;
    bool allowRotation = true;
    bool bullet = false;
    // Whatever the application hangs on the body to find its own object again from a query or a
    // contact. The physics layer keeps it and never looks at it.
    void* owner = nullptr;
    // Whether the body stands in the way of a search for a free path; unset reads as absent.
    std::optional<bool> blocks;
    Space* space = nullptr;  // joined last, once the body is fully described
};

// A rigid body. It keeps its own description (type, shapes, position, velocity ...) whether or not
// it is in a space; joining a space gives it a presence in that space's engine world, leaving takes
// it away at once. A body whose space has been destroyed is simply out of any space.
class Body : public std::enable_shared_from_this<Body> {
public:
    Body();  // dynamic, at the origin, no shapes, no group, no owner
    explicit Body(const BodyDef& def);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    BodyType type() const;
    void setType(BodyType type);

    Space* space() const;
    void setSpace(Space* space);  // null leaves the space

    void addShape(std::shared_ptr<Polygon> shape);
    void removeShape(const std::shared_ptr<Polygon>& shape);
    const std::vector<std::shared_ptr<Polygon>>& shapes() const;
    void setShapeMaterials(const Material& material);

    Vec2 position() const;
    void setPosition(const Vec2& position);
    Vec2 velocity() const;
    void setVelocity(const Vec2& velocity);
    double rotation() const;  // radians, clockwise on screen
    void setRotation(double radians);

    bool allowRotation() const;
    void setAllowRotation(bool allow);
    bool isBullet() const;
    void setBullet(bool bullet);
    const std::shared_ptr<InteractionGroup>& group() const;
    void setGroup(std::shared_ptr<InteractionGroup> group);

    // The owner given in the definition, until the application takes it away.
    void* owner() const { return owner_; }
    void clearOwner() { owner_ = nullptr; }
    const std::optional<bool>& blocks() const { return blocks_; }  // fixed when the body is made

    // Adds impulse / mass to the velocity at once (no turn).
    void applyImpulse(const Vec2& impulse);
    // The other bodies sharing a touching collision contact with this one as the last step left
    // them, each once, static bodies included. Both queries hand out shared references, so they
    // list only bodies owned by a shared_ptr (every world object's body is).
    BodyList interactingBodies() const;
    // The same, into `others` (emptied first): a caller that asks every frame keeps one list.
    void interactingBodies(BodyList& others) const;

    double mass() const;       // infinite for a static body
    Vec2 localCOM() const;     // body coordinates
    Vec2 worldCOM() const;     // turned with the body and moved by its position

    // Tests: with `on`, every read compares the engine's state with what it held at the last read,
    // even when no step or change of this body came between (the shortcut off).
    static void compareEveryRead(bool on);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    void* owner_ = nullptr;
    std::optional<bool> blocks_;
};

}  // namespace platform::physics
