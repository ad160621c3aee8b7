#pragma once
// A gtest fixture with a small world built by hand: a stage of its own, a Main that never resets
// itself, an empty physics space and empty world lists. Tests add exactly the objects they need.
// The program-wide set-up (statics, fake bitmaps, text measure, scripted random, recorded sound) is
// the game fixture's; no program is started.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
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

class WorldFixture : public GameFixture {
protected:
    using Vec2 = platform::physics::Vec2;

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
        auto tree = tallowmarsh::Tree::create(*root, pos);
        tallowmarsh::Main::trees->push(tree);
        return tree;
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
};

}  // namespace testsupport
