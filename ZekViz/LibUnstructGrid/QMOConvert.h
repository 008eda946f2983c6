#pragma once
// Conversions between the grid library's values and the framework's (and two
// from standard containers). Each takes its source by constant reference and
// returns a new value; the array conversions return a reference to a new
// framework array (never null). QMToQdlString and QMFromQdlString are declared
// with QMString (QMOString.h).
//
// Undefined values are not tested for: DBL_MAX components stay DBL_MAX in
// double vectors and become infinities in float vectors.

#include "QMOBoundingBox.h"
#include "QMOColor.h"
#include "QMOCoord.h"
#include "QMOMatrix.h"
#include "QMOPlane.h"
#include "QMOString.h"
#include "QMOVector.h"

#include "qdlArray.h"
#include "qdlBoundingBox.h"
#include "qdlColor3.h"
#include "qdlMatrix4.h"
#include "qdlPlane.h"
#include "qdlVector3.h"

#include <string>
#include <vector>

class QMIntArray;
class QMRealArray;
class QMVectorArray;

// One wide character per byte (a byte above 127 becomes U+0080..U+00FF); no
// UTF-8 decoding.
std::wstring QMToStdWString(const std::string& s);

qdl::Vector3<double> QMToQdlVec3d(const QMVector& v);
qdl::Vector3<double> QMToQdlVec3d(const QMVectorFloat& v);
// Each component rounded to single precision (beyond the float range: infinite).
qdl::Vector3<float> QMToQdlVec3f(const QMVector& v);
qdl::Vector3<float> QMToQdlVec3f(const QMVectorFloat& v);
QMVector QMFromQdlVec3d(const qdl::Vector3<double>& v);
QMVector QMFromQdlVec3f(const qdl::Vector3<float>& v);

// Element (r, c) to element (r, c); exact.
qdl::Matrix4<double> QMToQdlMat4d(const QMMatrix4& m);
// Element (r, c) to element (r, c), each rounded to single precision first.
QMMatrix4 QMFromQdlMat4d(const qdl::Matrix4<double>& m);

// A valid box keeps its corners; an invalid one gives an invalid box (the
// reset grid box from the framework side). The grid box's dirty mark is set.
qdl::BoundingBox QMToQdlBoundingBox(const QMBoundingBox& box);
QMBoundingBox QMFromQdlBoundingBox(const qdl::BoundingBox& box);

// The four coefficients in order.
qdl::Plane QMToQdlPlane(const QMPlane& plane);
QMPlane QMFromQdlPlane(const qdl::Plane& plane);

// Each byte divided by 255.
qdl::Color3f QMToQdlColor3f(const QMByteColor& color);
qdl::Color3f QMToQdlColor3f(const QMFloatColor& color);
qdl::Color3ub QMToQdlColor3ub(const QMByteColor& color);
// Each channel times 255, rounded to one decimal, truncated (QMByteColor of a QMFloatColor).
QMByteColor QMFromQdlColor3f(const qdl::Color3f& color);

// Element by element, rounded to single precision.
qdl::ref<qdl::Array<qdl::Vector3<float> > > QMToQdlVec3fArray(const QMVectorArray& vectors);
qdl::ref<qdl::Array<float> > QMToQdlFloatArray(const QMRealArray& values);
// The values in one block copy; a vector beyond the int range gives an empty
// array (asserted).
QMIntArray QMFromStdIntVector(const std::vector<int>& values);
