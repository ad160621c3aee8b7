// Drawing one frame of the running world through the SDL back end's renderer: the real bitmaps and
// fonts, the display list of the world that a restart builds (a crowded one with 300 NPCs, the
// game-over screen),
// drawn by SDL's software renderer into an 800x600 surface. No window: the figure is the drawing
// alone, not the copy of the finished picture to a display.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "FrameTimes.h"
#include "GameWorld.h"
#include "platform/AssetPath.h"
#include "platform/BitmapData.h"
#include "platform/TextField.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlHandles.h"

using namespace tallowmarsh;

namespace {

// What the game installs for its media, less the window and the mixer.
void installGameMedia() {
    platform::AssetPath::setBaseDir(TM_DATA_DIR);
    IMG_Init(IMG_INIT_PNG);
    platform::BitmapData::setDetailedLoader(&platform::sdl::loadImage);
    platform::TextField::setMeasure([](const platform::TextFormat& format, const std::string& line) {
        return platform::sdl::Fonts::instance().measureLine(format, line);
    });
}

struct Canvas {
    Canvas() {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888));
        if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        if (renderer) painter = std::make_unique<platform::sdl::Renderer>(renderer.get());
    }
    // The whole frame, with SDL's queued drawing carried out before the clock stops.
    void draw() {
        painter->drawFrame(*platform::Lib::stage());
        SDL_RenderFlush(renderer.get());
    }
    platform::sdl::SurfaceHandle surface;
    platform::sdl::RendererHandle renderer;
    std::unique_ptr<platform::sdl::Renderer> painter;  // its textures belong to the renderer
};

// A second of play first, so that people walk, paths are searched and the first arrow flies.
constexpr int kWarmUpFrames = 60;

void drawFrames(benchmark::State& state, int npcs, bool gameOver = false, bool onFreeSpots = false) {
    installGameMedia();
    if (onFreeSpots)
        benchsupport::startGameOnFreeSpots(npcs, 20240601u);
    else
        benchsupport::startGame(npcs);
    for (int i = 0; i < kWarmUpFrames; ++i) benchsupport::frame();
    if (gameOver) {
        // K, then the frames until the world stands still under the full death fade.
        platform::KeyboardEvent k(platform::EventType::KEY_DOWN, 75);
        platform::Lib::stage()->dispatchEvent(k);
        for (int i = 0; i < 40; ++i) benchsupport::frame();
    }
    Canvas canvas;
    if (!canvas.painter) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    canvas.draw();  // uploads the textures and renders the labels once, as the game's first frame does
    const auto uploadsBefore = canvas.painter->textureUploads();
    benchsupport::FrameTimes times;
    for (auto _ : state) times.time([&canvas] { canvas.draw(); });
    times.publish(state);
    state.counters["objects"] = static_cast<double>(Main::m->numChildren());
    state.counters["uploads"] = static_cast<double>(canvas.painter->textureUploads() - uploadsBefore);
    canvas.painter.reset();
    benchsupport::stopGame();
}

void BM_DrawResetWorld(benchmark::State& state) {
    drawFrames(state, 0);
}
void BM_DrawWith300Npcs(benchmark::State& state) {
    drawFrames(state, 300);
}
// The crowd of the 3,000-NPC frame below, drawn alone: its own figure, and one that a profile of the
// drawing can be taken of.
void BM_DrawWith3000Npcs(benchmark::State& state) {
    drawFrames(state, 3000, false, true);
}

// The game-over screen: the world under the death fade and the summary.
void BM_DrawGameOver(benchmark::State& state) {
    drawFrames(state, 0, true);
}

// A whole frame of a crowded world as the window's loop makes it: the simulated frame, then its
// drawing (whose own figures are the counters named draw_). Worlds of 3,000 NPCs on free spots
// with different seeds, each after a second of settling, a new one every 200 frames or when the
// world stands still after the player's death.
void BM_FrameAndDrawWith3000Npcs(benchmark::State& state) {
    installGameMedia();
    constexpr int kFramesPerWorld = 200;
    int framesInWorld = kFramesPerWorld;
    int worlds = 0;
    std::unique_ptr<Canvas> canvas;
    benchsupport::FrameTimes times;
    benchsupport::FrameTimes drawing;  // the drawing part of the same frames
    for (auto _ : state) {
        if (framesInWorld >= kFramesPerWorld) {
            state.PauseTiming();
            canvas.reset();
            benchsupport::startGameOnFreeSpots(3000, 20240601u + 7919u * static_cast<std::uint64_t>(worlds));
            for (int i = 0; i < kWarmUpFrames; ++i) benchsupport::frame();
            canvas = std::make_unique<Canvas>();
            if (!canvas->painter) {
                state.SkipWithError(SDL_GetError());
                return;
            }
            canvas->draw();
            framesInWorld = 0;
            ++worlds;
            state.ResumeTiming();
        }
        const std::int32_t tickBefore = Main::tick;
        times.time([&canvas, &drawing] {
            benchsupport::frame();
            drawing.time([&canvas] { canvas->draw(); });
        });
        ++framesInWorld;
        if (Main::tick == tickBefore) {
            times.dropLast();
            drawing.dropLast();
            framesInWorld = kFramesPerWorld;
        }
    }
    times.publish(state);
    drawing.publish(state, "draw_");
    state.counters["worlds"] = worlds;
    canvas.reset();
    benchsupport::stopGame();
}

BENCHMARK(BM_DrawResetWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DrawWith300Npcs)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DrawWith3000Npcs)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DrawGameOver)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameAndDrawWith3000Npcs)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
