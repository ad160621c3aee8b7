/*
 * Tests the display tree of sprites, text fields and the stage: how addChild and removeChild order
 * and move children, which arguments and indexes they reject, how the stage is found through
 * parent links, and when ADDED_TO_STAGE listeners run. The DisplayList fixture gives each test its
 * own stage and a log that listeners made by logged append to, so the order of arrivals can be
 * compared as a list of names. The last tests check the combined matrix of a nested child, Matrix
 * inversion and DisplayObjectKind's lookup by type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DisplayObjectKind.h"
#include "platform/Matrix.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace {

using platform::DisplayObject;
using platform::Event;
using platform::Sprite;
using platform::Stage;
using platform::EventType::ADDED_TO_STAGE;

// Takes a snapshot of the children as raw pointers in index order, so that a whole ordering can be
// checked with one EXPECT_EQ; ownership stays with the container and the test's shared_ptrs.
std::vector<DisplayObject*> childrenOf(const platform::DisplayObjectContainer& c) {
    std::vector<DisplayObject*> out;
    for (int i = 0; i < c.numChildren(); ++i) out.push_back(c.getChildAt(i).get());
    return out;
}

class DisplayList : public ::testing::Test {
protected:
    // A fresh stage per test, so children added in one test never show up in another.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600, 60.0, 0xFFFFFF);
    // Names appended by listeners made with logged, in the order that ADDED_TO_STAGE reached their
    // sprites.
    std::vector<std::string> log;

    // The listener captures this so that it writes to the fixture's log, and it copies name so the
    // text outlives the argument.
    std::shared_ptr<Sprite> logged(const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->addEventListener(ADDED_TO_STAGE, [this, name](Event* e) {
            // An ASSERT inside a void lambda returns only from the listener, but the failure is
            // still recorded against the test.
            ASSERT_NE(e, nullptr);
            log.push_back(name);
        });
        return s;
    }
};

// Children are appended in call order, and adding a present child again moves it to the end
// instead of duplicating it: a, b, c and then a gives b, c, a.
TEST_F(DisplayList, AddChildAppendsAndReaddingMovesToTheTop) {
    auto parent = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>(), c = std::make_shared<Sprite>();
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    EXPECT_EQ(childrenOf(*parent), (std::vector<DisplayObject*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(a->parent(), parent.get());

    parent->addChild(a);
    EXPECT_EQ(childrenOf(*parent), (std::vector<DisplayObject*>{b.get(), c.get(), a.get()}));
}

// Adding to a second parent detaches the child from the first, so a child has at most one parent.
TEST_F(DisplayList, AddChildTakesTheChildFromItsPreviousParent) {
    auto first = std::make_shared<Sprite>(), second = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    first->addChild(child);
    second->addChild(child);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(second->numChildren(), 1);
    EXPECT_EQ(child->parent(), second.get());
}

// Removing a child of another parent, or nullptr, changes neither parent; only a real child is
// removed, and its parent link is cleared.
TEST_F(DisplayList, RemoveChildOfANonChildIsIgnored) {
    auto parent = std::make_shared<Sprite>(), other = std::make_shared<Sprite>();
    auto mine = std::make_shared<Sprite>(), theirs = std::make_shared<Sprite>();
    parent->addChild(mine);
    other->addChild(theirs);

    parent->removeChild(theirs);
    parent->removeChild(nullptr);
    EXPECT_EQ(parent->numChildren(), 1);
    EXPECT_EQ(theirs->parent(), other.get());

    parent->removeChild(mine);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(mine->parent(), nullptr);
    parent->removeChild(mine);  // a second removal finds no child
    EXPECT_EQ(parent->numChildren(), 0);
}

// The indexes -1, 2 (equal to numChildren) and 100 all throw std::out_of_range from both calls,
// and the failed removals leave both children in place.
TEST_F(DisplayList, RemoveChildAtReturnsTheChildAndRejectsBadIndexes) {
    auto parent = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    parent->addChild(a);
    parent->addChild(b);

    for (int bad : {-1, 2, 100}) {
        EXPECT_THROW(parent->removeChildAt(bad), std::out_of_range) << bad;
        EXPECT_THROW(parent->getChildAt(bad), std::out_of_range) << bad;
    }
    EXPECT_EQ(parent->numChildren(), 2);

    // Emptying from the last index down, as a world reset does.
    std::vector<DisplayObject*> removed;
    while (parent->numChildren() > 0) {
        // Each call hands back the removed child with its parent cleared, so taking the last index
        // each time yields b and then a.
        auto child = parent->removeChildAt(parent->numChildren() - 1);
        EXPECT_EQ(child->parent(), nullptr);
        removed.push_back(child.get());
    }
    EXPECT_EQ(removed, (std::vector<DisplayObject*>{b.get(), a.get()}));
}

// Null, one's own ancestor and oneself are refused with std::invalid_argument, and the refused
// calls leave the tree as it was.
TEST_F(DisplayList, NullChildAndCyclesAreRejected) {
    auto outer = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    outer->addChild(inner);
    EXPECT_THROW(outer->addChild(nullptr), std::invalid_argument);
    EXPECT_THROW(inner->addChild(outer), std::invalid_argument);
    EXPECT_THROW(outer->addChild(outer), std::invalid_argument);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(outer->parent(), nullptr);
}

// contains is true for the object itself and for descendants at any depth, and false for an
// ancestor or null.
TEST_F(DisplayList, ContainsCoversDescendantsAndItself) {
    auto outer = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>(), leaf = std::make_shared<Sprite>();
    outer->addChild(inner);
    inner->addChild(leaf);
    EXPECT_TRUE(outer->contains(leaf.get()));
    EXPECT_TRUE(outer->contains(outer.get()));
    EXPECT_FALSE(inner->contains(outer.get()));
    EXPECT_FALSE(outer->contains(nullptr));
}

// inner has a stage only while its parent chain reaches the stage, and it loses the stage again
// when outer leaves; the stage reports itself.
TEST_F(DisplayList, StageIsFoundThroughTheParents) {
    auto outer = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    outer->addChild(inner);
    EXPECT_EQ(inner->stage(), nullptr);
    stage->addChild(outer);
    EXPECT_EQ(inner->stage(), stage.get());
    EXPECT_EQ(stage->stage(), stage.get());
    stage->removeChild(outer);
    EXPECT_EQ(inner->stage(), nullptr);
}

// Adding to a parent that is off the stage fires nothing; adding to the stage fires parent, then
// child, then grandchild, and adding below an on-stage parent fires only for the new child.
TEST_F(DisplayList, AddedToStageFiresInsideAddChildToTheChildThenItsDescendants) {
    auto parent = logged("parent"), child = logged("child"), grandchild = logged("grandchild");
    child->addChild(grandchild);
    parent->addChild(child);
    EXPECT_TRUE(log.empty());  // nothing while the parent is off the stage

    bool onStageInListener = false;
    // Registered after the logging listener, so it runs second on parent; it shows that the stage
    // link is already in place when the event is dispatched inside addChild.
    parent->addEventListener(ADDED_TO_STAGE, [&](Event*) { onStageInListener = parent->stage() == stage.get(); });
    stage->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "grandchild"}));
    EXPECT_TRUE(onStageInListener);

    log.clear();
    auto late = logged("late");
    child->addChild(late);  // the parent is on the stage now
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(DisplayList, ChildrenAddedByAnAddedToStageListenerHearOfItOnce) {
    auto root = logged("root");
    std::shared_ptr<Sprite> early = logged("early");
    root->addChild(early);
    // While root's event is being dispatched, this listener adds a new sprite and removes early
    // before early's turn comes.
    root->addEventListener(ADDED_TO_STAGE, [&](Event*) {
        root->addChild(logged("made in listener"));
        root->removeChild(early);
    });
    stage->addChild(root);
    // The child made by the listener hears it from its own addChild; the removed one not at all.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "made in listener"}));
}

TEST_F(DisplayList, ReturningToTheStageIsAnnouncedAgain) {
    auto s = logged("s");
    // Each arrival after a removal fires the event again.
    stage->addChild(s);
    stage->removeChild(s);
    stage->addChild(s);
    EXPECT_EQ(log, (std::vector<std::string>{"s", "s"}));
    stage->addChild(s);  // addChild takes the child off first, so even this is a new arrival
    EXPECT_EQ(log, (std::vector<std::string>{"s", "s", "s"}));
}

TEST_F(DisplayList, ChildrenOutlivingTheirParentLoseTheParentLink) {
    // The test's own shared_ptr keeps the child alive after the block, while the local variable is
    // the parent's only owner once the stage has dropped it.
    auto child = std::make_shared<platform::TextField>();
    {
        auto parent = std::make_shared<Sprite>();
        stage->addChild(parent);
        parent->addChild(child);
        stage->removeChild(parent);
    }
    // Once the parent is destroyed, the child's parent() returns nullptr instead of pointing at
    // freed memory.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->stage(), nullptr);
}

// Worked example: the child point (1, 0) is rotated 90 degrees to (0, 1), moved by the child's x
// to (10, 1), scaled by the parent's 2 to (20, 2), then moved by the parent's position to (120,
// 52).
TEST_F(DisplayList, ConcatenatedMatrixAppliesScaleRotationThenPosition) {
    auto parent = std::make_shared<Sprite>(), child = std::make_shared<Sprite>();
    parent->addChild(child);
    parent->x = 100;
    parent->y = 50;
    parent->scaleX = parent->scaleY = 2;
    child->x = 10;
    child->rotation = 90;  // clockwise on screen: +x turns to +y

    double gx = 0, gy = 0;
    child->concatenatedMatrix().transformPoint(1, 0, gx, gy);
    EXPECT_NEAR(gx, 120, 1e-9);
    EXPECT_NEAR(gy, 52, 1e-9);
}

// Scale, rotate and translate, then invert: the inverse maps the transformed point back to (5, -7)
// within 1e-12.
TEST(Matrix, InverseUndoesTheTransformAndSingularGivesIdentity) {
    platform::Matrix m;
    m.scale(2, 3);
    m.rotate(0.7);
    m.translate(-4, 1.5);
    double x = 0, y = 0, bx = 0, by = 0;
    m.transformPoint(5, -7, x, y);
    m.inverted().transformPoint(x, y, bx, by);
    EXPECT_NEAR(bx, 5, 1e-12);
    EXPECT_NEAR(by, -7, 1e-12);

    platform::Matrix flat;
    // A zero x scale makes the matrix singular, so inverted gives the identity (a = d = 1, tx = 0)
    // and ignores the translation of (3, 3).
    flat.scale(0, 1);
    flat.translate(3, 3);
    const auto inv = flat.inverted();
    EXPECT_EQ(inv.a, 1);
    EXPECT_EQ(inv.d, 1);
    EXPECT_EQ(inv.tx, 0);
}

}  // namespace

namespace {

// A label of the game's own kind: a text field all the same.
class Caption : public platform::TextField {};

// of returns the object's own address when it is a TextField, including the Caption subclass, and
// nullptr for a Sprite or a Stage.
TEST(DisplayObjectKind, KnowsEveryKindOfObjectForWhatItIsEachTimeItIsAsked) {
    platform::DisplayObjectKind<platform::TextField> textFields;
    const auto label = std::make_shared<platform::TextField>();
    const auto caption = std::make_shared<Caption>();
    const auto sprite = std::make_shared<Sprite>();
    // A plain stack Stage is enough because of takes a reference and needs no shared ownership.
    const Stage stage(800, 600, 60.0, 0xFFFFFF);
    // Asked twice over: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(textFields.of(*label), label.get());
        EXPECT_EQ(textFields.of(*caption), caption.get());
        EXPECT_EQ(textFields.of(*sprite), nullptr);
        EXPECT_EQ(textFields.of(stage), nullptr);
    }
}

}  // namespace
