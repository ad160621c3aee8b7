/*
 * Projectile holds its shooter for the whole flight and registers with the display list and
 * Main::projectiles once a shared reference exists. destroy() sets a flag so the world is left
 * only once. update() copies the body's position and rotation to the sprite.
 */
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
    destroyed = true;
    // The flag set just above makes a second call return before leaveWorld runs again.
    leaveWorld(*Main::projectiles);
}

void Projectile::update() {
    const platform::physics::Vec2 p = body->position();
    x = p.x;
    y = p.y;
    // The body gives radians and the sprite takes degrees.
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
