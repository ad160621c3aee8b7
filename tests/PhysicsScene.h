#pragma once
// Builders for physics tests and benchmarks: bodies shaped, placed and grouped as the game's world
// objects build theirs.
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/physics/Body.h"
#include "platform/physics/InteractionGroup.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Space.h"

namespace platform::physics {
// Readable failures: gtest would otherwise print a Vec2 as raw bytes.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace platform::physics

namespace platform::physics::scene {

inline constexpr double kStep = 1.0 / 60;

inline void stepOnce(Space& space) { space.step(kStep, 5, 5); }
inline void steps(Space& space, int count) {
    for (int i = 0; i < count; ++i) stepOnce(space);
}

// A person's two groups: its body's (ignoring) and its arrows' below it.
struct PersonGroups {
    std::shared_ptr<InteractionGroup> group = std::make_shared<InteractionGroup>(true);
    std::shared_ptr<InteractionGroup> projectileGroup = [this] {
        auto g = std::make_shared<InteractionGroup>(false);
        g->group = group;
        return g;
    }();
};

// Made from one definition each, as the game's world objects make theirs.
inline std::shared_ptr<Body> person(Space& space, const Vec2& at, const PersonGroups& groups, double size = 1) {
    BodyDef def;
    def.type = BodyType::DYNAMIC;
    def.position = at;
    def.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, 7 * size, 11 * size))};
    def.group = groups.group;
    def.allowRotation = false;
    def.blocks = true;
    def.space = &space;
    return std::make_shared<Body>(def);
}

inline std::shared_ptr<Body> arrow(Space& space, const Vec2& at, const Vec2& velocity, const PersonGroups& shooter) {
    BodyDef def;
    def.type = BodyType::DYNAMIC;
    def.position = at;
    def.velocity = velocity;
    def.rotation = velocity.angle();
    def.shapes = {std::make_shared<Polygon>(Polygon::box(8, 3))};
    def.group = shooter.projectileGroup;
    def.bullet = true;
    def.blocks = false;
    def.space = &space;
    return std::make_shared<Body>(def);
}

inline std::shared_ptr<Body> staticRect(Space& space, double x, double y, double w, double h, const Material& m,
                                        std::optional<bool> blocks = std::nullopt) {
    BodyDef def;
    def.type = BodyType::STATIC;
    def.position = Vec2(x, y);
    def.shapes = {std::make_shared<Polygon>(Polygon::rect(0, 0, w, h))};
    def.material = m;
    def.blocks = blocks;
    def.space = &space;
    return std::make_shared<Body>(def);
}

inline const Material kTreeMaterial(0, 0, 0, 1, 0.001);
inline const Material kWallMaterial(0.5);

inline std::shared_ptr<Body> tree(Space& space, const Vec2& at) {
    return staticRect(space, at.x, at.y, 12, 20, kTreeMaterial, true);
}

// One static body holding four thick rectangles just outside an 800x600 stage.
inline std::shared_ptr<Body> walls(Space& space, double width = 800, double height = 600) {
    BodyDef def;
    def.type = BodyType::STATIC;
    const double t = 50;
    for (const auto& r : {Polygon::rect(-t, -t, width + 2 * t, t), Polygon::rect(-t, height, width + 2 * t, t),
                          Polygon::rect(-t, 0, t, height), Polygon::rect(width, 0, t, height)})
        def.shapes.push_back(std::make_shared<Polygon>(r, kWallMaterial));
    def.space = &space;
    return std::make_shared<Body>(def);
}

inline bool contains(const BodyList& list, const std::shared_ptr<Body>& body) {
    return std::find(list.begin(), list.end(), body) != list.end();
}

}  // namespace platform::physics::scene
