#pragma once
// The tests' one small world, built by hand: a stage of its own, a Main that never resets itself, an
// empty physics space and empty world lists. Tests put exactly the persons, trees and buildings they
// need where they need them, and drive updates and physics steps themselves. The program-wide set-up
// (statics, fake bitmaps, text measure, scripted random, recorded sound) is the game fixture's; no
// program is started.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/Building.h"
#include "game/objects/GoodHouse.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/Lib.h"
#include "platform/ObjectList.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/physics/Space.h"
#include "support/GameFixture.h"
#include "support/Headless.h"

namespace testsupport {

// The axis-aligned extent of a polygon, in body coordinates.
struct Bounds {
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

inline Bounds boundsOf(const platform::physics::Polygon& polygon) {
    Bounds b{1e300, 1e300, -1e300, -1e300};
    for (const auto& v : polygon.vertices()) {
        b.left = std::min(b.left, v.x);
        b.top = std::min(b.top, v.y);
        b.right = std::max(b.right, v.x);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

// The recorded drawing calls of one kind, in order.
inline std::vector<platform::GraphicsCommand> commandsOf(const platform::Graphics& g,
                                                         platform::GraphicsCommand::Type type) {
    std::vector<platform::GraphicsCommand> found;
    for (const auto& c : g.commands())
        if (c.type == type) found.push_back(c);
    return found;
}

// Where the first body that satisfies `pred` stands in a query's result; -1 when none does.
template <class Pred>
int listedAt(const platform::physics::BodyList& bodies, Pred pred) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (pred(*bodies[i])) return static_cast<int>(i);
    return -1;
}

inline bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

template <class T>
std::vector<std::shared_ptr<T>> toVector(const platform::ObjectList<T>& list) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : list) out.push_back(item);
    return out;
}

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

class WorldFixture : public GameFixture {
protected:
    using Vec2 = platform::physics::Vec2;

    WorldFixture() = default;
    // Every draw that no test queued gives `everyDraw`, instead of the generator's sequence.
    explicit WorldFixture(double everyDraw) { random.fixed = everyDraw; }

    void SetUp() override {
        GameFixture::SetUp();
        worldStage = std::make_shared<platform::Stage>(800, 600, 60.0, 0xFFFFFF);
        root = std::make_shared<tallowmarsh::Main>();
        // This world is built by the test: joining the stage must not reset it, and frames come
        // only when the test asks.
        root->removeAllEventListeners();
        worldStage->addChild(root);

        using tallowmarsh::Main;
        Main::m = root.get();
        Main::space = std::make_shared<platform::physics::Space>();
        Main::npcs = std::make_shared<platform::ObjectList<tallowmarsh::NPC>>();
        Main::projectiles = std::make_shared<platform::ObjectList<tallowmarsh::Projectile>>();
        Main::trees = std::make_shared<platform::ObjectList<tallowmarsh::Tree>>();
        Main::goodHouses = std::make_shared<platform::ObjectList<tallowmarsh::Building>>();
        Main::ageLabel = std::make_shared<platform::TextField>();
        worldStage->addChild(Main::ageLabel);
        Main::yrsLabel = std::make_shared<platform::TextField>();
        worldStage->addChild(Main::yrsLabel);
    }

    // The world's one player, with the first shot timer drawn from `timerDraw`.
    std::shared_ptr<tallowmarsh::Player> addPlayer(const Vec2& pos, double timerDraw = 0.0) {
        random.push({timerDraw});
        auto player = tallowmarsh::Player::create(*root, pos);
        tallowmarsh::Main::players = {player};
        return player;
    }

    // An NPC in Main::npcs with the given age (its three timer draws come from the generator).
    std::shared_ptr<tallowmarsh::NPC> addNPC(const Vec2& pos, int age = 1000) {
        auto npc = tallowmarsh::NPC::create(*root, pos);
        tallowmarsh::Main::npcs->push(npc);
        npc->age = age;
        return npc;
    }

    std::shared_ptr<tallowmarsh::Tree> addTree(const Vec2& pos) {
        random.push({0.0});  // the first picture, one draw
        return addTreeWithPictureDrawn(pos);
    }

    // A tree whose centre of mass is (cx, cy), its first picture drawn as the random stands.
    std::shared_ptr<tallowmarsh::Tree> addTreeAt(double cx, double cy) {
        return addTreeWithPictureDrawn({cx - tallowmarsh::Tree::w / 2.0, cy - tallowmarsh::Tree::h / 2.0});
    }

    std::shared_ptr<GridSearcher> addGridSearcher(double x, double y) {
        auto npc = std::make_shared<GridSearcher>(Vec2(x, y));
        root->addChild(npc);
        npc->age = 1000;
        return npc;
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

    std::shared_ptr<tallowmarsh::GoodHouse> addGoodHouse(const Vec2& pos) {
        auto house = tallowmarsh::GoodHouse::create(*root, pos);
        tallowmarsh::Main::goodHouses->push(house);
        return house;
    }

    std::shared_ptr<tallowmarsh::Temple> addTemple(const Vec2& pos) {
        auto temple = tallowmarsh::Temple::create(*root, pos);
        tallowmarsh::Main::temple = temple;
        return temple;
    }

    // One physics step as a running frame makes it.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tallowmarsh::Main::space->step(1.0 / 60.0, 5, 5);
    }

    bool isChildOfMain(const platform::DisplayObject* object) const { return root->contains(object); }

    platform::headless::RecordingAudio& audio() { return *audioScope.audio; }

    std::shared_ptr<platform::Stage> worldStage;
    std::shared_ptr<tallowmarsh::Main> root;

private:
    std::shared_ptr<tallowmarsh::Tree> addTreeWithPictureDrawn(const Vec2& pos) {
        auto tree = tallowmarsh::Tree::create(*root, pos);
        tallowmarsh::Main::trees->push(tree);
        return tree;
    }
};

}  // namespace testsupport
