/*
 * Implements the affine matrix operations. scale and rotate build a matrix and concat it, so each
 * one applies after the existing transform.
 */
#include "platform/Matrix.h"

#include <cmath>

namespace platform {

void Matrix::scale(double sx, double sy) {
    Matrix s;
    s.a = sx;
    s.d = sy;
    concat(s);
}

void Matrix::rotate(double radians) {
    Matrix r;
    r.a = std::cos(radians);
    r.b = std::sin(radians);
    r.c = -r.b;
    r.d = r.a;
    concat(r);
}

void Matrix::concat(const Matrix& then) {
    const Matrix m = *this;
    // The result is then × this. For example, a translate by (5,0) followed by scale(2,1) gives tx
    // = 2·5 = 10.
    a = then.a * m.a + then.c * m.b;
    b = then.b * m.a + then.d * m.b;
    c = then.a * m.c + then.c * m.d;
    d = then.b * m.c + then.d * m.d;
    tx = then.a * m.tx + then.c * m.ty + then.tx;
    ty = then.b * m.tx + then.d * m.ty + then.ty;
}

void Matrix::transformPoint(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
}

Matrix Matrix::inverted() const {
    const double det = a * d - b * c;
    // A non-finite determinant, from huge or NaN entries, is treated like zero.
    if (det == 0 || !std::isfinite(det)) return Matrix{};
    Matrix inv;
    inv.a = d / det;
    inv.b = -b / det;
    inv.c = -c / det;
    inv.d = a / det;
    inv.tx = (c * ty - d * tx) / det;
    inv.ty = (b * tx - a * ty) / det;
    return inv;
}

}  // namespace platform
