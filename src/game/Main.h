#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/ObjectList.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/physics/Space.h"
#include "platform/physics/Vec2.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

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
    virtual void addNPC(const platform::physics::Vec2& pos);
    virtual void addTree();
    virtual void reset();
    virtual void init(platform::Event* event);

    // The game's entry, called once the stage exists.
    static void main();
    static int getKeyCode(platform::Event* event);

    // Gives every static its initial value (program start; tests start each scenario with it).
    static void initStatics();

    static Main* m;
    static std::shared_ptr<platform::physics::Space> space;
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

private:
    static void releaseWorld();
    void addWalls(int width, int height);
    platform::physics::Vec2 playerStart() const;
    void setUpLabel(platform::TextField& label, double x, double y, double width, const platform::TextFormat& format,
                    platform::TextFieldAutoSize autoSize, const std::string& text);
    std::shared_ptr<platform::TextField> replaceHudLabel(const std::shared_ptr<platform::TextField>& old);
    // Runs up to `tries` placement tries of a box of the given size at draws from the ranges; returns
    // the first free position.
    std::optional<platform::physics::Vec2> findFreeSite(int tries, double yRange, double yStart, double xRange,
                                                        double xStart, double width, double height) const;
    int stageWidth() const;
    int stageHeight() const;

    // The boundary walls' body: nothing else refers to it, and a body lives only while owned.
    static std::shared_ptr<platform::physics::Body> walls_;
};

// What Main answers by name in the class registry.
platform::ClassInfo mainNames();

}  // namespace tallowmarsh
