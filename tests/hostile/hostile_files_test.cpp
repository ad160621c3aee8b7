// Data files that the player replaced with something hostile, through the real image and sound
// loaders. Each case must give its one line on standard error, an empty bitmap or a silent sound,
// and no large allocation. CTest runs every case in a process of its own, and this binary holds
// nothing else, so the process's peak resident size is the case's own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/AssetPath.h"
#include "platform/Audio.h"
#include "platform/BitmapData.h"
#include "platform/Sound.h"
#include "platform/sdl/MixerBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "sdl/SdlTestSupport.h"

namespace {

constexpr long kPeakLimitKb = 100 * 1024;
// A case that blocks or never ends is ended by the alarm and counts as failed, instead of holding
// the test run until its time-out.
constexpr unsigned kHangSeconds = 30;

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

using Bytes = std::vector<std::uint8_t>;

void putBigEndian32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out,
                   static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A valid PNG header declaring width x height RGBA pixels, followed by the first rows of zero
// pixels, compressed, and no more: about 120 MB once decoded, in a file of a few hundred KB. A
// decoder that trusts the header sets aside the whole picture and fills those rows of it.
Bytes oversizedPng(std::uint32_t width, std::uint32_t height) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
    putChunk(png, "IHDR", header);

    const Bytes row(1 + 4 * static_cast<std::size_t>(width), 0);  // filter byte, then the pixels
    const std::size_t rows = (120u << 20) / row.size();
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    Bytes compressed(64 << 10);
    Bytes idat;
    for (std::size_t r = 0; r <= rows; ++r) {
        const bool last = r == rows;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = compressed.data();
            stream.avail_out = static_cast<uInt>(compressed.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            idat.insert(idat.end(), compressed.begin(), compressed.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    putChunk(png, "IDAT", idat);
    putChunk(png, "IEND", {});
    return png;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a little-endian value of `size` bytes at `at`.
void patch(std::fstream& file, std::streamoff at, std::uint32_t value, int size) {
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    file.seekp(at);
    file.write(bytes, size);
}

// A WAV whose header declares 200 MB of sound (about 40 minutes); the file is that large but
// sparse, so it costs neither disk nor memory to make.
void writeHugeWav(const std::string& path) {
    sdltest::writeWav(path, 0);
    const std::uint32_t dataBytes = 200u << 20;
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        patch(file, 4, 36 + dataBytes, 4);
        patch(file, 40, dataBytes, 4);
    }
    std::filesystem::resize_file(path, 44 + dataBytes);
}

// A little over half a minute of 8-bit mono at 8 kHz: a small file, but longer than any sound the
// game takes.
void writeLongWav(const std::string& path) {
    sdltest::writeWav(path, 0);
    const std::uint32_t rate = 8000, dataBytes = 31 * rate;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    patch(file, 4, 36 + dataBytes, 4);
    patch(file, 24, rate, 4);
    patch(file, 28, rate, 4);  // bytes a second
    patch(file, 32, 1, 2);     // bytes a frame
    patch(file, 34, 8, 2);     // bits a sample
    patch(file, 40, dataBytes, 4);
    file.seekp(44);
    const std::string silence(dataBytes, '\x80');
    file.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

struct Case {
    const char* name;
    const char* file;  // relative to the data folder
    std::function<void(const std::string& path)> make;
    const char* reason;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"Png20000", "img/tree1.png", [](const std::string& p) { writeBytes(p, oversizedPng(20000, 20000)); },
     "too large: 20000x20000 pixels, at most 4096 a side"},
    {"Png40000", "img/tree1.png", [](const std::string& p) { writeBytes(p, oversizedPng(40000, 40000)); },
     "too large: 40000x40000 pixels, at most 4096 a side"},
    {"HugeWav", "snd/death.wav", writeHugeWav, "too large: 209715244 bytes, at most 16777216"},
    {"LongWav", "snd/death.wav", writeLongWav, "too long: 31 s, at most 30 s"},
    {"Fifo", "img/bg.png", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    {"DevZero", "snd/fire0.wav", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     "not a regular file"},
    {"Directory", "img/npc.png", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a directory"},
    {"Missing", "snd/convert.wav", [](const std::string&) {}, "not found"},
};

class HostileFile : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        alarm(kHangSeconds);
        platform::AssetPath::setBaseDir(scratch.file(""));
        platform::BitmapData::setDetailedLoader(&platform::sdl::loadImage);
        platform::Audio::setBackend(platform::sdl::MixerBackend::open());
        ASSERT_NE(platform::Audio::backend(), nullptr);
    }
    void TearDown() override {
        platform::Audio::setBackend(nullptr);
        platform::BitmapData::setLoader(nullptr);
        platform::AssetPath::setBaseDir("");
        alarm(0);
    }

    sdltest::EnvOverride audio{"SDL_AUDIODRIVER", "dummy"};
    sdltest::ScratchDir scratch;
};

TEST_P(HostileFile, GivesOneLineAndNothingElseAndAllocatesLittle) {
    const Case& c = GetParam();
    std::filesystem::create_directories(scratch.file("img"));
    std::filesystem::create_directories(scratch.file("snd"));
    const std::string path = scratch.file(c.file);
    c.make(path);
    const bool image = std::string(c.file).starts_with("img/");
    const long peakBefore = peakResidentKb();

    // Asked for three times, as the game asks for a sound at every shot.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        if (image) {
            const auto bitmap = platform::BitmapData::load(c.file);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->width, 0);
            EXPECT_TRUE(bitmap->pixels.empty());
        } else {
            platform::Sound sound(platform::URLRequest(c.file));
            EXPECT_FALSE(sound.loaded());
            EXPECT_EQ(sound.play(), nullptr);
        }
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, std::string("Cannot load ") + (image ? "image " : "sound ") + path + ": " + c.reason + "\n");
    EXPECT_LT(peakResidentKb(), kPeakLimitKb) << "peak resident size before the loads: " << peakBefore << " KB";
}

INSTANTIATE_TEST_SUITE_P(, HostileFile, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Started with nothing beside it: the first line says what is wrong and where the game looked.
TEST_F(HostileFile, AMissingDataFolderIsSaidFirstAndOnce) {
    testing::internal::CaptureStderr();
    platform::AssetPath::reportMissingFolders({"img", "snd"});
    for (int i = 0; i < 2; ++i) {
        platform::BitmapData::load("img/bg.png");
        const platform::Sound sound(platform::URLRequest("snd/fire1.wav"));
    }
    const std::string dir = platform::AssetPath::baseDir();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Game data missing: no img/ and snd/ folders beside the executable, in " + dir + "\n" +
                  "Cannot load image " + dir + "img/bg.png: not found\n" + "Cannot load sound " + dir +
                  "snd/fire1.wav: not found\n");
    EXPECT_LT(peakResidentKb(), kPeakLimitKb);
}

}  // namespace
