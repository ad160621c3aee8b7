/*
 * Arrows in flight: create() builds one and then has it enter the world under the parent. The
 * constructor builds a non-blocking, bullet-type dynamic body, draws the picture and plays a
 * firing sound. update() counts down its life and kills the persons it touches.
 */
#include "game/objects/Arrow.h"

#include <string>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Person.h"
#include "platform/ClassTable.h"
#include "platform/Matrix.h"
#include "platform/Random.h"

namespace tallowmarsh {

std::shared_ptr<std::vector<std::shared_ptr<platform::Sound>>> Arrow::fireSounds;

std::shared_ptr<Arrow> Arrow::create(platform::DisplayObjectContainer& parent, const platform::physics::Vec2& position,
                                     const platform::physics::Vec2& velocity,
                                     std::shared_ptr<platform::physics::InteractionGroup> group,
                                     std::shared_ptr<Person> owner) {
    // Construction comes first because a constructor cannot hand out a shared reference to itself,
    // and entering the world needs one.
    auto arrow = std::make_shared<Arrow>(position, velocity, std::move(group), std::move(owner));
    arrow->enterWorld(parent);
    return arrow;
}

Arrow::Arrow(const platform::physics::Vec2& position, const platform::physics::Vec2& velocity,
             std::shared_ptr<platform::physics::InteractionGroup> group, std::shared_ptr<Person> shooter)
    : Projectile(std::move(shooter)) {
    // No owner: nothing that meets an arrow's body needs the arrow.
    platform::physics::BodyDef def;
    def.type = platform::physics::BodyType::DYNAMIC;
    def.position = position;
    def.velocity = velocity;
    // The box's long side points along the direction of flight.
    def.rotation = velocity.angle();
    def.shapes = {std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::box(w, h))};
    def.group = std::move(group);
    def.bullet = true;
    def.blocks = false;
    def.space = Main::space.get();
    body = std::make_shared<platform::physics::Body>(def);

    // The picture's corner sits on the rectangle's corner, around the arrow's centre.
    platform::Matrix matrix;
    matrix.translate(-w / 2.0, -h / 2.0);
    graphics().beginBitmapFill(Assets::getBitmapData("img/arrow.png"), &matrix, false, false);
    graphics().drawRect(-w / 2.0, -h / 2.0, w, h);

    if (!fireSounds) {
        fireSounds = std::make_shared<std::vector<std::shared_ptr<platform::Sound>>>();
        for (int i = 0; i < 3; ++i) fireSounds->push_back(Assets::getSound("snd/fire" + std::to_string(i) + ".wav"));
    }
    // The list holds snd/fire0.wav to snd/fire2.wav in order, and the draw is scaled by three and
    // truncated: r = 0.7 gives 2.1, so sound 2. A null entry plays nothing.
    const double r = platform::Random::next();
    if (const auto& sound = fireSounds->at(static_cast<std::size_t>(r * 3))) sound->play();
}

void Arrow::update() {
    // Ending removes the arrow from every list that holds it; it must outlive its own update.
    const auto keepAlive = shared_from_this();
    Projectile::update();
    // ttl starts at 300 and drops before the test, so the 300th update leaves it at 0 and destroys
    // the arrow.
    --ttl;
    if (ttl < 1) destroy();
    // Every touched body that belongs to a person kills that person, with this arrow passed as the
    // projectile; other bodies are skipped.
    for (const auto& touched : body->interactingBodies()) {
        Person* const person = tags::person(*touched);
        if (person == nullptr) continue;
        person->kill(this);
        destroy();
    }
}

platform::ClassInfo arrowNames() {
    return platform::ClassTable<Arrow>("org.zumel.tallowmarsh.Arrow")
        .base<Projectile>("org.zumel.tallowmarsh.Projectile")
        .staticConstant("w", Arrow::w)
        .staticConstant("h", Arrow::h)
        .staticField("fireSounds", &Arrow::fireSounds)
        .field("ttl", &Arrow::ttl)
        .info();
}

}  // namespace tallowmarsh
