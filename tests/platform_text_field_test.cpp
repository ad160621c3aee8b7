/*
 * Checks `TextField` sizing under each autosize mode using a fixed measure: 0.5 × size per
 * character, 1.2 × size per line, plus 2 px on each side. It also checks that a repeated `setText`
 * with identical text neither measures nor bumps the revision, unless the measure was replaced.
 * Last, it checks that the default measure counts characters rather than bytes and stacks line
 * heights.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/Headless.h"

namespace {

using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::installFixedTextMeasure(); }
    // Passing `nullptr` restores the default measure, so no test inherits the fixed one.
    void TearDown() override { TextField::setMeasure(nullptr); }
};

// Properties in the order game code sets them: position, width, format, autoSize, text; then
// optionally a new width and a new text, as at game over.
struct LabelCase {
    // This name is shown through `SCOPED_TRACE` so that a failing case can be identified.
    const char* name;
    TextFieldAutoSize mode;
    double x;
    double width;
    double size;
    std::string text;
    // When set, `setWidth(laterWidth)` and `setText(laterText)` run after the first fit, in that
    // order.
    std::optional<double> laterWidth;
    std::string laterText;
    // `expectHeight` is lines × 1.2 × size + 4. For example, "age 10\nkilled 3\n" gives 40 = 3 ×
    // 12 + 4, because the trailing newline adds an empty third line.
    double expectX, expectWidth, expectHeight;
};

// The fixed measure: a character is 0.5 x size wide, a line 1.2 x size high; 2 px gutter a side.
const LabelCase labelCases[] = {
    {"left keeps x", TextFieldAutoSize::LEFT, 62, 30, 24, "yrs", {}, "", 62, 40, 32.8},
    {"right keeps right edge", TextFieldAutoSize::RIGHT, 4, 60, 48, "10", {}, "", 12, 52, 61.6},
    {"right, three digits", TextFieldAutoSize::RIGHT, 4, 60, 48, "100", {}, "", -12, 76, 61.6},
    {"centre keeps centre", TextFieldAutoSize::CENTER, 370, 60, 48, "click", {}, "", 338, 124, 61.6},
    {"none keeps the box", TextFieldAutoSize::NONE, 10, 60, 48, "click", {}, "", 10, 60, 100},
    {"multi-line left", TextFieldAutoSize::LEFT, 62, 30, 10, "age 10\nkilled 3\n", {}, "", 62, 44, 40},
    {"multi-line centre", TextFieldAutoSize::CENTER, 0, 100, 10, "a\nabcdefgh", {}, "", 28, 44, 28},
    {"empty text", TextFieldAutoSize::RIGHT, 0, 50, 10, "", {}, "", 46, 4, 16},
    {"new width then text, right", TextFieldAutoSize::RIGHT, 4, 60, 48, "10", 140, "DEAD", 52, 100, 61.6},
    {"new width then text, left", TextFieldAutoSize::LEFT, 62, 30, 24, "yrs", 200, "age 3", 62, 64, 32.8},
    {"new width then text, centre", TextFieldAutoSize::CENTER, 0, 100, 10, "ab", 200, "abcd", 131, 24, 16},
    {"new width then the same text, right", TextFieldAutoSize::RIGHT, 4, 60, 48, "DEAD", 140, "DEAD", 4, 100, 61.6},
};

// The cases trace the arithmetic. For RIGHT, "10" at size 48 is 2 × 24 + 4 = 52 wide, and keeping
// the right edge 4 + 60 = 64 puts x at 12. For CENTER, "click" is 124 wide, and the centre 370 +
// 30 = 400 gives x = 338. A later `setWidth` stretches from the current x. For "10", 12 + 140 =
// 152 is the new right edge, so "DEAD" (100 wide) lands at 52. Identical text after a new width
// still refits: x = -36 + 140 - 100 = 4.
TEST_F(TextFieldTest, AutoSizeFitsTheTextAndKeepsTheModesEdge) {
    for (const auto& c : labelCases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<platform::Stage>(800, 600, 60.0, 0xFFFFFF);
        auto label = std::make_shared<TextField>();
        stage->addChild(label);
        label->x = c.x;
        label->y = 4;
        label->setWidth(c.width);
        label->setDefaultTextFormat(TextFormat("_sans", c.size, 0x000000, true));
        label->selectable = false;
        label->setAutoSize(c.mode);
        label->setText(c.text);
        // Empty `laterText` is valid only alongside `laterWidth`. Without a width, the second
        // `setText` is skipped.
        if (c.laterWidth) {
            label->setWidth(*c.laterWidth);
            label->setText(c.laterText);
        }
        EXPECT_DOUBLE_EQ(label->x, c.expectX);
        EXPECT_DOUBLE_EQ(label->width(), c.expectWidth);
        EXPECT_DOUBLE_EQ(label->height(), c.expectHeight);
        EXPECT_EQ(label->y, 4);
    }
}

// Before any autosize mode is set, the width stays at 100. With LEFT and the default size of 12,
// "glory" fits to 5 × 6 + 4 = 34.
TEST_F(TextFieldTest, ChangingTheFormatOrModeRefits) {
    TextField label;
    label.setText("glory");
    EXPECT_EQ(label.width(), 100);  // NONE so far
    label.setAutoSize(TextFieldAutoSize::LEFT);
    EXPECT_DOUBLE_EQ(label.width(), 0.5 * 12 * 5 + 4);
    label.setDefaultTextFormat(TextFormat("_sans", 20, 0, false));
    EXPECT_DOUBLE_EQ(label.width(), 0.5 * 20 * 5 + 4);
    EXPECT_DOUBLE_EQ(label.height(), 1.2 * 20 + 4);
}

TEST_F(TextFieldTest, RevisionMovesWithTextAndFormat) {
    TextField label;
    auto r = label.revision();
    label.setText("a");
    EXPECT_GT(label.revision(), r);
    r = label.revision();
    label.setDefaultTextFormat(TextFormat("_sans", 30, 0xFFFFFF, true));
    EXPECT_GT(label.revision(), r);
}

// The age label is given its text every frame: the same text again is no change to render or fit,
// unless the measure it was fitted with was replaced.
TEST_F(TextFieldTest, TheSameTextAgainChangesNothingUntilTheMeasureChanges) {
    // This counts measure calls, so the test can prove that identical text triggers no measuring.
    int measured = 0;
    TextField::setMeasure([&measured](const TextFormat& f, const std::string& line) {
        ++measured;
        return platform::TextSize{0.5 * f.size * static_cast<double>(line.size()), 1.2 * f.size};
    });
    TextField label;
    label.setAutoSize(TextFieldAutoSize::RIGHT);
    label.setText("10");
    const auto revision = label.revision();
    const int measuredBefore = measured;
    const double x = label.x;
    label.setText("10");
    EXPECT_EQ(label.revision(), revision);
    EXPECT_EQ(measured, measuredBefore);
    EXPECT_EQ(label.x, x);

    // After the measure is replaced, identical text must refit. "10" becomes 2 × 12 + 4 = 28 wide
    // instead of 16.
    TextField::setMeasure([](const TextFormat& f, const std::string& line) {
        return platform::TextSize{1.0 * f.size * static_cast<double>(line.size()), 1.2 * f.size};
    });
    label.setText("10");
    EXPECT_DOUBLE_EQ(label.width(), 1.0 * 12 * 2 + 4);
}

TEST_F(TextFieldTest, DefaultMeasureCountsCharactersNotBytesAndGrowsWithText) {
    TextField::setMeasure(nullptr);
    const TextFormat f("_sans", 10, 0, false);
    const auto one = TextField::measure(f, "e");
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    // The same width for "e" and the two-byte sequence shows that the default measure counts
    // characters, not bytes.
    EXPECT_DOUBLE_EQ(TextField::measure(f, "\xC3\xA9").width, one.width);  // é: two bytes, one letter
    EXPECT_DOUBLE_EQ(TextField::measure(f, "eee").width, 3 * one.width);
    // Two lines measure exactly twice the height of one.
    EXPECT_DOUBLE_EQ(TextField::measure(f, "e\ne").height, 2 * one.height);
}

}  // namespace
