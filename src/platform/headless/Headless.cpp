#include "platform/headless/Headless.h"

#include "platform/Audio.h"
#include "platform/BitmapData.h"
#include "platform/TextField.h"

namespace platform::headless {

void HeadlessBackend::run(const platform::WindowParams& params, platform::Stage&,
                          const std::function<void()>& onStageReady) {
    lastParams = params;
    ++runs;
    onStageReady();
}

std::shared_ptr<void> RecordingAudio::load(const std::string& path) {
    loads.push_back(path);
    if (failPaths.count(path)) return nullptr;
    return std::make_shared<Clip>(Clip{path});
}

std::uint64_t RecordingAudio::play(const std::shared_ptr<void>& clip) {
    if (refusePlays) return 0;
    const auto id = nextId++;
    // Casting back to Clip is valid only for clips that load above made.
    plays.push_back({id, static_cast<Clip*>(clip.get())->path});
    return id;
}

void RecordingAudio::stop(std::uint64_t playbackId) {
    // Marks every play with that id as stopped; the id is logged even if none matched.
    for (auto& p : plays)
        if (p.id == playbackId) p.stopped = true;
    stops.push_back(playbackId);
}

void RecordingAudio::finish(std::uint64_t playbackId) {
    platform::Audio::playbackFinished(playbackId);
}

int RecordingAudio::countPlays(const std::string& suffix) const {
    int n = 0;
    for (const auto& p : plays)
        if (p.path.size() >= suffix.size() && p.path.compare(p.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++n;
    return n;
}

void installFakeBitmapLoader() {
    platform::BitmapData::setLoader([](const std::string& path, platform::BitmapData& out) {
        out.width = 4;
        out.height = 4;
        out.pixels.assign(16, 0xFF808080u);
        out.sourcePath = path;
        return true;
    });
}

void installFixedTextMeasure() {
    platform::TextField::setMeasure([](const platform::TextFormat& f, const std::string& line) {
        // Counts bytes, not code points as fixedPitch does, so a multi-byte character widens the
        // line.
        return platform::TextSize{0.5 * f.size * static_cast<double>(line.size()), 1.2 * f.size};
    });
}

}  // namespace platform::headless
