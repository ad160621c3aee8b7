#include "platform/MediaCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint16_t littleEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool tagAt(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<MediaCheck::ImageSize> MediaCheck::pngSize(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the header chunk first of all: its length, "IHDR", width and height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 || !tagAt(bytes, 12, "IHDR"))
        return std::nullopt;
    return ImageSize{bigEndian32(bytes.data() + 16), bigEndian32(bytes.data() + 20)};
}

std::optional<double> MediaCheck::wavSeconds(const std::vector<std::uint8_t>& bytes) {
    if (!tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) return std::nullopt;
    std::uint32_t channels = 0, rate = 0, bits = 0;
    std::optional<std::uint64_t> dataBytes;
    // Chunks follow one another, each an id, a length and a body padded to an even length.
    std::uint64_t at = 12;
    while (at + 8 <= bytes.size() && (channels == 0 || !dataBytes)) {
        const std::uint8_t* const chunk = bytes.data() + at;
        const std::uint64_t length = littleEndian32(chunk + 4);
        const std::uint64_t present = std::min<std::uint64_t>(length, bytes.size() - (at + 8));
        if (tagAt(bytes, at, "fmt ") && present >= 16) {
            channels = littleEndian16(chunk + 10);
            rate = littleEndian32(chunk + 12);
            bits = littleEndian16(chunk + 22);
            if (channels == 0 || rate == 0 || bits == 0) return std::nullopt;
        } else if (tagAt(bytes, at, "data")) {
            // A header may claim more than the file holds; only what is there can play.
            dataBytes = present;
        }
        at += 8 + length + (length & 1);
    }
    if (channels == 0 || !dataBytes) return std::nullopt;
    // Counted from the bits per sample, not from the byte rate the header states: that is only a
    // hint, and a false one would let a tiny sample rate turn a small file into hours of sound.
    const double frames = static_cast<double>(*dataBytes) * 8.0 / (static_cast<double>(bits) * channels);
    return frames / rate;
}

std::string MediaCheck::imageRefusal(const std::vector<std::uint8_t>& bytes) {
    const auto size = pngSize(bytes);
    if (!size) return "not a PNG image";
    if (size->width > kMaxImageSide || size->height > kMaxImageSide)
        return "too large: " + std::to_string(size->width) + "x" + std::to_string(size->height) + " pixels, at most " +
               std::to_string(kMaxImageSide) + " a side";
    return {};
}

std::string MediaCheck::soundRefusal(const std::vector<std::uint8_t>& bytes) {
    const auto seconds = wavSeconds(bytes);
    if (!seconds) return "not a WAV sound";
    if (*seconds > kMaxSoundSeconds)
        return "too long: " + std::to_string(static_cast<long long>(std::ceil(*seconds))) + " s, at most " +
               std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s";
    return {};
}

}  // namespace platform
