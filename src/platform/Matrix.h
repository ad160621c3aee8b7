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
    Matrix inverted() const;
};

}  // namespace platform
