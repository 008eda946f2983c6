// A scalar result over the parts of a geometry.
#include "QMODataScalarResult.h"

#include "QMODataFEMGeometry.h"

// Spreads node averaging and range queries over the part results by handing a per-part step to the
// slot-walking helpers of the base class. GetRangeForMapping then chooses between the two range
// queries.
QMDataScalarResult::~QMDataScalarResult() {}

void QMDataScalarResult::ComputeNodeAverage(const QMDataFEMGeometry* pGeometry)
{
    ForPartsOfGeometry(pGeometry, [](QMDataPartScalarResult& part, const QMDataFEMPart& dataPart, int) {
        part.ComputeNodeAverage(&dataPart);
        return true;
    });
}

QMRealMinMaxIdx QMDataScalarResult::GetRange() const
{
    return UnionOfPartRanges(&QMDataPartScalarResult::GetRange);
}

QMRealMinMaxIdx QMDataScalarResult::GetNodeAverageRange() const
{
    return UnionOfPartRanges(&QMDataPartScalarResult::GetNodeAverageRange);
}

QMRealMinMaxIdx QMDataScalarResult::GetRangeForMapping(QMFEMResultMappingType mapping) const
{
    // Tested first, so a result already mapped to nodes gives the range of its own values, not
    // that of its node averages.
    if (mapping == GetMapping()) return GetRange();
    if (mapping == QMFEM_RESMAPPING_NODES) return GetNodeAverageRange();
    return QMRealMinMaxIdx();
}
