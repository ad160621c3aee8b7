// What an NPC does in one frame: timers, shooting, retargeting, walking its path, contacts, speed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "support/WorldFixture.h"

using namespace tallowmarsh;
using testsupport::toVector;

namespace {

// The states a case can start an NPC in. makeKind reaches each one through the game's own calls,
// except ConvertedLog.
enum class Kind { Calm, CalmLog, Angry, Converted, ConvertedLog, DeadAngry, DeadConverted };

// Puts an NPC into a state the way the game does (rage, convert, kill), or sets the log directly.
void makeKind(NPC& npc, Kind kind) {
    switch (kind) {
        case Kind::Calm:
            break;
        case Kind::CalmLog:
            // A calm NPC is given its log through the game's own getLog.
            npc.getLog();
            break;
        case Kind::Angry:
            npc.rage();
            break;
        case Kind::Converted:
            npc.convert();
            break;
        case Kind::ConvertedLog:
            npc.convert();
            npc.hasLog = true;  // getLog of a converted NPC may shoot; the log alone matters here
            break;
        case Kind::DeadAngry:
            npc.rage();
            // Rage or conversion comes before the kill, so the dead NPC is still of that kind when
            // others judge it; no killer is passed.
            npc.kill(nullptr);
            break;
        case Kind::DeadConverted:
            npc.convert();
            npc.kill(nullptr);
            break;
    }
}

// Pushes the points from last to first, so the first pair given becomes path->first(), the step
// walked first, as FollowingTakesOneStepPerFrameTowardTheFront checks. Each step's third argument
// is null.
std::shared_ptr<PathList> pathOf(std::initializer_list<std::pair<int, int>> pts) {
    auto list = std::make_shared<PathList>();
    std::vector<std::pair<int, int>> v(pts);
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        list->push(std::make_shared<PathStep>(it->first, it->second, nullptr));
    return list;
}

}  // namespace

class NpcBehaviourTest : public testsupport::WorldFixture {
protected:
    NpcBehaviourTest() : WorldFixture(0.1) {}

    void SetUp() override {
        WorldFixture::SetUp();
        // The player starts at (700, 500), away from the NPCs the tests place near (300, 300) and
        // (100, 100); tests that need it elsewhere call movePlayer.
        player = addPlayer({700, 500}, 0.1);
    }

    // An NPC that retargets in its next update and will not shoot in it.
    std::shared_ptr<NPC> addReadyNPC(double x, double y, Kind kind = Kind::Calm) {
        // A pathTimer of 1 lets this update's count reach the retarget, as 0 would and 2 would
        // not. A shootTimer of 1000 keeps any shot out of the update.
        auto npc = addNPC({x, y});
        makeKind(*npc, kind);
        npc->pathTimer = 1;
        npc->shootTimer = 1000;
        return npc;
    }

    void movePlayer(double x, double y) {
        // Moves the physics body and the entity's own x and y together, so the two agree during
        // the update.
        player->body->setPosition({x, y});
        player->x = x;
        player->y = y;
    }

    std::shared_ptr<Player> player;
};

// ---------------------------------------------------------------------------------------------
// Retargeting: what each kind of NPC walks to.

enum class TempleState { None, Unfinished, Finished };

struct OtherSpec {
    Kind kind;
    double dx;  // along the row of the NPC: centre distance |dx|
};

struct TreeSpec {
    double dx, dy;  // the tree's centre of mass, from the NPC's top-left corner
};

// One retarget scene: the NPC's kind, where the player stands and whether it lives, the other NPCs
// and trees around the NPC, the temple's state, and the expected target and anger.
struct RetargetCase {
    std::string name;
    Kind self;
    bool playerAlive;
    double playerDx;
    std::vector<OtherSpec> others;
    std::vector<TreeSpec> trees;
    TempleState temple;
    std::string expect;  // "player", "other0".., "tree0".., "temple", "none"
    bool angryAfter;
};

class RetargetTest : public NpcBehaviourTest, public ::testing::WithParamInterface<RetargetCase> {};

TEST_P(RetargetTest, ChoosesTheTarget) {
    const auto& c = GetParam();
    // Every scene is laid out from the NPC's top-left corner at (300, 300): the player and the
    // other NPCs on its row, the trees offset from it.
    const double sx = 300, sy = 300;
    movePlayer(sx + c.playerDx, sy);
    if (!c.playerAlive) player->alive = false;
    std::vector<std::shared_ptr<NPC>> others;
    for (const auto& o : c.others) {
        others.push_back(addNPC({sx + o.dx, sy}));
        makeKind(*others.back(), o.kind);
    }
    std::vector<std::shared_ptr<Tree>> trees;
    for (const auto& t : c.trees) trees.push_back(addTreeAt(sx + t.dx, sy + t.dy));
    if (c.temple != TempleState::None) {
        // The temple sits at (600, 100) in every scene; complete = 1.0 marks it finished.
        addTemple({600, 100});
        if (c.temple == TempleState::Finished) Main::temple->complete = 1.0;
    }
    // Trees and other NPCs are added in listed order and before the NPC, so in
    // CalmEqualTreesNewestWins tree1, at the same distance, is the later one and is expected.
    auto npc = addReadyNPC(sx, sy, c.self);

    npc->update();

    std::shared_ptr<Entity> expected;
    if (c.expect == "player") expected = player;
    if (c.expect == "temple") expected = Main::temple;
    // "other1" names others[1]: the index is whatever follows the prefix.
    if (c.expect.rfind("other", 0) == 0) expected = others.at(std::stoul(c.expect.substr(5)));
    if (c.expect.rfind("tree", 0) == 0) expected = trees.at(std::stoul(c.expect.substr(4)));
    EXPECT_EQ(npc->target, expected);
    EXPECT_EQ(npc->angry, c.angryAfter);
    EXPECT_EQ(npc->searched != nullptr, expected != nullptr) << "a search runs exactly when there is a target";
}

// Distances run from the NPC's corner, not from its centre of mass at corner + (3.5, 5.5). In
// CalmNearestTreeByCorner tree0 is 20 from the corner and about 24.1 from the centre, tree1 about
// 25.1 from the corner and 21 from the centre, and tree0 is expected. Equal distances go to the
// newest tree, but to the player over a converted NPC.
const RetargetCase retargetCases[] = {
    {"CalmNearestTreeByCorner", Kind::Calm, true, 400, {}, {{-20, 0}, {24.5, 5.5}}, TempleState::None, "tree0", false},
    {"CalmEqualTreesNewestWins", Kind::Calm, true, 400, {}, {{40, 0}, {-40, 0}}, TempleState::None, "tree1", false},
    {"CalmNoTrees", Kind::Calm, true, 400, {}, {}, TempleState::Unfinished, "none", false},
    {"CalmIgnoresPersons", Kind::Calm, true, 30, {{Kind::Angry, 20}}, {{200, 0}}, TempleState::None, "tree0", false},
    {"AngryHuntsLivingPlayer",
     Kind::Angry,
     true,
     100,
     {{Kind::Calm, 20}},
     {{10, 0}},
     TempleState::None,
     "player",
     true},
    {"AngryPrefersNearerConverted",
     Kind::Angry,
     true,
     100,
     {{Kind::Converted, 50}},
     {},
     TempleState::None,
     "other0",
     true},
    {"AngryKeepsNearerPlayer", Kind::Angry, true, 50, {{Kind::Converted, 100}}, {}, TempleState::None, "player", true},
    {"AngryEqualDistancePlayerFirst",
     Kind::Angry,
     true,
     50,
     {{Kind::Converted, -50}},
     {},
     TempleState::None,
     "player",
     true},
    {"AngryIgnoresDeadConverted",
     Kind::Angry,
     true,
     100,
     {{Kind::DeadConverted, 20}},
     {},
     TempleState::None,
     "player",
     true},
    {"AngryWithDeadPlayerHuntsConverted",
     Kind::Angry,
     false,
     10,
     {{Kind::Converted, 200}},
     {},
     TempleState::None,
     "other0",
     true},
    {"AngryWithNobodyCalmsDown",
     Kind::Angry,
     false,
     10,
     {{Kind::DeadConverted, 20}, {Kind::Calm, 30}},
     {{50, 0}},
     TempleState::Unfinished,
     "none",
     false},
    {"ConvertedNearestTree",
     Kind::Converted,
     true,
     20,
     {{Kind::Angry, 30}},
     {{80, 0}, {-90, 0}},
     TempleState::None,
     "tree0",
     false},
    {"ConvertedNoTreesWalksToDeadPlayer",
     Kind::Converted,
     false,
     100,
     {},
     {},
     TempleState::Unfinished,
     "player",
     false},
    {"ConvertedLogHuntsAngryBeforeTemple",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Angry, 100}},
     {},
     TempleState::Unfinished,
     "other0",
     false},
    {"ConvertedLogNearestAngry",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Angry, 100}, {Kind::Angry, -60}},
     {},
     TempleState::Unfinished,
     "other1",
     false},
    {"ConvertedLogIgnoresDeadAngry",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::DeadAngry, 30}},
     {{10, 0}},
     TempleState::Unfinished,
     "temple",
     false},
    {"ConvertedLogUnfinishedTempleOverCalm",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Calm, 50}},
     {},
     TempleState::Unfinished,
     "temple",
     false},
    {"ConvertedLogFinishedTempleHuntsUnconverted",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Calm, 80}, {Kind::Converted, 20}},
     {},
     TempleState::Finished,
     "other0",
     false},
    {"ConvertedLogFinishedTempleNearerCalmOverAngry",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Angry, 100}, {Kind::Calm, 50}},
     {},
     TempleState::Finished,
     "other1",
     false},
    {"ConvertedLogFinishedTempleNearerAngryStays",
     Kind::ConvertedLog,
     true,
     20,
     {{Kind::Angry, 50}, {Kind::Calm, 100}},
     {},
     TempleState::Finished,
     "other0",
     false},
    {"ConvertedLogFinishedTempleNobodyLeft",
     Kind::ConvertedLog,
     true,
     200,
     {{Kind::Converted, 20}, {Kind::DeadAngry, 30}},
     {},
     TempleState::Finished,
     "player",
     false},
    {"ConvertedLogNoTempleWalksToPlayer",
     Kind::ConvertedLog,
     true,
     200,
     {{Kind::Calm, 50}},
     {{10, 0}},
     TempleState::None,
     "player",
     false},
};

// Each case's name becomes the test's name, so names must stay unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(EachKind, RetargetTest, ::testing::ValuesIn(retargetCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(NpcBehaviourTest, CalmNpcWithLogSeeksNearestUnfinishedHouse) {
    // The finished house at 320 is the closest one but is passed over; of the two unfinished
    // houses, the one at 200 is expected.
    auto nearFinished = addGoodHouse({320, 300});
    nearFinished->complete = 1.0;
    auto far = addGoodHouse({400, 300});
    auto nearer = addGoodHouse({200, 300});
    auto npc = addReadyNPC(300, 300, Kind::CalmLog);
    npc->update();
    EXPECT_EQ(npc->target, nearer);

    // Without an unfinished house a calm NPC has nowhere to go.
    far->complete = nearer->complete = 1.0;
    // Rearms both conditions a retarget waits for, a timer of 1 and no path, which the first
    // update's retarget replaced.
    npc->pathTimer = 1;
    npc->path = nullptr;
    npc->update();
    EXPECT_EQ(npc->target, nullptr);
}

// With no tree, a calm NPC without a log finds nothing: no search, no nudge, a new wait of 25..74.
TEST_F(NpcBehaviourTest, NoTreesMeansNoTargetAndANewWait) {
    struct Case {
        double draw;
        int pathTimer;
    };
    // The wait is 25 + int(draw * 50): 0 gives 25, 0.5 gives 50, and 0.9999 gives 25 + 49 = 74.
    // Only the one draw is used.
    for (const Case c : {Case{0.0, 25}, Case{0.5, 50}, Case{0.9999, 74}}) {
        SCOPED_TRACE(c.draw);
        auto npc = addReadyNPC(300, 300);
        random.push({c.draw});
        const int before = random.draws;
        npc->update();
        EXPECT_EQ(random.draws - before, 1);
        EXPECT_EQ(npc->pathTimer, c.pathTimer);
        EXPECT_EQ(npc->target, nullptr);
        EXPECT_EQ(npc->searched, nullptr);
        EXPECT_EQ(npc->path, nullptr);
        // Zero velocity shows that no nudge was given.
        EXPECT_EQ(npc->body->velocity(), platform::physics::Vec2(0, 0));
    }
}

TEST_F(NpcBehaviourTest, RetargetWaitsForTheTimerAndAnEmptyPath) {
    addTreeAt(400, 300);
    struct Case {
        int pathTimer;
        bool withPath;
        bool retargets;
    };
    // Timers of 1 and 0 with no path retarget, find the tree and set the timer to 30. A timer of 2
    // only counts down to 1. A timer of 1 with a path still left counts down to 0 and leaves the
    // target empty.
    for (const Case c : {Case{1, false, true}, Case{0, false, true}, Case{2, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.pathTimer << " " << c.withPath);
        auto npc = addReadyNPC(300, 300);
        npc->pathTimer = c.pathTimer;
        if (c.withPath) npc->path = pathOf({{600, 600}});
        npc->update();
        EXPECT_EQ(npc->target != nullptr, c.retargets);
        EXPECT_EQ(npc->pathTimer, c.retargets ? 30 : c.pathTimer - 1);
    }
}

// An angry NPC that finds nobody to hunt stops being angry, and only that.
TEST_F(NpcBehaviourTest, AngryWithNobodyKeepsLookAndSpeed) {
    // With the player dead, the angry NPC has nobody to hunt.
    player->alive = false;
    auto npc = addReadyNPC(300, 300, Kind::Angry);
    const auto angryLook = npc->texture;
    npc->update();
    EXPECT_FALSE(npc->angry);
    EXPECT_EQ(npc->speed, NPC::angrySpeed);
    EXPECT_EQ(npc->texture, angryLook);
    EXPECT_EQ(npc->exclaimTimer, 119) << "counted once while still angry";
    npc->update();
    EXPECT_EQ(npc->exclaimTimer, 119) << "no longer angry: the timer stands";
}

// A search that comes back empty earns a random nudge: two draws before the path timer's.
TEST_F(NpcBehaviourTest, EmptyPathGetsARandomNudge) {
    // Four trees at x 93 and 113 and y 95 and 115 ring the NPC's centre of mass near (103.5,
    // 105.5); with this ring, the search for the player comes back with an empty path.
    auto npc = addReadyNPC(100, 100, Kind::Angry);
    for (int dx : {-10, 10})
        for (int dy : {-10, 10}) addTreeAt(103 + dx, 105 + dy);
    // Draws 0.9 and 0.2 are the nudge and 0.0 is the wait: 25 + int(0.0 * 50) = 25.
    random.push({0.9, 0.2, 0.0});
    const int before = random.draws;
    npc->update();
    EXPECT_EQ(npc->target, player);
    EXPECT_TRUE(npc->path->isEmpty());
    EXPECT_EQ(random.draws - before, 3);
    EXPECT_EQ(npc->pathTimer, 25);
    const double m = npc->body->mass();
    // Each nudge component is (draw - 0.5) * 10 divided by the mass, then damped by 0.7: x is 0.4
    // * 10 / m * 0.7, y is -0.3 * 10 / m * 0.7.
    EXPECT_NEAR(npc->body->velocity().x, (0.9 - 0.5) * 10 / m * 0.7, 1e-9);
    EXPECT_NEAR(npc->body->velocity().y, (0.2 - 0.5) * 10 / m * 0.7, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Shooting.

struct ShotCase {
    std::string name;
    Kind self;
    std::string target;  // "none", "tree", "player", "living", "dead"
    int shootTimer;
    bool fires;
    std::string targetAfter;  // same vocabulary
    bool pathCleared;
    int timerAfter;
};

class ShootingTest : public NpcBehaviourTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShootingTest, ShootsOnlyAtItsQuarry) {
    const auto& c = GetParam();
    // The quarries are fixed: a tree at (100, 100), a living converted NPC at (500, 300), a dead
    // converted one at (300, 500), and the player at (700, 500).
    auto tree = addTreeAt(100, 100);
    auto living = addNPC({500, 300});
    auto dead = addNPC({300, 500});
    living->convert();
    dead->convert();
    dead->kill(nullptr);
    const auto pick = [&](const std::string& name) -> std::shared_ptr<Entity> {
        if (name == "tree") return tree;
        if (name == "player") return player;
        if (name == "living") return living;
        if (name == "dead") return dead;
        return nullptr;
    };
    auto npc = addReadyNPC(300, 300, c.self);
    // A path timer of 1000 keeps retargeting out of the update, so any change of target comes from
    // the shot alone. The far path step shows when the shot clears the path.
    npc->pathTimer = 1000;
    npc->shootTimer = c.shootTimer;
    npc->target = pick(c.target);
    npc->path = pathOf({{600, 100}});
    // The draw that sets the next shoot timer.
    random.push({0.5});

    npc->update();

    EXPECT_EQ(Main::projectiles->length(), c.fires ? 1 : 0);
    EXPECT_EQ(npc->target, pick(c.targetAfter));
    EXPECT_EQ(npc->path->isEmpty(), c.pathCleared);
    EXPECT_EQ(npc->shootTimer, c.timerAfter);
    if (c.fires) {
        // The aim runs from the NPC's position to the quarry's world centre of mass; a positive
        // dot product with the arrow's velocity puts the flight within 90 degrees of it.
        const auto aim = pick(c.targetAfter)->body->worldCOM().sub(npc->body->position());
        const auto flight = Main::projectiles->first()->body->velocity();
        EXPECT_GT(aim.x * flight.x + aim.y * flight.y, 0) << "the arrow flies toward the quarry";
    }
}

// An angry NPC shoots the player when it has no target or only a tree, and drops a dead quarry
// without firing. A converted NPC fires only at a living NPC and keeps even a dead one as its
// target. Timers of 1 and 0 both fire, 2 counts down to 1, and a calm NPC never counts.
const ShotCase shotCases[] = {
    // int(0.5 * 50) + 30 = 55
    {"AngryWithoutTargetShootsPlayer", Kind::Angry, "none", 1, true, "player", false, 55},
    {"AngryAtTreeTurnsOnPlayer", Kind::Angry, "tree", 1, true, "player", false, 55},
    {"AngryAtConvertedNpc", Kind::Angry, "living", 0, true, "living", false, 55},
    {"AngryAtDeadDropsTarget", Kind::Angry, "dead", 1, false, "none", true, 55},
    {"AngryNotYetDue", Kind::Angry, "player", 2, false, "player", false, 1},
    {"ConvertedAtNpc", Kind::Converted, "living", 1, true, "living", false, 55},
    {"ConvertedAtDeadNpcKeepsTarget", Kind::Converted, "dead", 1, false, "dead", true, 55},
    {"ConvertedAtTreeHoldsFire", Kind::Converted, "tree", 1, false, "tree", false, 55},
    {"ConvertedAtPlayerHoldsFire", Kind::Converted, "player", 1, false, "player", false, 55},
    {"CalmNeverCounts", Kind::Calm, "living", 1, false, "living", false, 1},
};

INSTANTIATE_TEST_SUITE_P(EachQuarry, ShootingTest, ::testing::ValuesIn(shotCases),
                         [](const auto& info) { return info.param.name; });

// The dead player is dropped just as a dead NPC is: no arrow and no target.
TEST_F(NpcBehaviourTest, AngryShotAtDeadPlayerDropsTarget) {
    player->alive = false;
    auto npc = addReadyNPC(300, 300, Kind::Angry);
    npc->pathTimer = 1000;
    npc->shootTimer = 1;
    npc->target = player;
    npc->update();
    EXPECT_EQ(npc->target, nullptr);
    EXPECT_TRUE(Main::projectiles->isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Walking the path and arriving.

struct ArrivalCase {
    std::string name;
    int stepDx;               // the path's last step, from the NPC's centre of mass
    platform::physics::Vec2 targetCom;  // from the NPC's top-left corner
    bool popped;
    bool acts;
};

class ArrivalTest : public NpcBehaviourTest, public ::testing::WithParamInterface<ArrivalCase> {};

// Arriving needs both: the last step within 5 of the centre, the target within 30 of the corner.
TEST_P(ArrivalTest, HarvestsOnlyOnArrival) {
    const auto& c = GetParam();
    const platform::physics::Vec2 corner(100.5, 99.5);  // centre of mass (104, 105)
    auto tree = addTreeAt(corner.x + c.targetCom.x, corner.y + c.targetCom.y);
    // The NPC is placed last, then its target and one-step path are set by hand with a timer of
    // 1000, so only walking and arrival run.
    auto npc = addReadyNPC(corner.x, corner.y);
    npc->pathTimer = 1000;
    npc->target = tree;
    npc->path = pathOf({{104 + c.stepDx, 105}});

    npc->update();

    EXPECT_EQ(npc->path->isEmpty(), c.popped);
    EXPECT_EQ(npc->hasLog, c.acts);
    // A harvest takes 0.2 of the tree: 1.0 becomes 0.8.
    EXPECT_DOUBLE_EQ(tree->remaining, c.acts ? 0.8 : 1.0);
}

// Both limits are strict. A step 5 from the centre is not reached and stays on the path, and a
// tree exactly 30 from the corner is out of reach even though its step is popped.
const ArrivalCase arrivalCases[] = {
    {"OnTheStepNextToTheTree", 0, {29.9, 0}, true, true},
    {"StepFourAway", 4, {0, 29.9}, true, true},
    {"StepFiveAwayIsNotReached", 5, {29.9, 0}, false, false},
    {"TargetThirtyFromCorner", 0, {30, 0}, true, false},
    // 29 from the centre of mass but about 33 from the corner
    {"NearTheCentreButNotTheCorner", 0, {3.5 + 29, 5.5}, true, false},
    // about 26 from the corner, 29 from the centre
    {"NearTheCornerButNotTheCentre", 0, {3.5 - 29, 5.5}, true, true},
};

INSTANTIATE_TEST_SUITE_P(TwoDistances, ArrivalTest, ::testing::ValuesIn(arrivalCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(NpcBehaviourTest, ArrivalAtAHouseDeliversTheLog) {
    struct Case {
        double complete;
        double completeAfter;
    };
    // A log adds 0.1 to an unfinished house, taking it from 0.1 to 0.2; a finished house stays at
    // 1.0.
    for (const Case c : {Case{0.1, 0.2}, Case{1.0, 1.0}}) {
        SCOPED_TRACE(c.complete);
        auto house = addGoodHouse({110, 100});
        house->complete = c.complete;
        auto npc = addReadyNPC(100.5, 99.5, Kind::CalmLog);
        npc->pathTimer = 1000;
        npc->target = house;
        npc->path = pathOf({{104, 105}});
        npc->update();
        EXPECT_FALSE(npc->hasLog) << "a finished house takes the log too";
        EXPECT_DOUBLE_EQ(house->complete, c.completeAfter);
    }
}

TEST_F(NpcBehaviourTest, ArrivalAtAPersonDoesNothing) {
    // The player stands about 9.5 from the NPC's corner: the step is popped, but a person target
    // takes nothing.
    movePlayer(110, 100);
    auto npc = addReadyNPC(100.5, 99.5, Kind::ConvertedLog);
    npc->pathTimer = 1000;
    npc->target = player;
    npc->path = pathOf({{104, 105}});
    npc->update();
    EXPECT_TRUE(npc->hasLog);
    EXPECT_TRUE(npc->path->isEmpty());
}

TEST_F(NpcBehaviourTest, FollowingTakesOneStepPerFrameTowardTheFront) {
    auto npc = addReadyNPC(100.5, 99.5);
    npc->pathTimer = 1000;
    // The first step sits on the centre of mass (104, 105) and is popped at once; the second is 1
    // pixel to the right, the third 100.
    npc->path = pathOf({{104, 105}, {105, 105}, {204, 105}});
    npc->update();
    EXPECT_EQ(npc->path->length(), 2) << "at most one step per frame";
    EXPECT_EQ(npc->path->first()->x, 105);
    // The next step lies 1 pixel to the right: a push of 10 per pixel, then the damping.
    npc->body->setVelocity({0, 0});
    npc->update();
    EXPECT_EQ(npc->path->length(), 1);
    EXPECT_NEAR(npc->body->velocity().x, 10 / npc->body->mass() * 0.7, 1e-9);
    // The last step is far: the push is capped at the speed limit before the damping.
    npc->body->setVelocity({0, 0});
    npc->update();
    EXPECT_NEAR(npc->body->velocity().x, NPC::calmSpeed * 0.7, 1e-9);
    EXPECT_NEAR(npc->body->velocity().y, 0, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Speed limit and damping.

TEST_F(NpcBehaviourTest, SpeedLimitThenDamping) {
    struct Case {
        const char* name;
        Kind kind;
        bool dead;
        double vx;
        double after;
    };
    // The limits read from the cases are 130 for a calm NPC and 250 for angry and converted ones,
    // applied before the 0.7 damping. A speed of 100 is under the limit and becomes 70, and a dead
    // NPC is only damped, from 1000 to 700.
    const Case cases[] = {
        {"calm over the limit", Kind::Calm, false, 1000, 130 * 0.7},
        {"calm under the limit", Kind::Calm, false, 100, 70},
        {"angry over the limit", Kind::Angry, false, 1000, 250 * 0.7},
        {"converted over the limit", Kind::Converted, false, -300, -250 * 0.7},
        {"dead: damping only", Kind::Calm, true, 1000, 700},
    };
    double y = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // y += 50 runs before each NPC is placed, so the rows start at 100 and each NPC stands 50
        // below the one before.
        auto npc = addReadyNPC(300, y += 50, c.kind);
        npc->pathTimer = 1000;
        if (c.dead) npc->kill(nullptr);
        npc->body->setVelocity({c.vx, 0});
        const int timer = npc->pathTimer;
        const int before = random.draws;
        npc->update();
        EXPECT_NEAR(npc->body->velocity().x, c.after, 1e-9);
        if (c.dead) {
            EXPECT_EQ(npc->pathTimer, timer) << "a dead NPC counts nothing";
            EXPECT_EQ(random.draws, before);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Exclamation mark.

TEST_F(NpcBehaviourTest, ExclamationMarkGoesInTheHundredTwentiethUpdate) {
    // The huge shoot timer keeps arrows out of all 130 updates.
    auto npc = addReadyNPC(300, 300, Kind::Angry);
    npc->shootTimer = 1000000;
    const auto hasMark = [&] {
        for (const auto& cmd : npc->graphics().commands())
            if (cmd.type == platform::GraphicsCommand::Type::LineTo) return true;
        return false;
    };
    // The mark, drawn with LineTo, is already there before the first update.
    ASSERT_TRUE(hasMark());
    for (int update = 1; update <= 130; ++update) {
        const auto revision = npc->graphics().revision();
        npc->update();
        const bool redrawn = npc->graphics().revision() != revision;
        // Graphics are redrawn only at updates 120 and 121, and the mark is gone from 120 on; the
        // timer then rests at -1.
        EXPECT_EQ(redrawn, update == 120 || update == 121) << "update " << update;
        EXPECT_EQ(hasMark(), update < 120) << "update " << update;
    }
    EXPECT_EQ(npc->exclaimTimer, -1);
}

TEST_F(NpcBehaviourTest, CalmNpcExclaimTimerStands) {
    auto npc = addReadyNPC(300, 300);
    for (int i = 0; i < 70; ++i) npc->update();
    // After seventy updates of a calm NPC the timer still reads 60.
    EXPECT_EQ(npc->exclaimTimer, 60);
}

// ---------------------------------------------------------------------------------------------
// Contacts: two draws and a cleared path per body touched.

class ContactTest : public NpcBehaviourTest {
protected:
    // An NPC overlapping the bodies around it by a pixel; one physics step makes the contacts.
    std::shared_ptr<NPC> npcAmong(Kind kind) {
        // The NPC's corner is at (200, 200), and each test places its neighbours from that corner.
        auto npc = addReadyNPC(200, 200, kind);
        npc->pathTimer = 1000;
        return npc;
    }
    void touch(const std::shared_ptr<NPC>& npc) {
        // One physics step makes the contacts. The path is set after it, so each test can see a
        // contact clear it.
        step();
        npc->path = pathOf({{600, 600}});
    }
};

TEST_F(ContactTest, TouchingATreeTakesALog) {
    auto tree = addTreeAt(200 + 7 + 6 - 1, 205);  // overlaps the NPC's right edge by a pixel
    auto npc = npcAmong(Kind::Calm);
    touch(npc);
    // Exactly one body is touched, so the two draws below belong to it.
    ASSERT_EQ(npc->body->interactingBodies().size(), 1u);
    random.push({0.5, 0.5});
    const int before = random.draws;
    npc->update();
    EXPECT_EQ(random.draws - before, 2);
    EXPECT_TRUE(npc->hasLog);
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
    EXPECT_TRUE(npc->path->isEmpty()) << "every contact clears the path";
}

// The harvest gives the tree a new, shorter body; the old one is held by nothing once the NPC's
// update is over, however the update kept the bodies it touched.
TEST_F(ContactTest, ATouchedTreesReplacedBodyIsLetGoAfterTheUpdate) {
    auto tree = addTreeAt(200 + 7 + 6 - 1, 205);
    auto npc = npcAmong(Kind::Calm);
    touch(npc);
    // Only a weak reference is kept here, so expiry shows that nothing else still holds the
    // replaced body.
    const std::weak_ptr<platform::physics::Body> oldBody = tree->body;
    npc->update();
    ASSERT_TRUE(npc->hasLog);
    ASSERT_NE(tree->body, oldBody.lock());
    EXPECT_TRUE(oldBody.expired());
}

TEST_F(ContactTest, TwoTreesGiveOneLogAndFourDraws) {
    auto right = addTreeAt(200 + 7 + 6 - 1, 205);
    auto left = addTreeAt(200 - 6 + 1, 205);
    auto npc = npcAmong(Kind::Calm);
    touch(npc);
    // Two contacts cost four draws, yet only one log comes of the two trees: their remaining
    // amounts add up to 1.8, one harvest of 0.2.
    ASSERT_EQ(npc->body->interactingBodies().size(), 2u);
    const int before = random.draws;
    npc->update();
    EXPECT_EQ(random.draws - before, 4);
    EXPECT_TRUE(npc->hasLog);
    EXPECT_DOUBLE_EQ(right->remaining + left->remaining, 1.8) << "exactly one log taken";
}

// A tree and a house touched together: if the tree comes first, its log goes into the house in
// the same update.
TEST_F(ContactTest, TreeThenHouseDeliversInOneUpdate) {
    auto tree = addTreeAt(200 + 7 + 6 - 1, 205);
    auto house = addGoodHouse({200 - 16 + 1, 196});  // its built part (y 206..211) overlaps the left edge
    auto npc = npcAmong(Kind::Calm);
    touch(npc);
    const auto touched = npc->body->interactingBodies();
    ASSERT_EQ(touched.size(), 2u);
    // The test does not fix the order of interactingBodies; the expectations follow whichever body
    // comes first.
    const bool treeFirst = tags::tree(*touched[0]) != nullptr;
    const int before = random.draws;
    npc->update();
    EXPECT_EQ(random.draws - before, 4);
    EXPECT_DOUBLE_EQ(tree->remaining, 0.8);
    // Tree first: the log is taken and delivered, the house goes from 0.1 to 0.2 and hasLog ends
    // false. House first: there is nothing to deliver, then the tree's log is kept.
    EXPECT_EQ(npc->hasLog, !treeFirst);
    EXPECT_DOUBLE_EQ(house->complete, treeFirst ? 0.2 : 0.1);
}

TEST_F(ContactTest, FinishedHouseEatsTheLog) {
    auto house = addGoodHouse({200 - 16 + 1, 196});
    house->complete = 1.0;
    auto npc = npcAmong(Kind::CalmLog);
    touch(npc);
    ASSERT_EQ(npc->body->interactingBodies().size(), 1u);
    npc->update();
    EXPECT_FALSE(npc->hasLog);
    EXPECT_DOUBLE_EQ(house->complete, 1.0);
}

TEST_F(ContactTest, BumpingIntoAPersonOnlyJostles) {
    auto other = addNPC({200 + 6, 200});
    auto npc = npcAmong(Kind::Calm);
    touch(npc);
    ASSERT_EQ(npc->body->interactingBodies().size(), 1u);
    npc->path = nullptr;  // nothing to follow: only the jostle moves it
    npc->body->setVelocity({0, 0});
    // Draws 1.0 and 0.0 give a jostle of (draw - 0.5) * 5 over the mass, half the nudge's 10: x is
    // +0.5 * 5 / m and y is -0.5 * 5 / m, each then times 0.7.
    random.push({1.0, 0.0});
    npc->update();
    EXPECT_FALSE(npc->hasLog);
    // The contact leaves an empty path list where there was no path before.
    ASSERT_NE(npc->path, nullptr);
    EXPECT_TRUE(npc->path->isEmpty());
    const double m = npc->body->mass();
    EXPECT_NEAR(npc->body->velocity().x, 0.5 * 5 / m * 0.7, 1e-9);
    EXPECT_NEAR(npc->body->velocity().y, -0.5 * 5 / m * 0.7, 1e-9);
}
