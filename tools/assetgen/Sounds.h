#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int sampleRate = 44100;

// One voice of a sound effect: a waveform gliding from one pitch to another under an envelope.
struct Note {
    std::string wave;     // "sine", "square", "triangle", "saw" or "noise"
    double start = 0;     // seconds from the start of the sound
    double length = 0.1;  // seconds
    double startHz = 440;
    double endHz = 440;
    double attack = 0.005;  // seconds of linear rise
    double decayPower = 1;  // the fall after the attack: (1 - t)^decayPower
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the pitch
    double noise = 0;         // share of white noise mixed in, 0..1
    double volume = 0.5;
};

struct SoundRecipe {
    std::string name;
    std::uint32_t seed = 1;
    std::vector<Note> notes;
};

// The game's effects, each by the name of its file under snd/ without ".wav".
std::vector<SoundRecipe> soundSpecs();
const SoundRecipe& soundSpec(const std::string& name);

std::vector<std::int16_t> render(const SoundRecipe& recipe);

// Files of their kind: a RIFF WAVE (16-bit PCM, mono), a Sun audio file (big-endian 16-bit PCM)
// and the synthesiser's own parameter text.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples);
std::vector<std::uint8_t> auFile(const std::vector<std::int16_t>& samples);
std::string parameterText(const SoundRecipe& recipe);

}  // namespace assetgen
