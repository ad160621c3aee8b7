#pragma once
// A small world built by hand, without the stage or the placement of a real reset: tests put
// exactly the persons, trees and buildings they need where they need them, and drive updates and
// physics steps themselves.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/GoodHouse.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/ObjectList.h"
#include "platform/physics/Space.h"
#include "support/Headless.h"

namespace testsupport {

// An NPC whose obstacles are grid points given relative to its search start, so that a search can be
// laid out point by point. Everything else about the search is the real one.
class GridSearcher : public tallowmarsh::NPC {
public:
    using NPC::NPC;

    bool blocked(const tallowmarsh::PathStep& step, const tallowmarsh::Entity&) override {
        const std::pair<int, int> offset{step.x - startX(), step.y - startY()};
        ++blockedCalls;
        return onlyFree ? free.count(offset) == 0 : walls.count(offset) != 0;
    }

    int startX() const { return static_cast<int>(x + 3.5); }
    int startY() const { return static_cast<int>(y + 5.5); }

    std::set<std::pair<int, int>> walls;  // blocked offsets (when onlyFree is false)
    std::set<std::pair<int, int>> free;   // the only open offsets (when onlyFree is true)
    bool onlyFree = false;
    int blockedCalls = 0;
};

class NpcWorld : public ::testing::Test {
protected:
    void SetUp() override {
        tallowmarsh::Assets::initStatics();
        tallowmarsh::Main::initStatics();
        tallowmarsh::Arrow::fireSounds = nullptr;
        platform::headless::installFakeBitmapLoader();
        main = std::make_shared<tallowmarsh::Main>();
        tallowmarsh::Main::m = main.get();
        tallowmarsh::Main::space = std::make_shared<platform::physics::Space>();
        tallowmarsh::Main::npcs = std::make_shared<platform::ObjectList<tallowmarsh::NPC>>();
        tallowmarsh::Main::trees = std::make_shared<platform::ObjectList<tallowmarsh::Tree>>();
        tallowmarsh::Main::goodHouses = std::make_shared<platform::ObjectList<tallowmarsh::Building>>();
        tallowmarsh::Main::projectiles = std::make_shared<platform::ObjectList<tallowmarsh::Projectile>>();
    }

    void TearDown() override {
        tallowmarsh::Main::initStatics();
        main.reset();
    }

    // A grown NPC (no growth steps get in the way) in Main::npcs.
    std::shared_ptr<tallowmarsh::NPC> addNPC(double x, double y, int age = 1000) {
        auto npc = tallowmarsh::NPC::create(*main, {x, y});
        npc->age = age;
        tallowmarsh::Main::npcs->push(npc);
        return npc;
    }

    std::shared_ptr<GridSearcher> addGridSearcher(double x, double y) {
        auto npc = std::make_shared<GridSearcher>(platform::physics::Vec2(x, y));
        main->addChild(npc);
        npc->age = 1000;
        return npc;
    }

    std::shared_ptr<tallowmarsh::Player> addPlayer(double x, double y) {
        auto player = tallowmarsh::Player::create(*main, {x, y});
        tallowmarsh::Main::players = {player};
        return player;
    }

    // A tree whose centre of mass is (cx, cy).
    std::shared_ptr<tallowmarsh::Tree> addTreeAt(double cx, double cy) {
        auto tree =
            tallowmarsh::Tree::create(*main, {cx - tallowmarsh::Tree::w / 2.0, cy - tallowmarsh::Tree::h / 2.0});
        tallowmarsh::Main::trees->push(tree);
        return tree;
    }

    std::shared_ptr<tallowmarsh::GoodHouse> addHouse(double x, double y) {
        auto house = tallowmarsh::GoodHouse::create(*main, {x, y});
        tallowmarsh::Main::goodHouses->push(house);
        return house;
    }

    std::shared_ptr<tallowmarsh::Temple> addTemple(double x, double y) {
        tallowmarsh::Main::temple = tallowmarsh::Temple::create(*main, {x, y});
        return tallowmarsh::Main::temple;
    }

    // An entity with a body that is in no space, whose centre of mass is exactly (cx, cy): a goal for
    // a search that nothing else can bump into.
    static std::shared_ptr<tallowmarsh::Entity> marker(double cx, double cy) {
        auto entity = std::make_shared<tallowmarsh::Entity>();
        entity->body = std::make_shared<platform::physics::Body>();
        entity->body->addShape(std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::box(1, 1)));
        entity->body->setPosition({cx, cy});
        return entity;
    }

    void step() { tallowmarsh::Main::space->step(0.016666666666666666, 5, 5); }

    ScriptedRandom random{0.1};
    AudioScope audioScope;
    std::shared_ptr<tallowmarsh::Main> main;
};

template <class T>
std::vector<std::shared_ptr<T>> toVector(const platform::ObjectList<T>& list) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : list) out.push_back(item);
    return out;
}

}  // namespace testsupport
