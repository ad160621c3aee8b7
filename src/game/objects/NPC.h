#pragma once
#include <memory>

#include "game/objects/Person.h"

namespace tallowmarsh {

// Every person other than the player's: calm, angry, converted or dead.
class NPC : public Person {
public:
    static constexpr int calmSpeed = 130;
    static constexpr int angrySpeed = 250;

    // Builds the NPC and adds it to the container's display list (not to Main::npcs).
    static std::shared_ptr<NPC> create(platform::DisplayObjectContainer& container, const platform::physics::Vec2& pos);
    explicit NPC(const platform::physics::Vec2& pos);  // use create()

    int exclaimTimer = 60;
    std::shared_ptr<Entity> target;
    bool angry = false;
    int pathTimer = 0;

    void kill(Projectile* projectile) override;
    void update() override;

    virtual void dropLog();
    virtual void getLog();
    virtual void convert();
    virtual void calm();
    virtual void rage();
    virtual void clearPath();

private:
    // Stores the bitmap of one of the NPC's looks; the caller redraws.
    void look(const char* id);
};

// What NPC answers by name in the class registry.
platform::ClassInfo npcNames();

}  // namespace tallowmarsh
