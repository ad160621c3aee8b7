/*
 * Defines the game's sound effects as recipes of notes, synthesises a recipe into 16-bit mono
 * samples, and packs samples or parameters into bytes or text. `soundSpecs` builds a fresh list on
 * each call, while `soundSpec` builds one copy on first use and looks names up in it. `render`
 * adds every note into a buffer of doubles, then clamps and scales the whole mix once. A single
 * `Noise`, seeded from the recipe, serves all notes in order, so output repeats exactly; changing
 * one note's noise use shifts the noise heard in later notes.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "Image.h"

namespace assetgen {

namespace {

// Only the six main fields are set; attack, decay, vibrato and noise keep the defaults from `Note`
// until the caller overrides them.
Note note(std::string wave, double start, double length, double startHz, double endHz, double volume) {
    Note n;
    n.wave = std::move(wave);
    n.start = start;
    n.length = length;
    n.startHz = startHz;
    n.endHz = endHz;
    n.volume = volume;
    return n;
}

// The three fire sounds share this shape and differ only in name, seed and glide: a square wave
// roughened with 35% noise over a shorter noise burst, both starting at once and falling off
// steeply.
SoundRecipe fire(const std::string& name, std::uint32_t seed, double fromHz, double toHz) {
    Note twang = note("square", 0, 0.15, fromHz, toHz, 0.35);
    twang.noise = 0.35;
    twang.decayPower = 2;
    Note whoosh = note("noise", 0, 0.12, 0, 0, 0.18);
    whoosh.decayPower = 3;
    return {name, seed, {twang, whoosh}};
}

// `phase` counts cycles, so its fractional part is the position within one cycle. Each shape spans
// -1..1; the triangle gives -1, 0, 1, 0 at 0, 0.25, 0.5, 0.75. "noise" ignores the phase and
// advances the shared generator. An unknown name throws out of `render`.
double oscillator(const std::string& wave, double phase, Noise& noise) {
    const double cycle = phase - std::floor(phase);
    if (wave == "sine") return std::sin(2 * std::numbers::pi * cycle);
    if (wave == "square") return cycle < 0.5 ? 1.0 : -1.0;
    if (wave == "triangle") return cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle;
    if (wave == "saw") return 2 * cycle - 1;
    if (wave == "noise") return noise.unit() * 2 - 1;
    throw std::invalid_argument("unknown wave " + wave);
}

// Low byte first.
void put16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16le(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16le(out, static_cast<std::uint16_t>(v >> 16));
}

// Most significant byte first, as the Sun audio header needs.
void put32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// The terminating zero is not written, so a four-letter tag takes exactly four bytes.
void putText(std::vector<std::uint8_t>& out, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) out.push_back(static_cast<std::uint8_t>(*c));
}

}  // namespace

std::vector<SoundRecipe> soundSpecs() {
    std::vector<SoundRecipe> recipes;
    recipes.push_back(fire("fire0", 11, 900, 300));
    recipes.push_back(fire("fire1", 12, 1040, 360));
    recipes.push_back(fire("fire2", 13, 780, 250));

    Note fall = note("saw", 0, 0.4, 420, 70, 0.45);
    fall.vibratoHz = 14;
    fall.vibratoDepth = 0.08;
    fall.decayPower = 1.5;
    recipes.push_back({"death", 21, {fall}});

    // A rising major arpeggio that holds its last note.
    SoundRecipe complete{"complete", 31, {}};
    // Each step lasts 0.16 s but starts 0.15 s after the previous one, so neighbours overlap by
    // 0.01 s. The held note at 0.45 s is twice the first step's pitch.
    const double steps[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) {
        Note n = note("square", 0.15 * i, 0.16, steps[i], steps[i], 0.28);
        n.decayPower = 0.5;
        complete.notes.push_back(n);
    }
    Note last = note("square", 0.45, 0.55, 1046.5, 1046.5, 0.3);
    last.vibratoHz = 6;
    last.vibratoDepth = 0.01;
    complete.notes.push_back(last);
    Note under = note("triangle", 0.45, 0.55, 523.25, 523.25, 0.25);
    complete.notes.push_back(under);
    recipes.push_back(complete);

    // A long rising warble: the conversion is decided when it ends.
    Note rise = note("sine", 0, 1.5, 220, 880, 0.45);
    rise.attack = 0.08;
    rise.decayPower = 0.15;
    rise.vibratoHz = 7;
    rise.vibratoDepth = 0.04;
    Note shimmer = note("triangle", 0, 1.5, 330, 1320, 0.15);
    shimmer.attack = 0.3;
    shimmer.decayPower = 0.3;
    recipes.push_back({"convert", 41, {rise, shimmer}});

    Note pingLow = note("sine", 0, 0.12, 1318.5, 1318.5, 0.45);
    Note pingHigh = note("sine", 0.1, 0.2, 1975.5, 1975.5, 0.45);
    pingHigh.decayPower = 2;
    recipes.push_back({"convert_success", 51, {pingLow, pingHigh}});

    Note chime = note("triangle", 0, 0.5, 783.99, 783.99, 0.4);
    chime.decayPower = 2;
    Note chimeHigh = note("triangle", 0.08, 0.42, 1174.66, 1174.66, 0.3);
    chimeHigh.decayPower = 2;
    recipes.push_back({"convert_done", 61, {chime, chimeHigh}});

    Note buzz = note("square", 0, 0.25, 220, 110, 0.3);
    buzz.decayPower = 1.2;
    recipes.push_back({"convert_fail", 71, {buzz}});
    return recipes;
}

const SoundRecipe& soundSpec(const std::string& name) {
    // Built once, on the first call, so every returned reference stays valid for the rest of the
    // program.
    static const std::vector<SoundRecipe> recipes = soundSpecs();
    for (const SoundRecipe& recipe : recipes)
        if (recipe.name == name) return recipe;
    throw std::invalid_argument("no sound named " + name);
}

std::vector<std::int16_t> render(const SoundRecipe& recipe) {
    double seconds = 0;
    // The sound ends where its latest note ends; "complete" ends at 0.45 + 0.55 = 1.0 s, which is
    // 44100 samples.
    for (const Note& n : recipe.notes) seconds = std::max(seconds, n.start + n.length);
    std::vector<double> mix(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0);
    Noise noise(recipe.seed);
    for (const Note& n : recipe.notes) {
        const auto first = static_cast<std::size_t>(std::lround(n.start * sampleRate));
        const auto count = static_cast<std::size_t>(std::lround(n.length * sampleRate));
        double phase = 0;
        // `first` and `count` are rounded separately, so their sum can pass the end of `mix` by a
        // sample; the second test stops writes there.
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double progress = static_cast<double>(i) / static_cast<double>(count);
            // Exponential glide, so equal times give equal musical steps. For "convert", 220 to
            // 880 Hz gives 220 * 4^0.5 = 440 Hz halfway. The `max` keeps the divisor at least 1,
            // and a start of 0 or below forces 0 Hz.
            double hz = n.startHz * std::pow(n.endHz / std::max(n.startHz, 1.0), progress);
            if (n.startHz <= 0) hz = 0;
            // A depth of 0.04 swings 440 Hz between 422.4 and 457.6 Hz.
            hz *= 1 + n.vibratoDepth * std::sin(2 * std::numbers::pi * n.vibratoHz * t);
            // Phase accumulates sample by sample rather than being computed as hz * t, so a
            // changing pitch never makes the waveform jump.
            phase += hz / sampleRate;
            // The linear rise and the fall are multiplied together, so the fall starts from the
            // first sample and reaches zero at the note's end. A power below 1 holds longer, and
            // one above 1 drops faster. With an attack of 0 the test is false, so nothing is
            // divided.
            const double envelope = (t < n.attack ? t / n.attack : 1.0) * std::pow(1.0 - progress, n.decayPower);
            double v = oscillator(n.wave, phase, noise);
            // Draws an extra noise value only when the note asks for noise, which keeps the
            // generator's sequence unchanged for other notes.
            if (n.noise > 0) v = v * (1 - n.noise) + (noise.unit() * 2 - 1) * n.noise;
            // Overlapping notes simply add, so the sum can pass ±1 until the clamp below.
            mix[first + i] += v * envelope * n.volume;
        }
    }
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    // Maps -1..1 onto -32767..32767.
    for (const double v : mix) out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return out;
}

std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    putText(out, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", a 24-byte fmt chunk and an
    // 8-byte data header make 36, plus the data.
    put32le(out, 36 + dataBytes);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32le(out, 16);
    put16le(out, 1);  // PCM
    put16le(out, 1);  // mono
    put32le(out, sampleRate);
    // 44100 frames of 2 bytes each make 88200.
    put32le(out, sampleRate * 2);  // bytes per second
    put16le(out, 2);               // bytes per frame
    put16le(out, 16);              // bits per sample
    putText(out, "data");
    put32le(out, dataBytes);
    for (const std::int16_t s : samples) put16le(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> auFile(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    putText(out, ".snd");
    // Six 4-byte fields, so the samples start right after the header.
    put32be(out, 24);                                              // header size
    put32be(out, static_cast<std::uint32_t>(samples.size() * 2));  // data size
    put32be(out, 3);                                               // 16-bit linear PCM
    put32be(out, sampleRate);
    put32be(out, 1);  // channels
    for (const std::int16_t s : samples) {
        // Read as unsigned to split into bytes, high byte first.
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<std::uint8_t>(u >> 8));
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    }
    return out;
}

std::string parameterText(const SoundRecipe& recipe) {
    std::string text = "# Tallowmarsh sound synthesiser parameters\nsound=" + recipe.name +
                       "\nsampleRate=" + std::to_string(sampleRate) + "\nseed=" + std::to_string(recipe.seed) +
                       "\nnotes=" + std::to_string(recipe.notes.size()) + "\n";
    char line[320];
    // Notes are numbered from 0.
    for (std::size_t i = 0; i < recipe.notes.size(); ++i) {
        const Note& n = recipe.notes[i];
        std::snprintf(line, sizeof line,
                      "note%zu=wave:%s start:%.3f length:%.3f startHz:%.2f endHz:%.2f attack:%.3f "
                      "decayPower:%.2f vibratoHz:%.2f vibratoDepth:%.3f noise:%.2f volume:%.2f\n",
                      i, n.wave.c_str(), n.start, n.length, n.startHz, n.endHz, n.attack, n.decayPower, n.vibratoHz,
                      n.vibratoDepth, n.noise, n.volume);
        text += line;
    }
    return text;
}

}  // namespace assetgen
