#pragma once

namespace platform::physics {

// Frictions mix between two shapes as sqrt(a * b); elasticities by their mean, clamped to 0..1.
// Rolling friction resists a round shape rolling along another. Every shape here is a polygon, which
// slides or pivots on a corner but never rolls, and persons cannot turn at all, so it is kept with
// the material and not given to Box2D.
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

}  // namespace platform::physics
