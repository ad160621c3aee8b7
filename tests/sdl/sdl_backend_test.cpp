#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Lib.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/sdl/SdlBackend.h"
#include "sdl/SdlTestSupport.h"

namespace {

using platform::sdl::SdlBackend;

platform::WindowParams windowParams() {
    platform::WindowParams params;
    params.flags = platform::Lib::RESIZABLE | platform::Lib::HARDWARE | platform::Lib::VSYNC;
    params.title = "Tallowmarsh";
    return params;
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event mouseUp(Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// The real loop on SDL's dummy video driver, which somebody asked for here, so it counts as a
// display.
class SdlLoop : public ::testing::Test {
protected:
    sdltest::EnvOverride video{"SDL_VIDEODRIVER", "dummy"};
    sdltest::EnvOverride audio{"SDL_AUDIODRIVER", "dummy"};
    platform::Stage stage{800, 600, 60, 0xFFFFFF};
    SdlBackend backend;
};

TEST_F(SdlLoop, RunsFramesAtMostSixtyASecondUntilTheWindowCloses) {
    int frames = 0;
    std::vector<double> frameTimes;
    const auto start = std::chrono::steady_clock::now();
    backend.run(windowParams(), stage, [&] {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->addEventListener("enterFrame", [&](platform::Event*) {
            frameTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (++frames == 6) push(quitEvent());
        });
        stage.addChild(sprite);
    });
    ASSERT_EQ(frames, 6);
    for (std::size_t i = 1; i < frameTimes.size(); ++i)
        EXPECT_GE(frameTimes[i] - frameTimes[i - 1], 1.0 / 60 - 0.001) << "frame " << i;
}

TEST_F(SdlLoop, DeliversKeysAndClicksOnTheStageWithTheGamesCodes) {
    std::vector<std::pair<std::string, int>> keys;
    std::vector<std::pair<double, double>> clicks;
    backend.run(windowParams(), stage, [&] {
        for (const char* type : {"keyDown", "keyUp"})
            stage.addEventListener(type, [&keys](platform::Event* event) {
                const auto* key = static_cast<platform::KeyboardEvent*>(event);
                keys.emplace_back(key->type, key->keyCode.value_or(-1));
            });
        stage.addEventListener("click", [&clicks](platform::Event* event) {
            const auto* mouse = static_cast<platform::MouseEvent*>(event);
            clicks.emplace_back(mouse->stageX, mouse->stageY);
        });
        push(keyEvent(SDL_KEYDOWN, SDLK_w));
        push(keyEvent(SDL_KEYDOWN, SDLK_MENU));  // no game code: no event
        push(keyEvent(SDL_KEYUP, SDLK_UP));
        push(mouseUp(SDL_BUTTON_RIGHT, 10, 10));  // only the left button clicks
        push(mouseUp(SDL_BUTTON_LEFT, 400, 299));
        push(quitEvent());
    });
    const std::vector<std::pair<std::string, int>> expectedKeys{{"keyDown", 87}, {"keyUp", 38}};
    EXPECT_EQ(keys, expectedKeys);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_DOUBLE_EQ(clicks[0].first, 400);
    EXPECT_DOUBLE_EQ(clicks[0].second, 299);
}

// The game's window and its renderer, while run() has it open (the only window then).
SDL_Renderer* openRenderer(SDL_Window*& window) {
    for (Uint32 id = 1; id < 100000; ++id)
        if ((window = SDL_GetWindowFromID(id)) != nullptr) return SDL_GetRenderer(window);
    return nullptr;
}

// In a frame's "enterFrame" the test paints over what the window's renderer holds: the paint stays
// only where no later frame drew. A picture that stays the same is not drawn again; a change made in
// a frame is drawn by that frame, one made by a key, an expose or a resize between frames by the
// next one.
TEST_F(SdlLoop, AStillPictureIsNotDrawnAgainAndEveryChangeIsDrawnAtOnce) {
    constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kPaint = 0x0000FF;
    auto box = std::make_shared<platform::Sprite>();
    box->graphics().beginFill(kRed);
    box->graphics().drawRect(0, 0, 10, 10);
    int frame = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    const auto at = [&](int x, int y) { return sdltest::Pixels(renderer).rgb(x, y); };
    const auto paintOver = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0xFF, 0xFF);
        SDL_RenderClear(renderer);
    };
    const auto onFrame = [&](platform::Event*) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        switch (frame) {
            case 1:
                renderer = openRenderer(window);
                ASSERT_NE(renderer, nullptr);
                break;
            case 2:  // frame 1 drew the box, new on the stage
                EXPECT_EQ(at(5, 5), kRed);
                paintOver();
                break;
            case 3:  // frame 2 changed nothing and drew nothing
                EXPECT_EQ(at(5, 5), kPaint);
                EXPECT_EQ(at(400, 300), kPaint);
                box->x = 20;
                break;
            case 4:  // frame 3 drew its own change
                EXPECT_EQ(at(25, 5), kRed);
                EXPECT_EQ(at(5, 5), kWhite);
                paintOver();
                push(keyEvent(SDL_KEYDOWN, SDLK_w));
                break;
            case 5:  // the key, pressed before this frame, moved the box
                EXPECT_EQ(box->x, 40);
                break;
            case 6:
                EXPECT_EQ(at(45, 5), kRed);
                EXPECT_EQ(at(25, 5), kWhite);
                paintOver();
                break;
            case 7: {  // the same picture still; the window is exposed before frame 8
                EXPECT_EQ(at(45, 5), kPaint);
                SDL_Event expose{};
                expose.type = SDL_WINDOWEVENT;
                expose.window.event = SDL_WINDOWEVENT_EXPOSED;
                expose.window.windowID = SDL_GetWindowID(window);
                push(expose);
                break;
            }
            case 9:
                EXPECT_EQ(at(45, 5), kRed);
                EXPECT_EQ(at(400, 300), kWhite);
                paintOver();
                SDL_SetWindowSize(window, 400, 300);
                break;
            case 11:  // the stage at half size
                EXPECT_EQ(at(22, 2), kRed);
                EXPECT_EQ(at(12, 2), kWhite);
                push(quitEvent());
                break;
            default:
                break;
        }
    };
    backend.run(windowParams(), stage, [&] {
        box->addEventListener("enterFrame", onFrame);
        stage.addEventListener("keyDown", [&box](platform::Event*) { box->x = 40; });
        stage.addChild(box);
    });
    EXPECT_EQ(frame, 11);
}

TEST_F(SdlLoop, AFailureInAHandlerLeavesTheLoopAndANewWindowOpensAfterwards) {
    const auto failing = [&] {
        stage.addEventListener("enterFrame", [](platform::Event*) { throw std::runtime_error("handler failed"); });
    };
    EXPECT_THROW(
        {
            try {
                backend.run(windowParams(), stage, failing);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "handler failed");
                throw;
            }
        },
        std::runtime_error);
    stage.removeAllEventListeners();
    bool ready = false;
    backend.run(windowParams(), stage, [&] {
        ready = true;
        push(quitEvent());
    });
    EXPECT_TRUE(ready);
}

// Where Wayland's compositor would be looked for: the no-display run must not depend on it.
struct NoDisplayCase {
    const char* name;
    std::optional<std::string> runtimeDir;
};

class SdlNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// No window, and nothing on standard error: the message is the caller's to show, once.
TEST_P(SdlNoDisplay, AnInvisibleDriverNobodyAskedForIsNoDisplayAndNothingElseIsSaid) {
    const sdltest::EnvOverride video{"SDL_VIDEODRIVER", std::nullopt};
    const sdltest::EnvOverride display{"DISPLAY", std::nullopt};
    const sdltest::EnvOverride wayland{"WAYLAND_DISPLAY", std::nullopt};
    const sdltest::EnvOverride socket{"WAYLAND_SOCKET", std::nullopt};
    const sdltest::EnvOverride runtimeDir{"XDG_RUNTIME_DIR", GetParam().runtimeDir};
    platform::Stage stage{800, 600, 60, 0xFFFFFF};
    bool ready = false;
    testing::internal::CaptureStderr();
    try {
        SdlBackend().run(windowParams(), stage, [&] { ready = true; });
        ADD_FAILURE() << "the loop ran without a display";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("No display available"), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(ready);
}

// A busy X server refuses now and then: the attempts it refuses are made again, a few times,
// and only a display that is not named at all is reported as perhaps not set.
TEST(SdlDisplayRetry, AMomentaryRefusalIsTriedAgainAndAMissingDisplayNamedOnlyWhenUnset) {
    struct Case {
        std::optional<std::string> display;
        int refusals;
        int attempts;         // how many times the display was tried
        const char* message;  // empty: the window opened
        bool askedIfSet;      // the message asks "is DISPLAY set?"
    };
    const int all = SdlBackend::kDisplayAttempts;
    const Case cases[] = {
        {":7", 2, 3, "", false},
        {":7", all - 1, all, "", false},
        {":7", all, all, "No display available: cannot open the game window on display :7 (5 tries)", false},
        {std::nullopt, 1, 1, "No display available: cannot open the game window (is DISPLAY set?)", true},
    };
    // The dummy driver, asked for, stands in for the display that answers.
    const sdltest::EnvOverride video{"SDL_VIDEODRIVER", "dummy"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display.value_or("unset") + ", refused " + std::to_string(c.refusals) + " times");
        const sdltest::EnvOverride display{"DISPLAY", c.display};
        int attempts = 0;
        SdlBackend backend([&] { return ++attempts <= c.refusals; });
        platform::Stage stage{800, 600, 60, 0xFFFFFF};
        bool ready = false;
        std::string message;
        try {
            backend.run(windowParams(), stage, [&] {
                ready = true;
                push(quitEvent());
            });
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ready, message.empty());
        EXPECT_EQ(message.find("is DISPLAY set?") != std::string::npos, c.askedIfSet);
    }
}

INSTANTIATE_TEST_SUITE_P(, SdlNoDisplay,
                         ::testing::Values(NoDisplayCase{"no_runtime_dir", std::nullopt},
                                           NoDisplayCase{"runtime_dir_without_compositor", "/tmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DriverCase {
    const char* name;
    std::optional<std::string> runtimeDir, waylandDisplay, waylandSocket;
    bool wayland;  // whether Wayland is among the drivers to try
};

class SdlVideoDrivers : public ::testing::TestWithParam<DriverCase> {};

TEST_P(SdlVideoDrivers, LeaveOutWaylandWhenNoCompositorCanBeReached) {
    const DriverCase& c = GetParam();
    const sdltest::EnvOverride runtimeDir{"XDG_RUNTIME_DIR", c.runtimeDir};
    const sdltest::EnvOverride display{"WAYLAND_DISPLAY", c.waylandDisplay};
    const sdltest::EnvOverride socket{"WAYLAND_SOCKET", c.waylandSocket};
    const std::string list = "," + platform::sdl::videoDrivers() + ",";
    EXPECT_NE(list.find(",x11,"), std::string::npos) << list;
    EXPECT_EQ(list.find(",wayland,") != std::string::npos, c.wayland) << list;
}

INSTANTIATE_TEST_SUITE_P(
    , SdlVideoDrivers,
    ::testing::Values(DriverCase{"nothing_set", std::nullopt, std::nullopt, std::nullopt, false},
                      DriverCase{"relative_display_only", std::nullopt, "wayland-0", std::nullopt, false},
                      DriverCase{"relative_runtime_dir", "run/user", std::nullopt, std::nullopt, false},
                      DriverCase{"runtime_dir", "/run/user/1000", std::nullopt, std::nullopt, true},
                      DriverCase{"absolute_display", std::nullopt, "/run/wayland-0", std::nullopt, true},
                      DriverCase{"socket", std::nullopt, std::nullopt, "5", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
