#pragma once
#include <memory>

#include "platform/physics/Vec2.h"

namespace tallowmarsh {

// One point of a path search on a grid of points 10 pixels apart.
class PathStep {
public:
    PathStep(int px, int py, std::shared_ptr<PathStep> parentStep) : parent(std::move(parentStep)), y(py), x(px) {}

    std::shared_ptr<PathStep> parent;
    double cost = 1.0;  // route length from the start plus 1
    int y;
    int x;

    physics::Vec2 vec2() const { return {static_cast<double>(x), static_cast<double>(y)}; }
    double distTo(const physics::Vec2& v) const;
    double costWithParent(const PathStep& p) const;
    void updateCost();
};

}  // namespace tallowmarsh
