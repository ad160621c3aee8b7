/*
 * Turns SDL key codes into the game's key codes. Keys that SDL numbers in an unbroken run
 * (letters, digits, F1 to F12, keypad 1 to 9) are found by their offset from the run's first key.
 * The rest are looked up in a fixed table, and a key in neither gives nothing.
 */
#include "platform/sdl/KeyMap.h"

#include <SDL_keycode.h>

#include <array>
#include <utility>

#include "platform/Keyboard.h"

namespace platform::sdl {

namespace {

// Left and right Control, Shift and Alt, and both Enter keys, share one game code each. Keypad 0
// is listed here because SDL places it after keypad 9, outside the run handled by offset.
constexpr std::array<std::pair<int, int>, 24> kNamedKeys{{
    {SDLK_LEFT, Keyboard::LEFT},           {SDLK_UP, Keyboard::UP},
    {SDLK_RIGHT, Keyboard::RIGHT},         {SDLK_DOWN, Keyboard::DOWN},
    {SDLK_SPACE, Keyboard::SPACE},         {SDLK_LCTRL, Keyboard::CONTROL},
    {SDLK_RCTRL, Keyboard::CONTROL},       {SDLK_LSHIFT, Keyboard::SHIFT},
    {SDLK_RSHIFT, Keyboard::SHIFT},        {SDLK_LALT, Keyboard::ALTERNATE},
    {SDLK_RALT, Keyboard::ALTERNATE},      {SDLK_RETURN, Keyboard::ENTER},
    {SDLK_KP_ENTER, Keyboard::ENTER},      {SDLK_ESCAPE, Keyboard::ESCAPE},
    {SDLK_BACKSPACE, Keyboard::BACKSPACE}, {SDLK_TAB, Keyboard::TAB},
    {SDLK_CAPSLOCK, Keyboard::CAPS_LOCK},  {SDLK_PAGEUP, Keyboard::PAGE_UP},
    {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN},  {SDLK_END, Keyboard::END},
    {SDLK_HOME, Keyboard::HOME},           {SDLK_INSERT, Keyboard::INSERT},
    {SDLK_DELETE, Keyboard::DELETE},       {SDLK_KP_0, Keyboard::NUMPAD_0},
}};

}  // namespace

std::optional<int> gameKeyCode(int sdlKeycode) {
    // SDL's letter codes are the lower-case ones, so shifted letters arrive as the same key:
    // SDLK_c is SDLK_a + 2 and gives Keyboard::A + 2.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return Keyboard::A + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return Keyboard::NUMBER_0 + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return Keyboard::F1 + (sdlKeycode - SDLK_F1);
    // SDL numbers the keypad from 1 to 9, then 0.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) return Keyboard::NUMPAD_0 + 1 + (sdlKeycode - SDLK_KP_1);
    // A linear scan that returns the first matching entry.
    for (const auto& [sdlKey, code] : kNamedKeys)
        if (sdlKey == sdlKeycode) return code;
    return std::nullopt;
}

}  // namespace platform::sdl
