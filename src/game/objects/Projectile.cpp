#include "game/objects/Projectile.h"

#include "game/Main.h"
#include "game/objects/Person.h"
#include "platform/ClassTable.h"

namespace tallowmarsh {

Projectile::Projectile(std::shared_ptr<Person> shooter) : owner(std::move(shooter)) {}

void Projectile::enterWorld(platform::DisplayObjectContainer& parent) {
    parent.addChild(shared_from_this());
    Main::projectiles->push(self<Projectile>());
}

void Projectile::destroy() {
    if (destroyed) return;
    // The world's list and the display list may hold the last references to this projectile.
    const auto keepAlive = shared_from_this();
    destroyed = true;
    Main::projectiles->remove(this);
    body->setSpace(nullptr);
    if (platform::DisplayObjectContainer* const holder = parent()) holder->removeChild(this);
}

void Projectile::update() {
    const physics::Vec2 p = body->position();
    x = p.x;
    y = p.y;
    rotation = platform::degreesFromRadians(body->rotation());
}

platform::ClassInfo projectileNames() {
    return platform::ClassTable<Projectile>("org.zumel.tallowmarsh.Projectile")
        .base<Entity>("org.zumel.tallowmarsh.Entity")
        .field("owner", &Projectile::owner)
        .field("destroyed", &Projectile::destroyed)
        .operation("destroy", &Projectile::destroy)
        .operation("update", &Projectile::update)
        .info();
}

}  // namespace tallowmarsh
