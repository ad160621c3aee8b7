#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/physics/PhysicsImpl.h"

namespace physics {

namespace {

int depthOf(const InteractionGroup* group) {
    int depth = 0;
    for (const InteractionGroup* g = group->group.get(); g; g = g->group.get()) ++depth;
    return depth;
}

// Walks up from both groups until they meet; null when they share no group.
const InteractionGroup* nearestCommonGroup(const InteractionGroup* a, const InteractionGroup* b) {
    int depthA = depthOf(a);
    int depthB = depthOf(b);
    while (a && b && a != b) {
        if (depthA >= depthB) {
            a = a->group.get();
            --depthA;
        } else {
            b = b->group.get();
            --depthB;
        }
    }
    return a == b ? a : nullptr;
}

}  // namespace

bool GroupFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const InteractionGroup* a = Body::Impl::of(*fixtureA->GetBody()).group.get();
    const InteractionGroup* b = Body::Impl::of(*fixtureB->GetBody()).group.get();
    if (!a || !b) return true;
    const InteractionGroup* common = nearestCommonGroup(a, b);
    return !(common && common->ignore);
}

void MeanRestitution::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    const float mean = 0.5f * (contact->GetFixtureA()->GetRestitution() + contact->GetFixtureB()->GetRestitution());
    contact->SetRestitution(std::clamp(mean, 0.0f, 1.0f));
}

Space::Impl::Impl(const Vec2& gravity) : world(std::make_unique<b2World>(toMetres(gravity))) {
    world->SetContactFilter(&filter);
    world->SetContactListener(&restitution);
}

// Bodies may outlive their space (a dropped world's objects can still be referenced): each one
// takes its state back into its shadows and is left out of any space, never pointing at a dead world.
Space::Impl::~Impl() {
    b2Body* body = world->GetBodyList();
    while (body) {
        b2Body* const next = body->GetNext();
        Body::Impl::of(*body).leave();
        body = next;
    }
}

Space::Space(const Vec2& gravity) : impl_(std::make_unique<Impl>(gravity)) {}

Space::~Space() = default;

void Space::step(double deltaTime, int velocityIterations, int positionIterations) {
    if (impl_->world->IsLocked()) throw std::logic_error("A space cannot step inside its own step");
    impl_->world->Step(static_cast<float>(deltaTime), velocityIterations, positionIterations);
}

namespace {

struct BoxQuery final : b2QueryCallback {
    b2PolygonShape box;
    b2Transform identity;
    std::uint64_t stamp = 0;
    BodyList found;

    bool ReportFixture(b2Fixture* fixture) override {
        Body::Impl& owner = Body::Impl::of(*fixture->GetBody());
        if (owner.queryStamp == stamp) return true;
        // The candidates come by fattened bounding box; keep only true overlaps of the outline.
        // Both outlines without Box2D's collision skin, so the test is the exact polygon.
        b2PolygonShape outline = *static_cast<const b2PolygonShape*>(fixture->GetShape());
        outline.m_radius = 0;
        if (!b2TestOverlap(&outline, 0, &box, 0, fixture->GetBody()->GetTransform(), identity)) return true;
        owner.queryStamp = stamp;
        if (auto body = owner.self.weak_from_this().lock()) found.push_back(std::move(body));
        return true;
    }
};

}  // namespace

BodyList Space::bodiesInAABB(const AABB& box) const {
    if (!(box.width > 0) || !(box.height > 0) || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.width) || !std::isfinite(box.height))
        throw std::invalid_argument("A query box needs a positive, finite width and height");
    const b2Vec2 lower = toMetres(Vec2(box.x, box.y));
    const b2Vec2 upper = toMetres(Vec2(box.x + box.width, box.y + box.height));

    BoxQuery query;
    // By hand: b2PolygonShape::Set would weld the corners of a box under 0.05 px.
    query.box.m_count = 4;
    query.box.m_vertices[0] = lower;
    query.box.m_vertices[1].Set(upper.x, lower.y);
    query.box.m_vertices[2] = upper;
    query.box.m_vertices[3].Set(lower.x, upper.y);
    query.box.m_normals[0].Set(0, -1);
    query.box.m_normals[1].Set(1, 0);
    query.box.m_normals[2].Set(0, 1);
    query.box.m_normals[3].Set(-1, 0);
    query.box.m_centroid = 0.5f * (lower + upper);
    query.box.m_radius = 0;
    query.identity.SetIdentity();
    query.stamp = ++impl_->queryStamp;

    b2AABB bounds;
    bounds.lowerBound = lower;
    bounds.upperBound = upper;
    impl_->world->QueryAABB(&query, bounds);
    return std::move(query.found);
}

}  // namespace physics
