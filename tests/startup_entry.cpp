// The program entry: class registration, static initialisation, the catch-all with its "Error"
// box and the exit code.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "game/objects/Arrow.h"
#include "platform/Audio.h"
#include "platform/ErrorBox.h"
#include "platform/ModalProcess.h"
#include "startup/ApplicationMain.h"
#include "startup/ProgramEntry.h"
#include "support/StartupFixture.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace {

// Fixture for the program entry. The start-up fixture behind it supplies the fake backend, the
// counting game main and the recorded error-box reports.
class ProgramEntryTest : public testsupport::StartupFixture {
protected:
    // Runs the entry with a fake game main class in place of the real one.
    int runEntry(std::function<void()> extra = {}) {
        tallowmarsh::EntryHooks hooks;
        // The counting main is registered first, so any extra initialiser runs after the fake game
        // exists but before anything launches it. A throwing extra therefore fails during static
        // initialisation.
        hooks.extraStaticInitialisers.push_back([this] { registerCountingMain(); });
        if (extra) hooks.extraStaticInitialisers.push_back(std::move(extra));
        // The entry's return value is the process exit code: 0 on a normal end, 1 after any caught
        // failure.
        return tallowmarsh::programEntry(hooks);
    }
};

TEST_F(ProgramEntryTest, NormalEndGivesZeroWithoutABox) {
    EXPECT_EQ(runEntry(), 0);
    // The fixture records every error box shown; empty means no box came up.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(backend->runs, 1);
    EXPECT_EQ(mainCalls, 1);
    EXPECT_EQ(backend->lastParams.title, "Tallowmarsh");
}

// One failure case. "what" names the case, "raise" is the initialiser that throws, and "boxText"
// is the exact text the box must show.
struct Thrown {
    const char* what;
    std::function<void()> raise;
    std::string boxText;
};

class ProgramEntryFailureTest : public ProgramEntryTest, public ::testing::WithParamInterface<Thrown> {};

TEST_P(ProgramEntryFailureTest, StaticInitialisationFailureShowsTheBoxAndGivesOne) {
    const Thrown& thrown = GetParam();
    EXPECT_EQ(runEntry(thrown.raise), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, "Error");
    EXPECT_EQ(reports[0].text, thrown.boxText);
    // Nothing else ran first: no window was made.
    EXPECT_EQ(backend->runs, 0);
    // The counting game main was never called either.
    EXPECT_EQ(mainCalls, 0);
}

// Covers each way the catch-all turns a thrown value into text. Standard exceptions give what(). A
// std::string or a C string appears unchanged, even when empty. Any other type, here an int, gives
// "Unknown error".
INSTANTIATE_TEST_SUITE_P(
    ThrownValues, ProgramEntryFailureTest,
    ::testing::Values(Thrown{"exception", [] { throw std::runtime_error("Could not load the mixer library"); },
                             "Could not load the mixer library"},
                      Thrown{"logic error", [] { throw std::out_of_range("index 7 out of range"); },
                             "index 7 out of range"},
                      Thrown{"string", [] { throw std::string("a plain string, shown unchanged"); },
                             "a plain string, shown unchanged"},
                      Thrown{"empty string", [] { throw std::string(); }, ""},
                      Thrown{"C string", [] { throw "literal text"; }, "literal text"},
                      Thrown{"other value", [] { throw 42; }, "Unknown error"}),
    [](const ::testing::TestParamInfo<Thrown>& param) {
        std::string name = param.param.what;
        // Test names may not contain spaces, so "logic error" becomes "logic_error".
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// The platform installs its own box first and may then fail to load one of its libraries: the
// failure is caught like any other, and its text goes to the box it installed.
TEST_F(ProgramEntryTest, PlatformThatCannotStartShowsTheBoxAndGivesOne) {
    std::vector<Report> platformBox;
    tallowmarsh::EntryHooks hooks;
    hooks.installPlatform = [&] {
        // The reporter is installed before the throw. The entry's catch must therefore report
        // through the box the platform installed, which is why the fixture's own record stays
        // empty.
        platform::ErrorBox::setReporter([&](const std::string& caption, const std::string& text) {
            platformBox.push_back({caption, text});
        });
        throw std::runtime_error("Could not load the font library");
    };
    hooks.extraStaticInitialisers.push_back([this] { registerCountingMain(); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 1);
    ASSERT_EQ(platformBox.size(), 1u);
    EXPECT_EQ(platformBox[0].caption, "Error");
    EXPECT_EQ(platformBox[0].text, "Could not load the font library");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(backend->runs, 0);
    EXPECT_EQ(mainCalls, 0);
}

TEST_F(ProgramEntryTest, PlatformIsUpBeforeTheClassesAndTheGame) {
    bool platformUp = false;
    bool upAtRegistration = false;
    tallowmarsh::EntryHooks hooks;
    hooks.installPlatform = [&] {
        // When the platform comes up, no class is registered yet.
        EXPECT_EQ(platform::ClassRegistry::find("ApplicationMain"), nullptr);
        platformUp = true;
    };
    hooks.extraStaticInitialisers.push_back([&] {
        // Remembers whether the platform hook had already run by the time the static initialisers
        // ran.
        upAtRegistration = platformUp;
        registerCountingMain();
    });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 0);
    EXPECT_TRUE(upAtRegistration);
    EXPECT_EQ(mainCalls, 1);
    EXPECT_TRUE(reports.empty());
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// In a child process, as the heap's settings are the whole process's; glibc's starting ones first.
TEST_F(ProgramEntryTest, TheProgramKeepsTheMemoryItFreesInItsHeap) {
    EXPECT_EXIT(
        {
            mallopt(M_TRIM_THRESHOLD, 128 << 10);
            mallopt(M_MMAP_THRESHOLD, 128 << 10);
            runEntry();
            const auto block = std::make_unique_for_overwrite<char[]>(16 << 20);
            std::exit(block.get() < static_cast<char*>(sbrk(0)) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(ProgramEntryTest, TheSoundIsClosedBeforeTheEntryReturnsHoweverItEnds) {
    const std::function<void()> failing = [] { throw std::runtime_error("no world"); };
    // The entry runs twice: ending normally (expected code 0) and with a failing initialiser
    // (expected code 1). TearDown and SetUp before each run give it a fresh fixture with a sound
    // backend installed, which the entry must remove on either path.
    for (const auto& [extra, code] : {std::pair{std::function<void()>{}, 0}, std::pair{failing, 1}}) {
        TearDown();
        SetUp();
        ASSERT_NE(platform::Audio::backend(), nullptr);
        EXPECT_EQ(runEntry(extra), code);
        EXPECT_EQ(platform::Audio::backend(), nullptr) << "exit code " << code;
    }
}

TEST_F(ProgramEntryTest, FailureInTheGameTravelsBackToTheBox) {
    tallowmarsh::EntryHooks hooks;
    hooks.extraStaticInitialisers.push_back(
        [this] { registerFakeMain({"main"}, [] { throw std::runtime_error("handler failed"); }); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, "Error");
    EXPECT_EQ(reports[0].text, "handler failed");
    EXPECT_EQ(backend->runs, 1);
}

TEST_F(ProgramEntryTest, RegistersEveryClassWithItsStaticsInDeclarationOrder) {
    using Names = std::vector<std::string>;
    // Class names map to their static names in registration order. Comparing whole vectors checks
    // both the order and the absence of extra statics. Classes with no statics must still be
    // registered.
    const std::vector<std::pair<std::string, Names>> expected = {
        {"ApplicationMain", {"main", "getAsset"}},
        {"nme.installer.Assets",
         {"cachedBitmapData", "initialized", "resourceNames", "resourceTypes", "initialize", "getBitmapData",
          "getBytes", "getFont", "getResourceName", "getSound", "getText"}},
        {"org.zumel.tallowmarsh.Main",
         {"m", "space", "players", "npcs", "projectiles", "trees", "goodHouses", "temple", "tick", "ageLabel",
          "yrsLabel", "startLabel", "started", "startedOverlay", "main", "getKeyCode"}},
        {"org.zumel.tallowmarsh.Entity", {}},
        {"org.zumel.tallowmarsh.Tree", {"w", "h"}},
        {"org.zumel.tallowmarsh.Building", {}},
        {"org.zumel.tallowmarsh.Temple", {"baseWidth", "baseHeight"}},
        {"org.zumel.tallowmarsh.GoodHouse", {"baseWidth", "baseHeight"}},
        {"org.zumel.tallowmarsh.Person", {"w", "h"}},
        {"org.zumel.tallowmarsh.Player", {}},
        {"org.zumel.tallowmarsh.NPC", {"calmSpeed", "angrySpeed"}},
        {"org.zumel.tallowmarsh.PathStep", {}},
        {"org.zumel.tallowmarsh.Projectile", {}},
        {"org.zumel.tallowmarsh.Arrow", {"w", "h", "fireSounds"}},
    };
    // Registration is called on its own here, without the rest of the entry.
    tallowmarsh::registerClasses();
    for (const auto& [name, statics] : expected) {
        const auto* info = platform::ClassRegistry::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->staticNames, statics) << name;
    }
    EXPECT_NE(platform::ClassRegistry::findStatic("org.zumel.tallowmarsh.Main", "main"), nullptr);

    // The registered operations answer by name like the classes themselves.
    const auto* getAsset = platform::ClassRegistry::findStatic("ApplicationMain", "getAsset");
    ASSERT_NE(getAsset, nullptr);
    // A registered static is called through the registry, with its arguments as a vector of
    // std::any. The result wraps an AssetValue, and "icon.png" gives the empty alternative, as a
    // direct call does.
    const std::any icon = (*getAsset)({std::any(std::string("icon.png"))});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(std::any_cast<tallowmarsh::AssetValue>(icon)));
    const auto* getResourceName = platform::ClassRegistry::findStatic("nme.installer.Assets", "getResourceName");
    ASSERT_NE(getResourceName, nullptr);
    const std::any name = (*getResourceName)({std::any(std::string("snd/fire1.wav"))});
    // For an id in the table, the resource name is the id itself, wrapped in an optional.
    EXPECT_EQ(std::any_cast<std::optional<std::string>>(name), "snd/fire1.wav");
}

TEST_F(ProgramEntryTest, InitialiseStaticsResetsTheRegistryAndTheArrowSounds) {
    // Dirties both statics first: loading a bitmap initialises the registry and fills its cache,
    // and Arrow gets a fire-sound list. The reset then has something to clear.
    tallowmarsh::Assets::getBitmapData("img/arrow.png");
    tallowmarsh::Arrow::fireSounds = std::make_shared<std::vector<std::shared_ptr<platform::Sound>>>();
    tallowmarsh::initialiseStatics();
    EXPECT_FALSE(tallowmarsh::Assets::initialized);
    EXPECT_TRUE(tallowmarsh::Assets::cachedBitmapData.empty());
    EXPECT_EQ(tallowmarsh::Arrow::fireSounds, nullptr);
}

TEST_F(ProgramEntryTest, StaticsAreFreshBeforeTheGameStarts) {
    // The cache is filled before the entry runs. The fake main checks, at the moment it is
    // launched, that the entry's static initialisation emptied it.
    tallowmarsh::Assets::getBitmapData("img/arrow.png");
    bool freshAtLaunch = false;
    tallowmarsh::EntryHooks hooks;
    hooks.extraStaticInitialisers.push_back(
        [&] { registerFakeMain({"main"}, [&] { freshAtLaunch = tallowmarsh::Assets::cachedBitmapData.empty(); }); });
    EXPECT_EQ(tallowmarsh::programEntry(hooks), 0);
    EXPECT_TRUE(freshAtLaunch);
}

// The "Error" box blocks in its own event loop until it is closed. A request to end the program
// must still end it, with exit code 1 as after any fatal error, and take the box with it.
class ErrorBoxTermination : public ProgramEntryTest, public ::testing::WithParamInterface<int> {
protected:
    // Waits up to a generous bound for the process to end; its wait status, or nullopt if it did not.
    static std::optional<int> waitForExit(pid_t pid) {
        // 2000 polls of 10 ms each bound the wait at about 20 seconds.
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On timeout the child is killed and reaped, so no process outlives the test.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
};

TEST_P(ErrorBoxTermination, ASignalEndsTheProgramWhileTheBoxIsUp) {
    // The child writes the pid of the box's process into this pipe once the box is up.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        close(ready[0]);
        // As SDL's own handlers do while the game runs: a termination signal only leaves a note.
        std::signal(GetParam(), [](int) {});
        // A box that never closes by itself; it says when it is up, and from which process.
        platform::ErrorBox::setReporter([&](const std::string&, const std::string&) {
            platform::ModalProcess::run([&] {
                // The pid is taken inside the modal, so the parent learns which process actually
                // shows the box.
                const pid_t box = getpid();
                // A short write ends the child with 3, a code distinct from the 1 the test
                // expects.
                if (write(ready[1], &box, sizeof box) != sizeof box) _exit(3);
                while (true) pause();
            });
        });
        // The child leaves through _exit with the entry's code. This skips the exit handlers and
        // static destructors of the forked copy of the test runner.
        _exit(runEntry([] { throw std::runtime_error("the world fell over"); }));
    }
    // The parent closes its write end, so if the child dies before writing, poll reports a hang-up
    // and the read returns 0 instead of waiting.
    close(ready[1]);
    pid_t box = 0;
    pollfd up{ready[0], POLLIN, 0};
    const bool shown = poll(&up, 1, 20000) == 1 && read(ready[0], &box, sizeof box) == sizeof box;
    close(ready[0]);
    // The signal goes only once the box is up; earlier, it would exercise the entry rather than
    // the box.
    if (shown) kill(program, GetParam());
    // The wait runs even when the box never came up, so the child is reaped before any assertion
    // ends the test.
    const auto status = waitForExit(program);
    ASSERT_TRUE(shown) << "the box never came up";
    ASSERT_TRUE(status) << "the program did not end";
    // The do-nothing handler means the signal alone cannot kill the child. It must exit by itself,
    // not die by the signal.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    // The box's process went with it (and was waited for: no zombie is left to answer).
    EXPECT_EQ(kill(box, 0), -1);
    // ESRCH means no such process exists; an unreaped zombie would still accept a zero signal.
    EXPECT_EQ(errno, ESRCH);
}

// Each signal gives its own test name.
INSTANTIATE_TEST_SUITE_P(, ErrorBoxTermination, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& param) { return std::string(param.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

TEST(ModalProcess, AModalThatReturnsIsWaitedForAndSaysSo) {
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    // run() returns true when the modal ran to its end and was waited for.
    EXPECT_TRUE(platform::ModalProcess::run([&] {
        // The delay keeps the modal busy well past the moment run() would return if it did not
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(done[1], "x", 1);
    }));
    // With this end closed, the read below sees end-of-file rather than blocking if the modal
    // never wrote.
    close(done[1]);
    char said = 0;
    EXPECT_EQ(read(done[0], &said, 1), 1);  // written before run() returned: the modal ran to its end
    EXPECT_EQ(said, 'x');
    close(done[0]);
}

}  // namespace
