// The shipped asset files: every table row has its file, pictures have the sizes of the world
// objects, and the sound files are what their names say.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assets/Assets.h"

using tallowmarsh::Assets;

namespace {

// Reads the whole file under TM_DATA_DIR as raw bytes. A file that cannot be opened reads as an
// empty vector, so the tests below see a missing file as empty data rather than as an exception.
std::vector<std::uint8_t> readData(const std::string& id) {
    std::ifstream in(std::string(TM_DATA_DIR) + "/" + id, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a big-endian unsigned value, for example 00 00 00 10 gives 16. It uses at(),
// so data that is too short throws out_of_range instead of reading past the end.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) | (std::uint32_t{b.at(at + 2)} << 8) |
           std::uint32_t{b.at(at + 3)};
}

// Reads four bytes as a little-endian value, for example 44 AC 00 00 gives 0xAC44, which is 44100.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | (std::uint32_t{b.at(at + 1)} << 8) | (std::uint32_t{b.at(at + 2)} << 16) |
           (std::uint32_t{b.at(at + 3)} << 24);
}

std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Copies n bytes starting at at into a string without checking bounds, so each caller asserts the
// file size before using it.
std::string text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    return {b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

struct Size {
    std::uint32_t w, h;
};

// Width and height that each image row's PNG header must declare. at() throws for an image row
// that is not listed here, which fails the test.
const std::map<std::string, Size> pictureSizes = {
    {"img/arrow.png", {8, 3}},       {"img/bad_house.png", {16, 15}},    {"img/bg.png", {32, 32}},
    {"img/house.png", {16, 15}},     {"img/house1.png", {16, 15}},       {"img/npc.png", {7, 11}},
    {"img/npc_angry.png", {7, 11}},  {"img/npc_converted.png", {7, 11}}, {"img/npc_converted_log.png", {7, 11}},
    {"img/npc_dead.png", {7, 11}},   {"img/npc_log.png", {7, 11}},       {"img/player.png", {7, 11}},
    {"img/player_log.png", {7, 11}}, {"img/temple.png", {48, 48}},       {"img/tree1.png", {12, 20}},
    {"img/tree2.png", {12, 20}},     {"img/tree3.png", {12, 20}},        {"img/tree4.png", {12, 20}},
};

TEST(AssetFiles, EveryRowHasANonEmptyFile) {
    for (const Assets::Row& row : Assets::table) EXPECT_FALSE(readData(row.id).empty()) << row.id;
}

TEST(AssetFiles, PicturesArePngsOfTheWorldObjectSizes) {
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int images = 0;
    for (const Assets::Row& row : Assets::table) {
        if (std::string(row.type) != "image") continue;
        ++images;
        SCOPED_TRACE(row.id);
        const auto bytes = readData(row.id);
        // 33 bytes is the 8-byte signature plus the first chunk: 4 bytes of length, 4 of type, 13
        // of IHDR data and 4 of CRC. Width sits at byte 16 and height at byte 20.
        ASSERT_GE(bytes.size(), 33u);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), signature);
        EXPECT_EQ(text(bytes, 12, 4), "IHDR");
        const Size expected = pictureSizes.at(row.id);
        EXPECT_EQ(be32(bytes, 16), expected.w);
        EXPECT_EQ(be32(bytes, 20), expected.h);
    }
    // Also checks that the table has exactly as many image rows as this map has entries, which is
    // 18.
    EXPECT_EQ(images, 18);
}

TEST(AssetFiles, SoundsAreMonoPcmWavesOfTheirLength) {
    // Lengths in seconds, roughly: a conversion is decided when its sound ends.
    const std::map<std::string, std::pair<double, double>> lengths = {
        {"snd/fire0.wav", {0.1, 0.25}},          {"snd/fire1.wav", {0.1, 0.25}},
        {"snd/fire2.wav", {0.1, 0.25}},          {"snd/death.wav", {0.3, 0.6}},
        {"snd/complete.wav", {0.8, 1.5}},        {"snd/convert.wav", {1.4, 1.6}},
        {"snd/convert_success.wav", {0.2, 0.5}}, {"snd/convert_done.wav", {0.2, 1.0}},
        {"snd/convert_fail.wav", {0.1, 0.5}},
    };
    for (const Assets::Row& row : Assets::table) {
        if (std::string(row.type) != "sound") continue;
        SCOPED_TRACE(row.id);
        const auto b = readData(row.id);
        // 44 bytes is the canonical RIFF/WAVE header. The checks read format at 20, channels at
        // 22, rate at 24, bits at 34 and the data chunk at 36.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(text(b, 0, 4), "RIFF");
        // The RIFF size excludes its own 8-byte header, and the data size must reach the end of
        // the file, so no extra chunk may follow the data.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(text(b, 8, 8), "WAVEfmt ");
        EXPECT_EQ(le16(b, 20), 1);  // PCM
        EXPECT_EQ(le16(b, 22), 1);  // mono
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le16(b, 34), 16);
        EXPECT_EQ(text(b, 36, 4), "data");
        EXPECT_EQ(le32(b, 40), b.size() - 44);
        // The data holds 2 bytes per 16-bit mono sample at 44100 Hz. For example, 44100 data bytes
        // give 0.5 seconds.
        const double seconds = static_cast<double>(le32(b, 40)) / (2 * 44100.0);
        const auto [shortest, longest] = lengths.at(row.id);
        EXPECT_GE(seconds, shortest);
        EXPECT_LE(seconds, longest);
    }
}

TEST(AssetFiles, ConversionProjectNamesItsThreeSunAudioBlocks) {
    const auto project = readData("snd/convert.aup");
    const std::string xml(project.begin(), project.end());
    // rfind with start 0 succeeds only when the text begins with the XML declaration.
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    for (const char* block : {"e00005d5.au", "e0000b72.au", "e0000f7e.au"}) {
        SCOPED_TRACE(block);
        EXPECT_NE(xml.find(block), std::string::npos);
        // In each Sun audio block header, the data offset is at byte 4, the data size at 8, the
        // rate at 16 and the channel count at 20.
        const auto b = readData(std::string("snd/convert_data/e00/d00/") + block);
        ASSERT_GE(b.size(), 24u);
        EXPECT_EQ(text(b, 0, 4), ".snd");
        const std::uint32_t offset = be32(b, 4);
        EXPECT_EQ(be32(b, 8), b.size() - offset);
        EXPECT_EQ(be32(b, 16), 44100u);
        EXPECT_EQ(be32(b, 20), 1u);
    }
}

TEST(AssetFiles, EditorFilesHoldTheSynthesiserParameters) {
    for (const char* id :
         {"snd/complete.bfxrsound", "snd/death.bfxrsound", "snd/fire.bfxrsound", "snd/ping.bfxrsound"}) {
        const auto b = readData(id);
        const std::string params(b.begin(), b.end());
        EXPECT_NE(params.find("sound="), std::string::npos) << id;
        EXPECT_NE(params.find("note0=wave:"), std::string::npos) << id;
    }
}

}  // namespace
