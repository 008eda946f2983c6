// A visibility result over the parts of a geometry.
#include "QMODataVisibilityResult.h"

QMDataVisibilityResult::~QMDataVisibilityResult() {}
