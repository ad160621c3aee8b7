#pragma once
#include <memory>

#include "game/objects/Entity.h"
#include "game/objects/PathStep.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/ObjectList.h"
#include "platform/physics/AABB.h"
#include "platform/physics/InteractionGroup.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Space.h"
#include "platform/physics/Vec2.h"

namespace tallowmarsh {

class Projectile;
using PathList = platform::ObjectList<PathStep>;

// What the player's person and the other people share: a 7 by 11 body, life, growth, ageing, death,
// firing an arrow, a bitmap look, and the path search.
class Person : public Entity {
public:
    static constexpr int w = 7;
    static constexpr int h = 11;

    platform::physics::AABB checkAABB;  // the one query box, reused by every box query made for this person
    bool hasLog = false;
    bool converted = false;
    std::shared_ptr<platform::physics::Polygon> shape;
    std::shared_ptr<PathList> searched;
    std::shared_ptr<PathList> toSearch;
    std::shared_ptr<PathList> path;
    std::shared_ptr<platform::physics::InteractionGroup> projectileGroup;
    std::shared_ptr<platform::physics::InteractionGroup> group;
    bool alive = true;
    int age = 100;
    int shootTimer = 0;
    double speed = walkingSpeed;
    std::shared_ptr<platform::BitmapData> texture;

    // Path search (grid of 10 pixels, at most 100 expansions); the result is left in `path`.
    virtual bool blocked(const PathStep& step, const Entity& target);
    virtual void findPath(const Entity& target);
    virtual void fireAt(const platform::physics::Vec2& target);
    virtual void kill(Projectile* projectile);
    virtual void update();
    virtual void redraw();

protected:
    // Beyond this age (ticks) a person dies of old age at its next update.
    static constexpr int oldAge = 8000;
    // The speed every person starts with; the player's slows from it in old age.
    static constexpr double walkingSpeed = 150;
    // The share of its velocity that a person keeps from one update to the next.
    static constexpr double damping = 0.7;

    // The first value of a person's timers: a random whole number from 0 to 49.
    static int firstTimer();
    // Scales the velocity down to `speed` when it is faster (strictly); its direction stays.
    void keepToSpeed();
    // Slows the body by `damping`, alive or dead.
    void slowDown();

    // Expects `texture` set by the subclass; create() of the subclass adds the sprite to container.
    explicit Person(const platform::physics::Vec2& pos);
    // The same, with the look the subclass chose: the constructor already draws the person, and a
    // base constructor runs before any field of the subclass can be set.
    Person(const platform::physics::Vec2& pos, std::shared_ptr<platform::BitmapData> look);

private:
    // While findPath asks about the neighbours of the point it expands: the bodies around them,
    // gathered once for the eight box queries.
    const platform::physics::Space::Surroundings* nearby_ = nullptr;
};

// What Person answers by name in the class registry.
platform::ClassInfo personNames();

}  // namespace tallowmarsh
