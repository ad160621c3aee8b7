// The player's conversion: a circle and a sound at the start, the resolution at the key's release
// or at the sound's end, whichever comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "platform/AssetPath.h"
#include "platform/Audio.h"
#include "support/GameFixture.h"
#include "support/WorldFixture.h"

using namespace tallowmarsh;

namespace {

constexpr const char* convertSound = "snd/convert.wav";
constexpr const char* successSound = "snd/convert_success.wav";

bool hasCircle(const platform::Graphics& g) {
    return std::any_of(g.commands().begin(), g.commands().end(),
                       [](const auto& c) { return c.type == platform::GraphicsCommand::Type::DrawCircle; });
}

// The id of the last playback of a sound whose path ends in `suffix`.
std::uint64_t lastPlayOf(const platform::headless::RecordingAudio& audio, const std::string& suffix) {
    for (auto it = audio.plays.rbegin(); it != audio.plays.rend(); ++it)
        if (it->path.size() >= suffix.size() &&
            it->path.compare(it->path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return it->id;
    return 0;
}

bool wasStopped(const platform::headless::RecordingAudio& audio, std::uint64_t id) {
    return std::find(audio.stops.begin(), audio.stops.end(), id) != audio.stops.end();
}

}  // namespace

class ConvertTest : public testsupport::WorldFixture {
protected:
    ConvertTest() : WorldFixture(0.1) {}

    void SetUp() override {
        WorldFixture::SetUp();
        player = addPlayer({200, 200}, 0.1);  // centre of mass (203.5, 205.5)
    }

    // A grown NPC whose centre of mass is (cx, cy).
    std::shared_ptr<NPC> npcAt(double cx, double cy, int age = 1000) { return addNPC({cx - 3.5, cy - 5.5}, age); }

    int successes() const { return audioScope.audio->countPlays(successSound); }

    // Starts a conversion; gives the playback id of its sound.
    std::uint64_t startConverting() {
        player->startConvert();
        return lastPlayOf(*audioScope.audio, convertSound);
    }

    // One whole conversion, resolved by the key's release; gives the success sounds it played.
    int convertOnce() {
        const int before = successes();
        player->startConvert();
        player->endConvert(nullptr);
        return successes() - before;
    }

    // The NPCs among the bodies the resolution will examine, in the engine's order.
    std::vector<NPC*> queryOrder() const {
        const auto c = player->body->worldCOM();
        std::vector<NPC*> out;
        for (const auto& b : Main::space->bodiesInAABB({c.x - 50, c.y - 50, 100, 100}))
            if (NPC* const npc = tags::npc(*b)) out.push_back(npc);
        return out;
    }

    std::shared_ptr<Player> player;
};

TEST_F(ConvertTest, StartDrawsTheCircleAndPlaysTheSound) {
    player->startConvert();
    EXPECT_TRUE(player->converting);
    const auto& cmds = player->graphics().commands();
    ASSERT_GE(cmds.size(), 3u);
    const auto& line = cmds[cmds.size() - 3];
    const auto& fill = cmds[cmds.size() - 2];
    const auto& circle = cmds[cmds.size() - 1];
    EXPECT_EQ(line.type, platform::GraphicsCommand::Type::LineStyle);
    EXPECT_EQ(line.line, (platform::LineStyle{1, 0xFF0000, 0.1}));
    EXPECT_EQ(fill.type, platform::GraphicsCommand::Type::BeginFill);
    EXPECT_EQ(fill.color, 0x000000u);
    EXPECT_EQ(fill.alpha, 0.0);
    EXPECT_EQ(circle.type, platform::GraphicsCommand::Type::DrawCircle);
    EXPECT_EQ(circle.x, 3.5);
    EXPECT_EQ(circle.y, 5.5);
    EXPECT_EQ(circle.w, 50.0);
    EXPECT_EQ(audioScope.audio->countPlays(convertSound), 1);
    ASSERT_NE(player->convertSoundChannel, nullptr);
    EXPECT_TRUE(player->convertSoundChannel->hasEventListener(platform::EventType::SOUND_COMPLETE));
}

TEST_F(ConvertTest, OnlyOneConversionRunsAtATime) {
    for (int i = 0; i < 3; ++i) player->startConvert();  // a held key repeats
    EXPECT_EQ(audioScope.audio->countPlays(convertSound), 1);
    player->endConvert(nullptr);
    EXPECT_FALSE(player->converting);
    player->startConvert();
    EXPECT_TRUE(player->converting);
    EXPECT_EQ(audioScope.audio->countPlays(convertSound), 2);
}

TEST_F(ConvertTest, DeadPlayerDoesNotConvert) {
    player->alive = false;
    player->startConvert();
    EXPECT_FALSE(player->converting);
    EXPECT_EQ(audioScope.audio->countPlays(convertSound), 0);
    EXPECT_FALSE(hasCircle(player->graphics()));
}

TEST_F(ConvertTest, AloneItConvertsNobodyAndSucceedsOnce) {
    auto far = npcAt(400, 400);
    const auto id = startConverting();
    player->endConvert(nullptr);
    EXPECT_FALSE(player->converting);
    EXPECT_EQ(successes(), 1) << "the player's own body";
    EXPECT_FALSE(far->converted);
    EXPECT_FALSE(hasCircle(player->graphics()));
    EXPECT_TRUE(wasStopped(*audioScope.audio, id));
    // The query box is centred on the player's centre of mass.
    EXPECT_EQ(player->checkAABB.x, 153.5);
    EXPECT_EQ(player->checkAABB.y, 155.5);
    EXPECT_EQ(player->checkAABB.width, 100);
    EXPECT_EQ(player->checkAABB.height, 100);
}

TEST_F(ConvertTest, EveryCloseBodySucceeds) {
    addTreeAt(220, 200);  // a tree within 50 adds one success
    addTreeAt(300, 300);  // outside the box
    EXPECT_EQ(convertOnce(), 2);
}

// Two calm NPCs close by: the first listed is converted, the other enraged if old enough.
TEST_F(ConvertTest, FirstIsConvertedTheRestEnraged) {
    for (const int secondAge : {1000, 500, 499}) {
        SCOPED_TRACE(secondAge);
        auto a = npcAt(215, 205);
        auto b = npcAt(190, 215);
        const auto order = queryOrder();
        ASSERT_EQ(order.size(), 2u);
        NPC* first = order[0];
        NPC* second = order[1];
        second->age = secondAge;

        EXPECT_EQ(convertOnce(), 3);
        EXPECT_TRUE(first->converted);
        EXPECT_FALSE(first->angry);
        EXPECT_EQ(first->age, 1100);
        EXPECT_FALSE(second->converted);
        EXPECT_EQ(second->angry, secondAge >= 500);
        EXPECT_EQ(second->age, secondAge) << "an enraged NPC does not age";
        // Clear the ground for the next age.
        a->body->setSpace(nullptr);
        b->body->setSpace(nullptr);
    }
}

// Angry, converted and dead NPCs are passed over: no sound, and they do not count as the first.
TEST_F(ConvertTest, IneligibleNpcsArePassedOver) {
    enum class State { Angry, Converted, Dead };
    for (const State state : {State::Angry, State::Converted, State::Dead}) {
        SCOPED_TRACE(static_cast<int>(state));
        auto other = npcAt(215, 205);
        auto calm = npcAt(190, 215);
        if (state == State::Angry) other->rage();
        if (state == State::Converted) other->convert();
        if (state == State::Dead) other->kill(nullptr);
        const int otherAge = other->age;
        const bool otherAngry = other->angry;
        const bool otherConverted = other->converted;

        EXPECT_EQ(convertOnce(), 2) << "the player and the calm NPC";
        EXPECT_TRUE(calm->converted);
        EXPECT_FALSE(calm->angry);
        EXPECT_EQ(calm->age, 1100);
        EXPECT_EQ(other->age, otherAge);
        EXPECT_EQ(other->angry, otherAngry);
        EXPECT_EQ(other->converted, otherConverted);
        other->body->setSpace(nullptr);
        calm->body->setSpace(nullptr);
    }
}

// Reach is measured from the player's top-left corner (200, 200); the box around its centre of
// mass (203.5, 205.5) must be reached as well.
TEST_F(ConvertTest, ReachIsFiftyFromTheCorner) {
    struct Case {
        const char* name;
        double cx, cy;  // the NPC's centre of mass
        bool converted;
    };
    const Case cases[] = {
        {"left of the corner, 45 away", 155, 200, true},
        {"straight below, exactly 50", 200, 250, true},
        {"48 right of the centre but 51.8 from the corner", 251.5, 205.5, false},
        {"in the box's corner, 70 away", 253.5, 245.5, false},
        {"outside the box", 200, 270, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto npc = npcAt(c.cx, c.cy);
        EXPECT_EQ(convertOnce(), c.converted ? 2 : 1);
        EXPECT_EQ(npc->converted, c.converted);
        npc->body->setSpace(nullptr);
    }
}

// Whatever comes second of the sound's end and the key's release only redraws and stops.
TEST_F(ConvertTest, SoundEndResolvesAndTheReleaseOnlyRedraws) {
    auto npc = npcAt(215, 205);
    const auto id = startConverting();
    platform::Audio::playbackFinished(id);
    EXPECT_FALSE(player->converting);
    EXPECT_TRUE(npc->converted);
    EXPECT_EQ(successes(), 2);
    EXPECT_FALSE(hasCircle(player->graphics()));

    player->graphics().drawCircle(0, 0, 5);  // something the release's redraw must wipe
    const int ageAfter = npc->age;
    player->endConvert(nullptr);
    EXPECT_EQ(successes(), 2);
    EXPECT_EQ(npc->age, ageAfter);
    EXPECT_FALSE(hasCircle(player->graphics()));
    EXPECT_TRUE(player->convertSoundChannel->stopped());
}

TEST_F(ConvertTest, ReleaseFirstThenTheSoundEndDoesNothing) {
    auto npc = npcAt(215, 205);
    const auto id = startConverting();
    player->endConvert(nullptr);
    EXPECT_TRUE(npc->converted);
    EXPECT_TRUE(wasStopped(*audioScope.audio, id));
    platform::Audio::playbackFinished(id);  // a stopped channel reports no end
    EXPECT_EQ(successes(), 2);
}

TEST_F(ConvertTest, ReleaseWithoutConversionOnlyRedrawsAndStops) {
    auto npc = npcAt(215, 205);
    player->endConvert(nullptr);
    EXPECT_FALSE(npc->converted);
    EXPECT_EQ(successes(), 0);
    EXPECT_TRUE(audioScope.audio->stops.empty()) << "no channel yet";
}

TEST_F(ConvertTest, DeathDuringConversionLeavesItUnresolved) {
    auto npc = npcAt(215, 205);
    player->startConvert();
    player->alive = false;
    player->endConvert(nullptr);
    EXPECT_TRUE(player->converting);
    EXPECT_FALSE(npc->converted);
    EXPECT_EQ(successes(), 0);
    EXPECT_TRUE(player->convertSoundChannel->stopped());
}

TEST_F(ConvertTest, DetachedConversionNeverResolves) {
    auto npc = npcAt(215, 205);
    const auto id = startConverting();
    const auto channel = player->convertSoundChannel;
    player->detachConversion();
    EXPECT_FALSE(channel->hasEventListener(platform::EventType::SOUND_COMPLETE));
    EXPECT_TRUE(wasStopped(*audioScope.audio, id));
    platform::Audio::playbackFinished(id);
    EXPECT_FALSE(npc->converted);
    EXPECT_EQ(successes(), 0);
}

// The sound's listener holds the player weakly: a dropped player is freed, and its sound's end
// reaches nobody.
TEST_F(ConvertTest, ListenerDoesNotKeepThePlayerAlive) {
    player->startConvert();
    const std::weak_ptr<Player> weak = player;
    const auto channel = player->convertSoundChannel;
    root->removeChild(player.get());
    Main::players.clear();
    player.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(channel->stopped()) << "a dropped player's sound stops";
}

class SilentConvertTest : public testsupport::WorldFixture {
protected:
    SilentConvertTest() : WorldFixture(0.1) {}
};

// Without a playable conversion sound the conversion runs silently until the key's release.
TEST_F(SilentConvertTest, ResolvesAtTheRelease) {
    audioScope.audio->failPaths.insert(platform::AssetPath::resolve(convertSound));
    auto player = addPlayer({200, 200}, 0.1);
    auto npc = addNPC({211.5, 199.5});
    player->startConvert();
    EXPECT_TRUE(player->converting);
    EXPECT_EQ(player->convertSoundChannel, nullptr);
    EXPECT_TRUE(hasCircle(player->graphics()));
    player->endConvert(nullptr);
    EXPECT_FALSE(player->converting);
    EXPECT_TRUE(npc->converted);
}

// ---------------------------------------------------------------------------------------------
// Through the keyboard, in the real world.

class ConvertKeysTest : public testsupport::GameFixture {
protected:
    static constexpr int space = 32;
    static constexpr int control = 17;
    static constexpr int r = 82;

    int plays(const char* suffix) const { return audioScope.audio->countPlays(suffix); }
    int convertedNpcs() const {
        int n = 0;
        for (const auto& npc : *Main::npcs) n += npc->converted ? 1 : 0;
        return n;
    }
};

TEST_F(ConvertKeysTest, HeldKeyStartsOneConversion) {
    startProgram();
    for (const int key : {space, control}) {
        SCOPED_TRACE(key);
        const int started = plays(convertSound);
        const int succeeded = plays(successSound);
        for (int i = 0; i < 4; ++i) keyDown(key);  // the platform repeats a held key
        EXPECT_TRUE(player().converting);
        EXPECT_EQ(plays(convertSound) - started, 1);
        keyUp(key);
        EXPECT_FALSE(player().converting);
        EXPECT_GE(plays(successSound) - succeeded, 1);
    }
}

TEST_F(ConvertKeysTest, SoundEndResolvesWhileTheKeyIsHeld) {
    startProgram();
    click(400, 300);
    frames(5);
    keyDown(space);
    frames(3);
    const auto id = lastPlayOf(*audioScope.audio, convertSound);
    platform::Audio::playbackFinished(id);
    EXPECT_FALSE(player().converting);
    const int succeeded = plays(successSound);
    EXPECT_GE(succeeded, 1);
    const int converted = convertedNpcs();
    keyUp(space);
    EXPECT_EQ(plays(successSound), succeeded);
    EXPECT_EQ(convertedNpcs(), converted);
    EXPECT_FALSE(hasCircle(player().graphics()));
}

// A restart with a conversion under way: the old player's sound is stopped and its end, should it
// still come, touches nothing of the new world.
TEST_F(ConvertKeysTest, RestartDetachesTheOldConversion) {
    startProgram();
    click(400, 300);
    keyDown(space);
    const auto oldId = lastPlayOf(*audioScope.audio, convertSound);
    const std::weak_ptr<Player> oldPlayer = Main::players.at(0);
    keyDown(r);
    ASSERT_NE(Main::players.at(0), oldPlayer.lock());
    EXPECT_TRUE(wasStopped(*audioScope.audio, oldId));
    const int succeeded = plays(successSound);

    platform::Audio::playbackFinished(oldId);
    EXPECT_EQ(plays(successSound), succeeded);
    EXPECT_EQ(convertedNpcs(), 0);
    EXPECT_FALSE(player().converting);

    keyUp(space);  // the new player has no conversion: only a redraw
    EXPECT_EQ(plays(successSound), succeeded);
    EXPECT_EQ(convertedNpcs(), 0);
}
