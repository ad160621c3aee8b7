/*
 * Holds LayerRules.h to two tables of cases. Each include row gives a file path relative to src/,
 * the header it names, whether the include is angled, and the exact rule text expected, or null
 * when the include is allowed; each naming row gives a line of code in place of the header. The
 * two tests walk their table through brokenRule or brokenNaming and compare the optional string,
 * with SCOPED_TRACE naming the row that failed. The messages are compared whole, so they follow
 * describe() and the rule strings word for word.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layering/LayerRules.h"

namespace {

// One row of brokenRule's arguments and its expected answer; angled is true for #include <...>.
struct IncludeCase {
    const char* file;
    const char* header;
    bool angled;
    const char* rule;  // null: allowed
};

const IncludeCase cases[] = {
    // The rules that matter most: each names the layer and what it may not see.
    {"game/objects/Person.cpp", "SDL.h", true, "only the SDL back end (src/platform/sdl) sees SDL"},
    {"game/Main.cpp", "box2d/box2d.h", true, "only src/platform/physics/*.cpp and PhysicsImpl.h see Box2D"},
    {"game/objects/Entity.h", "platform/sdl/Renderer.h", false,
     "the game (src/game) must not include the SDL back end (src/platform/sdl)"},
    {"game/Main.cpp", "platform/physics/PhysicsImpl.h", false,
     "PhysicsImpl.h carries Box2D: only src/platform/physics/*.cpp include it"},
    {"platform/Stage.cpp", "game/Main.h", false, "the platform (src/platform) must not include the game (src/game)"},
    {"platform/BitmapData.h", "assets/Assets.h", false,
     "the platform (src/platform) must not include the asset table (src/assets)"},
    {"platform/Lib.cpp", "SDL.h", true, "only the SDL back end (src/platform/sdl) sees SDL"},
    {"platform/physics/Body.h", "game/objects/Person.h", false,
     "the physics layer (src/platform/physics) must not include the game (src/game)"},
    {"platform/physics/Space.h", "box2d/box2d.h", true, "only src/platform/physics/*.cpp and PhysicsImpl.h see Box2D"},
    {"platform/sdl/Renderer.cpp", "startup/ApplicationMain.h", false,
     "the SDL back end (src/platform/sdl) must not include start-up (src/startup)"},
    {"assets/Assets.cpp", "game/objects/Tree.h", false,
     "the asset table (src/assets) must not include the game (src/game)"},
    {"startup/ApplicationMain.cpp", "platform/sdl/SdlBackend.h", false,
     "start-up (src/startup) must not include the SDL back end (src/platform/sdl)"},
    {"game/Main.cpp", "platform/headless/Headless.h", false,
     "the game (src/game) must not include the headless back end (src/platform/headless)"},
    {"startup/main.cpp", "platform/headless/Headless.h", false,
     "the program entry (src/startup/main.cpp) must not include the headless back end (src/platform/headless)"},
    {"platform/Lib.cpp", "platform/headless/Headless.h", false,
     "the platform (src/platform) must not include the headless back end (src/platform/headless)"},
    {"platform/headless/Headless.cpp", "game/Main.h", false,
     "the headless back end (src/platform/headless) must not include the game (src/game)"},
    // What each layer may see.
    {"platform/physics/Space.cpp", "box2d/box2d.h", true, nullptr},
    {"platform/physics/PhysicsImpl.h", "box2d/box2d.h", true, nullptr},
    {"platform/physics/Body.cpp", "platform/physics/PhysicsImpl.h", false, nullptr},
    {"platform/sdl/Fonts.cpp", "fontconfig/fontconfig.h", true, nullptr},
    {"platform/sdl/Renderer.h", "platform/Graphics.h", false, nullptr},
    {"assets/Assets.cpp", "platform/BitmapData.h", false, nullptr},
    {"game/objects/Person.h", "platform/physics/Space.h", false, nullptr},
    {"game/Main.cpp", "assets/Assets.h", false, nullptr},
    {"startup/GameClasses.cpp", "game/objects/Tree.h", false, nullptr},
    {"startup/main.cpp", "platform/sdl/SdlBackend.h", false, nullptr},
    {"platform/headless/Headless.cpp", "platform/Audio.h", false, nullptr},
    {"game/Main.cpp", "vector", true, nullptr},
};

// Comparing whole optionals fails on a wrong message as well as on a wrong verdict, so a change to
// describe() or to a rule string must change these rows.
TEST(LayerRules, EachIncludeIsJudgedByTheLayerOfItsFile) {
    for (const auto& c : cases) {
        const auto rule = layering::brokenRule(c.file, c.header, c.angled);
        SCOPED_TRACE(std::string(c.file) + " includes " + c.header);
        if (c.rule == nullptr) {
            EXPECT_EQ(rule, std::nullopt);
        } else {
            EXPECT_EQ(rule, std::optional<std::string>(c.rule));
        }
    }
}

// Like IncludeCase, but a line of code takes the place of the header.
struct NamingCase {
    const char* file;
    const char* line;
    const char* rule;  // null: allowed
};

// The allowed rows mark the limits of brokenNaming. Text after // is cut off before the search,
// platform::physics contains no tallowmarsh, and files under game/ and assets/ are never checked.
const NamingCase namingCases[] = {
    {"platform/physics/Body.h", "namespace tallowmarsh {",
     "the physics layer (src/platform/physics) must not name the game's namespace tallowmarsh"},
    {"platform/physics/Body.h", "    tallowmarsh::Person* person = nullptr;",
     "the physics layer (src/platform/physics) must not name the game's namespace tallowmarsh"},
    {"platform/Stage.cpp", "void f(tallowmarsh::Main& main);",
     "the platform (src/platform) must not name the game's namespace tallowmarsh"},
    {"platform/sdl/Renderer.cpp", "using tallowmarsh::Main;",
     "the SDL back end (src/platform/sdl) must not name the game's namespace tallowmarsh"},
    {"platform/headless/Headless.h", "namespace tallowmarsh {",
     "the headless back end (src/platform/headless) must not name the game's namespace tallowmarsh"},
    {"platform/ClassTable.h", "//   the class name tallowmarsh::Tree", nullptr},
    {"platform/physics/Body.h", "namespace platform::physics {", nullptr},
    {"game/objects/Entity.h", "namespace tallowmarsh {", nullptr},
    {"assets/Assets.h", "namespace tallowmarsh {", nullptr},
};

// Each row goes straight to brokenNaming as a single line, so no file is read.
TEST(LayerRules, PlatformCodeNamesNothingOfTheGame) {
    for (const auto& c : namingCases) {
        const auto rule = layering::brokenNaming(c.file, c.line);
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        if (c.rule == nullptr) {
            EXPECT_EQ(rule, std::nullopt);
        } else {
            EXPECT_EQ(rule, std::optional<std::string>(c.rule));
        }
    }
}

}  // namespace
