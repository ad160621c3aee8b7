#pragma once
#include <memory>

#include "platform/physics/Vec2.h"

namespace platform {
struct ClassInfo;
}  // namespace platform

namespace tallowmarsh {

// One point of a path search on a grid of points 10 pixels apart.
class PathStep {
public:
    PathStep(int px, int py, std::shared_ptr<PathStep> parentStep) : parent(std::move(parentStep)), y(py), x(px) {}

    std::shared_ptr<PathStep> parent;
    double cost = 1.0;  // route length from the start plus 1
    int y;
    int x;

    // The four operations may be replaced by a derived step; their declaration order is their slot
    // order in the table of virtual operations, and the destructor comes after them.
    virtual platform::physics::Vec2 vec2() const { return {static_cast<double>(x), static_cast<double>(y)}; }
    virtual double distTo(const platform::physics::Vec2& v) const;
    virtual double costWithParent(const PathStep& p) const;
    virtual void updateCost();

    virtual ~PathStep() = default;
    PathStep(const PathStep&) = default;
    PathStep& operator=(const PathStep&) = default;
    PathStep(PathStep&&) = default;
    PathStep& operator=(PathStep&&) = default;
};

// What PathStep answers by name in the class registry.
platform::ClassInfo pathStepNames();

}  // namespace tallowmarsh
