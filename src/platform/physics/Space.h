#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/physics/AABB.h"
#include "platform/physics/Body.h"
#include "platform/physics/Vec2.h"

namespace platform::physics {

// The question a yes/no box query asks about each body it meets, passed without copying or owning
// it: a lambda, a function pointer or a std::function, which must outlive the query (one written in
// the call does). The queries ask it thousands of times a frame; a std::function made for each would
// cost more than the answer.
class BodyMatch {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, BodyMatch> && std::is_object_v<F> &&
                 std::is_invocable_r_v<bool, const F&, const Body&>)
    BodyMatch(const F& matches)  // implicit: a query takes the caller's callable as it stands
        : callable_(&matches), call_([](const void* callable, const Body& body) -> bool {
              return (*static_cast<const F*>(callable))(body);
          }) {}

    bool operator()(const Body& body) const { return call_(callable_, body); }

private:
    const void* callable_;
    bool (*call_)(const void*, const Body&);
};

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
    // asked about bodies near the box, in no set order, also about some that do not overlap it or
    // that no shared_ptr owns (which bodiesInAABB leaves out). Throws as bodiesInAABB does.
    bool anyBodyInAABB(const AABB& box, BodyMatch matches) const;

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
        bool covers(const AABB& box) const {
            return box.x >= region_.x && box.y >= region_.y && box.x + box.width <= region_.x + region_.width &&
                   box.y + box.height <= region_.y + region_.height;
        }
        // anyBodyInAABB of the space, for a box that the region covers, while the space is
        // unchangedSince() the gathering. Throws as the space's does.
        bool anyBodyInAABB(const AABB& box, BodyMatch matches) const;
        // The path searches' question at a whole-pixel point (x, y): whether a body that blocks, other
        // than `self` and `goal`, overlaps the box {x - width / 2, y - height / 2, width, height}. The
        // answer is anyBodyInAABB's for that box and question; the region must cover the box. The
        // searches ask it for thousands of points with boxes of one size.
        bool blockingBodyAround(int x, int y, double width, double height, const Body* self, const Body* goal) const;

        struct Candidate;  // a fixture whose outline comes near the region, with its body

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
        float lastColumn_ = 0;  // columns_ - 1 and rows_ - 1, as the cells' arithmetic wants them
        float lastRow_ = 0;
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
        // Scratch of index(): each cell a candidate is listed in, in the candidates' order.
        struct Listing {
            std::uint32_t cell;
            std::uint32_t candidate;
        };
        std::vector<Listing> listings_;
        std::uint64_t layout_ = 0;  // the space's layout when gathered (0: never)

        // What a query works out from its box before it reads the lists, for the boxes of one size
        // centred on the whole-pixel points of the region, by the point's column or row: the same
        // values for every gathering of the same region. Made when a box of that size is first asked.
        struct PointSide;
        [[gnu::noinline]] bool pointSidesFor(double width, double height) const;
        // Both queries' walk over the outlines listed in the cells of a box with these sides.
        template <typename Matches>
        bool anyInRuns(const PointSide& across, const PointSide& down, const Matches& matches) const;
        mutable std::vector<PointSide> columnSides_;  // by x - sidesX_
        mutable std::vector<PointSide> rowSides_;     // by y - sidesY_
        mutable AABB sidesRegion_{0, 0, 0, 0};        // the region and box size they were made for
        mutable bool sidesHeld_ = false;  // whether they hold those of this region and sidesWidth_ x sidesHeight_
        mutable double sidesWidth_ = 0;
        mutable double sidesHeight_ = 0;
        mutable int sidesX_ = 0;
        mutable int sidesY_ = 0;
    };
    // Gathers them into `near`, replacing what it held (its storage is reused).
    void surroundings(const AABB& region, Surroundings& near) const;
    // Whether `near` was gathered from this space and nothing has stepped, joined, left, been placed
    // or changed shape or type since: then its answers are still the space's.
    bool unchangedSince(const Surroundings& near) const { return near.layout_ == *layout_; }  // asked at every query

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    const std::uint64_t* layout_;  // the space's layout, which its Impl keeps
};

}  // namespace platform::physics
