// The game's behaviour, fingerprinted: seeded headless runs of the real game (the real start-up, the
// start screen, clicks, keys, sound ends, deaths and restarts, and one crowded world) whose world and
// drawing are digested every 250 frames and compared with digests recorded from an earlier build.
// Work on speed must leave every digest as it was: not one random draw, list order, position, state,
// path or drawing command may differ.
//
// What a digest covers: Main's statics (tick, started, list lengths), every person (body position,
// velocity and turn as exact bits, sprite placement, life, age, log, timers, anger, target, path and
// search lists), trees, buildings, the temple, projectiles, the sounds played, the number of random
// draws, and the whole display tree (placement, visibility, text and recorded drawing commands).
// Doubles are hashed by their bits; nothing depends on an address, so a digest is the same run to
// run. It is the same from build to build of the same compiler and machine (both the optimised and
// the sanitizer builds give the recorded figures).
//
// A deliberate change of behaviour (a mend of the physics or of a rule) re-records the digests in its
// own commit that says why:
//
//   TM_RECORD_DIGESTS=1 build/tests/tallowmarsh_tests --gtest_filter='*BehaviourDigest*'
//
// writes tests/data/behaviour_digests.txt in the source tree (the test then reports itself skipped);
// commit the file. Only this test reads the variable; the game reads none.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/Main.h"
#include "game/objects/Building.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "game/objects/Projectile.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/Random.h"
#include "platform/TextField.h"
#include "support/GameFixture.h"

using namespace tallowmarsh;

namespace {

constexpr int kDigestEvery = 250;
const char* const kDigestFile = TM_TEST_DATA_DIR "/behaviour_digests.txt";

// FNV-1a over the bytes given, in a fixed order.
class Hash {
public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            value_ ^= (v >> (8 * i)) & 0xFF;
            value_ *= 0x100000001B3ull;
        }
    }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v ? 1 : 0)); }
    void add(const std::string& s) {
        add(static_cast<std::uint64_t>(s.size()));
        for (const char c : s) {
            value_ ^= static_cast<unsigned char>(c);
            value_ *= 0x100000001B3ull;
        }
    }
    void add(const platform::physics::Vec2& v) {
        add(v.x);
        add(v.y);
    }
    template <class... T>
    void all(const T&... values) {
        (add(values), ...);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Names the world's objects by their place in the world's lists, so that a target is digested by
// what it is, not where it lies in memory.
class Names {
public:
    Names() {
        for (std::size_t i = 0; i < Main::players.size(); ++i) name(Main::players[i].get(), "P", static_cast<int>(i));
        index(*Main::npcs, "N");
        index(*Main::trees, "T");
        index(*Main::goodHouses, "H");
        index(*Main::projectiles, "A");
        if (Main::temple) name(Main::temple.get(), "X", 0);
    }
    std::string of(const Entity* entity) const {
        if (entity == nullptr) return "-";
        const auto found = names_.find(entity);
        if (found != names_.end()) return found->second;
        // Out of every list (a felled tree someone still aims for): known by its kind and place.
        std::ostringstream out;
        out << "?" << typeid(*entity).name() << ":" << std::bit_cast<std::uint64_t>(entity->x) << ","
            << std::bit_cast<std::uint64_t>(entity->y);
        return out.str();
    }

private:
    template <class T>
    void index(const platform::ObjectList<T>& list, const char* prefix) {
        int i = 0;
        for (const auto& item : list) name(item.get(), prefix, i++);
    }
    void name(const Entity* entity, const char* prefix, int i) { names_.emplace(entity, prefix + std::to_string(i)); }
    std::map<const Entity*, std::string> names_;
};

void addBody(Hash& h, const platform::physics::Body* body) {
    h.add(body != nullptr);
    if (body == nullptr) return;
    h.add(body->space() != nullptr);
    h.add(body->position());
    h.add(body->velocity());
    h.add(body->rotation());
}

void addSteps(Hash& h, const std::shared_ptr<PathList>& steps) {
    h.add(steps != nullptr);
    if (!steps) return;
    h.add(steps->length());
    for (const auto& step : *steps) {
        h.all(step->x, step->y, step->cost, step->parent != nullptr);
    }
}

void addPerson(Hash& h, const Person& p) {
    addBody(h, p.body.get());
    h.all(p.x, p.y, p.rotation, p.alive, p.age, p.hasLog, p.converted, p.shootTimer, p.speed);
    h.add(p.texture ? p.texture->sourcePath : std::string("-"));
    addSteps(h, p.path);
    addSteps(h, p.searched);
    addSteps(h, p.toSearch);
}

void addBuilding(Hash& h, const Building& b) {
    addBody(h, b.body.get());
    h.all(b.pos, b.complete, b.w, b.h);
}

std::uint64_t worldDigest(const platform::headless::RecordingAudio& audio) {
    Hash h;
    const Names names;
    h.add(Main::tick);
    h.add(Main::started);
    h.add(static_cast<int>(Main::players.size()));
    for (const auto& player : Main::players) {
        addPerson(h, *player);
        h.all(player->deathTick, player->converting, player->up, player->down, player->left, player->right,
              player->convertSoundChannel != nullptr);
    }
    h.add(Main::npcs->length());
    for (const auto& npc : *Main::npcs) {
        addPerson(h, *npc);
        h.all(npc->exclaimTimer, npc->angry, npc->pathTimer, names.of(npc->target.get()));
    }
    h.add(Main::trees->length());
    for (const auto& tree : *Main::trees) {
        addBody(h, tree->body.get());
        h.all(tree->pos, tree->destroyed, tree->remaining);
    }
    h.add(Main::goodHouses->length());
    for (const auto& house : *Main::goodHouses) addBuilding(h, *house);
    h.add(Main::temple != nullptr);
    if (Main::temple) addBuilding(h, *Main::temple);
    h.add(Main::projectiles->length());
    for (const auto& projectile : *Main::projectiles) {
        addBody(h, projectile->body.get());
        h.add(projectile->destroyed);
        h.add(names.of(projectile->owner.get()));
    }
    h.add(static_cast<int>(audio.plays.size()));
    for (const auto& play : audio.plays) {
        h.add(play.path);
        h.add(play.stopped);
    }
    return h.value();
}

void addGraphics(Hash& h, const platform::Graphics& g) {
    h.add(static_cast<int>(g.commands().size()));
    for (const auto& c : g.commands()) {
        h.add(static_cast<int>(c.type));
        h.add(static_cast<std::uint64_t>(c.color));
        h.add(c.alpha);
        h.add(c.bitmap ? c.bitmap->sourcePath : std::string("-"));
        h.add(c.matrix.has_value());
        if (c.matrix) {
            for (const double v : {c.matrix->a, c.matrix->b, c.matrix->c, c.matrix->d, c.matrix->tx, c.matrix->ty})
                h.add(v);
        }
        h.add(c.repeat);
        h.add(c.smooth);
        h.add(c.line.has_value());
        if (c.line) {
            h.add(c.line->thickness);
            h.add(static_cast<std::uint64_t>(c.line->color));
            h.add(c.line->alpha);
        }
        h.add(c.x);
        h.add(c.y);
        h.add(c.w);
        h.add(c.h);
    }
}

void addDisplayObject(Hash& h, const platform::DisplayObject& object) {
    h.add(std::string(typeid(object).name()));
    for (const double v : {object.x, object.y, object.rotation, object.scaleX, object.scaleY, object.alpha}) h.add(v);
    h.add(object.visible);
    addGraphics(h, object.graphics());
    if (const auto* label = dynamic_cast<const platform::TextField*>(&object)) {
        h.add(label->text());
        h.add(label->width());
        h.add(label->height());
    }
    if (const auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(&object)) {
        h.add(container->numChildren());
        for (const auto& child : container->children()) addDisplayObject(h, *child);
    }
}

struct Scenario {
    std::string name;
    std::uint64_t seed;
    int frames;
    int crowd;  // NPCs added on free spots after the start click
};

const Scenario kScenarios[] = {
    {"calm-1", 1, 3000, 0},     {"calm-2", 20240601, 3000, 0}, {"calm-3", 977, 3000, 0},
    {"calm-4", 31337, 3000, 0}, {"crowd-100", 11, 2000, 100},  {"crowd-300", 5, 1500, 300},
};

// Input draws come from their own generator, so the game's draws are its own seeded sequence alone.
struct Input {
    platform::SplitMix64 source;
    bool chance(double p) { return source.nextUnit() < p; }
    double unit() { return source.nextUnit(); }
    std::uint64_t pick(std::uint64_t n) { return source.nextWord() % n; }
};

class BehaviourDigest : public testsupport::GameFixture {
protected:
    // The lines of one scenario: "<name> <frame> <world> <display> <draws>".
    std::vector<std::string> run(const Scenario& scenario) {
        random.state = scenario.seed;
        random.draws = 0;
        audioScope.audio->plays.clear();
        finished_.clear();
        startProgram();
        Input input{{scenario.seed * 7919 + 17}};
        std::vector<std::string> lines;
        if (scenario.crowd > 0) {
            click(400, 300);
            crowd(scenario.crowd, input);
        }
        static const int keys[] = {87, 65, 83, 68, 38, 40, 37, 39, 32, 17, 119, 97, 115, 100};
        std::vector<std::uint64_t> seenPlays;
        for (int f = 0; f <= scenario.frames; ++f) {
            if (f % kDigestEvery == 0) lines.push_back(line(scenario.name, f));
            if (f == scenario.frames) break;
            if (input.chance(0.04)) {
                const int key = keys[input.pick(std::size(keys))];
                input.chance(0.5) ? keyDown(key) : keyUp(key);
            }
            if (input.chance(0.02)) click(input.unit() * 1000 - 100, input.unit() * 800 - 100);
            if (scenario.crowd == 0 && input.chance(0.0005)) keyDown(75);  // K
            // R now and then, and soon after a death: most frames run a living world. A crowded
            // world is crowded again.
            if (input.chance(Main::players.front()->alive ? 0.0005 : 0.03)) {
                keyDown(82);
                if (scenario.crowd > 0) crowd(scenario.crowd, input);
            }
            finishSomeSound(input);
            frames();
        }
        return lines;
    }

private:
    void crowd(int npcs, Input& input) {
        while (Main::npcs->length() < npcs) {
            const platform::physics::Vec2 spot(20 + input.unit() * 760, 20 + input.unit() * 560);
            if (Main::space->bodiesInAABB(platform::physics::AABB{spot.x, spot.y, Person::w, Person::h}).empty())
                Main::m->addNPC(spot);
        }
    }

    // A sound still playing ends now and then, as the mixer reports it between frames.
    void finishSomeSound(Input& input) {
        if (!input.chance(0.05)) return;
        for (const auto& play : audioScope.audio->plays) {
            if (play.stopped || finished_.count(play.id)) continue;
            finished_.insert(play.id);
            audioScope.audio->finish(play.id);
            return;
        }
    }

    std::string line(const std::string& name, int frame) {
        Hash display;
        addDisplayObject(display, stage());
        char text[160];
        std::snprintf(text, sizeof text, "%s %d %016llx %016llx %d", name.c_str(), frame,
                      static_cast<unsigned long long>(worldDigest(*audioScope.audio)),
                      static_cast<unsigned long long>(display.value()), random.draws);
        return text;
    }

    std::set<std::uint64_t> finished_;
};

std::vector<std::string> recorded(const std::string& name) {
    std::ifstream in(kDigestFile);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (l.rfind(name + " ", 0) == 0) lines.push_back(l);
    return lines;
}

class BehaviourDigestScenario : public BehaviourDigest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(BehaviourDigestScenario, MatchesTheRecordedRun) {
    const Scenario& scenario = GetParam();
    const std::vector<std::string> lines = run(scenario);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(scenario.frames / kDigestEvery + 1));

    if (std::getenv("TM_RECORD_DIGESTS") != nullptr) {
        // Keep the other scenarios' lines, replace this one's.
        std::vector<std::string> kept;
        {
            std::ifstream in(kDigestFile);
            for (std::string l; std::getline(in, l);)
                if (l.rfind(scenario.name + " ", 0) != 0) kept.push_back(l);
        }
        std::ofstream out(kDigestFile, std::ios::trunc);
        for (const auto& l : kept) out << l << "\n";
        for (const auto& l : lines) out << l << "\n";
        ASSERT_TRUE(out.good()) << "could not write " << kDigestFile;
        GTEST_SKIP() << "recorded " << lines.size() << " digests of " << scenario.name << " in " << kDigestFile;
    }

    const std::vector<std::string> expected = recorded(scenario.name);
    ASSERT_EQ(expected.size(), lines.size()) << "no digests recorded for " << scenario.name << " in " << kDigestFile;
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expected[i]) << "the run left the recorded behaviour at this checkpoint "
                                            "(fields: scenario, frame, world, display, random draws)";
}

INSTANTIATE_TEST_SUITE_P(Runs, BehaviourDigestScenario, ::testing::ValuesIn(kScenarios), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

// The same run twice gives the same digests; a single changed draw changes them.
TEST_F(BehaviourDigest, SameRunSameDigestsOneDifferentDrawChangesThem) {
    const Scenario scenario{"probe", 1, 500, 0};
    const auto first = run(scenario);
    TearDown();
    SetUp();
    const auto again = run(scenario);
    EXPECT_EQ(first, again);

    TearDown();
    SetUp();
    random.push({0.999});  // the first tree's site
    const auto changed = run(scenario);
    ASSERT_EQ(first.size(), changed.size());
    EXPECT_NE(first.front(), changed.front());
    EXPECT_NE(first.back(), changed.back());
}

}  // namespace
