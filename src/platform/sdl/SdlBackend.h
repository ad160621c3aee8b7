#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/Stage.h"

namespace platform::sdl {

// Installs the SDL back end for the whole process: window and event loop (platform::Lib), image
// decoding (platform::BitmapData), text measuring (platform::TextField), the mixer
// (platform::Audio), the error box (platform::ErrorBox), and the asset base directory beside the
// executable.
void install();

// The window and its event loop. run() opens an SDL window and renderer for the stage, calls
// onStageReady, then dispatches events between frames and draws a frame whenever the frame pacer
// says one is due, until the window is closed. A failure thrown by a handler leaves run() with
// the window torn down.
class SdlBackend : public platform::Backend {
public:
    // A display named in DISPLAY that does not answer is tried this often, kDisplayRetryStepMs,
    // twice that, ... apart (a second in all), before run() fails with "No display available".
    static constexpr int kDisplayAttempts = 5;
    static constexpr int kDisplayRetryStepMs = 100;

    // Tests stand in for an X server that refuses a connection now and then: an attempt at the
    // display for which `refuse` returns true (asked once SDL's video is up) counts as refused.
    using Refusal = std::function<bool()>;
    explicit SdlBackend(Refusal refuse = {}) : refuse_(std::move(refuse)) {}

    void run(const platform::WindowParams& params, platform::Stage& stage,
             const std::function<void()>& onStageReady) override;

private:
    Refusal refuse_;
};

// The video drivers SDL tries when nobody names one, in SDL's order: all it has, less Wayland when
// no compositor can be reached.
std::string videoDrivers();

// Decodes an image file into 0xAARRGGBB pixels; false, with the decoder's reason, when it cannot
// be read.
bool loadImage(const std::string& path, platform::BitmapData& out, std::string& reason);

// The modal error box; the text always goes to standard error as well, and only there when no box
// can be shown (no display). SIGTERM and SIGINT end the box and return from here.
void showErrorBox(const std::string& caption, const std::string& text);

}  // namespace platform::sdl
