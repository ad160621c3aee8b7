/*
 * A building site grows in steps: each construct() adds a tenth to complete and replaces the fixed
 * body with a taller rectangle rising from the bottom edge. onComplete() is called once complete
 * reaches 1.
 */
#include "game/objects/Building.h"

#include <cmath>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/GoodHouse.h"
#include "platform/ClassTable.h"

namespace tallowmarsh {

Building::Building(const platform::physics::Vec2& position) : Building(position, nullptr) {}

Building::Building(const platform::physics::Vec2& position, std::shared_ptr<platform::BitmapData> picture)
    : texture(std::move(picture)), h(GoodHouse::baseHeight), w(GoodHouse::baseWidth) {
    if (!texture) texture = Assets::getBitmapData(GoodHouse::picture);
    pos = position;
    // The sprite sits at the position rounded to whole pixels, e.g. 10.5 gives 11.
    x = std::floor(pos.x + 0.5);
    y = std::floor(pos.y + 0.5);
}

void Building::construct(Person* /*builder*/) {
    if (complete >= 1) return;
    complete = complete + 0.1;
    // A site always shows a few rows of foundation and rises from its bottom edge.
    int built = static_cast<int>((h - 4) * complete + 4);
    if (built > h) built = h;
    shape = rebuildFixedBody(pos, 0, h - built, w, built, texture);
    if (complete >= 1) onComplete();
}

platform::ClassInfo buildingNames() {
    return platform::ClassTable<Building>("org.zumel.tallowmarsh.Building")
        .base<Entity>("org.zumel.tallowmarsh.Entity")
        .info();
}

}  // namespace tallowmarsh
