#include "game/objects/PathStep.h"

#include <cmath>

namespace tallowmarsh {

double PathStep::distTo(const physics::Vec2& v) const {
    const double dx = v.x - x;
    const double dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

double PathStep::costWithParent(const PathStep& p) const {
    return p.cost + distTo(p.vec2());
}

void PathStep::updateCost() {
    cost = parent ? costWithParent(*parent) : 1.0;
}

}  // namespace tallowmarsh
