#pragma once
#include "game/objects/Building.h"

namespace tallowmarsh {

// A house finished by ten logs; when finished it opens a new site and brings one new person.
class GoodHouse : public Building {
public:
    // A house's size and picture: also every building's until its kind sets its own.
    static constexpr int baseWidth = 16;
    static constexpr int baseHeight = 15;
    static constexpr const char* picture = "img/house.png";

    static std::shared_ptr<GoodHouse> create(platform::DisplayObjectContainer& parent,
                                             const platform::physics::Vec2& pos);
    explicit GoodHouse(const platform::physics::Vec2& pos);  // use create()

    void onComplete() override;
};

// What GoodHouse answers by name in the class registry.
platform::ClassInfo goodHouseNames();

}  // namespace tallowmarsh
