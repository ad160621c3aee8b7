#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/ObjectList.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/physics/Space.h"
#include "platform/physics/Vec2.h"

namespace tallowmarsh {

class Player;
class NPC;
class Projectile;
class Tree;
class Building;
class Temple;

// The game's root sprite and the owner of the world: every piece of world state lives in its
// statics.
class Main : public platform::Sprite {
public:
    Main();

    // Listeners and world operations.
    virtual void click(platform::Event* event);
    virtual void keyUp(platform::Event* event);
    virtual void keyDown(platform::Event* event);
    virtual void update(platform::Event* event);
    virtual void addTemple();
    virtual void addGoodHouse(bool withNPCs = false);
    virtual void addNPC(const physics::Vec2& pos);
    virtual void addTree();
    virtual void reset();
    virtual void init(platform::Event* event);

    // The game's entry, called once the stage exists.
    static void main();
    static int getKeyCode(platform::Event* event);

    // Gives every static its initial value (program start; tests start each scenario with it).
    static void initStatics();

    static Main* m;
    static std::shared_ptr<physics::Space> space;
    static std::vector<std::shared_ptr<Player>> players;
    static std::shared_ptr<platform::ObjectList<NPC>> npcs;
    static std::shared_ptr<platform::ObjectList<Projectile>> projectiles;
    static std::shared_ptr<platform::ObjectList<Tree>> trees;
    static std::shared_ptr<platform::ObjectList<Building>> goodHouses;
    static std::shared_ptr<Temple> temple;
    static std::int32_t tick;
    static std::shared_ptr<platform::TextField> ageLabel;
    static std::shared_ptr<platform::TextField> yrsLabel;
    static std::shared_ptr<platform::TextField> startLabel;
    static bool started;
    static std::shared_ptr<platform::Sprite> startedOverlay;
};

}  // namespace tallowmarsh
