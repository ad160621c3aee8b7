#pragma once

namespace physics {

struct Material {
    double elasticity = 0;
    double dynamicFriction = 1;
    double staticFriction = 2;
    double density = 1;
    double rollingFriction = 0.001;

    Material() = default;
    explicit Material(double e, double df = 1, double sf = 2, double d = 1, double rf = 0.001)
        : elasticity(e), dynamicFriction(df), staticFriction(sf), density(d), rollingFriction(rf) {}
};

}  // namespace physics
