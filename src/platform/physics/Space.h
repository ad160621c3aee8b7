#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/AABB.h"
#include "platform/physics/Body.h"
#include "platform/physics/Vec2.h"

namespace platform::physics {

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

    // The bodies in a region, gathered once for many box queries inside it: the path searches ask
    // about every grid point they meet, and all the searches between two steps of the world meet
    // the same bodies. A query answers as the space's own would, as long as nothing joins, leaves or
    // moves in between.
    class Surroundings {
    public:
        Surroundings();
        ~Surroundings();
        Surroundings(const Surroundings&) = delete;
        Surroundings& operator=(const Surroundings&) = delete;

        // Whether the box lies inside the region, so that a query of it can be answered here.
        bool covers(const AABB& box) const;
        // anyBodyInAABB of the space, for a box that the region covers, while the space is
        // unchangedSince() the gathering.
        bool anyBodyInAABB(const AABB& box, const std::function<bool(const Body&)>& matches) const;

        struct Candidate;  // a fixture whose fattened bounds meet the region, with its outline

    private:
        friend class Space;
        // The kept candidates' numbers by the cells of a grid over the region that their outlines
        // come near, so that a query looks at those near its box alone (a search gathers a wide
        // region once rather than a small one at nearly every step).
        void index();
        struct Cells {
            int first;
            int last;
        };
        Cells columnsOf(float low, float high) const;
        Cells rowsOf(float low, float high) const;

        AABB region_{0, 0, 0, 0};
        std::vector<Candidate> candidates_;
        float gridX_ = 0;  // the region's top-left corner, in metres
        float gridY_ = 0;
        int columns_ = 0;
        int rows_ = 0;
        // A candidate as a cell lists it: its outline's bounds, in metres, so that a query passes over
        // those clearly apart from its box without reading the candidate.
        struct Listed {
            float lowX;
            float lowY;
            float highX;
            float highY;
            std::uint32_t candidate;
        };
        std::vector<std::uint32_t> cellStart_;  // cell c lists cellItems_[cellStart_[c] .. cellStart_[c + 1])
        std::vector<Listed> cellItems_;
        std::vector<std::uint32_t> fill_;  // scratch of index()
        std::vector<Cells> spans_;         // scratch of index(): each candidate's columns, then its rows
        std::uint64_t layout_ = 0;         // the space's layout when gathered (0: never)
    };
    // Gathers them into `near`, replacing what it held (its storage is reused).
    void surroundings(const AABB& region, Surroundings& near) const;
    // Whether `near` was gathered from this space and nothing has stepped, joined, left, been placed
    // or changed shape or type since: then its answers are still the space's.
    bool unchangedSince(const Surroundings& near) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
