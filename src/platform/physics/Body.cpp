#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/physics/PhysicsImpl.h"

namespace platform::physics {

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void notFinite(const char* what) {
    throw std::invalid_argument(std::string(what) + " must be finite");
}

// Every push and every slowing of every person checks: the check stays in line, the message out of it.
inline void requireFinite(const Vec2& v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) [[unlikely]]
        notFinite(what);
}

[[noreturn, gnu::cold, gnu::noinline]] void lockedOut() {
    throw std::logic_error("A body cannot change while its space steps");
}

void requireUsable(const Polygon& shape) {
    const auto& vertices = shape.vertices();
    if (vertices.size() < 3 || vertices.size() > static_cast<std::size_t>(b2_maxPolygonVertices))
        throw std::invalid_argument("A polygon needs 3 to 8 vertices");
    for (const Vec2& v : vertices) requireFinite(v, "A polygon vertex");
    if (!(shape.area() > 0)) throw std::invalid_argument("A polygon needs a positive area");
    // Every turn must go the same way, or Box2D's collision routines misbehave.
    int turns = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2 e1 = vertices[(i + 1) % vertices.size()].sub(vertices[i]);
        const Vec2 e2 = vertices[(i + 2) % vertices.size()].sub(vertices[(i + 1) % vertices.size()]);
        const double cross = e1.x * e2.y - e1.y * e2.x;
        turns += cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    }
    if (std::abs(turns) != static_cast<int>(vertices.size())) throw std::invalid_argument("A polygon must be convex");
}

// Built by hand rather than with b2PolygonShape::Set, which welds corners closer than 0.0025 m
// (0.05 px) and silently swaps a polygon it finds degenerate for a 2x2 m box: a newborn person's
// rectangle is far smaller than that.
b2PolygonShape engineShape(const Polygon& shape) {
    std::vector<Vec2> vertices = shape.vertices();
    double twiceArea = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2& a = vertices[i];
        const Vec2& b = vertices[(i + 1) % vertices.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0) std::reverse(vertices.begin(), vertices.end());  // Box2D wants positive turns

    b2PolygonShape polygon;
    polygon.m_count = static_cast<int32>(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2 edge = vertices[(i + 1) % vertices.size()].sub(vertices[i]);
        Vec2 normal(edge.y, -edge.x);
        normal.normalise();
        polygon.m_vertices[i] = toMetres(vertices[i]);
        polygon.m_normals[i].Set(static_cast<float>(normal.x), static_cast<float>(normal.y));
    }
    polygon.m_centroid = toMetres(shape.centroid());
    return polygon;
}

bool compareEveryPull = false;

void checkRotation(double radians) {
    if (!std::isfinite(radians)) throw std::invalid_argument("A rotation must be finite");
}

}  // namespace

// ---- Body::Impl: the engine side ----------------------------------------------------------------

inline void Body::Impl::requireUnlocked() const {
    if (engineBody && engineBody->GetWorld()->IsLocked()) [[unlikely]]
        lockedOut();
}

b2Fixture* Body::Impl::createFixture(const Polygon& shape) {
    const b2PolygonShape polygon = engineShape(shape);
    b2FixtureDef def;
    def.shape = &polygon;
    def.density = static_cast<float>(shape.material.density * kDensityScale);
    def.friction = static_cast<float>(shape.material.dynamicFriction);  // mixed by MaterialMixing
    def.userData.pointer = reinterpret_cast<uintptr_t>(&shape);
    def.restitution = static_cast<float>(shape.material.elasticity);  // mixed by MaterialMixing
    def.restitutionThreshold = kRestitutionThreshold;
    return engineBody->CreateFixture(&def);
}

void Body::Impl::join(Space& target) {
    b2World& world = *target.impl().world;
    b2BodyDef def;
    def.type = type == BodyType::STATIC ? b2_staticBody : b2_dynamicBody;
    def.position = toMetres(position);
    def.angle = static_cast<float>(rotation);
    def.linearVelocity = type == BodyType::STATIC ? b2Vec2(0, 0) : toMetres(velocity);
    def.linearDamping = kWorldDrag;
    def.angularDamping = kWorldDrag;
    def.fixedRotation = !allowRotation;
    def.bullet = bullet;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    engineBody = std::unique_ptr<b2Body, EngineBodyDeleter>(world.CreateBody(&def), EngineBodyDeleter{&world});
    fixtures.clear();
    for (const auto& shape : shapes) fixtures.push_back(createFixture(*shape));
    space = &target;
    layoutNow = &target.impl().layout;
    queryStamp = 0;  // a mark from another space's queries means nothing here
    recordImages();
    layoutChanged();
}

void Body::Impl::leave() {
    if (!engineBody) return;
    pull();
    layoutChanged();
    fixtures.clear();
    engineBody.reset();
    space = nullptr;
    layoutNow = nullptr;
}

// Refilter and SetType touch the body's proxies, but Box2D pairs touched proxies at the start of a
// step only after a fixture was made or a body placed; otherwise a pair would wait for the end of the
// step and touch one step late. Placing the body where it is raises that flag and moves nothing.
// Placing it again works the centre out afresh, which may differ from the integrated one by a
// rounding step: the next pull compares them.
void Body::Impl::findPairsNextStep() {
    if (!engineBody) return;
    engineBody->SetTransform(engineBody->GetPosition(), engineBody->GetAngle());
    pulledLayout = 0;
}

// A body put somewhere wakes up, so that its contacts are brought up to date at the next step.
void Body::Impl::place(const b2Vec2& origin, float angle) {
    engineBody->SetTransform(origin, angle);
    engineBody->SetAwake(true);
    recordImages();
    layoutChanged();
}

void Body::Impl::recordImages() {
    if (!engineBody) return;
    centreImage = engineBody->GetWorldCenter();
    angleImage = engineBody->GetAngle();
    velocityImage = engineBody->GetLinearVelocity();
}

// Every read checks in line; the comparison with the engine, once a step or so, is made out of line.
inline void Body::Impl::pull() {
    if (layoutNow && (*layoutNow != pulledLayout || compareEveryPull)) refresh(*layoutNow);
}

// Refreshes a shadow only where the engine moved the body since the shadow was written. The body's
// centre, not its origin, tells: Box2D integrates the centre and derives the origin from it, so a
// resting body's origin can drift by a rounding step while its centre stays put.
void Body::Impl::refresh(std::uint64_t layout) {
    const b2Vec2 centre = engineBody->GetWorldCenter();
    const float angle = engineBody->GetAngle();
    const b2Vec2& origin = engineBody->GetPosition();
    if (angle != angleImage) {
        rotation = angle;
        position = Vec2(toPixels(origin.x), toPixels(origin.y));
    } else {
        if (centre.x != centreImage.x) position.x = toPixels(origin.x);
        if (centre.y != centreImage.y) position.y = toPixels(origin.y);
    }
    const b2Vec2 v = engineBody->GetLinearVelocity();
    if (v.x != velocityImage.x) velocity.x = toPixels(v.x);
    if (v.y != velocityImage.y) velocity.y = toPixels(v.y);
    centreImage = centre;
    angleImage = angle;
    velocityImage = v;
    pulledLayout = layout;
}

// ---- Body ----------------------------------------------------------------------------------------

Body::Body() : impl_(std::make_unique<Impl>(*this)) {}

Body::Body(const BodyDef& def) : impl_(std::make_unique<Impl>(*this)), owner_(def.owner), blocks_(def.blocks) {
    requireFinite(def.position, "A position");
    requireFinite(def.velocity, "A velocity");
    checkRotation(def.rotation);
    Impl& b = *impl_;
    b.type = def.type;
    for (const auto& shape : def.shapes) {
        if (!shape) throw std::invalid_argument("A body cannot take a null shape");
        requireUsable(*shape);
        if (std::find(b.shapes.begin(), b.shapes.end(), shape) == b.shapes.end()) b.shapes.push_back(shape);
    }
    if (def.material)
        for (const auto& shape : b.shapes) shape->material = *def.material;
    b.position = def.position;
    b.velocity = def.velocity;
    b.rotation = def.rotation;
    b.group = def.group;
    b.allowRotation = def.allowRotation;
    b.bullet = def.bullet;
    if (def.space) setSpace(def.space);
}

Body::~Body() { impl_->leave(); }

void Body::compareEveryRead(bool on) {
    compareEveryPull = on;
}

BodyType Body::type() const { return impl_->type; }

void Body::setType(BodyType type) {
    Impl& b = *impl_;
    b.requireUnlocked();
    if (type == b.type) return;
    b.pull();
    b.type = type;
    if (b.engineBody) {
        b.engineBody->SetType(type == BodyType::STATIC ? b2_staticBody : b2_dynamicBody);
        if (type == BodyType::DYNAMIC) b.engineBody->SetLinearVelocity(toMetres(b.velocity));
        b.findPairsNextStep();
        b.recordImages();
        b.layoutChanged();
    }
}

Space* Body::space() const { return impl_->space; }

void Body::setSpace(Space* space) {
    Impl& b = *impl_;
    if (space == b.space) return;
    b.requireUnlocked();
    if (space && space->impl().world->IsLocked()) throw std::logic_error("A body cannot join a space while it steps");
    b.leave();
    if (space) b.join(*space);
}

void Body::addShape(std::shared_ptr<Polygon> shape) {
    if (!shape) throw std::invalid_argument("A body cannot take a null shape");
    requireUsable(*shape);
    Impl& b = *impl_;
    b.requireUnlocked();
    if (std::find(b.shapes.begin(), b.shapes.end(), shape) != b.shapes.end()) return;
    b.pull();
    b.shapes.push_back(std::move(shape));
    if (b.engineBody) {
        b.fixtures.push_back(b.createFixture(*b.shapes.back()));
        b.recordImages();
        b.layoutChanged();
    }
}

void Body::removeShape(const std::shared_ptr<Polygon>& shape) {
    Impl& b = *impl_;
    b.requireUnlocked();
    const auto found = std::find(b.shapes.begin(), b.shapes.end(), shape);
    if (found == b.shapes.end()) return;
    const auto index = found - b.shapes.begin();
    b.pull();
    b.shapes.erase(found);
    if (b.engineBody) {
        b.engineBody->DestroyFixture(b.fixtures[static_cast<std::size_t>(index)]);
        b.fixtures.erase(b.fixtures.begin() + index);
        b.recordImages();
        b.layoutChanged();
    }
}

const std::vector<std::shared_ptr<Polygon>>& Body::shapes() const { return impl_->shapes; }

void Body::setShapeMaterials(const Material& material) {
    Impl& b = *impl_;
    b.requireUnlocked();
    b.pull();
    for (const auto& shape : b.shapes) shape->material = material;
    if (!b.engineBody) return;
    for (b2Fixture* fixture : b.fixtures) {
        fixture->SetDensity(static_cast<float>(material.density * kDensityScale));
        fixture->SetFriction(static_cast<float>(material.dynamicFriction));
        fixture->SetRestitution(static_cast<float>(material.elasticity));
    }
    b.engineBody->ResetMassData();
    // Contacts keep their restitution and friction until they are set again.
    for (b2ContactEdge* edge = b.engineBody->GetContactList(); edge; edge = edge->next) {
        mixRestitution(*edge->contact);
        mixFriction(*edge->contact);
    }
    b.recordImages();
}

Vec2 Body::position() const {
    impl_->pull();
    return impl_->position;
}

void Body::setPosition(const Vec2& position) {
    requireFinite(position, "A position");
    Impl& b = *impl_;
    b.requireUnlocked();
    b.pull();
    b.position = position;
    if (b.engineBody) b.place(toMetres(position), b.engineBody->GetAngle());
}

Vec2 Body::velocity() const {
    impl_->pull();
    return impl_->velocity;
}

void Body::setVelocity(const Vec2& velocity) {
    requireFinite(velocity, "A velocity");
    Impl& b = *impl_;
    b.requireUnlocked();
    b.pull();
    b.velocity = velocity;
    if (b.engineBody) {
        b.engineBody->SetLinearVelocity(toMetres(velocity));
        b.velocityImage = b.engineBody->GetLinearVelocity();
    }
}

double Body::rotation() const {
    impl_->pull();
    return impl_->rotation;
}

void Body::setRotation(double radians) {
    checkRotation(radians);
    Impl& b = *impl_;
    b.requireUnlocked();
    b.pull();
    b.rotation = radians;
    // Box2D turns a body about its origin, as the game wants: a falling person pivots on its
    // top-left corner.
    if (b.engineBody) b.place(b.engineBody->GetPosition(), static_cast<float>(radians));
}

bool Body::allowRotation() const { return impl_->allowRotation; }

void Body::setAllowRotation(bool allow) {
    Impl& b = *impl_;
    b.requireUnlocked();
    b.allowRotation = allow;
    if (b.engineBody) {
        b.pull();
        b.engineBody->SetFixedRotation(!allow);
        b.recordImages();
    }
}

bool Body::isBullet() const { return impl_->bullet; }

void Body::setBullet(bool bullet) {
    Impl& b = *impl_;
    b.requireUnlocked();
    b.bullet = bullet;
    if (b.engineBody) b.engineBody->SetBullet(bullet);
}

const std::shared_ptr<InteractionGroup>& Body::group() const { return impl_->group; }

void Body::setGroup(std::shared_ptr<InteractionGroup> group) {
    Impl& b = *impl_;
    b.requireUnlocked();
    b.group = std::move(group);
    // Existing contacts are checked again and new pairs looked for at the next step.
    for (b2Fixture* fixture : b.fixtures) fixture->Refilter();
    b.findPairsNextStep();
}

void Body::applyImpulse(const Vec2& impulse) {
    requireFinite(impulse, "An impulse");
    if (impl_->type == BodyType::STATIC) return;  // infinite mass: nothing moves
    const double m = mass();
    if (!(m > 0)) throw std::logic_error("A body without shapes has no mass to push");
    const Vec2 v = velocity();
    setVelocity(Vec2(v.x + impulse.x / m, v.y + impulse.y / m));
}

BodyList Body::interactingBodies() const {
    BodyList others;
    interactingBodies(others);
    return others;
}

void Body::interactingBodies(BodyList& others) const {
    others.clear();
    const Impl& b = *impl_;
    if (!b.engineBody) return;
    for (const b2ContactEdge* edge = b.engineBody->GetContactList(); edge; edge = edge->next) {
        if (!edge->contact->IsTouching() || !edge->contact->IsEnabled()) continue;
        std::shared_ptr<Body> other = Impl::of(*edge->other).self.weak_from_this().lock();
        if (other && std::find(others.begin(), others.end(), other) == others.end()) others.push_back(std::move(other));
    }
}

double Body::mass() const {
    if (impl_->type == BodyType::STATIC) return std::numeric_limits<double>::infinity();
    double total = 0;
    for (const auto& shape : impl_->shapes) total += shape->area() * shape->material.density / 1000;
    return total;
}

Vec2 Body::localCOM() const {
    double weight = 0;
    Vec2 moment;
    for (const auto& shape : impl_->shapes) {
        const double w = shape->area() * shape->material.density;
        const Vec2 c = shape->centroid();
        moment = moment.add(Vec2(c.x * w, c.y * w));
        weight += w;
    }
    if (weight == 0) return {};
    return {moment.x / weight, moment.y / weight};
}

Vec2 Body::worldCOM() const {
    const Vec2 local = localCOM();
    const Vec2 origin = position();
    const double angle = impl_->rotation;
    if (angle == 0) return origin.add(local);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return origin.add(Vec2(c * local.x - s * local.y, s * local.x + c * local.y));
}

}  // namespace platform::physics
