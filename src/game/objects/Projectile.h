#pragma once
#include <memory>

#include "game/objects/Entity.h"

namespace tallowmarsh {

class Person;

// Something that flies on behalf of a shooter.
class Projectile : public Entity {
public:
    std::shared_ptr<Person> owner;  // kept for the whole flight, also after the shooter's death
    bool destroyed = false;

    // Ends the projectile: out of Main::projectiles, the space and the display list. Safe to repeat.
    virtual void destroy();
    // The sprite follows the body.
    virtual void update();

protected:
    explicit Projectile(std::shared_ptr<Person> shooter);
    // The insertions of the construction that need a shared reference: the parent's display list and
    // the front of Main::projectiles.
    void enterWorld(platform::DisplayObjectContainer& parent);
};

// What Projectile answers by name in the class registry.
platform::ClassInfo projectileNames();

}  // namespace tallowmarsh
