#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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

// Box2D's exact overlap test reports a distance below ten float epsilons (about 1e-6 m) as an
// overlap, and its distance is never below the true one. An outline whose bounds stay this far off
// the box therefore never overlaps it, and the test can be skipped: the box queries of the path
// search meet many such near misses among the fattened candidates.
constexpr float kClearlyApart = 1e-3f;

// The query box and the exact test of a candidate fixture against it.
struct OutlineTest {
    b2PolygonShape box;
    b2Transform identity;
    b2AABB bounds;

    OutlineTest(const b2Vec2& lower, const b2Vec2& upper) {
        // By hand: b2PolygonShape::Set would weld the corners of a box under 0.05 px.
        box.m_count = 4;
        box.m_vertices[0] = lower;
        box.m_vertices[1].Set(upper.x, lower.y);
        box.m_vertices[2] = upper;
        box.m_vertices[3].Set(lower.x, upper.y);
        box.m_normals[0].Set(0, -1);
        box.m_normals[1].Set(1, 0);
        box.m_normals[2].Set(0, 1);
        box.m_normals[3].Set(-1, 0);
        box.m_centroid = 0.5f * (lower + upper);
        box.m_radius = 0;
        identity.SetIdentity();
        bounds.lowerBound = lower;
        bounds.upperBound = upper;
    }

    bool clearlyApart(const b2PolygonShape& polygon, const b2Transform& xf) const {
        b2Vec2 low = b2Mul(xf, polygon.m_vertices[0]);
        b2Vec2 high = low;
        for (int32 i = 1; i < polygon.m_count; ++i) {
            const b2Vec2 v = b2Mul(xf, polygon.m_vertices[i]);
            low = b2Min(low, v);
            high = b2Max(high, v);
        }
        return low.x > bounds.upperBound.x + kClearlyApart || low.y > bounds.upperBound.y + kClearlyApart ||
               high.x < bounds.lowerBound.x - kClearlyApart || high.y < bounds.lowerBound.y - kClearlyApart;
    }

    // The candidates come by fattened bounding box; this keeps only true overlaps of the outline.
    // Both outlines without Box2D's collision skin, so the test is the exact polygon.
    bool overlaps(b2Fixture* fixture) const {
        const auto& polygon = *static_cast<const b2PolygonShape*>(fixture->GetShape());
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        if (clearlyApart(polygon, xf)) return false;
        b2PolygonShape outline = polygon;
        outline.m_radius = 0;
        return b2TestOverlap(&outline, 0, &box, 0, xf, identity);
    }
};

struct BoxQuery final : b2QueryCallback {
    OutlineTest test;
    std::uint64_t stamp = 0;
    BodyList found;

    BoxQuery(const b2Vec2& lower, const b2Vec2& upper, std::uint64_t queryStamp)
        : test(lower, upper), stamp(queryStamp) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Body::Impl& owner = Body::Impl::of(*fixture->GetBody());
        if (owner.queryStamp == stamp) return true;
        if (!test.overlaps(fixture)) return true;
        owner.queryStamp = stamp;
        if (auto body = owner.self.weak_from_this().lock()) found.push_back(std::move(body));
        return true;
    }
};

// Stops at the first body that overlaps and matches.
struct AnyQuery final : b2QueryCallback {
    OutlineTest test;
    const std::function<bool(const Body&)>& matches;
    bool any = false;

    AnyQuery(const b2Vec2& lower, const b2Vec2& upper, const std::function<bool(const Body&)>& match)
        : test(lower, upper), matches(match) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Body::Impl& owner = Body::Impl::of(*fixture->GetBody());
        if (owner.self.weak_from_this().expired() || !test.overlaps(fixture)) return true;
        any = matches(owner.self);
        return !any;
    }
};

void requireQueryBox(const AABB& box) {
    if (!(box.width > 0) || !(box.height > 0) || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.width) || !std::isfinite(box.height))
        throw std::invalid_argument("A query box needs a positive, finite width and height");
}

}  // namespace

BodyList Space::bodiesInAABB(const AABB& box) const {
    requireQueryBox(box);
    BoxQuery query(toMetres(Vec2(box.x, box.y)), toMetres(Vec2(box.x + box.width, box.y + box.height)),
                   ++impl_->queryStamp);
    impl_->world->QueryAABB(&query, query.test.bounds);
    return std::move(query.found);
}

bool Space::anyBodyInAABB(const AABB& box, const std::function<bool(const Body&)>& matches) const {
    requireQueryBox(box);
    AnyQuery query(toMetres(Vec2(box.x, box.y)), toMetres(Vec2(box.x + box.width, box.y + box.height)), matches);
    impl_->world->QueryAABB(&query, query.test.bounds);
    return query.any;
}

}  // namespace physics
