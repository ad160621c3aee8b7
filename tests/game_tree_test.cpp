// Trees: the picture, the placement of sprite and body, and the five logs.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::physics::Vec2;
using testsupport::boundsOf;
using testsupport::commandsOf;
using Cmd = platform::GraphicsCommand::Type;

namespace {

// Adds nothing to WorldFixture.
class TreeTest : public testsupport::WorldFixture {};

// The picture is chosen by fresh draws, each tested with strict less-than against 0.25, then 0.5,
// then 0.75, stopping at the first that passes. So 0.2499 picks tree1 after one draw. The draws
// 0.9, 0.5 and 0.7 fail twice and pick tree3 on the third. Draws equal to each bound all fail and
// give tree4 after three.
TEST_F(TreeTest, ThePictureTakesOneToThreeDrawsEachAStrictLessThan) {
    struct Case {
        std::vector<double> draws;
        const char* picture;
    };
    const Case cases[] = {{{0.0}, "img/tree1.png"},
                          {{0.2499}, "img/tree1.png"},
                          {{0.25, 0.4999}, "img/tree2.png"},
                          {{0.9, 0.5, 0.7}, "img/tree3.png"},
                          {{0.25, 0.5, 0.75}, "img/tree4.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        for (double d : c.draws) random.push({d});
        const int before = random.draws;
        auto tree = Tree::create(*root, Vec2(100, 100));
        EXPECT_EQ(random.draws - before, static_cast<int>(c.draws.size()));
        EXPECT_EQ(tree->texture, Assets::getBitmapData(c.picture));
    }
}

// The sprite is rounded to whole pixels, 100.5 to 101 and 40.4 to 40, while the body keeps the
// exact corner. The body is static, frictionless and unbouncy, and is already in the space, so a
// query made before any step finds it.
TEST_F(TreeTest, TheSpriteIsRoundedWhileTheBodyKeepsTheExactCorner) {
    auto tree = addTree(Vec2(100.5, 40.4));
    EXPECT_DOUBLE_EQ(tree->x, 101);
    EXPECT_DOUBLE_EQ(tree->y, 40);
    EXPECT_DOUBLE_EQ(tree->body->position().x, 100.5);
    EXPECT_DOUBLE_EQ(tree->body->position().y, 40.4);
    EXPECT_EQ(tree->parent(), root.get());
    EXPECT_EQ(tree->body->type(), platform::physics::BodyType::STATIC);
    EXPECT_EQ(tags::tree(*tree->body), tree.get());
    EXPECT_EQ(tree->body->blocks(), std::optional<bool>(true));
    const auto& material = tree->body->shapes().at(0)->material;
    EXPECT_DOUBLE_EQ(material.elasticity, 0);
    EXPECT_DOUBLE_EQ(material.dynamicFriction, 0);
    EXPECT_DOUBLE_EQ(material.staticFriction, 0);
    EXPECT_DOUBLE_EQ(material.density, 1);
    // Found at once, before any step.
    EXPECT_EQ(Main::space->bodiesInAABB(platform::physics::AABB{105, 50, 2, 2}).size(), 1u);
}

// Each harvest takes 0.2 from remaining and replaces the body with a new one, removing the old
// body from the space. The 12-wide shape and drawing keep their bottom at 20 and lose height from
// the top: the first harvest moves the top to 20 × (1 − 0.8) = 4. Repeated subtraction leaves
// remaining slightly off the round values.
TEST_F(TreeTest, ATreeGivesFiveLogsLosingItsCrownFirst) {
    struct Case {
        double remaining;  // after the call
        double top;        // of the body and the drawing
        double height;
    };
    // The constructor's own call, then the four harvests that leave a tree standing.
    const Case cases[] = {{1.0, 0, 20},
                          {0.8, 4, 16},
                          {0.6000000000000001, 7.999999999999998, 12.000000000000002},
                          {0.4000000000000001, 11.999999999999998, 8.000000000000002},
                          {0.20000000000000007, 15.999999999999998, 4.000000000000002}};
    auto tree = addTree(Vec2(200, 100));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        const auto bodyBefore = tree->body;
        if (i > 0) {
            EXPECT_TRUE(tree->harvest());
            EXPECT_NE(tree->body, bodyBefore);
            EXPECT_EQ(bodyBefore->space(), nullptr);
        }
        EXPECT_DOUBLE_EQ(tree->remaining, c.remaining);
        const auto b = boundsOf(*tree->body->shapes().at(0));
        EXPECT_DOUBLE_EQ(b.left, 0);
        EXPECT_DOUBLE_EQ(b.width(), 12);
        EXPECT_DOUBLE_EQ(b.top, c.top);
        EXPECT_DOUBLE_EQ(b.bottom, 20);
        const auto rects = commandsOf(tree->graphics(), Cmd::DrawRect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_DOUBLE_EQ(rects[0].y, c.top);
        EXPECT_DOUBLE_EQ(rects[0].h, c.height);
        EXPECT_DOUBLE_EQ(rects[0].w, 12);
        const auto fills = commandsOf(tree->graphics(), Cmd::BeginBitmapFill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].bitmap, tree->texture);
        EXPECT_FALSE(fills[0].repeat);
        EXPECT_FALSE(fills[0].matrix.has_value());
        EXPECT_EQ(tree->body->space(), Main::space.get());
        EXPECT_EQ(tags::tree(*tree->body), tree.get());
    }

    // The fifth log takes the tree out of the world at once.
    const auto lastBody = tree->body;
    // The tree is destroyed even though remaining is still a tiny positive number. It leaves the
    // tree list, root and the space, and any harvest after that returns false.
    EXPECT_TRUE(tree->harvest());
    EXPECT_TRUE(tree->destroyed);
    EXPECT_DOUBLE_EQ(tree->remaining, 5.551115123125783e-17);
    EXPECT_TRUE(Main::trees->isEmpty());
    EXPECT_EQ(tree->parent(), nullptr);
    EXPECT_EQ(lastBody->space(), nullptr);
    EXPECT_TRUE(Main::space->bodiesInAABB(platform::physics::AABB{200, 100, 12, 20}).empty());

    EXPECT_FALSE(tree->harvest());
    EXPECT_DOUBLE_EQ(tree->remaining, 5.551115123125783e-17);
}

// Removal takes out only the harvested tree, and the list still has the newer tree ahead of the
// older one.
TEST_F(TreeTest, TheLastLogRemovesOnlyThatTreeFromTheList) {
    auto older = addTree(Vec2(100, 100));
    auto tree = addTree(Vec2(200, 100));
    auto newer = addTree(Vec2(300, 100));
    for (int i = 0; i < 5; ++i) tree->harvest();
    ASSERT_EQ(Main::trees->length(), 2);
    EXPECT_EQ(Main::trees->first(), newer);
    EXPECT_TRUE(isChildOfMain(older.get()));
    EXPECT_TRUE(isChildOfMain(newer.get()));
}

}  // namespace
