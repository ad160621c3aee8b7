/*
 * Gives path steps their straight-line distance and running cost, and registers the step's fields,
 * operations and three-argument constructor by name in the class registry.
 */
#include "game/objects/PathStep.h"

#include <cmath>

#include "platform/ClassTable.h"

namespace tallowmarsh {

double PathStep::distTo(const platform::physics::Vec2& v) const {
    const double dx = v.x - x;
    const double dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

// A step's cost is its parent's plus the straight distance between them: a parent at (0, 0) with
// cost 1 and a step at (10, 10) give 1 + 14.142… = 15.142….
double PathStep::costWithParent(const PathStep& p) const {
    return p.cost + distTo(p.vec2());
}

void PathStep::updateCost() {
    // A step with no parent is a start, at cost 1.
    cost = parent ? costWithParent(*parent) : 1.0;
}

platform::ClassInfo pathStepNames() {
    return platform::ClassTable<PathStep>("org.zumel.tallowmarsh.PathStep")
        .field("parent", &PathStep::parent)
        .field("cost", &PathStep::cost)
        .field("y", &PathStep::y)
        .field("x", &PathStep::x)
        .operation("vec2", &PathStep::vec2)
        .operation("distTo", &PathStep::distTo)
        .operation("costWithParent", &PathStep::costWithParent)
        .operation("updateCost", &PathStep::updateCost)
        .constructor<int, int, std::shared_ptr<PathStep>>()
        .info();
}

}  // namespace tallowmarsh
