/*
 * The temple starts as a foundation below zero completion, and each construct() call first takes
 * 0.09 off complete before the Building step runs. Each builder who adds to it ages by 200 ticks,
 * which is two years on the labels.
 */
#include "game/objects/Temple.h"

#include "assets/Assets.h"
#include "game/objects/Person.h"
#include "platform/ClassTable.h"

namespace tallowmarsh {

namespace {

constexpr int ageCostPerLog = 200;

}  // namespace

std::shared_ptr<Temple> Temple::create(platform::DisplayObjectContainer& parent, const platform::physics::Vec2& pos) {
    return makeIn<Temple>(parent, pos);
}

Temple::Temple(const platform::physics::Vec2& site) : Building(site) {
    texture = Assets::getBitmapData("img/temple.png");
    // Each log nets a hundredth; the foundation step leaves the temple just below zero.
    complete = -0.02;
    w = baseWidth;
    h = baseHeight;
    // No builder is passed, so laying the foundation costs nobody any age.
    construct(nullptr);
}

void Temple::construct(Person* builder) {
    // A finished temple takes no more logs and ages nobody.
    if (complete >= 1) return;
    complete = complete - 0.09;
    Building::construct(builder);
    // Only an actual builder pays the age cost.
    if (builder != nullptr) builder->age += ageCostPerLog;
}

void Temple::onComplete() {
    if (const auto sound = Assets::getSound("snd/complete.wav")) sound->play();
}

platform::ClassInfo templeNames() {
    return platform::ClassTable<Temple>("org.zumel.tallowmarsh.Temple")
        .base<Building>("org.zumel.tallowmarsh.Building")
        .staticConstant("baseWidth", Temple::baseWidth)
        .staticConstant("baseHeight", Temple::baseHeight)
        .info();
}

}  // namespace tallowmarsh
