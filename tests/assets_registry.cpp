// The asset registry: lazy filling of the table, bitmap caching, exact ids and the diagnostic lines.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "platform/AssetPath.h"
#include "support/Headless.h"
#include "support/StdoutCapture.h"

using tallowmarsh::Assets;
using testsupport::capturedStdout;

namespace {

std::string readFile(const std::string& relative) {
    std::ifstream in(std::string(TM_DATA_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test starts from a cleared registry, with the fake bitmap loader installed and the asset
// base directory pointed at the shipped data. TearDown restores the previous base directory and
// clears the statics again, so no table, cache or directory carries over into another test.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::initStatics();
        platform::headless::installFakeBitmapLoader();
        previousBaseDir = platform::AssetPath::baseDir();
        platform::AssetPath::setBaseDir(TM_DATA_DIR);
    }
    void TearDown() override {
        platform::AssetPath::setBaseDir(previousBaseDir);
        Assets::initStatics();
    }

    // The base directory that was set before SetUp, kept so that TearDown can put it back.
    std::string previousBaseDir;

    // Holds the audio whose recorded loads the sound tests count.
    testsupport::AudioScope audioScope;
};

// The ids must rise strictly under strcmp, which also rules out duplicate ids. The three type
// counts, 18 + 9 + 8, add up to the 35 entries expected in the maps.
TEST_F(AssetsTest, TableIsSortedByIdAndCountsEachType) {
    int images = 0, sounds = 0, binaries = 0;
    for (std::size_t i = 0; i < std::size(Assets::table); ++i) {
        const std::string type = Assets::table[i].type;
        images += type == "image";
        sounds += type == "sound";
        binaries += type == "binary";
        if (i > 0) {
            EXPECT_LT(std::strcmp(Assets::table[i - 1].id, Assets::table[i].id), 0) << Assets::table[i].id;
        }
    }
    EXPECT_EQ(images, 18);
    EXPECT_EQ(sounds, 9);
    EXPECT_EQ(binaries, 8);
}

// Every public lookup, whether it hits or misses, must fill the name and type maps on first use.
// capturedStdout swallows the miss lines that the lookups of missing ids print.
TEST_F(AssetsTest, EveryKindOfLookupFillsTheMapsOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> lookups = {
        {"getBitmapData", [] { Assets::getBitmapData("img/npc.png"); }},
        {"getBytes", [] { Assets::getBytes("missing"); }},
        {"getText", [] { Assets::getText("missing"); }},
        {"getFont", [] { Assets::getFont("missing"); }},
        {"getSound", [] { Assets::getSound("snd/death.wav"); }},
        {"getResourceName", [] { Assets::getResourceName("missing"); }},
    };
    for (const auto& [name, lookup] : lookups) {
        SCOPED_TRACE(name);
        // Clears the registry before each lookup so that the lookup under test is the one that
        // triggers the filling.
        Assets::initStatics();
        EXPECT_FALSE(Assets::initialized);
        EXPECT_TRUE(Assets::resourceNames.empty());
        EXPECT_TRUE(Assets::resourceTypes.empty());

        capturedStdout(lookup);

        EXPECT_TRUE(Assets::initialized);
        ASSERT_EQ(Assets::resourceNames.size(), 35u);
        ASSERT_EQ(Assets::resourceTypes.size(), 35u);
        for (const Assets::Row& row : Assets::table) {
            EXPECT_EQ(Assets::resourceNames.at(row.id), row.id);
            EXPECT_EQ(Assets::resourceTypes.at(row.id), row.type);
        }

        // A second initialize leaves everything as it was, even what someone changed in between.
        Assets::resourceNames["img/npc.png"] = "changed";
        // initialize does nothing once the initialized flag is set. A rebuild would undo the
        // planted change and fail the check that follows.
        Assets::initialize();
        EXPECT_EQ(Assets::resourceNames.at("img/npc.png"), "changed");
        EXPECT_EQ(Assets::resourceNames.size(), 35u);
    }
}

// Calling with the default argument and calling with true both store and reuse one bitmap per id.
// The stored path proves that the fake loader was given the id's file.
TEST_F(AssetsTest, BitmapsAreCachedByIdWithTheDefault) {
    const auto first = Assets::getBitmapData("img/tree1.png");
    const auto second = Assets::getBitmapData("img/tree1.png", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first->sourcePath.find("img/tree1.png"), std::string::npos);
    ASSERT_EQ(Assets::cachedBitmapData.size(), 1u);
    EXPECT_EQ(Assets::cachedBitmapData.at("img/tree1.png"), first);

    const auto other = Assets::getBitmapData("img/tree2.png");
    EXPECT_NE(other, first);
    EXPECT_EQ(Assets::cachedBitmapData.size(), 2u);
}

// With false, each call loads a new bitmap and neither reads nor writes the cache. An uncached
// load before any cached one leaves the cache empty, and a later cached call still finds its own
// entry.
TEST_F(AssetsTest, WithoutKeepCachedEveryCallLoadsAndTheCacheStaysAsItWas) {
    const auto uncachedBefore = Assets::getBitmapData("img/house.png", false);
    EXPECT_TRUE(Assets::cachedBitmapData.empty());

    const auto cached = Assets::getBitmapData("img/house.png");
    const auto a = Assets::getBitmapData("img/house.png", false);
    const auto b = Assets::getBitmapData("img/house.png", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, cached);
    EXPECT_NE(uncachedBefore, cached);
    ASSERT_EQ(Assets::cachedBitmapData.size(), 1u);
    EXPECT_EQ(Assets::cachedBitmapData.at("img/house.png"), cached);
    EXPECT_EQ(Assets::getBitmapData("img/house.png"), cached);
}

// A cache entry is returned as stored, even when it is null. The uncached call skips the cache and
// loads a real bitmap.
TEST_F(AssetsTest, CachedNullEntryIsReturnedWithoutLoading) {
    Assets::initialize();
    Assets::cachedBitmapData["img/arrow.png"] = nullptr;
    EXPECT_EQ(Assets::getBitmapData("img/arrow.png"), nullptr);
    EXPECT_NE(Assets::getBitmapData("img/arrow.png", false), nullptr);
}

// One miss case: which lookup to run, the id to ask for, and the exact stdout text it must
// produce.
struct Miss {
    const char* lookup;
    std::string id;
    const char* expectedLine;
};

class AssetsMissTest : public AssetsTest, public ::testing::WithParamInterface<Miss> {};

// Runs the named lookup and reports whether it gave nothing, meaning null or an empty optional. An
// unrecognised name fails the test and returns false.
bool runLookup(const std::string& lookup, const std::string& id) {
    if (lookup == "getBitmapData") return Assets::getBitmapData(id) == nullptr;
    if (lookup == "getBitmapData/uncached") return Assets::getBitmapData(id, false) == nullptr;
    if (lookup == "getBytes") return Assets::getBytes(id) == nullptr;
    if (lookup == "getText") return !Assets::getText(id).has_value();
    if (lookup == "getFont") return Assets::getFont(id) == nullptr;
    if (lookup == "getSound") return Assets::getSound(id) == nullptr;
    ADD_FAILURE() << "unknown lookup " << lookup;
    return false;
}

// A miss must print exactly the one expected line, give nothing back, and leave the bitmap cache
// empty, so misses are not cached.
TEST_P(AssetsMissTest, WritesOneLineAndGivesNull) {
    const Miss& miss = GetParam();
    bool gaveNull = false;
    const std::string out = capturedStdout([&] { gaveNull = runLookup(miss.lookup, miss.id); });
    EXPECT_TRUE(gaveNull);
    EXPECT_EQ(out, miss.expectedLine);
    EXPECT_TRUE(Assets::cachedBitmapData.empty());
}

// The cases show that ids match exactly. They are case-sensitive, a trailing space or newline
// makes a miss, and the empty id is a miss. A registered id of the wrong type, such as a sound
// asked for as a bitmap, gets the same line as an unknown id. Each lookup kind has its own fixed
// prefix, and getBytes and getText share theirs.
INSTANTIATE_TEST_SUITE_P(
    Lookups, AssetsMissTest,
    ::testing::Values(
        Miss{"getBitmapData", "icon.png",
             "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"icon.png\"\n"},
        Miss{"getBitmapData", "snd/death.wav",
             "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"snd/death.wav\"\n"},
        Miss{"getBitmapData/uncached", "snd/ping.bfxrsound",
             "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"snd/ping.bfxrsound\"\n"},
        Miss{"getBitmapData", "img/Tree1.png",
             "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"img/Tree1.png\"\n"},
        Miss{"getBitmapData", "img/tree1.png ",
             "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"img/tree1.png \"\n"},
        Miss{"getBitmapData", "", "Assets:134: [nme.Assets] There is no BitmapData asset with an ID of \"\"\n"},
        Miss{"getBytes", "img/missing.png",
             "Assets:153: [nme.Assets] There is no String or ByteArray asset with an ID of \"img/missing.png\"\n"},
        Miss{"getBytes", "SND/PING.BFXRSOUND",
             "Assets:153: [nme.Assets] There is no String or ByteArray asset with an ID of \"SND/PING.BFXRSOUND\"\n"},
        Miss{"getText", "notes.txt",
             "Assets:153: [nme.Assets] There is no String or ByteArray asset with an ID of \"notes.txt\"\n"},
        Miss{"getFont", "img/arrow.png",
             "Assets:172: [nme.Assets] There is no Font asset with an ID of \"img/arrow.png\"\n"},
        Miss{"getFont", "_sans", "Assets:172: [nme.Assets] There is no Font asset with an ID of \"_sans\"\n"},
        Miss{"getSound", "img/arrow.png",
             "Assets:208: [nme.Assets] There is no Sound asset with an ID of \"img/arrow.png\"\n"},
        Miss{"getSound", "snd/complete.bfxrsound",
             "Assets:208: [nme.Assets] There is no Sound asset with an ID of \"snd/complete.bfxrsound\"\n"},
        Miss{"getSound", "snd/Death.wav",
             "Assets:208: [nme.Assets] There is no Sound asset with an ID of \"snd/Death.wav\"\n"},
        Miss{"getSound", "snd/death.wav\n",
             "Assets:208: [nme.Assets] There is no Sound asset with an ID of \"snd/death.wav\n\"\n"}));

// Each call gives a new byte array holding the whole file with its read position at 0. This holds
// for image, sound and binary rows alike, and prints nothing.
TEST_F(AssetsTest, BytesAreTheFileOfAnyRegisteredRowAndNewEachCall) {
    for (const char* id : {"img/arrow.png", "snd/fire0.wav", "snd/ping.bfxrsound"}) {
        SCOPED_TRACE(id);
        std::shared_ptr<platform::ByteArray> first, second;
        const std::string out = capturedStdout([&] {
            first = Assets::getBytes(id);
            second = Assets::getBytes(id);
        });
        EXPECT_EQ(out, "");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        const std::string expected = readFile(id);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(std::string(first->data.begin(), first->data.end()), expected);
        EXPECT_EQ(first->position, 0u);
    }
}

TEST_F(AssetsTest, TextIsTheFileUnchanged) {
    const auto text = Assets::getText("snd/convert.aup");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, readFile("snd/convert.aup"));
    EXPECT_NE(text->find("e0000b72.au"), std::string::npos);
}

// Sounds are not cached. Two calls give two objects, and the recording audio sees two loads.
TEST_F(AssetsTest, SoundsAreNewOnEveryCall) {
    std::shared_ptr<platform::Sound> first, second;
    const std::string out = capturedStdout([&] {
        first = Assets::getSound("snd/death.wav");
        second = Assets::getSound("snd/death.wav");
    });
    EXPECT_EQ(out, "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->url(), "snd/death.wav");
    EXPECT_FALSE(first->isMusic());
    EXPECT_EQ(audioScope.audio->loads.size(), 2u);
}

// Rows added to the maps after initialize stay in place, because a second initialize does not
// rebuild the maps. A music row comes back as a sound flagged as music, and a font row gives a
// font named by its resource name.
TEST_F(AssetsTest, MusicAndFontTypesAreServedWhenARowHasThem) {
    // No shipped row has these types; the lookups still know them.
    Assets::initialize();
    Assets::resourceNames["theme.ogg"] = "snd/theme.ogg";
    Assets::resourceTypes["theme.ogg"] = "music";
    Assets::resourceNames["title.ttf"] = "fonts/title.ttf";
    Assets::resourceTypes["title.ttf"] = "font";

    std::shared_ptr<platform::Sound> music;
    std::shared_ptr<platform::Font> font;
    const std::string out = capturedStdout([&] {
        music = Assets::getSound("theme.ogg");
        font = Assets::getFont("title.ttf");
    });
    EXPECT_EQ(out, "");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isMusic());
    EXPECT_EQ(music->url(), "snd/theme.ogg");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontName, "fonts/title.ttf");
}

// getResourceName returns the id itself for every registered row. An unknown id, or a registered
// id with a trailing space, gives nullopt without printing a line.
TEST_F(AssetsTest, ResourceNameIsTheIdAndUnknownIdsGiveNothingSilently) {
    std::string out = capturedStdout([] {
        for (const Assets::Row& row : Assets::table) EXPECT_EQ(Assets::getResourceName(row.id), row.id);
    });
    EXPECT_EQ(Assets::getResourceName("snd/fire1.wav"), "snd/fire1.wav");
    out += capturedStdout([] {
        EXPECT_EQ(Assets::getResourceName("snd/fire3.wav"), std::nullopt);
        EXPECT_EQ(Assets::getResourceName("snd/fire1.wav "), std::nullopt);
    });
    EXPECT_EQ(out, "");
}

// initStatics clears the initialized flag, both maps and the bitmap cache together, so the next
// lookup fills the table again from the start.
TEST_F(AssetsTest, InitStaticsForgetsTheTableAndTheCache) {
    Assets::getBitmapData("img/bg.png");
    ASSERT_TRUE(Assets::initialized);
    ASSERT_FALSE(Assets::cachedBitmapData.empty());
    Assets::initStatics();
    EXPECT_FALSE(Assets::initialized);
    EXPECT_TRUE(Assets::cachedBitmapData.empty());
    EXPECT_TRUE(Assets::resourceNames.empty());
    EXPECT_TRUE(Assets::resourceTypes.empty());
}

}  // namespace
