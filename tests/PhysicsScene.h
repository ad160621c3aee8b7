#pragma once
// Builders for physics tests and benchmarks: bodies shaped, placed and grouped as the game's world
// objects build theirs.
#include <algorithm>
#include <memory>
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

// In the order a person builds its body: shape, position, type, join, then turning, tags and group.
inline std::shared_ptr<Body> person(Space& space, const Vec2& at, const PersonGroups& groups, double size = 1) {
    auto body = std::make_shared<Body>();
    body->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, 7 * size, 11 * size)));
    body->setPosition(at);
    body->setType(BodyType::DYNAMIC);
    body->setSpace(&space);
    body->setAllowRotation(false);
    body->userData.blocks = true;
    body->setGroup(groups.group);
    return body;
}

inline std::shared_ptr<Body> arrow(Space& space, const Vec2& at, const Vec2& velocity, const PersonGroups& shooter) {
    auto body = std::make_shared<Body>();
    body->setType(BodyType::DYNAMIC);
    body->addShape(std::make_shared<Polygon>(Polygon::box(8, 3)));
    body->setPosition(at);
    body->setVelocity(velocity);
    body->setGroup(shooter.projectileGroup);
    body->setRotation(velocity.angle());
    body->setBullet(true);
    body->userData.blocks = false;
    body->setSpace(&space);
    return body;
}

inline std::shared_ptr<Body> staticRect(Space& space, double x, double y, double w, double h, const Material& m) {
    auto body = std::make_shared<Body>();
    body->setType(BodyType::STATIC);
    body->addShape(std::make_shared<Polygon>(Polygon::rect(0, 0, w, h)));
    body->setShapeMaterials(m);
    body->setPosition(Vec2(x, y));
    body->setSpace(&space);
    return body;
}

inline const Material kTreeMaterial(0, 0, 0, 1, 0.001);
inline const Material kWallMaterial(0.5);

inline std::shared_ptr<Body> tree(Space& space, const Vec2& at) {
    auto body = staticRect(space, at.x, at.y, 12, 20, kTreeMaterial);
    body->userData.blocks = true;
    return body;
}

// One static body holding four thick rectangles just outside an 800x600 stage.
inline std::shared_ptr<Body> walls(Space& space, double width = 800, double height = 600) {
    auto body = std::make_shared<Body>();
    body->setType(BodyType::STATIC);
    const double t = 50;
    for (const auto& r : {Polygon::rect(-t, -t, width + 2 * t, t), Polygon::rect(-t, height, width + 2 * t, t),
                          Polygon::rect(-t, 0, t, height), Polygon::rect(width, 0, t, height)})
        body->addShape(std::make_shared<Polygon>(r, kWallMaterial));
    body->setSpace(&space);
    return body;
}

inline bool contains(const BodyList& list, const std::shared_ptr<Body>& body) {
    return std::find(list.begin(), list.end(), body) != list.end();
}

}  // namespace platform::physics::scene
