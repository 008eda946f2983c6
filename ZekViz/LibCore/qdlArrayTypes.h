#pragma once
// Short names of the arrays the rendering and geometry layers share.

#include "qdlArray.h"
#include "qdlColor3.h"
#include "qdlVector2.h"
#include "qdlVector3.h"

namespace qdl {

typedef Array<unsigned int> UIntArray;
typedef Array<unsigned short> UShortArray;
typedef Array<Vector3<float> > Vec3fArray;
typedef Array<Vector3<double> > Vec3dArray;
typedef Array<Vector2<float> > Vec2fArray;
typedef Array<Color3f> Color3fArray;
typedef Array<Color3ub> Color3ubArray;

} // namespace qdl
