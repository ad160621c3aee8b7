#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/physics/PhysicsImpl.h"

namespace platform::physics {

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

namespace {

// Slower than this (0.1 px/s: under a pixel in ten seconds) the shapes of a contact do not slide.
constexpr float kSlideSpeed = 0.005f;

const Material& materialOf(b2Fixture& fixture) {
    return reinterpret_cast<const Polygon*>(fixture.GetUserData().pointer)->material;
}

// Farther than this from the origin (in metres) a body is never: within it every point and offset
// of a contact is finite.
constexpr float kFarAway = 1e6f;

bool nearby(const b2Vec2& v) {
    return std::abs(v.x) < kFarAway && std::abs(v.y) < kFarAway;
}

bool spinning(const b2Body& body) {
    return body.GetAngularVelocity() != 0 || !nearby(body.GetPosition()) || !nearby(body.GetWorldCenter());
}

bool mixEveryContactInFull = false;

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

float slideSpeed(const b2Contact& contact) {
    const b2Manifold& manifold = *contact.GetManifold();
    const int32 count = manifold.pointCount;
    if (count == 0) return 0;
    const b2Body& a = *contact.GetFixtureA()->GetBody();
    const b2Body& b = *contact.GetFixtureB()->GetBody();
    // A body's velocity at a point is its own plus its spin crossed with the point's offset from its
    // centre. With neither body spinning that is its own velocity at every point, so the points, the
    // dearest part of the contact's world manifold, are not needed: only its normal, worked out as
    // the world manifold works it out (persons cannot turn; trees and walls never move).
    if (!mixEveryContactInFull && manifold.type != b2Manifold::e_circles && !spinning(a) && !spinning(b)) {
        const b2Vec2 normal = manifold.type == b2Manifold::e_faceA ? b2Mul(a.GetTransform().q, manifold.localNormal)
                                                                   : -b2Mul(b.GetTransform().q, manifold.localNormal);
        const b2Vec2 tangent = b2Cross(normal, 1.0f);
        return std::max(0.0f, std::abs(b2Dot(b.GetLinearVelocity() - a.GetLinearVelocity(), tangent)));
    }
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    const b2Vec2 tangent = b2Cross(world.normal, 1.0f);
    float fastest = 0;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2 relative =
            b.GetLinearVelocityFromWorldPoint(world.points[i]) - a.GetLinearVelocityFromWorldPoint(world.points[i]);
        fastest = std::max(fastest, std::abs(b2Dot(relative, tangent)));
    }
    return fastest;
}

void mixFriction(b2Contact& contact) {
    const Material& a = materialOf(*contact.GetFixtureA());
    const Material& b = materialOf(*contact.GetFixtureB());
    const double dynamicMix = a.dynamicFriction * b.dynamicFriction;
    const double staticMix = a.staticFriction * b.staticFriction;
    // Where both mixes are the same (a tree or a building has no friction at all), whether the
    // shapes slide does not matter.
    const bool sliding =
        (mixEveryContactInFull || !sameBits(dynamicMix, staticMix)) && slideSpeed(contact) > kSlideSpeed;
    const double mix = sliding ? std::sqrt(dynamicMix) : std::sqrt(staticMix);
    contact.SetFriction(static_cast<float>(mix));
}

void mixRestitution(b2Contact& contact) {
    const float mean = 0.5f * (contact.GetFixtureA()->GetRestitution() + contact.GetFixtureB()->GetRestitution());
    contact.SetRestitution(std::clamp(mean, 0.0f, 1.0f));
}

void mixContactsInFull(bool on) {
    mixEveryContactInFull = on;
}

// A contact keeps its restitution until it is set again, and its shapes' elasticities change only
// through Body::setShapeMaterials, which mixes their contacts again: a contact that went on touching
// holds the mean already.
void MaterialMixing::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    if (oldManifold->pointCount != 0 && !mixEveryContactInFull) return;
    mixRestitution(*contact);
    if (oldManifold->pointCount == 0) mixFriction(*contact);  // the shapes touch from this step on
}

void MaterialMixing::PostSolve(b2Contact* contact, const b2ContactImpulse* /*impulse*/) { mixFriction(*contact); }

Space::Impl::Impl(const Vec2& gravity) : world(std::make_unique<b2World>(toMetres(gravity))) {
    world->SetContactFilter(&filter);
    world->SetContactListener(&mixing);
    // A sleeping body would never meet a fixed body that joins across it: Box2D updates a contact
    // only while one of its bodies is awake, and a fixed body never is. Without sleeping, every
    // contact is found however long a body has rested; the world is small enough not to miss it.
    world->SetAllowSleeping(false);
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

Space::Space(const Vec2& gravity) : impl_(std::make_unique<Impl>(gravity)), layout_(&impl_->layout) {}

Space::~Space() = default;

void Space::step(double deltaTime, int velocityIterations, int positionIterations) {
    if (impl_->world->IsLocked()) throw std::logic_error("A space cannot step inside its own step");
    impl_->world->Step(static_cast<float>(deltaTime), velocityIterations, positionIterations);
    impl_->changed();
}

namespace {

// Box2D's exact overlap test reports a distance below ten float epsilons (about 1e-6 m) as an
// overlap, and its distance is never below the true one. An outline whose bounds stay this far off
// the box therefore never overlaps it, and the test can be skipped: the box queries of the path
// search meet many such near misses among the fattened candidates.
constexpr float kClearlyApart = 1e-3f;
// How far a corner of an upright rectangle may stray from its bounds' sides.
constexpr float kCornerSlack = 1e-5f;
// The side of a cell of the gathered surroundings' grid: a path search's query box (13 x 20 px)
// meets two to six of them.
constexpr float kCellMetres = 1.0f;

// A fixture's outline, without Box2D's collision skin: its corners in the world and their bounds.
struct Placed {
    b2Vec2 corners[b2_maxPolygonVertices];
    int32 count = 0;
    b2Vec2 low;
    b2Vec2 high;

    explicit Placed(const b2Fixture& fixture) {
        const auto& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
        const b2Transform& xf = fixture.GetBody()->GetTransform();
        count = polygon.m_count;
        low = high = corners[0] = b2Mul(xf, polygon.m_vertices[0]);
        for (int32 i = 1; i < count; ++i) {
            const b2Vec2 v = corners[i] = b2Mul(xf, polygon.m_vertices[i]);
            low = b2Min(low, v);
            high = b2Max(high, v);
        }
    }

    // An upright rectangle: four corners, each on two sides of its bounds (every body of the game:
    // people turn only by quarter turns). A quarter turn in floats leaves its corners about 1e-8 m
    // off their bounds' sides.
    bool upright() const {
        return count == 4 && std::all_of(corners, corners + 4, [this](const b2Vec2& c) {
                   return (std::abs(c.x - low.x) < kCornerSlack || std::abs(c.x - high.x) < kCornerSlack) &&
                          (std::abs(c.y - low.y) < kCornerSlack || std::abs(c.y - high.y) < kCornerSlack);
               });
    }
};

// The bounds of a fixture's outline, the same values as Placed's. A body that has not turned at all
// (every body of the game but the arrows and the fallen) has its corners at its vertices moved by its
// position: the full turn multiplies by exactly 1 and 0, so adding the position alone gives the same
// numbers (a zero may come out with the other sign, which no comparison of bounds tells apart).
void outlineBounds(const b2Fixture& fixture, b2Vec2& low, b2Vec2& high) {
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    if (xf.q.s != 0 || xf.q.c != 1) {
        const Placed placed(fixture);
        low = placed.low;
        high = placed.high;
        return;
    }
    const auto& polygon = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    low = high = polygon.m_vertices[0] + xf.p;
    for (int32 i = 1; i < polygon.m_count; ++i) {
        const b2Vec2 v = polygon.m_vertices[i] + xf.p;
        low = b2Min(low, v);
        high = b2Max(high, v);
    }
}

// The query box, with the cheap decisions made from an outline's bounds, and the exact test.
struct OutlineTest {
    b2AABB bounds;

    OutlineTest(const b2Vec2& lower, const b2Vec2& upper) {
        bounds.lowerBound = lower;
        bounds.upperBound = upper;
    }

    bool clearlyApart(const b2Vec2& low, const b2Vec2& high) const {
        return low.x > bounds.upperBound.x + kClearlyApart || low.y > bounds.upperBound.y + kClearlyApart ||
               high.x < bounds.lowerBound.x - kClearlyApart || high.y < bounds.lowerBound.y - kClearlyApart;
    }

    // An upright rectangle with these bounds that reaches this far into the box on both axes shares
    // an area with it, which the exact test always finds.
    bool clearlyInside(float lowX, float lowY, float highX, float highY) const {
        const float overlapX = std::min(highX, bounds.upperBound.x) - std::max(lowX, bounds.lowerBound.x);
        const float overlapY = std::min(highY, bounds.upperBound.y) - std::max(lowY, bounds.lowerBound.y);
        return overlapX > kClearlyApart + 2 * kCornerSlack && overlapY > kClearlyApart + 2 * kCornerSlack;
    }

    // The candidates come by fattened bounding box; this keeps only true overlaps of the outline.
    // Both outlines without Box2D's collision skin, so the test is the exact polygon. Few candidates
    // get here: most are decided by their bounds.
    bool overlapsExactly(const b2Fixture& fixture) const {
        b2PolygonShape outline = *static_cast<const b2PolygonShape*>(fixture.GetShape());
        outline.m_radius = 0;
        b2Transform identity;
        identity.SetIdentity();
        const b2PolygonShape box = polygon();
        return b2TestOverlap(&outline, 0, &box, 0, fixture.GetBody()->GetTransform(), identity);
    }

    // Expects clearlyApart false.
    bool overlapsNear(const b2Fixture& fixture, const Placed& placed) const {
        return (placed.upright() && clearlyInside(placed.low.x, placed.low.y, placed.high.x, placed.high.y)) ||
               overlapsExactly(fixture);
    }

private:
    b2PolygonShape polygon() const {
        const b2Vec2& lower = bounds.lowerBound;
        const b2Vec2& upper = bounds.upperBound;
        // By hand: b2PolygonShape::Set would weld the corners of a box under 0.05 px.
        b2PolygonShape box;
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
        return box;
    }
};

// Both queries hand out shared references, so they answer only with bodies that a shared_ptr owns.
// Asked last: it copies the body's weak reference, two atomic counts.
[[gnu::always_inline]] inline bool owned(const Body& body) { return !body.weak_from_this().expired(); }

Body& ownerOf(b2Fixture& fixture) { return Body::Impl::of(*fixture.GetBody()).self; }

struct BoxQuery final : b2QueryCallback {
    OutlineTest test;
    std::uint64_t stamp = 0;
    BodyList found;

    BoxQuery(const b2Vec2& lower, const b2Vec2& upper, std::uint64_t queryStamp)
        : test(lower, upper), stamp(queryStamp) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Body::Impl& owner = Body::Impl::of(*fixture->GetBody());
        if (owner.queryStamp == stamp) return true;
        const Placed placed(*fixture);
        if (test.clearlyApart(placed.low, placed.high) || !test.overlapsNear(*fixture, placed)) return true;
        owner.queryStamp = stamp;
        if (auto body = owner.self.weak_from_this().lock()) found.push_back(std::move(body));
        return true;
    }
};

// Stops at the first body that overlaps and matches. The cheap questions first: most bodies near a
// box are no answer whether they touch it or not.
struct AnyQuery final : b2QueryCallback {
    OutlineTest test;
    const BodyMatch& matches;
    bool any = false;

    AnyQuery(const b2Vec2& lower, const b2Vec2& upper, const BodyMatch& match) : test(lower, upper), matches(match) {}

    bool ReportFixture(b2Fixture* fixture) override {
        const Placed placed(*fixture);
        const Body& body = ownerOf(*fixture);
        any = !test.clearlyApart(placed.low, placed.high) && matches(body) && test.overlapsNear(*fixture, placed) &&
              owned(body);
        return !any;
    }
};

bool sameRegion(const AABB& a, const AABB& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

[[noreturn]] void badQueryBox() {
    throw std::invalid_argument("A query box needs a positive, finite width and height");
}

[[gnu::always_inline]] inline void requireQueryBox(const AABB& box) {
    if (!(box.width > 0) || !(box.height > 0) || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.width) || !std::isfinite(box.height))
        badQueryBox();
}

}  // namespace

struct Space::Surroundings::Candidate {
    b2Fixture* fixture;
    const Body* body;
    b2Vec2 low;  // the outline's bounds
    b2Vec2 high;
    // Placed::upright of the outline, worked out when first asked: most candidates are clearly
    // apart from every box that meets them. The outline is the same as long as the gathering holds.
    mutable std::int8_t upright = -1;  // -1 until asked

    bool isUpright() const {
        if (upright < 0) upright = Placed(*fixture).upright() ? 1 : 0;
        return upright > 0;
    }
};

BodyList Space::bodiesInAABB(const AABB& box) const {
    requireQueryBox(box);
    BoxQuery query(toMetres(Vec2(box.x, box.y)), toMetres(Vec2(box.x + box.width, box.y + box.height)),
                   ++impl_->queryStamp);
    impl_->world->QueryAABB(&query, query.test.bounds);
    return std::move(query.found);
}

bool Space::anyBodyInAABB(const AABB& box, BodyMatch matches) const {
    requireQueryBox(box);
    AnyQuery query(toMetres(Vec2(box.x, box.y)), toMetres(Vec2(box.x + box.width, box.y + box.height)), matches);
    impl_->world->QueryAABB(&query, query.test.bounds);
    return query.any;
}

void Space::surroundings(const AABB& region, Surroundings& near) const {
    requireQueryBox(region);
    near.region_ = region;
    near.candidates_.clear();
    b2AABB bounds;
    bounds.lowerBound = toMetres(Vec2(region.x, region.y));
    bounds.upperBound = toMetres(Vec2(region.x + region.width, region.y + region.height));
    // Every outline that comes near the region, walked body by body: cheaper than the broad phase's
    // tree when nearly every body is wanted. An outline that a box inside the region could meet
    // comes within the cheap test's margin of the region; the others are never an answer.
    const OutlineTest regionTest(bounds.lowerBound, bounds.upperBound);
    for (b2Body* body = impl_->world->GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2Vec2 low;
            b2Vec2 high;
            outlineBounds(*fixture, low, high);
            if (regionTest.clearlyApart(low, high)) continue;
            near.candidates_.push_back({fixture, &ownerOf(*fixture), low, high});
        }
    }
    near.gridX_ = bounds.lowerBound.x;
    near.gridY_ = bounds.lowerBound.y;
    near.columns_ = std::max(1, static_cast<int>(std::ceil((bounds.upperBound.x - bounds.lowerBound.x) / kCellMetres)));
    near.rows_ = std::max(1, static_cast<int>(std::ceil((bounds.upperBound.y - bounds.lowerBound.y) / kCellMetres)));
    near.lastColumn_ = static_cast<float>(near.columns_ - 1);
    near.lastRow_ = static_cast<float>(near.rows_ - 1);
    near.index();
    near.sidesHeld_ = near.sidesHeld_ && sameRegion(region, near.sidesRegion_);
    near.layout_ = impl_->layout;
}

Space::Surroundings::Surroundings() = default;
Space::Surroundings::~Surroundings() = default;

// A cell's index along one axis; indices past the grid's sides are its outermost cells. Both the
// outlines and the query boxes go through this same rising function, so an outline whose bounds
// meet a box's shares a cell with it.
namespace {
// The floor is left out: a whole number n is at most the floor of d exactly when it is at most d,
// and from 1 up truncation is the floor (std::floor is a library call at this build's settings).
// `last` is the outermost index, as a float.
int cellOf(float at, float origin, float last) {
    const float cell = (at - origin) / kCellMetres;
    if (!(cell >= 1)) return 0;
    return static_cast<int>(cell >= last ? last : cell);
}
}  // namespace

Space::Surroundings::Cells Space::Surroundings::columnsOf(float low, float high) const {
    return {cellOf(low, gridX_, lastColumn_), cellOf(high, gridX_, lastColumn_)};
}

Space::Surroundings::Cells Space::Surroundings::rowsOf(float low, float high) const {
    return {cellOf(low, gridY_, lastRow_), cellOf(high, gridY_, lastRow_)};
}

// An outline is listed in every cell that its bounds, widened by the margin of the cheap test,
// reach: any outline left out of a box's cells is clearly apart from the box. The cells' spans are
// worked out once per outline; each cell's list is then filled from its end, taking the listings
// backwards, so that it holds its outlines in the candidates' order.
void Space::Surroundings::index() {
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    const std::size_t columns = static_cast<std::size_t>(columns_);
    cellStart_.assign(cells + 1, 0);
    std::uint32_t* const count = cellStart_.data();
    std::size_t listed = 0;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& candidate = candidates_[i];
        const Cells across = columnsOf(candidate.low.x - 2 * kClearlyApart, candidate.high.x + 2 * kClearlyApart);
        const Cells down = rowsOf(candidate.low.y - 2 * kClearlyApart, candidate.high.y + 2 * kClearlyApart);
        const std::size_t width = static_cast<std::size_t>(across.last - across.first + 1);
        const std::size_t height = static_cast<std::size_t>(down.last - down.first + 1);
        if (listings_.size() < listed + width * height)
            listings_.resize(std::max(2 * listings_.size(), listed + width * height));
        Listing* out = listings_.data() + listed;
        listed += width * height;
        const std::size_t firstCell =
            static_cast<std::size_t>(down.first) * columns + static_cast<std::size_t>(across.first);
        const std::size_t lastRow = firstCell + (height - 1) * columns;
        for (std::size_t rowStart = firstCell; rowStart <= lastRow; rowStart += columns) {
            for (std::size_t cell = rowStart; cell < rowStart + width; ++cell) {
                ++count[cell];
                *out++ = {static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(i)};
            }
        }
    }
    // Each cell's count becomes where its list ends.
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < cells; ++c) count[c] = end += count[c];
    count[cells] = end;
    cellItems_.resize(end);
    for (std::size_t k = listed; k-- > 0;) {
        const Listing& listing = listings_[k];
        const Candidate& candidate = candidates_[listing.candidate];
        cellItems_[--count[listing.cell]] =
            Listed{candidate.low.x, candidate.low.y, candidate.high.x, candidate.high.y, listing.candidate};
    }
}

// One side of a query box, along one axis: its ends in metres, the same ends widened by the margin
// of the clearly-apart test, and the cells they reach.
struct Space::Surroundings::PointSide {
    float lower;
    float upper;
    float nearest;   // lower - kClearlyApart
    float farthest;  // upper + kClearlyApart
    Cells cells;
};

// The cells of a row follow each other in the lists, so the outlines of the box's cells in a row are
// one run: walked as such, without a loop over the cells. Each listed outline is decided as AnyQuery
// decides it, by the same float expressions, most of them on the list alone.
template <typename Matches>
bool Space::Surroundings::anyInRuns(const PointSide& across, const PointSide& down, const Matches& matches) const {
    const std::uint32_t* const starts = cellStart_.data();
    const Listed* const items = cellItems_.data();
    for (int row = down.cells.first; row <= down.cells.last; ++row) {
        const std::size_t rowStart = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
        const Listed* const end = items + starts[rowStart + static_cast<std::size_t>(across.cells.last) + 1];
        for (const Listed* listed = items + starts[rowStart + static_cast<std::size_t>(across.cells.first)];
             listed != end; ++listed) {
            if (listed->lowX > across.farthest || listed->lowY > down.farthest || listed->highX < across.nearest ||
                listed->highY < down.nearest)
                continue;  // clearly apart
            const Candidate& candidate = candidates_[listed->candidate];
            if (!matches(*candidate.body)) continue;
            const OutlineTest test(b2Vec2(across.lower, down.lower), b2Vec2(across.upper, down.upper));
            if (!(candidate.isUpright() &&
                  test.clearlyInside(listed->lowX, listed->lowY, listed->highX, listed->highY)) &&
                !test.overlapsExactly(*candidate.fixture))
                continue;
            if (owned(*candidate.body)) return true;
        }
    }
    return false;
}

// The candidates of the box's own query are among those of the region (a box inside the region
// meets no fattened bounds that the region does not), and those listed in none of the box's cells
// are clearly apart from it: the answer is the space's.
bool Space::Surroundings::anyBodyInAABB(const AABB& box, BodyMatch matches) const {
    requireQueryBox(box);
    if (candidates_.empty()) return false;
    const b2Vec2 lower = toMetres(Vec2(box.x, box.y));
    const b2Vec2 upper = toMetres(Vec2(box.x + box.width, box.y + box.height));
    // OutlineTest::clearlyApart's own expressions, worked out once for the box.
    const PointSide across{lower.x, upper.x, lower.x - kClearlyApart, upper.x + kClearlyApart,
                           columnsOf(lower.x, upper.x)};
    const PointSide down{lower.y, upper.y, lower.y - kClearlyApart, upper.y + kClearlyApart, rowsOf(lower.y, upper.y)};
    return anyInRuns(across, down, matches);
}

namespace {
// Regions wider or taller than this many pixels get no tables: their queries go the general way.
constexpr double kMostSides = 1 << 16;
}  // namespace

// Whether the tables hold the sides of boxes of this size in this gathering's region; they are made
// when they do not. The box of point x is {x - width / 2, ..., width, ...}, taken into metres as
// anyBodyInAABB takes it, so each value is that query's own, to the last bit. A box that the region
// covers is centred inside it.
bool Space::Surroundings::pointSidesFor(double width, double height) const {
    if (width == sidesWidth_ && height == sidesHeight_ && sameRegion(region_, sidesRegion_))
        return sidesHeld_ = !columnSides_.empty();
    requireQueryBox(AABB{0, 0, width, height});
    sidesWidth_ = width;
    sidesHeight_ = height;
    sidesRegion_ = region_;
    columnSides_.clear();
    rowSides_.clear();
    if (!(region_.width < kMostSides && region_.height < kMostSides)) return false;
    sidesX_ = static_cast<int>(std::floor(region_.x));
    sidesY_ = static_cast<int>(std::floor(region_.y));
    const int lastX = static_cast<int>(std::ceil(region_.x + region_.width));
    const int lastY = static_cast<int>(std::ceil(region_.y + region_.height));
    for (int x = sidesX_; x <= lastX; ++x) {
        const double left = x - width / 2;
        const float lower = toMetres(Vec2(left, 0)).x;
        const float upper = toMetres(Vec2(left + width, 0)).x;
        columnSides_.push_back({lower, upper, lower - kClearlyApart, upper + kClearlyApart, columnsOf(lower, upper)});
    }
    for (int y = sidesY_; y <= lastY; ++y) {
        const double top = y - height / 2;
        const float lower = toMetres(Vec2(0, top)).y;
        const float upper = toMetres(Vec2(0, top + height)).y;
        rowSides_.push_back({lower, upper, lower - kClearlyApart, upper + kClearlyApart, rowsOf(lower, upper)});
    }
    return sidesHeld_ = true;
}

// anyBodyInAABB for the point's box and the searches' question, with the box's sides read from the
// tables and the question asked inline. Each listed outline is decided by the same expressions.
bool Space::Surroundings::blockingBodyAround(int x, int y, double width, double height, const Body* self,
                                             const Body* goal) const {
    const auto blocks = [self, goal](const Body& other) {
        return &other != self && &other != goal && other.blocks().value_or(false);
    };
    const bool tabled = (sidesHeld_ && width == sidesWidth_ && height == sidesHeight_) || pointSidesFor(width, height);
    // Below the tables' first point, the difference wraps round to far beyond their ends.
    const std::size_t column = static_cast<std::size_t>(x) - static_cast<std::size_t>(sidesX_);
    const std::size_t row = static_cast<std::size_t>(y) - static_cast<std::size_t>(sidesY_);
    if (!tabled || column >= columnSides_.size() || row >= rowSides_.size())
        return anyBodyInAABB(AABB{x - width / 2, y - height / 2, width, height}, blocks);
    if (candidates_.empty()) return false;
    // The question is asked inline rather than through a BodyMatch.
    return anyInRuns(columnSides_[column], rowSides_[row], blocks);
}

}  // namespace platform::physics
