/*
 * A house site that starts building itself when constructed and, once finished, opens a further
 * house site through Main and adds a newborn NPC at its body's position.
 */
#include "game/objects/GoodHouse.h"

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "platform/ClassTable.h"

namespace tallowmarsh {

std::shared_ptr<GoodHouse> GoodHouse::create(platform::DisplayObjectContainer& parent,
                                             const platform::physics::Vec2& pos) {
    return makeIn<GoodHouse>(parent, pos);
}

GoodHouse::GoodHouse(const platform::physics::Vec2& site) : Building(site, Assets::getBitmapData(picture)) {
    w = baseWidth;
    h = baseHeight;
    // The first step runs here, so a new site already has its body and a few rows of foundation.
    construct(nullptr);
}

void GoodHouse::onComplete() {
    Main::m->addGoodHouse(false);
    // Born here rather than placed: the newcomer starts as a child.
    Main::npcs->push(NPC::create(*Main::m, body->position()));
}

platform::ClassInfo goodHouseNames() {
    return platform::ClassTable<GoodHouse>("org.zumel.tallowmarsh.GoodHouse")
        .base<Building>("org.zumel.tallowmarsh.Building")
        .staticConstant("baseWidth", GoodHouse::baseWidth)
        .staticConstant("baseHeight", GoodHouse::baseHeight)
        .info();
}

}  // namespace tallowmarsh
