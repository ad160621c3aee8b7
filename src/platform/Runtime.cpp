#include "platform/Runtime.h"

#include <algorithm>
#include <utility>

#include "platform/Audio.h"

namespace platform {

Runtime& runtime() {
    static Runtime record;
    return record;
}

void Runtime::reset() {
    Runtime& r = runtime();
    // The stage and the sound back end go first: what they hold may still reach the other parts.
    Lib::shutdown();
    Audio::setBackend(nullptr);
    r.sound.sweepAt = Sound{}.sweepAt;
    r.window = Window{};
    TextField::setMeasure(nullptr);
    r.reporter = ErrorBox::toStandardError;
    r.classes.clear();
    r.files = Files{};
    r.chance = Chance{};
    r.pictures = Pictures{};
    for (const auto resetBackEnd : r.backEndResets) resetBackEnd();
}

void Runtime::addBackEndReset(void (*resetBackEnd)()) {
    auto& resets = runtime().backEndResets;
    if (std::find(resets.begin(), resets.end(), resetBackEnd) == resets.end()) resets.push_back(resetBackEnd);
}

}  // namespace platform
