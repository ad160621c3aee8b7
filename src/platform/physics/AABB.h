#pragma once

namespace platform::physics {

// An axis-aligned box by its top-left corner and size, in world pixels.
struct AABB {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace platform::physics
