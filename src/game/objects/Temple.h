#pragma once
#include "game/objects/Building.h"

namespace tallowmarsh {

// The one temple: 101 logs, two years of age per log to its bearer, a sound when finished.
class Temple : public Building {
public:
    static constexpr int baseWidth = 48;
    static constexpr int baseHeight = 48;

    static std::shared_ptr<Temple> create(platform::DisplayObjectContainer& parent, const platform::physics::Vec2& pos);
    explicit Temple(const platform::physics::Vec2& pos);  // use create()

    void construct(Person* builder) override;
    void onComplete() override;
};

// What Temple answers by name in the class registry.
platform::ClassInfo templeNames();

}  // namespace tallowmarsh
