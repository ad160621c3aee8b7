/*
 * Installs SDL-backed implementations behind the platform's hooks: the error box reporter, the
 * asset base folder, the image loader, the text measure, and the audio and Lib back ends. Image
 * loading reads the file with a size cap and lets MediaCheck refuse it. It then decodes the bytes
 * as PNG, converts them to ARGB8888 and copies them row by row into BitmapData.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"
#include "platform/Audio.h"
#include "platform/BitmapData.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "platform/MediaCheck.h"
#include "platform/ModalProcess.h"
#include "platform/TextField.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"
#include "platform/sdl/MixerBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlHandles.h"

namespace platform::sdl {

bool loadImage(const std::string& path, platform::BitmapData& out, std::string& reason) {
    const auto file = platform::AssetFile::read(path, platform::MediaCheck::kMaxImageFileBytes);
    // An empty reason means the file was read and accepted; otherwise the read error or the
    // refusal text is returned as the reason.
    reason = file.ok() ? platform::MediaCheck::imageRefusal(file.bytes) : file.error;
    if (!reason.empty()) return false;
    // Decoded from the bytes read, as a PNG only: the size checked is the size decoded.
    const SurfaceHandle decoded(
        IMG_LoadTyped_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1, "PNG"));
    // Converting to ARGB8888 makes every pixel four bytes, which the row copy below relies on.
    const SurfaceHandle argb(decoded ? SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    if (!argb || SDL_LockSurface(argb.get()) != 0) {
        reason = IMG_GetError();
        return false;
    }
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    const auto* rows = static_cast<const unsigned char*>(argb->pixels);
    // Rows are copied one at a time because the surface pitch may be wider than w*4; for a
    // 3-pixel-wide image, 12 bytes are taken from each row and any padding is skipped.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * argb->w,
                    rows + static_cast<std::ptrdiff_t>(y) * argb->pitch, static_cast<std::size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb.get());
    return true;
}

// The text goes to stderr and is flushed before the box opens, so it is kept even if the box never
// appears.
void showErrorBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    platform::ModalProcess::run(
        [&] { SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr); });
}

namespace {

std::string executableDir() {
    // SDL_GetBasePath may return null, and that gives an empty base folder.
    const std::unique_ptr<char, Releaser<SDL_free>> base(SDL_GetBasePath());
    return base ? std::string(base.get()) : std::string();
}

}  // namespace

void install() {
    platform::ErrorBox::setReporter(&showErrorBox);
    platform::AssetPath::setBaseDir(executableDir());
    platform::AssetPath::reportMissingFolders({"img", "snd"});
    // IMG_Init returns the flags it started; without PNG, start-up goes on and the loss is
    // reported.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        reportLoss(Loss::imageDecoder, "pictures: the PNG decoder did not start, no picture will show");
    platform::BitmapData::setDetailedLoader(&loadImage);
    platform::TextField::setMeasure([](const platform::TextFormat& format, const std::string& line) {
        return Fonts::instance().measureLine(format, line);
    });
    platform::Audio::setBackend(MixerBackend::open());
    platform::Lib::setBackend(std::make_shared<SdlBackend>());
}

}  // namespace platform::sdl
