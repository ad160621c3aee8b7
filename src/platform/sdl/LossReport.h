#pragma once
// Failures that would lose a sound or a picture without a trace. Each kind is said once on standard
// error, with SDL's reason: most of them would otherwise recur with every frame or every sound.

#include <cstddef>

namespace platform::sdl {

enum class Loss {
    soundEnd,       // the end of a sound could not be queued for the game's thread
    soundChannels,  // the mixer gave fewer channels than asked for
    imageDecoder,   // the PNG decoder did not start
    drawing,        // a drawing call of the renderer failed
    picture,        // a bitmap could not be made into a texture
    text,           // a label's text could not be rendered
    textSize,       // a line of text could not be measured
};
inline constexpr std::size_t kLossKinds = static_cast<std::size_t>(Loss::textSize) + 1;

// Writes "<what> (<SDL's reason>)" on standard error the first time a failure of this kind happens;
// later ones say nothing. Safe on any thread: the end of a sound arrives on the audio thread.
void reportLoss(Loss kind, const char* what);

// Every kind may be said once more (the back end's reset, and tests).
void forgetReportedLosses();

}  // namespace platform::sdl
