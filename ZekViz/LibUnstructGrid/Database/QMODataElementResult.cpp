// An element result of one FEM model in one state.
#include "QMODataElementResult.h"

QMDataElementResult::~QMDataElementResult() {}
