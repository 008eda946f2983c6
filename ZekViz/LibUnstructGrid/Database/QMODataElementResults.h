#pragma once
// The element results: the whole result (QMDataElementResult), the part
// result (QMDataPartElementResult) and its one- and three-dimensional
// entries (QMElement1DResult, QMElement3DResult), each in its own file.

#include "QMODataElementResult.h"
#include "QMODataPartElementResult.h"
#include "QMOElement1DResult.h"
#include "QMOElement3DResult.h"
