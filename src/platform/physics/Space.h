#pragma once
#include <functional>
#include <memory>

#include "platform/physics/AABB.h"
#include "platform/physics/Body.h"
#include "platform/physics/Vec2.h"

namespace physics {

// A physics world without gravity, in pixel units. Interaction rule: two shapes collide unless both
// bodies are static, or both bodies have a group and their nearest common group ignores.
// Every dynamic body's velocity loses 0.015 per second of world drag.
class Space {
public:
    explicit Space(const Vec2& gravity = Vec2(0, 0));
    ~Space();
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    void step(double deltaTime, int velocityIterations, int positionIterations);

    // Every body with a shape whose true outline overlaps the box, each once, including bodies that
    // joined or moved since the last step. A box of zero width or height throws
    // std::invalid_argument.
    BodyList bodiesInAABB(const AABB& box) const;
    // Whether some body of bodiesInAABB(box) matches; asks `matches` about the overlapping bodies
    // one by one, in no set order, and stops at the first that does. Throws as bodiesInAABB does.
    bool anyBodyInAABB(const AABB& box, const std::function<bool(const Body&)>& matches) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace physics
