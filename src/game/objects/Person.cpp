/*
 * Implements the shared person: building its physics body and interaction groups, ageing with
 * growth and death by old age, dying, firing arrows, and the speed limit and damping called each
 * update. update keeps the sprite's position, rotation and scale in step with the body, and
 * NPC::update calls it before its own logic.
 */
#include "game/objects/Person.h"

#include <cmath>
#include <numbers>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "platform/ClassTable.h"
#include "platform/Random.h"

namespace tallowmarsh {

namespace {

// Ages at or below this are still growing; at this age the person reaches full size.
constexpr int fullGrownAge = 501;

}  // namespace

Person::Person(const platform::physics::Vec2& pos) : Person(pos, nullptr) {}

Person::Person(const platform::physics::Vec2& pos, std::shared_ptr<platform::BitmapData> look)
    : texture(std::move(look)) {
    age = 100;
    group = std::make_shared<platform::physics::InteractionGroup>(true);
    projectileGroup = std::make_shared<platform::physics::InteractionGroup>(false);
    // The projectile group is linked to the person's group, and fireAt hands it to each arrow.
    projectileGroup->group = group;
    shape = std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::rect(0, 0, w, h));
    platform::physics::BodyDef def;
    def.type = platform::physics::BodyType::DYNAMIC;
    def.position = pos;
    def.shapes = {shape};
    def.group = group;
    def.allowRotation = false;
    def.owner = asBodyOwner();
    def.blocks = true;
    def.space = Main::space.get();
    body = std::make_shared<platform::physics::Body>(def);
    x = pos.x;
    y = pos.y;
    redraw();
    checkAABB = platform::physics::AABB{0, 0, 0, 0};
    shootTimer = firstTimer();
}

void Person::update() {
    if (age <= fullGrownAge && alive) {
        // The body is rebuilt only every tenth age, from 101 to 501: at 101 the factor is 101/501
        // ≈ 0.2, a 1.4 by 2.2 box; at 501 it is exactly 1.
        if (age % 10 == 1) {
            // A young person's body and drawing shrink together about the top-left corner.
            body->removeShape(shape);
            const double f = static_cast<double>(age) / fullGrownAge;
            shape = std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::rect(0, 0, w * f, h * f));
            body->addShape(shape);
            scaleY = f;
            scaleX = f;
        }
    } else {
        scaleX = 1;
        scaleY = 1;
    }
    // A person dies at the update where age first exceeds 8000; after that, age stops counting.
    if (age > oldAge) kill(nullptr);
    const platform::physics::Vec2 p = body->position();
    // The drawn position is truncated toward zero, so 12.9 becomes 12.
    x = std::trunc(p.x);
    y = std::trunc(p.y);
    rotation = platform::degreesFromRadians(body->rotation());
    if (alive) ++age;
}

void Person::kill(Projectile* /*projectile*/) {
    // A second death is ignored, so the sound plays and the body turns only once.
    if (!alive) return;
    platform::physics::Vec2 v = body->velocity();
    body->setVelocity(v.muleq(0));
    alive = false;
    const double r = platform::Random::next();
    // A dead body lies on its side, turned a quarter turn either way at random.
    body->setRotation(r > 0.5 ? std::numbers::pi * 0.5 : std::numbers::pi * -0.5);
    if (const auto sound = Assets::getSound("snd/death.wav")) sound->play();
    redraw();
}

void Person::fireAt(const platform::physics::Vec2& target) {
    if (!alive) return;
    // Arrows leave from the middle of the width, a third of the way down: (3.5, 3.67) from the
    // top-left corner.
    const platform::physics::Vec2 start = body->position().add(platform::physics::Vec2(w / 2.0, h / 3.0));
    platform::physics::Vec2 direction = target.sub(start);
    // Aiming at the very point the arrow leaves from gives no direction at all: no shot.
    if (direction.length() == 0) return;
    // Arrow speed is 200 plus the shooter's own velocity: aiming 100 pixels right while moving at
    // (0, 50) gives (200, 50).
    direction.normalise().muleq(200);
    const platform::physics::Vec2 velocity = direction.add(body->velocity());
    // A person that is not in a display container fires nothing.
    if (parent() == nullptr) return;
    Arrow::create(*parent(), start, velocity, projectileGroup, self<Person>());
}

int Person::firstTimer() {
    return platform::Random::range(0, 50);
}

void Person::keepToSpeed() {
    platform::physics::Vec2 v = body->velocity();
    // At speed 150, a velocity of (300, 400) becomes (90, 120).
    if (v.length() > speed) body->setVelocity(v.normalise().muleq(speed));
}

void Person::slowDown() {
    platform::physics::Vec2 v = body->velocity();
    body->setVelocity(v.muleq(damping));
}

void Person::redraw() {
    graphics().clear();
    graphics().beginBitmapFill(texture, nullptr, false);
    graphics().drawRect(0, 0, w, h);
}

platform::ClassInfo personNames() {
    return platform::ClassTable<Person>("org.zumel.tallowmarsh.Person")
        .base<Entity>("org.zumel.tallowmarsh.Entity")
        .staticConstant("w", Person::w)
        .staticConstant("h", Person::h)
        .info();
}

}  // namespace tallowmarsh
