#pragma once
// Everything the platform keeps for the whole process, in one record: what the program installed
// (the window's back end, the sound back end, the picture loader, the text measure, the error
// reporter, the asset folder, the classes known by name) and what runs on from frame to frame (the
// stage, the sounds playing, the random sequence). Each module reads and writes only its own part,
// through its own interface; this is the one place where all of it can be seen, and reset() is the
// one way to put it all back.
//
// A back end keeps the process state that only it can see in a record of its own (the SDL back end's
// is platform::sdl::BackendState: its fonts, the mixer's playbacks by channel, the losses already
// said), since the platform knows nothing of SDL. It registers that record's reset here, and reset()
// runs it once the platform's own parts are back.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/BitmapData.h"
#include "platform/ClassRegistry.h"
#include "platform/ErrorBox.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace platform {

class SoundChannel;

struct Runtime {
    // Files (AssetPath, AssetFile): the folder asset names are found in, and the paths already
    // reported as unusable, each of which is named once.
    struct Files {
        std::string baseDir;
        std::set<std::string> reported;
    };
    // Chance (Random): the seeded sequence, and a source that tests put in its place.
    struct Chance {
        SplitMix64 generator{0x853C49E6748FEA9Bull};
        Random::Source scripted;
    };
    // Pictures (BitmapData): what decodes an image file; none leaves every bitmap empty.
    struct Pictures {
        BitmapData::DetailedLoader loader;
    };
    // Text (TextField): how a line is measured, and how many measures were installed, so that a
    // field knows whether the one it was fitted with is gone.
    struct Text {
        TextField::Measure measure = TextField::fixedPitch;
        std::uint64_t measureCount = 1;
    };
    // Sound (Audio): the back end, a number that changes with it (so a sound loaded for an earlier
    // back end loads again), and the channels playing by playback id.
    struct Sound {
        std::unique_ptr<AudioBackend> backend;
        std::uint64_t generation = 1;
        std::unordered_map<std::uint64_t, std::weak_ptr<SoundChannel>> channels;
        // Channels that nobody kept and whose end never comes (a back end that does not report
        // ends) would pile up; they are swept whenever the table has doubled since the last sweep.
        std::size_t sweepAt = 64;
    };
    // The window (Lib): the program's identity, the window asked for, the back end that opens it,
    // and the stage with its root container.
    struct Window {
        Lib::Identity identity;
        WindowParams params;
        std::shared_ptr<Backend> backend;
        std::shared_ptr<Stage> stage;
        std::shared_ptr<Sprite> current;
    };

    // The back ends' own resets (addBackEndReset). They stay through a reset: they come with the
    // code the program is built from, not with what it installed.
    std::vector<void (*)()> backEndResets;
    ErrorBox::Reporter reporter = ErrorBox::toStandardError;
    std::unordered_map<std::string, ClassInfo> classes;  // ClassRegistry, by qualified name
    Files files;
    Chance chance;
    Pictures pictures;
    Text text;
    // Last, so that they go first when the process ends: the stage's objects and the sounds they
    // hold still reach the other parts as they are destroyed.
    Sound sound;
    Window window;

    // Every part back to how the process started, the stage and the sound back end first, and then
    // each back end's own record. The sound's and the text measure's counts go on rising instead, so
    // that nothing made before mistakes the new back end or measure for its own.
    static void reset();
    // A back end's reset of its own record, run by every reset() from now on (once, however often
    // it is added). It runs on the game's thread with no sound back end installed.
    static void addBackEndReset(void (*resetBackEnd)());
};

// The process's one record.
Runtime& runtime();

}  // namespace platform
