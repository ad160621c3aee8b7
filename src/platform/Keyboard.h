#pragma once

namespace platform {

// The key codes that a KeyboardEvent carries, whatever the back end: a letter's is the character
// code of its capital, whatever the case typed, and a digit's that of the digit.
struct Keyboard {
    static constexpr int A = 'A', B = 'B', C = 'C', D = 'D', E = 'E', F = 'F', G = 'G', H = 'H', I = 'I', J = 'J';
    static constexpr int K = 'K', L = 'L', M = 'M', N = 'N', O = 'O', P = 'P', Q = 'Q', R = 'R', S = 'S', T = 'T';
    static constexpr int U = 'U', V = 'V', W = 'W', X = 'X', Y = 'Y', Z = 'Z';
    static constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
    static constexpr int BACKSPACE = 8, TAB = 9, ENTER = 13, ESCAPE = 27, SPACE = 32;
    static constexpr int SHIFT = 16, CONTROL = 17, ALTERNATE = 18, CAPS_LOCK = 20;
    static constexpr int PAGE_UP = 33, PAGE_DOWN = 34, END = 35, HOME = 36, INSERT = 45, DELETE = 46;
    static constexpr int NUMBER_0 = '0';
    static constexpr int NUMPAD_0 = 96;  // to NUMPAD_9, 105
    static constexpr int F1 = 112;       // to F12, 123
};

}  // namespace platform
