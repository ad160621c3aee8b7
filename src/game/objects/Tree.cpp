#include "game/objects/Tree.h"

#include <cmath>

#include "assets/Assets.h"
#include "game/Main.h"
#include "platform/Random.h"

namespace tallowmarsh {

std::shared_ptr<Tree> Tree::create(platform::DisplayObjectContainer& parent, const physics::Vec2& pos) {
    auto tree = std::make_shared<Tree>(pos);
    parent.addChild(tree);
    return tree;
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

Tree::Tree(const physics::Vec2& position) : pos(position) {
    x = std::floor(pos.x + 0.5);
    y = std::floor(pos.y + 0.5);
    texture = Assets::getBitmapData(pickPicture());
    harvest();
}

bool Tree::harvest() {
    if (destroyed) return false;
    remaining = remaining - 0.2;
    if (remaining <= 0.1) {
        // The world's list and the display list may hold the last references to this tree.
        const auto keepAlive = shared_from_this();
        destroyed = true;
        Main::trees->remove(this);
        body->setSpace(nullptr);
        if (platform::DisplayObjectContainer* const holder = parent()) holder->removeChild(this);
        return true;
    }
    if (body) body->setSpace(nullptr);
    body = std::make_shared<physics::Body>();
    body->setType(physics::BodyType::STATIC);
    // The tree keeps its foot at the bottom of its box and loses its crown first.
    const double top = h - h * remaining;
    const double height = h * remaining;
    body->addShape(std::make_shared<physics::Polygon>(physics::Polygon::rect(0, top, w, height)));
    body->setShapeMaterials(physics::Material(0, 0, 0, 1, 0.001));
    body->setPosition(pos);
    body->userData.blocks = true;
    body->userData.tree = this;
    body->setSpace(Main::space.get());
    graphics().clear();
    graphics().beginBitmapFill(texture, nullptr, false);
    graphics().drawRect(0, top, w, height);
    return true;
}

}  // namespace tallowmarsh
