// The game's labels through the real text path (fontconfig, SDL_ttf, the renderer): they fit the
// places they were laid out for, and a missing or broken font still leaves readable text.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/objects/Player.h"
#include "platform/Matrix.h"
#include "platform/TextField.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlHandles.h"
#include "sdl/SdlTestSupport.h"
#include "support/GameFixture.h"

namespace {

using platform::sdl::FontMatch;
using platform::sdl::Fonts;
using tallowmarsh::Main;

constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kKeyK = 75;

// Where ink lies, in stage pixels.
struct Ink {
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The real game headless, with the real text measure, and a software renderer that draws single
// labels onto white with a margin around the stage's origin, so that ink left of or above the stage
// shows too.
class GameText : public testsupport::GameFixture {
protected:
    static constexpr int kMargin = 100;

    void SetUp() override {
        GameFixture::SetUp();
        platform::TextField::setMeasure([](const platform::TextFormat& format, const std::string& line) {
            return Fonts::instance().measureLine(format, line);
        });
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 1200, 900, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_NE(surface, nullptr);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_NE(renderer, nullptr);
        painter = std::make_unique<platform::sdl::Renderer>(renderer.get());
    }
    void TearDown() override {
        painter.reset();
        Fonts::instance().useQuery(platform::sdl::fontconfigQuery);
        platform::TextField::setMeasure(nullptr);
        GameFixture::TearDown();
    }

    // The ink of one label drawn alone with the stage at `scale`, within the label's stage rows
    // [fromRow, toRow) when given.
    Ink inkOf(const platform::TextField& field, double scale, std::optional<double> fromRow = std::nullopt,
              std::optional<double> toRow = std::nullopt) {
        SDL_SetRenderDrawColor(renderer.get(), 255, 255, 255, 255);
        SDL_RenderClear(renderer.get());
        painter->drawDisplayList(field, platform::Matrix{scale, 0, 0, scale, kMargin, kMargin});
        const sdltest::Pixels pixels(renderer.get());
        Ink ink;
        for (int y = 0; y < pixels.height(); ++y) {
            const double stageY = (y - kMargin) / scale;
            if ((fromRow && stageY < *fromRow) || (toRow && stageY >= *toRow)) continue;
            for (int x = 0; x < pixels.width(); ++x) {
                if (pixels.rgb(x, y) == 0xFFFFFF) continue;
                const double left = (x - kMargin) / scale;
                const double right = (x + 1 - kMargin) / scale;
                if (!ink.any) ink = Ink{true, left, stageY, right, (y + 1 - kMargin) / scale};
                ink.left = std::min(ink.left, left);
                ink.right = std::max(ink.right, right);
                ink.top = std::min(ink.top, stageY);
                ink.bottom = std::max(ink.bottom, (y + 1 - kMargin) / scale);
            }
        }
        return ink;
    }

    platform::sdl::SurfaceHandle surface;
    platform::sdl::RendererHandle renderer;
    std::unique_ptr<platform::sdl::Renderer> painter;
};

void expectOnTheStage(const Ink& ink, const std::string& what) {
    ASSERT_TRUE(ink.any) << what << " has no ink";
    EXPECT_GE(ink.left, 0) << what;
    EXPECT_GE(ink.top, 0) << what;
    EXPECT_LE(ink.right, 800) << what;
}

// The stage's scales in an 800x600 window and in the windows of 1000x700 and 640x480.
class LabelsFit : public GameText, public ::testing::WithParamInterface<double> {};

TEST_P(LabelsFit, EveryAgeStaysOnTheStageLeftOfYrs) {
    const double scale = GetParam();
    startProgram();
    click(400, 300);
    for (int years = 10; years <= 80; ++years) {
        player().age = years * 100;
        frames();
        ASSERT_TRUE(player().alive);
        ASSERT_EQ(Main::ageLabel->text(), std::to_string(years));
        const Ink age = inkOf(*Main::ageLabel, scale);
        expectOnTheStage(age, "age " + std::to_string(years));
        const Ink yrs = inkOf(*Main::yrsLabel, scale);
        ASSERT_TRUE(yrs.any);
        EXPECT_LT(age.right, yrs.left) << "age " << years << " runs into \"yrs\"";
    }
}

TEST_P(LabelsFit, TheSummaryStaysOnTheStageClearOfTheCostIcons) {
    const double scale = GetParam();
    startProgram();
    click(400, 300);
    frames(5);
    keyDown(kKeyK);
    frames(31);
    ASSERT_FALSE(player().alive);
    ASSERT_EQ(Main::ageLabel->text(), "DEAD");
    expectOnTheStage(inkOf(*Main::ageLabel, scale), "DEAD");

    // "Cost: " is the summary's second line; the icons after it are turned a quarter, so they
    // reach from x 80 back to x 69.
    const platform::TextField& summary = *Main::yrsLabel;
    const double lineSkip = Fonts::instance().measureLine(summary.defaultTextFormat, "Cost: ").height;
    const double secondLine = summary.y + 2 + lineSkip;
    // The middle of the line, clear of the descenders above it and the capitals below it.
    const Ink cost = inkOf(summary, scale, secondLine + lineSkip / 4, secondLine + lineSkip * 3 / 4);
    expectOnTheStage(cost, "Cost: ");
    EXPECT_LT(cost.right, 69);
    expectOnTheStage(inkOf(summary, scale), "the summary");
}

INSTANTIATE_TEST_SUITE_P(, LabelsFit, ::testing::Values(1.0, 7.0 / 6.0, 0.8), [](const auto& info) {
    return "scale_" + std::to_string(static_cast<int>(info.param * 1000 + 0.5));
});

TEST_F(GameText, SansIsLiberationSansAndSaysNothing) {
    testing::internal::CaptureStderr();
    Fonts::instance().useQuery(platform::sdl::fontconfigQuery);
    const std::string bold = Fonts::instance().fileFor("_sans", true);
    const std::string regular = Fonts::instance().fileFor("_sans", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(bold.find("LiberationSans-Bold"), std::string::npos) << bold;
    EXPECT_NE(regular.find("LiberationSans-Regular"), std::string::npos) << regular;
}

// What the font configuration answers in each bad case: the query, the file the game then draws
// bold "_sans" with, and what the one line on standard error must name.
struct BadFontCase {
    const char* name;
    platform::sdl::FontQuery query;
    std::string expectedFile;
    std::string named;
};

std::string unreadableFont() {
    static const std::string path = [] {
        const std::string file = testing::TempDir() + "tallowmarsh-not-a-font.ttf";
        std::ofstream(file) << "this is not a TrueType font";
        return file;
    }();
    return path;
}

std::vector<BadFontCase> badFontCases() {
    return {
        // fontconfig substitutes its default sans face for a family it does not have
        {"liberation_missing",
         [](const std::string&, bool bold) {
             return std::optional<FontMatch>(FontMatch{"DejaVu Sans", bold ? kDejaVuBold : kDejaVuRegular});
         },
         kDejaVuBold, "Liberation Sans"},
        {"fontconfig_answers_nothing", [](const std::string&, bool) { return std::optional<FontMatch>(); }, kDejaVuBold,
         "Liberation Sans"},
        {"font_file_unreadable",
         [](const std::string&, bool) {
             return std::optional<FontMatch>(FontMatch{"Liberation Sans", unreadableFont()});
         },
         kDejaVuBold, unreadableFont()},
        {"font_file_gone",
         [](const std::string&, bool) {
             return std::optional<FontMatch>(
                 FontMatch{"Liberation Sans", "/nonexistent/fonts/LiberationSans-Bold.ttf"});
         },
         kDejaVuBold, "/nonexistent/fonts/LiberationSans-Bold.ttf"},
    };
}

class BadFont : public GameText, public ::testing::WithParamInterface<BadFontCase> {};

// The game starts and draws its labels with the fallback face; one line says which.
TEST_P(BadFont, TheGameStartsWithTheFallbackFaceAndSaysSoOnce) {
    const BadFontCase& c = GetParam();
    testing::internal::CaptureStderr();
    Fonts::instance().useQuery(c.query);
    startProgram();
    click(400, 300);
    frames(3);
    const Ink age = inkOf(*Main::ageLabel, 1.0);
    const Ink yrs = inkOf(*Main::yrsLabel, 1.0);
    keyDown(kKeyK);
    frames(2);
    const Ink dead = inkOf(*Main::ageLabel, 1.0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Fonts::instance().fileFor("_sans", true), c.expectedFile);
    EXPECT_NE(Fonts::instance().face(Main::ageLabel->defaultTextFormat, 48), nullptr);
    EXPECT_TRUE(age.any && yrs.any && dead.any) << "labels without ink";
    EXPECT_GT(dead.right - dead.left, age.right - age.left) << "DEAD is not drawn";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    EXPECT_NE(said.find(c.expectedFile), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(, BadFont, ::testing::ValuesIn(badFontCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
