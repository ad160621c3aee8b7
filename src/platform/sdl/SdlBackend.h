#pragma once
#include <functional>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/Stage.h"

namespace tallowmarsh {

// Installs the SDL back end for the whole process: window and event loop (platform::Lib), image
// decoding (platform::BitmapData), text measuring (platform::TextField), the mixer
// (platform::Audio), the error box (platform::ErrorBox), and the asset base directory beside the
// executable.
void installSdlPlatform();

namespace sdl {

// The window and its event loop. run() opens an SDL window and renderer for the stage, calls
// onStageReady, then dispatches events between frames and draws a frame whenever the frame pacer
// says one is due, until the window is closed. A failure thrown by a handler leaves run() with
// the window torn down.
class SdlBackend : public platform::Backend {
public:
    void run(const platform::WindowParams& params, platform::Stage& stage,
             const std::function<void()>& onStageReady) override;
};

// Decodes an image file into 0xAARRGGBB pixels; false, with the decoder's reason, when it cannot
// be read.
bool loadImage(const std::string& path, platform::BitmapData& out, std::string& reason);

// The modal error box; the text always goes to standard error as well, and only there when no box
// can be shown (no display).
void showErrorBox(const std::string& caption, const std::string& text);

}  // namespace sdl
}  // namespace tallowmarsh
