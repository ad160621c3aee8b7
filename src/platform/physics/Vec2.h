#pragma once
#include <cmath>
#include <stdexcept>

namespace platform::physics {

// A 2D vector in world pixels (or pixels per second). The in-place operations return *this.
struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2() = default;
    Vec2(double vx, double vy) : x(vx), y(vy) {}

    double length() const { return std::sqrt(x * x + y * y); }
    // atan2(y, x); 0 for the zero vector.
    double angle() const { return (x == 0 && y == 0) ? 0.0 : std::atan2(y, x); }
    // Scales to length 1 in place; a zero vector cannot be normalised and throws std::domain_error.
    Vec2& normalise() {
        const double len = length();
        if (len == 0) throw std::domain_error("Cannot normalise vector of length 0");
        x /= len;
        y /= len;
        return *this;
    }
    Vec2& muleq(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2 add(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 sub(const Vec2& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Vec2&) const = default;
};

}  // namespace platform::physics
