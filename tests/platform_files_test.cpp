/*
 * Tests asset reading. AssetPath joins a base directory to relative names; BitmapData::load goes
 * through a pluggable loader and falls back to an empty bitmap with one stderr line per failing
 * path; ByteArray::readFile reads a whole file; AssetFile::read refuses anything but a regular
 * file within a size limit and gives a short reason. The base directory and loaders are static
 * state, so the fixtures reset them, and temporary directories carry the process id so that
 * concurrent runs do not collide.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/AssetFile.h"
#include "platform/AssetPath.h"
#include "platform/BitmapData.h"
#include "platform/ByteArray.h"
#include "support/Headless.h"

namespace {

using platform::AssetPath;
using platform::BitmapData;
using platform::ByteArray;

class FilesTest : public ::testing::Test {
protected:
    // Puts the static base directory and loader back after every test, so that a case cannot
    // change how later tests resolve or load.
    void TearDown() override {
        AssetPath::setBaseDir("");
        BitmapData::setLoader(nullptr);
    }
};

// An empty base leaves names as given, a missing trailing slash is added to the base, and an
// absolute name ignores the base; baseDir() reports the base with its added slash.
TEST_F(FilesTest, AssetPathPutsTheBaseDirectoryInFrontOfRelativeNames) {
    struct Case {
        const char* base;
        const char* name;
        const char* resolved;
    };
    const Case cases[] = {
        {"", "img/tree1.png", "img/tree1.png"},
        {"/opt/game", "img/tree1.png", "/opt/game/img/tree1.png"},
        {"/opt/game/", "snd/death.wav", "/opt/game/snd/death.wav"},
        {"/opt/game/", "/tmp/other.png", "/tmp/other.png"},
    };
    for (const auto& c : cases) {
        AssetPath::setBaseDir(c.base);
        EXPECT_EQ(AssetPath::resolve(c.name), c.resolved) << c.base << " " << c.name;
    }
    AssetPath::setBaseDir("/opt/game");
    EXPECT_EQ(AssetPath::baseDir(), "/opt/game/");
}

TEST_F(FilesTest, BitmapLoadGoesThroughTheLoaderWithTheResolvedPath) {
    std::string asked;
    // The loader is told the resolved path, while sourcePath keeps the name as the caller gave it.
    BitmapData::setLoader([&](const std::string& path, BitmapData& out) {
        asked = path;
        out = BitmapData(2, 1);
        out.pixels = {0xFF102030u, 0x80FFFFFFu};
        return true;
    });
    AssetPath::setBaseDir("/opt/game");
    const auto a = BitmapData::load("img/bg.png");
    const auto b = BitmapData::load("img/bg.png");
    EXPECT_EQ(asked, "/opt/game/img/bg.png");
    EXPECT_NE(a, b);  // always a new object
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->sourcePath, "img/bg.png");
    EXPECT_EQ(a->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(a->getPixel32(1, 0), 0x80FFFFFFu);
    // Any coordinate outside the 2 by 1 image reads as 0 instead of failing.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}})
        EXPECT_EQ(a->getPixel32(x, y), 0u) << x << "," << y;
}

// When the loader fails, whatever it wrote into out (here 3 by 3) is discarded and load returns an
// empty bitmap; the plain loader's line names only the path, and the detailed loader's line adds
// ": " and its reason.
TEST_F(FilesTest, AFailedBitmapIsEmptyWithOneLineNamingThePath) {
    struct Case {
        bool detailed;
        std::string line;
    };
    const Case cases[] = {
        {false, "Cannot load image img/missing.png\n"},
        {true, "Cannot load image img/missing-too.png: No such file\n"},
    };
    for (const auto& c : cases) {
        if (c.detailed)
            BitmapData::setDetailedLoader([](const std::string&, BitmapData& out, std::string& reason) {
                out = BitmapData(3, 3);  // a half-done decode must not leak out
                reason = "No such file";
                return false;
            });
        else
            BitmapData::setLoader([](const std::string&, BitmapData& out) {
                out = BitmapData(3, 3);
                return false;
            });
        // Captured around the load alone, so the whole printed text, newline included, can be
        // compared exactly.
        testing::internal::CaptureStderr();
        const auto bitmap = BitmapData::load(c.detailed ? "img/missing-too.png" : "img/missing.png");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, 0);
        EXPECT_EQ(bitmap->height, 0);
        EXPECT_TRUE(bitmap->pixels.empty());
    }
}

// With no loader set, load still returns an empty bitmap and prints nothing.
TEST_F(FilesTest, WithoutALoaderBitmapsAreEmptyAndNothingIsSaid) {
    BitmapData::setLoader(nullptr);
    testing::internal::CaptureStderr();
    const auto bitmap = BitmapData::load("img/tree1.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 0);
}

TEST_F(FilesTest, ReadFileTakesTheWholeFileAndReadUtfBytesWalksIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("tm_files_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "snd");
    // Eight bytes with a NUL in the middle and two bytes above 0x7F; the length constructor keeps
    // the NUL from ending the string.
    const std::string content("ping\0\xC3\xA9!", 8);
    std::ofstream(dir / "snd" / "ping.bfxrsound", std::ios::binary) << content;
    AssetPath::setBaseDir(dir.string());

    // readUTFBytes(4) gives "ping" and moves position to 4; asking for 100 is clamped to the 4
    // bytes left, returned as they are, and a read at the end gives an empty string.
    const auto bytes = ByteArray::readFile("snd/ping.bfxrsound");
    EXPECT_EQ(bytes->length(), 8u);
    EXPECT_EQ(bytes->readUTFBytes(4), "ping");
    EXPECT_EQ(bytes->position, 4u);
    EXPECT_EQ(bytes->readUTFBytes(100), content.substr(4));  // clamped at the end, bytes unchanged
    EXPECT_EQ(bytes->position, 8u);
    EXPECT_EQ(bytes->readUTFBytes(1), "");
    std::filesystem::remove_all(dir);
}

// A file that cannot be read gives an empty array, never null, and one line with the full resolved
// path and the reason.
TEST_F(FilesTest, AnUnreadableFileGivesAnEmptyArrayAndOneLine) {
    AssetPath::setBaseDir("/nonexistent-tm-dir");
    testing::internal::CaptureStderr();
    const auto bytes = ByteArray::readFile("snd/none.bfxrsound");
    const auto err = testing::internal::GetCapturedStderr();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->length(), 0u);
    EXPECT_EQ(err, "Cannot read file /nonexistent-tm-dir/snd/none.bfxrsound: not found\n");
}

// Each failing path is printed only the first time, and another path gets its own line, yet the
// loader is still called on every load: 3 + 1 = 4 attempts.
TEST_F(FilesTest, AFailingBitmapIsNamedOnceHoweverOftenItIsLoaded) {
    int attempts = 0;
    BitmapData::setDetailedLoader([&](const std::string&, BitmapData&, std::string& reason) {
        ++attempts;
        reason = "not found";
        return false;
    });
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) BitmapData::load("img/said-once.png");
    BitmapData::load("img/said-once-too.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load image img/said-once.png: not found\n"
              "Cannot load image img/said-once-too.png: not found\n");
    EXPECT_EQ(attempts, 4);  // still a new (empty) bitmap on every call
}

// ---------------------------------------------------------------------------------------------
// Reading files that are not what they should be.

class AssetFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh per-process directory, and TearDown removes it together with the
    // FIFO, links and sparse file.
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir / name, std::ios::binary) << content;
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tm_asset_file_test_" + std::to_string(::getpid()));
};

// A file exactly at its limit is read (10 of 10), one byte over is refused with both sizes, and a
// path through a file counts as not found. The symlink to /dev/zero is refused as not a regular
// file instead of being read without end, and the sparse file is refused from its size, 200u << 20
// = 209715200 against 16u << 20 = 16777216. A refused read always leaves bytes empty.
TEST_F(AssetFileTest, RefusesWhatIsNotARegularFileOfBoundedSizeWithoutBlocking) {
    write("ten.bin", "0123456789");
    std::filesystem::create_directory(dir / "folder.png");
    ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0600), 0);  // no writer: opening it to read would block
    std::filesystem::create_symlink("/dev/zero", dir / "zero.wav");
    std::filesystem::create_symlink(dir / "loop-b", dir / "loop-a");
    std::filesystem::create_symlink(dir / "loop-a", dir / "loop-b");
    { std::ofstream sparse(dir / "big.wav", std::ios::binary); }
    std::filesystem::resize_file(dir / "big.wav", 200u << 20);  // sparse: no disk, no memory

    struct Case {
        std::string name;
        std::size_t limit;
        std::string error;
    };
    const Case cases[] = {
        {"ten.bin", 10, ""},
        {"ten.bin", 9, "too large: 10 bytes, at most 9"},
        {"missing.png", 100, "not found"},
        {"ten.bin/inside", 100, "not found"},
        {"folder.png", 100, "is a directory"},
        {"fifo.png", 100, "not a regular file"},
        {"zero.wav", 100, "not a regular file"},
        {"loop-a", 100, "symbolic link loop"},
        {"big.wav", 16u << 20, "too large: 209715200 bytes, at most 16777216"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " limit " + std::to_string(c.limit));
        const auto contents = platform::AssetFile::read(path(c.name), c.limit);
        EXPECT_EQ(contents.error, c.error);
        EXPECT_EQ(contents.bytes.size(), c.error.empty() ? 10u : 0u);
    }
}

TEST_F(AssetFileTest, TheBoundHoldsForAFileThatUnderstatesItsSize) {
    // Files under /proc say they are empty and then give their text.
    const auto whole = platform::AssetFile::read("/proc/self/cmdline", 1 << 20);
    ASSERT_TRUE(whole.ok()) << whole.error;
    ASSERT_GT(whole.bytes.size(), 2u);
    const auto bounded = platform::AssetFile::read("/proc/self/cmdline", whole.bytes.size() - 1);
    EXPECT_EQ(bounded.error, "too large: " + std::to_string(whole.bytes.size()) + " bytes, at most " +
                                 std::to_string(whole.bytes.size() - 1));
    EXPECT_TRUE(bounded.bytes.empty());
}

// Both ENOENT and ENOTDIR read as "not found", and both EACCES and EPERM read as "permission
// denied"; a code without its own wording falls back to strerror's text.
TEST(AssetFileReason, SaysWhyInThePlayersWords) {
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "not found"},        {ENOTDIR, "not found"},     {EACCES, "permission denied"},
        {EPERM, "permission denied"}, {EISDIR, "is a directory"}, {ELOOP, "symbolic link loop"},
        {EIO, std::strerror(EIO)},
    };
    for (const auto& [error, reason] : cases) EXPECT_EQ(platform::AssetFile::reasonFor(error), reason) << error;
}

// Both folders missing gives one line with "and" and the plural; a file named snd does not count
// as a folder; nothing is printed once both exist. where is baseDir() with its trailing slash.
TEST_F(AssetFileTest, AMissingDataFolderIsSaidInOneLineWithWhereItWasLookedFor) {
    AssetPath::setBaseDir(dir.string());
    const std::string where = AssetPath::baseDir();
    const auto said = [] {
        testing::internal::CaptureStderr();
        AssetPath::reportMissingFolders({"img", "snd"});
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(said(), "Game data missing: no img/ and snd/ folders beside the executable, in " + where + "\n");
    std::filesystem::create_directory(dir / "img");
    write("snd", "a file is no folder");
    EXPECT_EQ(said(), "Game data missing: no snd/ folder beside the executable, in " + where + "\n");
    std::filesystem::remove(dir / "snd");
    std::filesystem::create_directory(dir / "snd");
    EXPECT_EQ(said(), "");
    // This fixture has no TearDown that resets AssetPath, so the test clears the base itself.
    AssetPath::setBaseDir("");
}

}  // namespace
