#pragma once
#include <vector>

#include "platform/physics/Material.h"
#include "platform/physics/Vec2.h"

namespace platform::physics {

// A convex polygon shape in body coordinates. Its outline never changes, so its area and centroid
// are worked out once: a body's mass and centre of mass are asked for many times a frame.
class Polygon {
public:
    explicit Polygon(std::vector<Vec2> vertices, Material shapeMaterial = Material());

    // The four corners of the axis-aligned rectangle whose top-left corner is (x, y).
    static std::vector<Vec2> rect(double x, double y, double width, double height);
    // The same, centred on the origin.
    static std::vector<Vec2> box(double width, double height);

    const std::vector<Vec2>& vertices() const { return vertices_; }
    double area() const { return area_; }
    Vec2 centroid() const { return centroid_; }

    Material material;

private:
    std::vector<Vec2> vertices_;
    double area_;
    Vec2 centroid_;
};

}  // namespace platform::physics
