#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
    void TearDown() override {
        AssetPath::setBaseDir("");
        BitmapData::setLoader(nullptr);
    }
};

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
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}})
        EXPECT_EQ(a->getPixel32(x, y), 0u) << x << "," << y;
}

TEST_F(FilesTest, AFailedBitmapIsEmptyWithOneLineNamingThePath) {
    struct Case {
        bool detailed;
        std::string line;
    };
    const Case cases[] = {
        {false, "Cannot load image img/missing.png\n"},
        {true, "Cannot load image img/missing.png: No such file\n"},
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
        testing::internal::CaptureStderr();
        const auto bitmap = BitmapData::load("img/missing.png");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, 0);
        EXPECT_EQ(bitmap->height, 0);
        EXPECT_TRUE(bitmap->pixels.empty());
    }
}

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
    const std::string content("ping\0\xC3\xA9!", 8);
    std::ofstream(dir / "snd" / "ping.bfxrsound", std::ios::binary) << content;
    AssetPath::setBaseDir(dir.string());

    const auto bytes = ByteArray::readFile("snd/ping.bfxrsound");
    EXPECT_EQ(bytes->length(), 8u);
    EXPECT_EQ(bytes->readUTFBytes(4), "ping");
    EXPECT_EQ(bytes->position, 4u);
    EXPECT_EQ(bytes->readUTFBytes(100), content.substr(4));  // clamped at the end, bytes unchanged
    EXPECT_EQ(bytes->position, 8u);
    EXPECT_EQ(bytes->readUTFBytes(1), "");
    std::filesystem::remove_all(dir);
}

TEST_F(FilesTest, AnUnreadableFileGivesAnEmptyArrayAndOneLine) {
    AssetPath::setBaseDir("/nonexistent-tm-dir");
    testing::internal::CaptureStderr();
    const auto bytes = ByteArray::readFile("snd/none.bfxrsound");
    const auto err = testing::internal::GetCapturedStderr();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->length(), 0u);
    EXPECT_EQ(err, "Cannot read file /nonexistent-tm-dir/snd/none.bfxrsound: No such file or directory\n");
}

}  // namespace
