/*
 * Checks gameKeyCode, which turns an SDL keycode into the game's key code or gives nothing: a
 * table of keys the game uses with their expected codes, a sweep over all 26 lower-case letters,
 * and a set of keys that must give nothing at all.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/sdl/KeyMap.h"

using platform::sdl::gameKeyCode;

namespace {

struct KeyCase {
    const char* name;
    int sdlKey;
    int gameCode;
};

// The map is many-to-one here: both controls give 17, both shifts give 16, and both enter keys
// give 13.
const KeyCase kKeys[] = {
    {"a lower", SDLK_a, 65},
    {"z lower", SDLK_z, 90},
    {"w lower", SDLK_w, 87},
    {"s lower", SDLK_s, 83},
    {"d lower", SDLK_d, 68},
    {"r lower", SDLK_r, 82},
    {"k lower", SDLK_k, 75},
    {"digit 0", SDLK_0, 48},
    {"digit 9", SDLK_9, 57},
    {"left", SDLK_LEFT, 37},
    {"up", SDLK_UP, 38},
    {"right", SDLK_RIGHT, 39},
    {"down", SDLK_DOWN, 40},
    {"space", SDLK_SPACE, 32},
    {"left control", SDLK_LCTRL, 17},
    {"right control", SDLK_RCTRL, 17},
    {"left shift", SDLK_LSHIFT, 16},
    {"right shift", SDLK_RSHIFT, 16},
    {"enter", SDLK_RETURN, 13},
    {"keypad enter", SDLK_KP_ENTER, 13},
    {"escape", SDLK_ESCAPE, 27},
    {"backspace", SDLK_BACKSPACE, 8},
    {"tab", SDLK_TAB, 9},
    {"F1", SDLK_F1, 112},
    {"F12", SDLK_F12, 123},
    {"keypad 5", SDLK_KP_5, 101},
    {"delete", SDLK_DELETE, 46},
};

TEST(SdlKeyMap, MapsEveryKeyTheGameUsesToItsCode) {
    for (const auto& key : kKeys) {
        SCOPED_TRACE(key.name);
        const auto code = gameKeyCode(key.sdlKey);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, key.gameCode);
    }
}

// SDL's lower-case letter keycodes are the characters themselves, so 'a' to 'z' go in directly;
// 'w' must give 'W', which matches the 87 in the table.
TEST(SdlKeyMap, EveryLowerCaseLetterBecomesItsCapital) {
    for (int letter = 'a'; letter <= 'z'; ++letter) EXPECT_EQ(gameKeyCode(letter), letter - 'a' + 'A') << char(letter);
}

TEST(SdlKeyMap, KeysWithoutAGameCodeGiveNothing) {
    for (const int key : {int(SDLK_UNKNOWN), int(SDLK_MENU), int(SDLK_PRINTSCREEN), int(SDLK_LGUI), int(SDLK_F13),
                          int(SDLK_AUDIOPLAY), int(SDLK_SLASH)})
        EXPECT_FALSE(gameKeyCode(key).has_value()) << key;
}

}  // namespace
