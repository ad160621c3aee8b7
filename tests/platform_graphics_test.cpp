#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/Graphics.h"

namespace {

using platform::Graphics;
using platform::LineStyle;
using Type = platform::GraphicsCommand::Type;

std::vector<Type> types(const Graphics& g) {
    std::vector<Type> out;
    for (const auto& c : g.commands()) out.push_back(c.type);
    return out;
}

TEST(Graphics, RecordsEveryCallInOrderWithItsArguments) {
    Graphics g;
    auto bitmap = std::make_shared<platform::BitmapData>(4, 4);
    platform::Matrix m;
    m.translate(-4, -1.5);

    g.beginFill(0x112233, 0.7);
    g.drawRect(1, 2, 30, 40);
    g.lineStyle(2, 0xFF0000, 1.0);
    g.moveTo(3.5, -10);
    g.lineTo(3.5, -11);
    g.beginBitmapFill(bitmap, &m, false);
    g.drawCircle(3.5, 5.5, 50);
    g.endFill();

    ASSERT_EQ(types(g), (std::vector<Type>{Type::BeginFill, Type::DrawRect, Type::LineStyle, Type::MoveTo, Type::LineTo,
                                           Type::BeginBitmapFill, Type::DrawCircle, Type::EndFill}));
    const auto& c = g.commands();
    EXPECT_EQ(c[0].color, 0x112233u);
    EXPECT_DOUBLE_EQ(c[0].alpha, 0.7);
    EXPECT_EQ((std::vector<double>{c[1].x, c[1].y, c[1].w, c[1].h}), (std::vector<double>{1, 2, 30, 40}));
    EXPECT_EQ(c[2].line, (LineStyle{2, 0xFF0000, 1.0}));
    EXPECT_EQ((std::vector<double>{c[3].x, c[3].y, c[4].x, c[4].y}), (std::vector<double>{3.5, -10, 3.5, -11}));
    EXPECT_EQ(c[5].bitmap, bitmap);
    ASSERT_TRUE(c[5].matrix.has_value());
    EXPECT_EQ(c[5].matrix->tx, -4);
    EXPECT_EQ(c[5].matrix->ty, -1.5);
    EXPECT_FALSE(c[5].repeat);
    EXPECT_FALSE(c[5].smooth);
    EXPECT_EQ((std::vector<double>{c[6].x, c[6].y, c[6].w}), (std::vector<double>{3.5, 5.5, 50}));
    EXPECT_EQ(g.shapeCount(), 3);
}

TEST(Graphics, BitmapFillDefaultsToNoMatrixRepeatAndNoSmoothing) {
    Graphics g;
    g.beginBitmapFill(std::make_shared<platform::BitmapData>());
    ASSERT_EQ(g.commands().size(), 1u);
    EXPECT_FALSE(g.commands()[0].matrix.has_value());
    EXPECT_TRUE(g.commands()[0].repeat);
    EXPECT_FALSE(g.commands()[0].smooth);
}

TEST(Graphics, ClearDropsTheCommandsAndTheLineStyle) {
    Graphics g;
    g.lineStyle(1, 0xFF0000, 0.1);
    g.beginFill(0, 0);
    g.drawCircle(0, 0, 5);
    const auto before = g.revision();
    g.clear();
    EXPECT_TRUE(g.commands().empty());
    EXPECT_FALSE(g.currentLineStyle().has_value());
    EXPECT_EQ(g.shapeCount(), 0);
    EXPECT_GT(g.revision(), before);
}

TEST(Graphics, LineStyleWithoutThicknessMeansNoLine) {
    Graphics g;
    g.lineStyle(0, 0x000000);
    EXPECT_EQ(g.currentLineStyle(), (LineStyle{0, 0x000000, 1.0}));
    g.lineStyle();
    EXPECT_FALSE(g.currentLineStyle().has_value());
    ASSERT_EQ(g.commands().size(), 1u);  // the pen-only run folded to its last state
    EXPECT_FALSE(g.commands()[0].line.has_value());
}

// A search that moves the pen and sets a faint line style at every point, then a solid hairline,
// without drawing: the list keeps one style and one position, whatever the number of points.
TEST(Graphics, PenOnlyRunsFoldIntoTheirFinalState) {
    Graphics g;
    g.beginFill(0x000000, 0.03);
    g.drawRect(0, 0, 800, 600);
    for (int i = 0; i < 200; ++i) {
        g.moveTo(i, 2 * i);
        g.lineStyle(1, 0x000000, 0.1);
    }
    g.lineStyle(0, 0x000000);

    ASSERT_EQ(types(g), (std::vector<Type>{Type::BeginFill, Type::DrawRect, Type::MoveTo, Type::LineStyle}));
    EXPECT_EQ(g.commands()[2].x, 199);
    EXPECT_EQ(g.commands()[2].y, 398);
    EXPECT_EQ(g.commands()[3].line, (LineStyle{0, 0x000000, 1.0}));
    EXPECT_EQ(g.currentLineStyle(), (LineStyle{0, 0x000000, 1.0}));

    // The folded state still applies to the next shape, and a new run starts after it.
    g.beginFill(0x000000, 0.03);
    g.drawRect(0, 0, 800, 600);
    g.moveTo(1, 1);
    g.lineStyle(1, 0x000000, 0.1);
    EXPECT_EQ(g.commands().size(), 8u);
    EXPECT_EQ(g.currentLineStyle(), (LineStyle{1, 0x000000, 0.1}));
    EXPECT_EQ(g.shapeCount(), 2);
}

TEST(Graphics, DrawingCallsEndAPenRun) {
    Graphics g;
    g.lineStyle(2, 0xFF0000);
    g.moveTo(3.5, -10);
    g.lineTo(3.5, -11);
    g.moveTo(3.5, -14);
    g.lineTo(3.5, -17);
    EXPECT_EQ(types(g), (std::vector<Type>{Type::LineStyle, Type::MoveTo, Type::LineTo, Type::MoveTo, Type::LineTo}));
    EXPECT_EQ(g.shapeCount(), 2);
}

TEST(Graphics, RevisionMovesOnlyWhenTheDrawingChanges) {
    Graphics g;
    g.moveTo(5, 5);
    g.lineStyle(1, 0x000000, 0.1);
    const auto settled = g.revision();
    g.moveTo(5, 5);
    g.lineStyle(1, 0x000000, 0.1);
    EXPECT_EQ(g.revision(), settled);
    g.moveTo(6, 5);
    EXPECT_GT(g.revision(), settled);
    const auto moved = g.revision();
    g.drawRect(0, 0, 1, 1);
    EXPECT_GT(g.revision(), moved);
}

// Each pen call of a run finds the one of its kind wherever it stands in the run (last or just before
// the other kind) and updates it in place; a run that lacks its kind gets a new command at its end.
// Every field of every command and every move of the revision is checked against the drawing the
// calls describe.
TEST(Graphics, PenCallsUpdateTheRunInPlaceExactly) {
    struct PenCall {
        bool move;  // moveTo(x, y), else lineStyle(thickness, color, alpha) or lineStyle() when thickness < 0
        double a, b, c;
    };
    struct Expected {
        Type type;
        double x, y;
        std::optional<LineStyle> line;
    };
    struct Case {
        const char* name;
        std::vector<PenCall> calls;
        std::vector<Expected> run;  // what follows the opening rectangle
        int revisions;              // changes after the rectangle
    };
    const std::vector<Case> cases{
        {"a move alone", {{true, 1, 2, 0}}, {{Type::MoveTo, 1, 2, {}}}, 1},
        {"a second move replaces the first", {{true, 1, 2, 0}, {true, 3, 2, 0}}, {{Type::MoveTo, 3, 2, {}}}, 2},
        {"only y changes", {{true, 1, 2, 0}, {true, 1, 4, 0}}, {{Type::MoveTo, 1, 4, {}}}, 2},
        {"the same move changes nothing", {{true, 1, 2, 0}, {true, 1, 2, 0}}, {{Type::MoveTo, 1, 2, {}}}, 1},
        {"a move behind a style",
         {{true, 1, 2, 0}, {false, 1, 0x123456, 0.5}, {true, 7, 8, 0}},
         {{Type::MoveTo, 7, 8, {}}, {Type::LineStyle, 0, 0, LineStyle{1, 0x123456, 0.5}}},
         3},
        {"a style behind a move",
         {{false, 1, 0x123456, 0.5}, {true, 1, 2, 0}, {false, 2, 0x123456, 0.5}},
         {{Type::LineStyle, 0, 0, LineStyle{2, 0x123456, 0.5}}, {Type::MoveTo, 1, 2, {}}},
         3},
        {"the colour alone changes",
         {{false, 1, 0x123456, 0.5}, {false, 1, 0x123457, 0.5}},
         {{Type::LineStyle, 0, 0, LineStyle{1, 0x123457, 0.5}}},
         2},
        {"the alpha alone changes",
         {{false, 1, 0x123456, 0.5}, {false, 1, 0x123456, 0.25}},
         {{Type::LineStyle, 0, 0, LineStyle{1, 0x123456, 0.25}}},
         2},
        {"the same style changes nothing",
         {{false, 1, 0x123456, 0.5}, {true, 3, 3, 0}, {false, 1, 0x123456, 0.5}},
         {{Type::LineStyle, 0, 0, LineStyle{1, 0x123456, 0.5}}, {Type::MoveTo, 3, 3, {}}},
         2},
        {"a style, then no line",
         {{false, 1, 0x123456, 0.5}, {false, -1, 0, 0}},
         {{Type::LineStyle, 0, 0, std::nullopt}},
         2},
        {"no line twice", {{false, -1, 0, 0}, {false, -1, 0, 0}}, {{Type::LineStyle, 0, 0, std::nullopt}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Graphics g;
        g.lineStyle(3, 0xABCDEF, 1);
        g.moveTo(-5, -5);
        g.drawRect(0, 0, 10, 10);
        const auto start = g.revision();
        for (const PenCall& call : k.calls) {
            if (call.move)
                g.moveTo(call.a, call.b);
            else if (call.a < 0)
                g.lineStyle();
            else
                g.lineStyle(call.a, static_cast<std::uint32_t>(call.b), call.c);
        }
        EXPECT_EQ(g.revision() - start, static_cast<std::uint64_t>(k.revisions));
        const auto& commands = g.commands();
        ASSERT_EQ(commands.size(), 3 + k.run.size());
        EXPECT_EQ(commands[0].line, (LineStyle{3, 0xABCDEF, 1}));  // the closed run before the shape stays
        EXPECT_EQ((std::vector<double>{commands[1].x, commands[1].y}), (std::vector<double>{-5, -5}));
        for (std::size_t i = 0; i < k.run.size(); ++i) {
            const platform::GraphicsCommand& c = commands[3 + i];
            EXPECT_EQ(c.type, k.run[i].type);
            EXPECT_EQ(c.x, k.run[i].x);
            EXPECT_EQ(c.y, k.run[i].y);
            EXPECT_EQ(c.line, k.run[i].line);
            EXPECT_EQ((std::vector<double>{c.w, c.h, c.alpha}), (std::vector<double>{0, 0, 1}));
            EXPECT_EQ(c.color, 0u);
            EXPECT_EQ(c.bitmap, nullptr);
        }
        for (const Expected& e : k.run) {
            if (e.type == Type::LineStyle) {
                EXPECT_EQ(g.currentLineStyle(), e.line);
            }
        }
    }
}

// One call that moves the pen and sets its style leaves the drawing exactly as the two calls it
// stands for: every field of every command, the line style in force and every move of the revision,
// after each call of long random runs that mix it with every other kind of call. The runs meet the
// usual case (a run of just a move and that style, in either order) with and without a new position,
// and every other case (another style, a longer or shorter run, no run, no line at all).
TEST(Graphics, MoveToWithStyleLeavesWhatAMoveThenTheStyleLeave) {
    const LineStyle styles[] = {{1, 0x000000, 0.1}, {1, 0x000000, 0.2}, {0, 0x000000, 1}, {1, 0x000001, 0.1}};
    const double places[] = {0.0, -0.0, 1, 2.5};
    struct Seen {
        int moveLast = 0, styleLast = 0, unmoved = 0, otherwise = 0;
    } seen;
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Graphics one;   // with the single call
        Graphics both;  // with the move and then the style
        for (int call = 0; call < 3000; ++call) {
            const double x = places[pick(4)];
            const double y = places[pick(4)];
            const LineStyle& style = styles[pick(4)];
            switch (pick(12)) {
                case 0:
                    one.drawRect(x, y, 1, 1);
                    both.drawRect(x, y, 1, 1);
                    break;
                case 1:
                    one.lineTo(x, y);
                    both.lineTo(x, y);
                    break;
                case 2:
                    one.moveTo(x, y);
                    both.moveTo(x, y);
                    break;
                case 3:
                    one.lineStyle(style.thickness, style.color, style.alpha);
                    both.lineStyle(style.thickness, style.color, style.alpha);
                    break;
                case 4:
                    one.lineStyle();
                    both.lineStyle();
                    break;
                case 5:
                    if (pick(8) == 0) {
                        one.clear();
                        both.clear();
                    } else {
                        one.beginFill(0x102030, 0.5);
                        both.beginFill(0x102030, 0.5);
                    }
                    break;
                default: {
                    const auto& c = both.commands();
                    const std::size_t n = c.size();
                    const bool pair = n >= 2 && both.currentLineStyle() == style &&
                                      ((c[n - 1].type == Type::MoveTo && c[n - 2].type == Type::LineStyle) ||
                                       (c[n - 1].type == Type::LineStyle && c[n - 2].type == Type::MoveTo));
                    if (!pair)
                        ++seen.otherwise;
                    else if (c[n - 1].type == Type::MoveTo ? (c[n - 1].x == x && c[n - 1].y == y)
                                                           : (c[n - 2].x == x && c[n - 2].y == y))
                        ++seen.unmoved;
                    else if (c[n - 1].type == Type::MoveTo)
                        ++seen.moveLast;
                    else
                        ++seen.styleLast;
                    one.moveToWithStyle(x, y, style);
                    both.moveTo(x, y);
                    both.lineStyle(style.thickness, style.color, style.alpha);
                }
            }
            ASSERT_EQ(one.revision(), both.revision()) << "call " << call;
            ASSERT_EQ(one.currentLineStyle(), both.currentLineStyle()) << "call " << call;
            ASSERT_EQ(one.commands().size(), both.commands().size()) << "call " << call;
            for (std::size_t i = 0; i < one.commands().size(); ++i) {
                const platform::GraphicsCommand& a = one.commands()[i];
                const platform::GraphicsCommand& b = both.commands()[i];
                ASSERT_EQ(a.type, b.type) << "call " << call << ", command " << i;
                ASSERT_EQ(a.line, b.line) << "call " << call << ", command " << i;
                ASSERT_EQ((std::vector<double>{a.x, a.y, a.w, a.h, a.alpha}),
                          (std::vector<double>{b.x, b.y, b.w, b.h, b.alpha}))
                    << "call " << call << ", command " << i;
                ASSERT_EQ(a.color, b.color) << "call " << call << ", command " << i;
            }
        }
    }
    EXPECT_GT(seen.moveLast, 100);
    EXPECT_GT(seen.styleLast, 100);
    EXPECT_GT(seen.unmoved, 100);
    EXPECT_GT(seen.otherwise, 100);
}

}  // namespace
