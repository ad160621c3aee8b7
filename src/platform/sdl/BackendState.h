#pragma once
// Everything the SDL back end keeps for the whole process, in one record: the fonts with their open
// faces, the mixer's playbacks by channel, and the losses already said. The platform's own record
// (platform/Runtime.h) cannot hold any of it without knowing SDL, so the back end keeps this one
// beside it, and the platform's reset reaches it through the reset the back end registers there.
//
// The record is constant-initialised static storage: it exists before any code runs and nothing in
// it is ever moved or freed while the program runs. The sound and loss parts are atomics that
// SDL_mixer's audio thread reads and writes; they need no construction and are never reallocated,
// so the audio thread can reach them for as long as a mixer is open. The program closes its mixer
// before it returns from its entry (and a reset closes it before it touches this record), so no
// mixer is open when the statics are destroyed, in whatever order they go.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/LossReport.h"
#include "platform/sdl/MixerBackend.h"

namespace platform::sdl {

struct BackendState {
    // Text (Fonts): the fonts, made with the first text measured or drawn, with the faces they keep
    // open, the names they resolved and the substitutes they announced; and whether fontconfig was
    // started by a query, so that closing the fonts shuts it down again.
    struct Text {
        bool fontconfigUsed = false;
        std::unique_ptr<Fonts> fonts;
    };
    // Sound (MixerBackend): the playback on each mixer channel, 0 when the channel is free, and the
    // SDL event number that carries a playback's end to the game's thread, 0 until a mixer opens.
    // The audio thread swaps the ids out as sounds end. `openMixers` counts the mixers that hold
    // the device: while one does, this part belongs to it and a reset leaves it alone.
    struct Sound {
        std::array<std::atomic<std::uint64_t>, MixerBackend::kChannels> playingOn{};
        std::atomic<Uint32> finishedEventType{0};
        int openMixers = 0;
    };
    // Losses (LossReport): for each kind of loss, whether it has been said on standard error. Set
    // from any thread, the audio thread included.
    struct Losses {
        std::array<std::atomic<bool>, kLossKinds> said{};
    };

    Sound sound;
    Losses losses;
    // Last, so that the fonts close first at exit.
    Text text;

    // Every part back to how the process started: the fonts closed (with SDL_ttf and fontconfig),
    // every loss unsaid, and, when no mixer is open, every channel free and no event number. Only on
    // the game's thread; while a mixer is open its playbacks are its own, and the sound part stays.
    static void reset();
};

// The back end's one record.
BackendState& backendState();

}  // namespace platform::sdl
