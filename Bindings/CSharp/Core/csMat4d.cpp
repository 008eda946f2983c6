/*
 * Lets C# callers build, change and query 4x4 matrices through flat C functions. An export hands
 * cs::run the pointers its body will dereference, then a lambda that makes the one core call.
 * Constructors and factories give the caller a matrix to free, while the setters, invert and
 * multiply change the matrix they are given. Multiplication goes through a cscore helper instead
 * of a member function.
 */
#include "csMat4d.h"

#include "csExtensions.h"

// The header expands the same macro with CS_FORM_DECLARE, so a change to the shared exports
// reaches declarations and definitions together.
CS_VALUE_CLASS_EXPORTS(Mat4d, CS_FORM_DEFINE)

CS_EXPORT zek::Mat4d* CS_CORE(new_Mat4d__SWIG_2)(double m00, double m01, double m02, double m03, double m10,
                                                double m11, double m12, double m13, double m20, double m21,
                                                double m22, double m23, double m30, double m31, double m32,
                                                double m33)
{
    return cs::run({}, [&] {
        return new zek::Mat4d(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    });
}

CS_EXPORT void CS_CORE(Mat4d_setIdentity)(zek::Mat4d* self)
{
    cs::run({cs::self(self)}, [&] { self->setIdentity(); });
}

CS_EXPORT void CS_CORE(Mat4d_setZero)(zek::Mat4d* self)
{
    cs::run({cs::self(self)}, [&] { self->setZero(); });
}

CS_EXPORT unsigned int CS_CORE(Mat4d_invert)(zek::Mat4d* self)
{
    // The matrix is overwritten, so a caller who still needs the original has to copy it first.
    return cs::run({cs::self(self)}, [&] { return self->invert(); });
}

CS_EXPORT double CS_CORE(Mat4d_rowCol)(const zek::Mat4d* self, int row, int col)
{
    // The row comes first: rowCol(1, 2) reads the element that new_Mat4d__SWIG_2 takes as m12, its
    // seventh argument.
    return cs::run({cs::self(self)}, [&] { return self->rowCol(row, col); });
}

CS_EXPORT void CS_CORE(Mat4d_setRowCol)(zek::Mat4d* self, int row, int col, double value)
{
    cs::run({cs::self(self)}, [&] { self->setRowCol(row, col, value); });
}

CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromTranslation)(const zek::Vec3d* translation)
{
    return cs::run({cs::cref(translation)}, [&] { return zek::Mat4d::fromTranslation(*translation); });
}

CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromScaling)(const zek::Vec3d* factors)
{
    return cs::run({cs::cref(factors)}, [&] { return zek::Mat4d::fromScaling(*factors); });
}

CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromRotation)(const zek::Vec3d* axis, double angle)
{
    return cs::run({cs::cref(axis)}, [&] { return zek::Mat4d::fromRotation(*axis, angle); });
}

CS_EXPORT void CS_CORE(Mat4d_multiply)(zek::Mat4d* self, const zek::Mat4d* other)
{
    // A scaling by 2 multiplied by itself ends as a scaling by 4.
    cs::run({cs::self(self), cs::cref(other)}, [&] { cscore::zek_Mat4d_multiply(self, *other); });
}

CS_EXPORT unsigned int CS_CORE(Mat4d_IsIdentity_get)(const zek::Mat4d* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isIdentity(); });
}

CS_EXPORT unsigned int CS_CORE(Mat4d_IsZero_get)(const zek::Mat4d* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isZero(); });
}
