#pragma once
// The named constants of the grid library's value types, in one include. Each
// is defined beside its type as a compile-time constant with internal linkage,
// so every source file holds the same values and no load-time code reads them:
//   QM_UNDEFINED_RESULT_ID                        (QMOIds.h)    both fields -1
//   QM_ZERO_VECTOR, QM_ONE_VECTOR, QM_X_AXIS, QM_Y_AXIS, QM_Z_AXIS,
//   QM_NEG_X_AXIS, QM_NEG_Y_AXIS, QM_NEG_Z_AXIS,
//   QM_UNDEFINED_VECTOR (DBL_MAX components)      (QMOVector.h)
//   QM_UNDEFINED_MATRIX (sixteen DBL_MAX)         (QMOMatrix.h)
//   QM_XY_PLANE (z = 0), QM_YZ_PLANE (x = 0), QM_XZ_PLANE (y = 0)  (QMOPlane.h)
// The framework's shared vector constants are qdl::Vector3<T>::ZERO and
// Z_AXIS (qdlVector3.h). Undefined values are recognised by the threshold
// tests (QMIsUndefined, QMVector::IsUndefined, QMIsUndefinedFloat), never by
// comparison with a constant.

#include "QMOIds.h"
#include "QMOMatrix.h"
#include "QMOPlane.h"
#include "QMOVector.h"
