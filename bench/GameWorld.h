#pragma once
// The running game for the benchmarks: a fresh program on a headless stage (the real start-up of
// Main, so the world is the one Main::reset builds), started by a click as a player starts it, then
// topped up with NPCs. Bitmaps and text measures come from whatever loaders the caller installed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/NPC.h"
#include "platform/AssetPath.h"
#include "platform/BitmapData.h"
#include "platform/Event.h"
#include "platform/HeapMemory.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/GameReset.h"
#include "support/Headless.h"

namespace benchsupport {

using tallowmarsh::Main;

// `entry` is the program's entry, run once the stage exists (the game's own: Main::main).
inline void startGame(int npcs, std::uint64_t seed = 20240601, const std::function<void()>& entry = Main::main) {
    using tallowmarsh::Main;
    platform::keepFreedHeapMemory();  // as the program's entry does
    // The media the caller installed serve every world it starts: they are put back after the reset.
    const platform::Runtime& installed = platform::runtime();
    const std::string assetFolder = installed.files.baseDir;
    const platform::BitmapData::DetailedLoader pictures = installed.pictures.loader;
    const platform::TextField::Measure measure = installed.text.measure;
    testsupport::resetGameState();
    platform::AssetPath::setBaseDir(assetFolder);
    platform::BitmapData::setDetailedLoader(pictures);
    platform::TextField::setMeasure(measure);
    platform::Random::seed(seed);
    platform::Lib::setBackend(std::make_shared<platform::headless::HeadlessBackend>());
    platform::Lib::create(entry, 800, 600, 60.0, 0xFFFFFF, 28, "Tallowmarsh", nullptr);
    platform::MouseEvent click(platform::EventType::CLICK, 400, 300);
    platform::Lib::stage()->dispatchEvent(click);
    while (Main::npcs->length() < npcs)
        Main::m->addNPC(platform::physics::Vec2(platform::Random::range(20, 760), platform::Random::range(20, 560)));
}

// The same, with the NPCs on free spots only (nobody starts inside a tree, a house or someone
// else), drawn from their own seeded sequence so that the game's draws stay its own.
inline void startGameOnFreeSpots(int npcs, std::uint64_t seed, const std::function<void()>& entry = Main::main) {
    using tallowmarsh::Main;
    startGame(0, seed, entry);
    platform::SplitMix64 spots{seed * 7919 + 17};
    for (int tries = 0; Main::npcs->length() < npcs && tries < 1000000; ++tries) {
        const platform::physics::Vec2 at(10 + spots.nextUnit() * 780, 10 + spots.nextUnit() * 575);
        if (Main::space->bodiesInAABB(platform::physics::AABB{at.x, at.y, 7, 11}).empty()) Main::m->addNPC(at);
    }
}

// One frame as the window's loop runs it: "enterFrame" to every listener, which runs Main::update.
inline void frame() {
    platform::Lib::stage()->broadcastEnterFrame();
}

inline void stopGame() {
    testsupport::resetGameState();
}

}  // namespace benchsupport
