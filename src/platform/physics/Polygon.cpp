#include "platform/physics/Polygon.h"

#include <cmath>
#include <cstddef>

namespace platform::physics {

std::vector<Vec2> Polygon::rect(double x, double y, double width, double height) {
    return {Vec2(x, y), Vec2(x + width, y), Vec2(x + width, y + height), Vec2(x, y + height)};
}

std::vector<Vec2> Polygon::box(double width, double height) {
    return rect(-width / 2, -height / 2, width, height);
}

namespace {

// Twice the signed area; positive when the corners turn the way rect() lists them.
double doubleSignedArea(const std::vector<Vec2>& vertices) {
    double sum = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2& a = vertices[i];
        const Vec2& b = vertices[(i + 1) % vertices.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

Vec2 centroidOf(const std::vector<Vec2>& vertices) {
    const double twiceArea = doubleSignedArea(vertices);
    if (twiceArea == 0) {
        // A degenerate outline has no area to weigh: fall back to the mean of its corners.
        Vec2 sum;
        for (const Vec2& v : vertices) sum = sum.add(v);
        return vertices.empty() ? sum : sum.muleq(1.0 / static_cast<double>(vertices.size()));
    }
    double cx = 0;
    double cy = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec2& a = vertices[i];
        const Vec2& b = vertices[(i + 1) % vertices.size()];
        const double cross = a.x * b.y - b.x * a.y;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    return {cx / (3 * twiceArea), cy / (3 * twiceArea)};
}

}  // namespace

Polygon::Polygon(std::vector<Vec2> vertices, Material shapeMaterial)
    : material(shapeMaterial),
      vertices_(std::move(vertices)),
      area_(std::abs(doubleSignedArea(vertices_)) / 2),
      centroid_(centroidOf(vertices_)) {}

}  // namespace platform::physics
