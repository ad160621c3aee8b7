#pragma once
#include <memory>
#include <vector>

#include "game/objects/Projectile.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/Sound.h"
#include "platform/physics/InteractionGroup.h"
#include "platform/physics/Vec2.h"

namespace tallowmarsh {

// The only projectile: flies for at most 300 updates and kills the persons it touches.
class Arrow : public Projectile {
public:
    static constexpr int w = 8;
    static constexpr int h = 3;
    static std::shared_ptr<std::vector<std::shared_ptr<platform::Sound>>> fireSounds;  // filled by the first arrow

    static std::shared_ptr<Arrow> create(platform::DisplayObjectContainer& parent,
                                         const platform::physics::Vec2& position,
                                         const platform::physics::Vec2& velocity,
                                         std::shared_ptr<platform::physics::InteractionGroup> group,
                                         std::shared_ptr<Person> owner);
    Arrow(const platform::physics::Vec2& position, const platform::physics::Vec2& velocity,
          std::shared_ptr<platform::physics::InteractionGroup> group, std::shared_ptr<Person> owner);  // use create()

    int ttl = 300;

    void update() override;
};

// What Arrow answers by name in the class registry.
platform::ClassInfo arrowNames();

}  // namespace tallowmarsh
