#include "game/objects/NPC.h"

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Projectile.h"
#include "platform/ClassTable.h"

namespace tallowmarsh {

namespace {

// Half the side of the box in which a converted NPC with a fresh log looks for someone to shoot.
constexpr double shotReach = 50;
// Half the side of the box in which a converted shooter's kill enrages the onlookers.
constexpr double outrageReach = 150;
constexpr int rageAge = 500;
constexpr int exclaimFrames = 120;

}  // namespace

std::shared_ptr<NPC> NPC::create(platform::DisplayObjectContainer& container, const platform::physics::Vec2& pos) {
    return makeIn<NPC>(container, pos);
}

NPC::NPC(const platform::physics::Vec2& pos) : Person(pos, Assets::getBitmapData("img/npc.png")) {
    pathTimer = firstTimer();
    shootTimer = firstTimer();
    speed = calmSpeed;
}

void NPC::look(const char* id) {
    texture = Assets::getBitmapData(id);
}

void NPC::dropLog() {
    hasLog = false;
    look(converted ? "img/npc_converted.png" : "img/npc.png");
    redraw();
}

void NPC::getLog() {
    hasLog = true;
    if (!converted) {
        look("img/npc_log.png");
        redraw();
        return;
    }
    look("img/npc_converted_log.png");
    // The box is centred on the sprite's corner, not on the body's centre.
    checkAABB = platform::physics::AABB{x - shotReach, y - shotReach, 2 * shotReach, 2 * shotReach};
    for (const auto& found : Main::space->bodiesInAABB(checkAABB)) {
        NPC* const other = tags::npc(*found);
        if (other == nullptr) continue;
        if (other->alive && other != this && !other->converted) {
            fireAt(other->body->worldCOM());
            break;
        }
    }
    redraw();
}

void NPC::convert() {
    converted = true;
    clearPath();
    look(hasLog ? "img/npc_converted_log.png" : "img/npc_converted.png");
    redraw();
    speed = angrySpeed;
}

void NPC::calm() {
    if (!alive || !angry) return;
    angry = false;
    look(hasLog ? "img/npc_log.png" : "img/npc.png");
    redraw();
    speed = calmSpeed;
}

void NPC::rage() {
    if (!alive || angry || converted || age < rageAge) return;
    angry = true;
    look("img/npc_angry.png");
    redraw();
    // A red exclamation mark above the head: the dot below, the bar above.
    platform::Graphics& g = graphics();
    const double middle = w / 2.0;
    g.lineStyle(2, 0xFF0000, 1.0);
    g.moveTo(middle, -10);
    g.lineTo(middle, -11);
    g.moveTo(middle, -14);
    g.lineTo(middle, -17);
    exclaimTimer = exclaimFrames;
    speed = angrySpeed;
}

// Every contact clears the path, most often an empty one: a list nobody else holds is emptied in
// place rather than replaced.
void NPC::clearPath() {
    if (path && path.use_count() == 1)
        path->clear();
    else
        path = std::make_shared<PathList>();
}

void NPC::kill(Projectile* projectile) {
    look("img/npc_dead.png");
    Person::kill(projectile);
    if (projectile == nullptr || !projectile->owner || !projectile->owner->converted) return;
    checkAABB = platform::physics::AABB{x - outrageReach, y - outrageReach, 2 * outrageReach, 2 * outrageReach};
    for (const auto& found : Main::space->bodiesInAABB(checkAABB)) {
        NPC* const onlooker = tags::npc(*found);
        if (onlooker != nullptr && onlooker->alive) onlooker->rage();
    }
}

platform::ClassInfo npcNames() {
    return platform::ClassTable<NPC>("org.zumel.tallowmarsh.NPC")
        .base<Person>("org.zumel.tallowmarsh.Person")
        .staticConstant("calmSpeed", NPC::calmSpeed)
        .staticConstant("angrySpeed", NPC::angrySpeed)
        .field("exclaimTimer", &NPC::exclaimTimer)
        .field("target", &NPC::target)
        .field("angry", &NPC::angry)
        .field("pathTimer", &NPC::pathTimer)
        .operation("kill", &NPC::kill)
        .operation("update", &NPC::update)
        .operation("dropLog", &NPC::dropLog)
        .operation("getLog", &NPC::getLog)
        .operation("convert", &NPC::convert)
        .operation("calm", &NPC::calm)
        .operation("rage", &NPC::rage)
        .operation("clearPath", &NPC::clearPath)
        .info();
}

}  // namespace tallowmarsh
