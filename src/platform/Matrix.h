#pragma once

namespace platform {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void identity() { *this = Matrix{}; }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    // Each of these is applied after what the matrix already does. Rotation is in radians,
    // clockwise on screen because y points down.
    void scale(double sx, double sy);
    void rotate(double radians);
    // This transform followed by `then`.
    void concat(const Matrix& then);
    void transformPoint(double x, double y, double& outX, double& outY) const;
    // A singular matrix has no inverse; it gives the identity, which keeps a fill drawable.
    Matrix inverted() const;
};

}  // namespace platform
