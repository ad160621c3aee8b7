// Body tags: what a body met in a query or a contact says about the game object behind it. The body
// holds only an opaque owner; the game reads each kind of owner back from it, and anything else
// reads absent.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;

namespace {

class BodyTagsTest : public testsupport::WorldFixture {};

TEST_F(BodyTagsTest, EachBodyAnswersForItsOwnerAndReadsAbsentForEveryOtherEntry) {
    auto player = addPlayer(Vec2(100, 100));
    auto npc = addNPC(Vec2(200, 100));
    auto tree = addTree(Vec2(300, 100));
    auto house = addGoodHouse(Vec2(400, 100));
    auto temple = addTemple(Vec2(500, 300));
    random.push({0.0});  // the arrow's fire sound
    auto arrow = Arrow::create(*root, Vec2(100, 400), Vec2(200, 0), player->projectileGroup, player);
    const platform::physics::Body ownerless;  // as the walls are made: nothing in the owner slot

    struct Case {
        const char* what;
        const platform::physics::Body& body;
        Person* person;
        NPC* npc;
        Tree* tree;
        Building* building;
        std::optional<bool> blocks;
    };
    const Case cases[] = {
        {"player", *player->body, player.get(), nullptr, nullptr, nullptr, true},
        {"npc", *npc->body, npc.get(), npc.get(), nullptr, nullptr, true},
        {"tree", *tree->body, nullptr, nullptr, tree.get(), nullptr, true},
        {"good house", *house->body, nullptr, nullptr, nullptr, house.get(), true},
        {"temple", *temple->body, nullptr, nullptr, nullptr, temple.get(), true},
        {"arrow", *arrow->body, nullptr, nullptr, nullptr, nullptr, false},
        {"no owner", ownerless, nullptr, nullptr, nullptr, nullptr, std::nullopt},
    };
    // Asked twice, the second time in the other order: the kind of each owner is decided once and
    // then answered from memory, and the memory must answer for every kind as the first ask did.
    const auto check = [](const Case& c) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tags::person(c.body), c.person);
        EXPECT_EQ(tags::npc(c.body), c.npc);
        EXPECT_EQ(tags::tree(c.body), c.tree);
        EXPECT_EQ(tags::building(c.body), c.building);
        EXPECT_EQ(c.body.blocks(), c.blocks);
    };
    for (const auto& c : cases) check(c);
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) check(*c);
}

// A tree that grows a new body, or loses its last log while a contact list still holds its body,
// leaves behind bodies that name nobody: no tag leads to a replaced body's owner or a dead tree.
TEST_F(BodyTagsTest, ABodyThatIsNoLongerItsTreesNamesNobody) {
    auto tree = addTree(Vec2(300, 100));
    const auto first = tree->body;
    ASSERT_TRUE(tree->harvest());
    ASSERT_NE(tree->body, first);
    EXPECT_EQ(tags::tree(*tree->body), tree.get());
    EXPECT_EQ(tags::tree(*first), nullptr);
    EXPECT_EQ(first->owner(), nullptr);
    EXPECT_EQ(first->blocks(), std::optional<bool>(true));  // the body's own value stays

    const std::weak_ptr<Tree> watch = tree;
    const auto last = tree->body;
    while (!tree->destroyed) ASSERT_TRUE(tree->harvest());
    tree.reset();
    ASSERT_TRUE(watch.expired()) << "nothing else holds the tree once its last log is gone";
    EXPECT_EQ(tags::tree(*last), nullptr);
    EXPECT_EQ(tags::building(*last), nullptr);
    EXPECT_EQ(last->owner(), nullptr);
}

}  // namespace
