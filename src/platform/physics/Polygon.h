#pragma once
#include <vector>

#include "platform/physics/Material.h"
#include "platform/physics/Vec2.h"

namespace physics {

// A convex polygon shape in body coordinates.
class Polygon {
public:
    explicit Polygon(std::vector<Vec2> vertices, Material shapeMaterial = Material()) :
        material(shapeMaterial), vertices_(std::move(vertices)) {}

    // The four corners of the axis-aligned rectangle whose top-left corner is (x, y).
    static std::vector<Vec2> rect(double x, double y, double width, double height);
    // The same, centred on the origin.
    static std::vector<Vec2> box(double width, double height);

    const std::vector<Vec2>& vertices() const { return vertices_; }
    double area() const;
    Vec2 centroid() const;

    Material material;

private:
    std::vector<Vec2> vertices_;
};

}  // namespace physics
