#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the game accepts as a picture or a sound, judged from the file's header before anything is
// decoded: a small file may declare a picture of gigabytes or an hour of sound.
class MediaCheck {
public:
    // The largest picture the game would draw: far above any of its own, within every renderer's
    // texture size. Up to 64 MB of pixels.
    static constexpr std::uint32_t kMaxImageSide = 4096;
    // Room for the largest accepted picture even if stored uncompressed.
    static constexpr std::size_t kMaxImageFileBytes = 80u << 20;
    // The game's sounds are short effects of a second or two.
    static constexpr std::size_t kMaxSoundFileBytes = 16u << 20;
    static constexpr double kMaxSoundSeconds = 30.0;

    struct ImageSize {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    // The size a PNG declares in its header; nullopt when the bytes are not a PNG.
    static std::optional<ImageSize> pngSize(const std::vector<std::uint8_t>& bytes);
    // How long a WAV plays, from its format and the sound data present; nullopt when the bytes are
    // not a WAV with both.
    static std::optional<double> wavSeconds(const std::vector<std::uint8_t>& bytes);

    // Why the bytes are refused as a picture ("not a PNG image", "too large: WxH pixels, at most
    // 4096 a side"), or empty. A picture that passes may still fail to decode.
    static std::string imageRefusal(const std::vector<std::uint8_t>& bytes);
    // Why the bytes are refused as a sound ("not a WAV sound", "too long: N s, at most 30 s"), or
    // empty.
    static std::string soundRefusal(const std::vector<std::uint8_t>& bytes);
};

}  // namespace platform
