#pragma once

namespace tallowmarsh {

// Installs the SDL back end for the whole process: window and event loop (platform::Lib), image
// decoding (platform::BitmapData), text measuring (platform::TextField), the mixer
// (platform::Audio), the error box (platform::ErrorBox), and the asset base directory beside the
// executable.
void installSdlPlatform();

}  // namespace tallowmarsh
