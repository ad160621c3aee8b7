#pragma once
// The engine side of bodies and spaces. Only the physics layer's own sources include this header:
// Box2D stays out of the rest of the game.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/Space.h"

namespace platform::physics {

// Box2D is tuned for objects of 0.1 to 10 metres and caps travel at 2 m per step. At 20 pixels per
// metre a person (7x11 px) is 0.35x0.55 m, the collision skin (2 * 0.01 m) stays under half a pixel
// and the cap is 40 px per step, 2400 px/s at 60 steps per second: above every speed the game uses.
inline constexpr double kPixelsPerMetre = 20.0;
// Game density 1 means 1/1000 mass per square pixel; in kilograms per square metre that is 20^2/1000.
inline constexpr double kDensityScale = kPixelsPerMetre * kPixelsPerMetre / 1000.0;
// The world drag of 0.015 per second. Box2D damps by 1 / (1 + dt * d) per step: 0.9997500625 for a
// 1/60 s step, 6.2e-8 away from 1 - 0.015/60, which is below the resolution of a float velocity.
inline constexpr float kWorldDrag = 0.015f;
// Contacts closing slower than this (0.05 m/s = 1 px/s) do not bounce. Every meeting at game speeds
// (persons walk at 100-250 px/s, arrows fly at 200 px/s and more) bounces by the mean of the two
// elasticities; only the crawl of a body that has all but stopped is spared numeric jitter.
inline constexpr float kRestitutionThreshold = 0.05f;

inline b2Vec2 toMetres(const Vec2& pixels) {
    return {static_cast<float>(pixels.x / kPixelsPerMetre), static_cast<float>(pixels.y / kPixelsPerMetre)};
}
inline double toPixels(float metres) { return static_cast<double>(metres) * kPixelsPerMetre; }

// Box2D hands out bodies that only their world may destroy.
struct EngineBodyDeleter {
    b2World* world = nullptr;
    void operator()(b2Body* body) const { world->DestroyBody(body); }
};

struct Body::Impl {
    explicit Impl(Body& owner) : self(owner) {}

    // The game's description, kept whether or not the body is in a space. Position, velocity and
    // rotation are double "shadows": they read back exactly as written until a step really moves the
    // body, since the engine keeps floats and the game truncates positions and compares speeds.
    Body& self;
    BodyType type = BodyType::DYNAMIC;
    std::vector<std::shared_ptr<Polygon>> shapes;
    Vec2 position;
    Vec2 velocity;
    double rotation = 0;
    bool allowRotation = true;
    bool bullet = false;
    std::shared_ptr<InteractionGroup> group;

    // The presence in a space's world, if any.
    Space* space = nullptr;
    std::unique_ptr<b2Body, EngineBodyDeleter> engineBody;
    std::vector<b2Fixture*> fixtures;  // one per shape, in the same order; owned by engineBody
    // What the engine held when the shadows were last written or refreshed.
    b2Vec2 centreImage{0, 0};
    b2Vec2 velocityImage{0, 0};
    float angleImage = 0;
    // The space's layout when the images were last found equal to the engine's state. Only a step or
    // one of this body's own changes moves the engine body, and each of those gives the space a new
    // layout or writes the images again: while the layout stays, a pull has nothing to refresh.
    // 0: not known to be equal.
    std::uint64_t pulledLayout = 0;
    // The space's layout number while the body is in a space: every read of the body checks it.
    const std::uint64_t* layoutNow = nullptr;
    std::uint64_t queryStamp = 0;  // marks the body as already listed by the box query running now

    void join(Space& target);
    void leave();
    void layoutChanged() const;
    void pull();
    void refresh(std::uint64_t layout);
    void recordImages();
    void findPairsNextStep();
    void place(const b2Vec2& origin, float angle);
    b2Fixture* createFixture(const Polygon& shape);
    void requireUnlocked() const;

    static Impl& of(b2Body& body) { return *reinterpret_cast<Impl*>(body.GetUserData().pointer); }
};

// Nested interaction groups: two bodies that both have a group do not collide when their nearest
// common group ignores. Static pairs never get here: Box2D pairs only bodies of which one moves.
class GroupFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Box2D mixes restitution as the larger of the two; the game bounces by their mean, clamped to 0..1.
// Box2D knows one friction per contact; the game's shapes have a static and a dynamic one, each
// mixed as sqrt(a * b). A contact holds the static mix while its shapes do not slide along each
// other and the dynamic mix once they do: judged when the shapes first touch and again after every
// step, for the next one. Box2D keeps a contact's friction until it is set again.
class MaterialMixing final : public b2ContactListener {
public:
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};

// Gives a contact the friction mix for how its shapes move along each other now.
void mixFriction(b2Contact& contact);
// The fastest that a contact's shapes move along each other at one of its points, in metres per second.
float slideSpeed(const b2Contact& contact);
// Gives a contact the mean of its shapes' elasticities, clamped to 0..1.
void mixRestitution(b2Contact& contact);
// Tests: with `on`, every contact's friction is judged from its world manifold's points, even where
// the mixes are the same or neither body spins, and every touching contact's restitution is mixed
// again at every step (the shortcuts off).
void mixContactsInFull(bool on);

struct Space::Impl {
    explicit Impl(const Vec2& gravity);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    GroupFilter filter;
    MaterialMixing mixing;
    std::unique_ptr<b2World> world;  // declared after the callbacks it points to
    std::uint64_t queryStamp = 0;  // the last box query's mark; bodies start at 0
    // Names the layout of the world's outlines: a new number, never given before by any space,
    // whenever a step runs or a body joins, leaves, is placed or changes shapes or type.
    std::uint64_t layout = newLayout();
    void changed() { layout = newLayout(); }
    static std::uint64_t newLayout() {
        static std::uint64_t count = 0;
        return ++count;
    }
};

inline void Body::Impl::layoutChanged() const {
    if (space) space->impl().changed();
}

}  // namespace platform::physics
