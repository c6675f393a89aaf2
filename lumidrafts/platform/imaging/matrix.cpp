/*
 * Builds, combines, inverts and applies affine transforms held as six doubles: four for the linear
 * part, then the offset. Translate, Scale, Rotate and Shear each fill a temporary six-element
 * array and fold it into m_ through Apply, which settles the order of the product. Points take the
 * whole transform, vectors only the linear part.
 */
#include "lumidrafts/platform/imaging/matrix.h"

#include <cmath>

namespace Gdiplus {

namespace {

// a then b (row vectors): the product a * b.
void Mul(const double* a, const double* b, double* out) {
    // The result is built aside because Apply passes m as both an input and the output.
    double r[6] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
                   a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
    for (int i = 0; i < 6; ++i) out[i] = r[i];
}

void Apply(double* m, const double* other, MatrixOrder order) {
    // Prepending makes the new step act on points first. With m moving x by 10, a scale by 2 gives
    // 2x + 10 when prepended and 2x + 20 when appended.
    if (order == MatrixOrderPrepend) Mul(other, m, m);
    else Mul(m, other, m);
}

}  // namespace

Matrix::Matrix(const RectF& r, const PointF* p) {
    // Returning early leaves the identity from the member initialiser.
    if (!p || r.Width == 0 || r.Height == 0) return;
    double ux = (p[1].X - p[0].X) / r.Width, uy = (p[1].Y - p[0].Y) / r.Width;
    double vx = (p[2].X - p[0].X) / r.Height, vy = (p[2].Y - p[0].Y) / r.Height;
    m_[0] = ux;
    m_[1] = uy;
    m_[2] = vx;
    m_[3] = vy;
    // The offset makes the rectangle's corner land on p[0]. With r.X = 10, r.Y = 0, ux = 2 and
    // p[0].X = 0 it is -20, so x = 10 maps to 0.
    m_[4] = p[0].X - r.X * ux - r.Y * vx;
    m_[5] = p[0].Y - r.X * uy - r.Y * vy;
}

Status Matrix::GetElements(REAL* m) const {
    if (!m) return InvalidParameter;
    for (int i = 0; i < 6; ++i) m[i] = REAL(m_[i]);
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    *this = Matrix(m11, m12, m21, m22, dx, dy);
    return Ok;
}

Status Matrix::Reset() {
    *this = Matrix();
    return Ok;
}

Status Matrix::Multiply(const Matrix* o, MatrixOrder order) {
    if (!o) return InvalidParameter;
    Apply(m_, o->m_, order);
    return Ok;
}

Status Matrix::Translate(REAL x, REAL y, MatrixOrder order) {
    double t[6] = {1, 0, 0, 1, x, y};
    Apply(m_, t, order);
    return Ok;
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
    double t[6] = {sx, 0, 0, sy, 0, 0};
    Apply(m_, t, order);
    return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    double t[6] = {c, s, -s, c, 0, 0};
    Apply(m_, t, order);
    return Ok;
}

Status Matrix::RotateAt(REAL angle, const PointF& c, MatrixOrder order) {
    // The three steps are gathered in a matrix of their own so that order applies to the turn
    // about c as one unit.
    Matrix r;
    r.Translate(-c.X, -c.Y);
    r.Rotate(angle, MatrixOrderAppend);
    r.Translate(c.X, c.Y, MatrixOrderAppend);
    return Multiply(&r, order);
}

Status Matrix::Shear(REAL shx, REAL shy, MatrixOrder order) {
    double t[6] = {1, shy, shx, 1, 0, 0};
    Apply(m_, t, order);
    return Ok;
}

bool Matrix::IsInvertible() const {
    double det = m_[0] * m_[3] - m_[1] * m_[2];
    // Invert repeats this limit, so change both together.
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

Status Matrix::Invert() {
    double det = m_[0] * m_[3] - m_[1] * m_[2];
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12) return InvalidParameter;
    // The new values wait in locals because each line still needs old elements. The new offset is
    // the old one negated and sent through the inverse: scale 2 with offset 10 gives 0.5 and -5,
    // so 18 goes back to 4.
    double a = m_[3] / det, b = -m_[1] / det, c = -m_[2] / det, d = m_[0] / det;
    double e = -(m_[4] * a + m_[5] * c), f = -(m_[4] * b + m_[5] * d);
    m_[0] = a;
    m_[1] = b;
    m_[2] = c;
    m_[3] = d;
    m_[4] = e;
    m_[5] = f;
    return Ok;
}

Status Matrix::TransformPoints(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        Transform(x, y);
        pts[i] = PointF(REAL(x), REAL(y));
    }
    return Ok;
}

Status Matrix::TransformPoints(Point* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        Transform(x, y);
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        pts[i] = Point(int32_t(std::lround(x)), int32_t(std::lround(y)));
    }
    return Ok;
}

Status Matrix::TransformVectors(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        pts[i] = PointF(REAL(x * m_[0] + y * m_[2]), REAL(x * m_[1] + y * m_[3]));
    }
    return Ok;
}

bool Matrix::IsIdentity() const {
    // The comparison is exact. After Rotate(360) a tiny sine remains, so this is false although
    // Equals accepts the matrix as an identity.
    return m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 1 && m_[4] == 0 && m_[5] == 0;
}

bool Matrix::Equals(const Matrix* o) const {
    if (!o) return false;
    for (int i = 0; i < 6; ++i)
        if (std::fabs(m_[i] - o->m_[i]) > 1e-6) return false;
    return true;
}

}  // namespace Gdiplus
