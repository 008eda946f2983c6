// The request for one geometry.
#include "QMOFEMGeometrySpec.h"

QMFEMGeometrySpec::~QMFEMGeometrySpec() {}
