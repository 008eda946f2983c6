// A vector result over the parts of a geometry.
#include "QMODataVectorResult.h"

#include "QMODataFEMGeometry.h"

QMDataVectorResult::~QMDataVectorResult() {}

bool QMDataVectorResult::ComputeNodeAverage(const QMDataFEMGeometry* pGeometry)
{
    return ForPartsOfGeometry(pGeometry, [](QMDataPartVectorResult& part, const QMDataFEMPart& dataPart, int) {
        return part.ComputeNodeAverage(&dataPart);
    });
}
