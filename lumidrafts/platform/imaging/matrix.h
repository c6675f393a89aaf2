// Affine transforms in the row-vector form (x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy).
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"

namespace Gdiplus {

class Matrix {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_{m11, m12, m21, m22, dx, dy} {}
    // Maps the rectangle onto the parallelogram of three points (upper-left, upper-right, lower-left).
    Matrix(const RectF& rect, const PointF* dstplg);

    Matrix* Clone() const { return new Matrix(*this); }
    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return REAL(m_[4]); }
    REAL OffsetY() const { return REAL(m_[5]); }
    Status Reset();
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    // Degrees; positive turns clockwise on a screen whose y grows downward.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shearX, REAL shearY, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();
    Status TransformPoints(PointF* pts, int count = 1) const;
    Status TransformPoints(Point* pts, int count = 1) const;
    Status TransformVectors(PointF* pts, int count = 1) const;
    bool IsInvertible() const;
    bool IsIdentity() const;
    bool Equals(const Matrix* matrix) const;
    Status GetLastStatus() const { return Ok; }

    // Full precision access for the drawing code.
    const double* Raw() const { return m_; }
    void Transform(double& x, double& y) const {
        double nx = x * m_[0] + y * m_[2] + m_[4];
        y = x * m_[1] + y * m_[3] + m_[5];
        x = nx;
    }

private:
    double m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace Gdiplus
