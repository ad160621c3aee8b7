#include "game/objects/Tree.h"

#include <cmath>

#include "assets/Assets.h"
#include "game/Main.h"
#include "platform/ClassTable.h"
#include "platform/Random.h"

namespace tallowmarsh {

std::shared_ptr<Tree> Tree::create(platform::DisplayObjectContainer& parent, const platform::physics::Vec2& pos) {
    return makeIn<Tree>(parent, pos);
}

namespace {

// One to three draws: each picture but the last is taken when its draw falls below its bound.
const char* pickPicture() {
    if (platform::Random::next() < 0.25) return "img/tree1.png";
    if (platform::Random::next() < 0.5) return "img/tree2.png";
    if (platform::Random::next() < 0.75) return "img/tree3.png";
    return "img/tree4.png";
}

}  // namespace

Tree::Tree(const platform::physics::Vec2& position) : pos(position) {
    x = std::floor(pos.x + 0.5);
    y = std::floor(pos.y + 0.5);
    texture = Assets::getBitmapData(pickPicture());
    harvest();
}

bool Tree::harvest() {
    if (destroyed) return false;
    remaining = remaining - 0.2;
    if (remaining <= 0.1) {
        destroyed = true;
        leaveWorld(*Main::trees);
        return true;
    }
    // The tree keeps its foot at the bottom of its box and loses its crown first.
    rebuildFixedBody(pos, 0, h - h * remaining, w, h * remaining, texture);
    return true;
}

platform::ClassInfo treeNames() {
    return platform::ClassTable<Tree>("org.zumel.tallowmarsh.Tree")
        .base<Entity>("org.zumel.tallowmarsh.Entity")
        .staticConstant("w", Tree::w)
        .staticConstant("h", Tree::h)
        .info();
}

}  // namespace tallowmarsh
