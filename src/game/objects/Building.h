#pragma once
#include "game/objects/Entity.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/physics/Polygon.h"
#include "platform/physics/Vec2.h"

namespace tallowmarsh {

class Person;

// A site that rises by one step per log brought; finished at complete >= 1.
class Building : public Entity {
public:
    std::shared_ptr<platform::BitmapData> texture;
    platform::physics::Vec2 pos;
    double complete = 0;
    std::shared_ptr<platform::physics::Polygon> shape;
    // A house's size (GoodHouse::baseHeight and baseWidth) until the kind of building sets its own.
    int h;
    int w;

    // One construction step for one log brought by builder (null for the site's own first step).
    virtual void construct(Person* builder);
    // Runs once, on the step that finishes the building.
    virtual void onComplete() {}

protected:
    explicit Building(const platform::physics::Vec2& pos);
    // With the picture the subclass chose before the base was built (null: a house's picture).
    Building(const platform::physics::Vec2& pos, std::shared_ptr<platform::BitmapData> picture);
};

// What Building answers by name in the class registry.
platform::ClassInfo buildingNames();

}  // namespace tallowmarsh
