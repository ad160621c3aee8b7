#pragma once
#include "game/objects/Entity.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/physics/Vec2.h"

namespace tallowmarsh {

// A fixed obstacle that gives five logs, losing a fifth of its height from the top per log.
class Tree : public Entity {
public:
    static constexpr int w = 12;
    static constexpr int h = 20;

    // Builds the tree and adds it to the parent's display list (not to Main::trees).
    static std::shared_ptr<Tree> create(platform::DisplayObjectContainer& parent, const platform::physics::Vec2& pos);
    explicit Tree(const platform::physics::Vec2& pos);  // use create()

    std::shared_ptr<platform::BitmapData> texture;
    platform::physics::Vec2 pos;
    bool destroyed = false;
    double remaining = 1.2;

    // Takes one log: true when a log was taken (also the last, which removes the tree from
    // Main::trees, the space and the display list), false once the tree is gone.
    virtual bool harvest();
};

// What Tree answers by name in the class registry.
platform::ClassInfo treeNames();

}  // namespace tallowmarsh
