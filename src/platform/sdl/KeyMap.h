#pragma once
#include <optional>

namespace platform::sdl {

// The game's key code for an SDL key code (SDL_Keycode passed as a plain int): letters A-Z are
// 65-90 whatever the case, digits 48-57, arrows Left 37, Up 38, Right 39, Down 40, Space 32,
// Control 17, Shift 16, Alt 18, Enter 13, Escape 27, Backspace 8, Tab 9, plus the usual codes
// for the editing keys, F1-F12 (112-123) and the keypad digits (96-105). Keys the game has no
// code for give nothing, and no key event is sent for them.
std::optional<int> gameKeyCode(int sdlKeycode);

}  // namespace platform::sdl
