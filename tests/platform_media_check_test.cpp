/*
 * Builds minimal PNG and WAV byte images by hand and checks `MediaCheck` against them. A picture
 * is judged by the width and height its header chunk declares, at most 4096 a side, and anything
 * without a full header is "not a PNG image". A sound's length comes from the data bytes actually
 * present and its format fields, not from the byte rate the header claims. The helpers write
 * fields in the order and byte order each format uses, with room for lengths that disagree with
 * the data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MediaCheck.h"

namespace {

using platform::MediaCheck;
using Bytes = std::vector<std::uint8_t>;

// For example 0x01020304 goes out as 01 02 03 04 big-endian and as 04 03 02 01 little-endian.
void put32(Bytes& out, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

void put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Writes exactly four bytes and no terminator.
void putTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The start of a PNG: the signature and the header chunk (its checksum is not looked at).
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put32(out, 13, true);
    putTag(out, "IHDR");
    put32(out, width, true);
    put32(out, height, true);
    // The header's five remaining bytes, then four zero bytes in the checksum's place: 33 bytes in
    // all.
    out.insert(out.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return out;
}

struct WavFormat {
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t byteRate = 88200;  // only a hint in the header
};

// A WAV with a chunk the reader must skip, a format chunk and a data chunk that declares
// `declared` bytes and holds `present`.
Bytes wav(const WavFormat& f, std::uint32_t declared, std::uint32_t present) {
    Bytes out;
    putTag(out, "RIFF");
    // 4 for "WAVE", 8 + 3 + 1 for the LIST chunk and its pad, 8 + 16 for the format chunk, 8 for
    // the data chunk's header, then the declared data.
    put32(out, 4 + 8 + 3 + 1 + 8 + 16 + 8 + declared, false);
    putTag(out, "WAVE");
    putTag(out, "LIST");
    // An odd length forces the reader to skip a pad byte before the next chunk.
    put32(out, 3, false);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // odd length, padded
    putTag(out, "fmt ");
    put32(out, 16, false);
    put16(out, 1);
    put16(out, f.channels);
    put32(out, f.rate, false);
    put32(out, f.byteRate, false);
    // Bytes per sample frame: one channel of 16 bits gives 2.
    put16(out, static_cast<std::uint16_t>(f.channels * f.bits / 8));
    put16(out, f.bits);
    putTag(out, "data");
    put32(out, declared, false);
    // `present` zero bytes follow, whatever `declared` says.
    out.resize(out.size() + present, 0);
    return out;
}

Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(MediaCheck, APictureIsJudgedByTheSizeItsHeaderDeclares) {
    struct Case {
        Bytes bytes;
        std::string refusal;
    };
    // Cutting to 23 bytes ends the image one byte short of the height (signature 8, length 4, tag
    // 4, width 4, height 4).
    const Case cases[] = {
        {pngHeader(12, 20), ""},
        {pngHeader(4096, 4096), ""},
        {pngHeader(20000, 20000), "too large: 20000x20000 pixels, at most 4096 a side"},
        {pngHeader(4097, 1), "too large: 4097x1 pixels, at most 4096 a side"},
        {pngHeader(1, 4294967295u), "too large: 1x4294967295 pixels, at most 4096 a side"},
        {cut(pngHeader(12, 20), 23), "not a PNG image"},
        {wav({}, 10, 10), "not a PNG image"},
        {{}, "not a PNG image"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MediaCheck::imageRefusal(cases[i].bytes), cases[i].refusal) << "case " << i;
    const auto size = MediaCheck::pngSize(pngHeader(300, 7));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 300u);
    EXPECT_EQ(size->height, 7u);
}

TEST(MediaCheck, ASoundIsJudgedByHowLongItsDataPlays) {
    struct Case {
        Bytes bytes;
        double seconds;  // < 0: not a WAV
        std::string refusal;
    };
    // One 8-bit channel is one byte a sample, so 1000 bytes at 10 a second play 100 s, whatever
    // the byte rate says.
    const WavFormat lowRateLie{1, 10, 8, 1000000};  // ten samples a second, claiming a megabyte a second
    // Two 8-bit channels at 22050 make 44100 bytes a second, so 1323000 bytes play exactly 30 s,
    // which is still allowed; a channel count or rate of zero is no WAV.
    const Case cases[] = {
        {wav({}, 88200, 88200), 1.0, ""},
        {wav({2, 22050, 8, 44100}, 44100 * 30, 44100 * 30), 30.0, ""},
        {wav({}, 88200 * 31, 88200 * 31), 31.0, "too long: 31 s, at most 30 s"},
        {wav({}, 4000000000u, 88200), 1.0, ""},  // claims more than it holds: what it holds plays
        {wav(lowRateLie, 1000, 1000), 100.0, "too long: 100 s, at most 30 s"},
        {wav({0, 44100, 16, 0}, 100, 100), -1, "not a WAV sound"},
        {wav({1, 0, 16, 0}, 100, 100), -1, "not a WAV sound"},
        {Bytes(40, 'x'), -1, "not a WAV sound"},
        {pngHeader(1, 1), -1, "not a WAV sound"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto seconds = MediaCheck::wavSeconds(cases[i].bytes);
        if (cases[i].seconds < 0)
            EXPECT_FALSE(seconds) << "case " << i;
        else
            EXPECT_DOUBLE_EQ(seconds.value_or(-1), cases[i].seconds) << "case " << i;
        EXPECT_EQ(MediaCheck::soundRefusal(cases[i].bytes), cases[i].refusal) << "case " << i;
    }
}

TEST(MediaCheck, AWavWithoutItsDataChunkIsNoSound) {
    Bytes bytes = wav({}, 0, 0);
    // With nothing present, the last 8 bytes are the data chunk's header.
    bytes.resize(bytes.size() - 8);  // the data chunk's id and length gone
    EXPECT_FALSE(MediaCheck::wavSeconds(bytes));
}

}  // namespace
