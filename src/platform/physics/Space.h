#pragma once
#include <functional>
#include <memory>
#include <vector>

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
    // Whether some body of bodiesInAABB(box) matches; stops at the first that does. `matches` is
    // asked about bodies near the box, in no set order, also about some that do not overlap it.
    // Throws as bodiesInAABB does.
    bool anyBodyInAABB(const AABB& box, const std::function<bool(const Body&)>& matches) const;

    // The bodies near a region, gathered once for many box queries inside it: the path search asks
    // about the eight grid points around the point it expands. A query answers as the space's own
    // would, as long as nothing joins, leaves or moves in between.
    class Surroundings {
    public:
        Surroundings();
        ~Surroundings();
        Surroundings(const Surroundings&) = delete;
        Surroundings& operator=(const Surroundings&) = delete;

        // Whether the box lies inside the region, so that a query of it can be answered here.
        bool covers(const AABB& box) const;
        // anyBodyInAABB of the space, for a box that the region covers.
        bool anyBodyInAABB(const AABB& box, const std::function<bool(const Body&)>& matches) const;

        struct Candidate;  // a fixture whose fattened bounds meet the region, with its outline

    private:
        friend class Space;
        AABB region_{0, 0, 0, 0};
        std::vector<Candidate> candidates_;
    };
    // Gathers them into `near`, replacing what it held (its storage is reused).
    void surroundings(const AABB& region, Surroundings& near) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace physics
