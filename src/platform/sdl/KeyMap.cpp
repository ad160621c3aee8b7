#include "platform/sdl/KeyMap.h"

#include <SDL_keycode.h>

#include <array>
#include <utility>

namespace platform::sdl {

namespace {

constexpr std::array<std::pair<int, int>, 33> kNamedKeys{{
    {SDLK_LEFT, 37},  {SDLK_UP, 38},       {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},     {SDLK_SPACE, 32},
    {SDLK_LCTRL, 17}, {SDLK_RCTRL, 17},    {SDLK_LSHIFT, 16},   {SDLK_RSHIFT, 16},   {SDLK_LALT, 18},
    {SDLK_RALT, 18},  {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27},   {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},    {SDLK_CAPSLOCK, 20}, {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34}, {SDLK_END, 35},
    {SDLK_HOME, 36},  {SDLK_INSERT, 45},   {SDLK_DELETE, 46},   {SDLK_KP_0, 96},     {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},  {SDLK_KP_3, 99},     {SDLK_KP_4, 100},    {SDLK_KP_5, 101},    {SDLK_KP_6, 102},
    {SDLK_KP_7, 103}, {SDLK_KP_8, 104},    {SDLK_KP_9, 105},
}};

}  // namespace

std::optional<int> gameKeyCode(int sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return 112 + (sdlKeycode - SDLK_F1);
    for (const auto& [sdlKey, code] : kNamedKeys)
        if (sdlKey == sdlKeycode) return code;
    return std::nullopt;
}

}  // namespace platform::sdl
