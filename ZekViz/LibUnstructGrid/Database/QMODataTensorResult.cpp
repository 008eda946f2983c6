// A tensor result over the parts of a geometry.
#include "QMODataTensorResult.h"

QMDataTensorResult::~QMDataTensorResult() {}
