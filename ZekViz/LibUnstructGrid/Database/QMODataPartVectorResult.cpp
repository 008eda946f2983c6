// The vectors of one geometry part.
#include "QMODataPartVectorResult.h"

#include "QMODataFEMPart.h"
#include "QMODataResultValues.h"
#include "QMOFEMElements.h"
#include "qdlAssert.h"


namespace {

// The single-precision marker 2.99e38, widened.
const double kVectorFloatUndefined = static_cast<double>(2.99e38f);

// Handed to QMResultAverageToNodes, which is generic over the value type and needs to be told
// which values count.
bool VectorIsDefined(const QMVector& v) { return !v.IsUndefined(); }

// Mean, shortest and longest of the vectors visited.
struct VectorCollector {
    QMVector sum = QM_ZERO_VECTOR;
    int iCount = 0;
    // These two start values double as the sign that no vector was taken; GetElementVector
    // compares against them before it returns an extreme.
    double dShortest = 1e308;
    double dLongest = -1e308;
    QMVector shortest = QM_UNDEFINED_VECTOR;
    QMVector longest = QM_UNDEFINED_VECTOR;
    int iShortestIndex = -1;
    int iLongestIndex = -1;

    // Undefined vectors are dropped before the sum and the count, so the mean is divided by the
    // number of defined vectors only.
    void Add(const QMVector& v, int iIndex)
    {
        if (v.IsUndefined()) return;
        sum += v;
        ++iCount;
        // L2Norm gives the squared length, 25 for (3, 4, 0), which orders vectors just as the
        // length does and saves the square root.
        const double d = v.L2Norm();
        // Strict comparisons let the first of several equally long vectors keep its place and
        // index.
        if (d < dShortest) {
            dShortest = d;
            shortest = v;
            iShortestIndex = iIndex;
        }
        if (d > dLongest) {
            dLongest = d;
            longest = v;
            iLongestIndex = iIndex;
        }
    }
};

} // namespace

// The array starts empty rather than null, but SetNumVectors(0), SetData and Interpolate can make
// it null later, so the methods test for it.
QMDataPartVectorResult::QMDataPartVectorResult()
    : m_paData(new QMVectorArray), m_mapping(QMFEM_RESMAPPING_NODES), m_paNodeAverageData(nullptr)
{
}

QMDataPartVectorResult::~QMDataPartVectorResult()
{
    delete m_paData;
    delete m_paNodeAverageData;
}

QMVector QMDataPartVectorResult::GetVector(int iIndex) const
{
    if (!m_paData) return QM_UNDEFINED_VECTOR;
    QDL_ASSERT(iIndex >= 0);
    QDL_ASSERT(iIndex < m_paData->GetNumItems());
    // The assertions only report; this test is what keeps the read inside the array.
    if (!m_paData->IsValidIndex(iIndex)) return QM_UNDEFINED_VECTOR;
    return m_paData->GetDataPointer()[iIndex];
}

void QMDataPartVectorResult::SetVector(int iIndex, const QMVector& vector)
{
    QDL_ASSERT(iIndex >= 0);
    QDL_ASSERT_EXPR(m_paData && iIndex < m_paData->GetNumItems(), "iIndex < m_paData->GetNumItems()");
    if (!m_paData || !m_paData->IsValidIndex(iIndex)) return;
    const bool bDefined = !vector.IsUndefined();
    m_paData->GetDataPointer()[iIndex] = vector;
    // The range holds real lengths, not squares, hence GetLength. If the shortest vector has
    // length 2 at this index and now gets 3, another vector may be the shortest, so everything is
    // scanned again; given length 1 instead, the minimum simply moves to 1.
    if (!QMResultKeepRange(&m_minMax, iIndex, bDefined ? vector.GetLength() : QM_UNDEFINED_VECTOR.x, bDefined))
        ComputeRange();
}

void QMDataPartVectorResult::SetData(QMVectorArray* paData)
{
    // Without this return the array just handed in would be deleted while still held.
    if (paData == m_paData) return;
    delete m_paData;
    m_paData = paData;
    ComputeRange();
}

void QMDataPartVectorResult::CopyData(const QMVectorArray& aData)
{
    if (!m_paData) m_paData = new QMVectorArray;
    if (&aData != m_paData) *m_paData = aData;
    ComputeRange();
}

void QMDataPartVectorResult::CopyVectors(const QMDataPartVectorResult& source, int iStartSrcIndex, int iStartDstIndex,
                                         int iNumVectors)
{
    if (!m_paData) m_paData = new QMVectorArray;
    // Set takes the destination start before the source start, the reverse of this method's
    // parameter order.
    if (source.m_paData) m_paData->Set(*source.m_paData, iNumVectors, iStartDstIndex, iStartSrcIndex);
    ComputeRange();
}

bool QMDataPartVectorResult::SetNumVectors(int iNumVectors)
{
    QDL_ASSERT(iNumVectors >= 0);
    if (iNumVectors < 0) return false;
    // Reset up front, so that the paths that end without a defined vector need no further work on
    // the range.
    m_minMax.Reset();
    if (iNumVectors == 0) {
        delete m_paData;
        m_paData = nullptr;
        return true;
    }
    if (!m_paData) m_paData = new QMVectorArray;
    const int iOldCount = m_paData->GetNumItems();
    m_paData->Resize(iNumVectors, -1, false);
    // The count after Resize tells how many old vectors survived and so where filling begins:
    // growing from 3 to 5 fills items 3 and 4.
    const int iKept = m_paData->GetNumItems();
    m_paData->SetNumItems(iNumVectors);
    QMVector* pData = m_paData->GetDataPointer();
    for (int i = iKept; i < iNumVectors; ++i) pData[i] = QM_UNDEFINED_VECTOR;
    // If there were no vectors before, all are undefined now and the reset range is already right.
    if (iOldCount > 0) ComputeRange();
    return true;
}

QMVectorArray* QMDataPartVectorResult::GetDataForMapping(QMFEMResultMappingType mapping)
{
    // The choice is made once, in the const overload; casting the const away is valid because this
    // object is not const here.
    return const_cast<QMVectorArray*>(static_cast<const QMDataPartVectorResult*>(this)->GetDataForMapping(mapping));
}

const QMVectorArray* QMDataPartVectorResult::GetDataForMapping(QMFEMResultMappingType mapping) const
{
    // The own mapping is tested first, so a node-mapped part answers with its vectors and not with
    // node averages.
    if (mapping == m_mapping) return m_paData;
    if (mapping == QMFEM_RESMAPPING_NODES) return m_paNodeAverageData;
    return nullptr;
}

void QMDataPartVectorResult::DeleteNodeAverageData()
{
    delete m_paNodeAverageData;
    m_paNodeAverageData = nullptr;
    m_nodeAverageMinMax.Reset();
}

QMVector QMDataPartVectorResult::GetElementVector(int iElementIndex, const QMDataFEMElements* pElements,
                                                  bool* pbAveraged, int iType, int* piIndex) const
{
    QDL_ASSERT(pElements);
    QDL_ASSERT(m_paData);
    // Set before the early returns, so the caller gets the flag even when the result is undefined.
    if (pbAveraged) *pbAveraged = m_mapping != QMFEM_RESMAPPING_ELEMENT;
    const int iNumVectors = GetNumVectors();
    if (!pElements || iNumVectors == 0) return QM_UNDEFINED_VECTOR;
    const QMVector* pData = m_paData->GetDataPointer();
    // An element has a single vector here, so iType plays no part and *piIndex is left as it was.
    if (m_mapping == QMFEM_RESMAPPING_ELEMENT)
        return iElementIndex >= 0 && iElementIndex < iNumVectors ? pData[iElementIndex] : QM_UNDEFINED_VECTOR;
    VectorCollector collector;
    // The helper passes only positions within the iNumVectors values, so pData[iPos] needs no
    // check; iIndex is the node number reported to the caller.
    if (!QMResultForElementPositions(*pElements, iElementIndex, m_mapping, iNumVectors,
                                     [&](int iPos, int iIndex) { collector.Add(pData[iPos], iIndex); }))
        return QM_UNDEFINED_VECTOR;
    switch (iType) {
    case 0:
        // The mean is taken by component, not over lengths: (2, 0, 0) and (-2, 0, 0) give the zero
        // vector.
        return collector.iCount > 0 ? collector.sum / static_cast<double>(collector.iCount) : QM_UNDEFINED_VECTOR;
    case 1:
        // An untouched start value means nothing was taken; *piIndex is then not written.
        if (collector.dShortest == 1e308) return QM_UNDEFINED_VECTOR;
        if (piIndex) *piIndex = collector.iShortestIndex;
        return collector.shortest;
    case 2:
        if (collector.dLongest == -1e308) return QM_UNDEFINED_VECTOR;
        if (piIndex) *piIndex = collector.iLongestIndex;
        return collector.longest;
    default:
        return QM_UNDEFINED_VECTOR;
    }
}

// Scans every vector; SetVector avoids this cost where QMResultKeepRange can adjust the range in
// place.
void QMDataPartVectorResult::ComputeRange() { m_minMax = QMResultLengthRange(m_paData); }

void QMDataPartVectorResult::ComputeNodeAverageRange() { m_nodeAverageMinMax = QMResultLengthRange(m_paNodeAverageData); }

bool QMDataPartVectorResult::ComputeNodeAverage(const QMDataFEMPart* pDataPart)
{
    if (!m_paData) return true;
    QDL_ASSERT(pDataPart);
    const QMFEMResultMappingType mapping = m_mapping;
    // Old averages go before the remaining checks, so an early return below cannot leave averages
    // of earlier vectors behind.
    DeleteNodeAverageData();
    if (!pDataPart) return true;
    const int iNumNodes = pDataPart->GetNumNodes();
    const QMDataFEMElements* pElements = pDataPart->GetElements();
    if (iNumNodes == 0 || mapping == QMFEM_RESMAPPING_NODES || !pElements) return true;
    m_paNodeAverageData = new QMVectorArray;
    m_paNodeAverageData->Alloc(iNumNodes, -1, true);
    // Sums and means are formed directly in the new array. A node shared by elements with (1, 0,
    // 0), (3, 0, 0) and an undefined vector gets (2, 0, 0), since the undefined one is not
    // counted.
    QMResultAverageToNodes(*pElements, mapping, m_paData->GetDataPointer(), m_paData->GetNumItems(),
                           m_paNodeAverageData->GetDataPointer(), iNumNodes, QM_ZERO_VECTOR, QM_UNDEFINED_VECTOR,
                           VectorIsDefined);
    ComputeNodeAverageRange();
    return true;
}

void QMDataPartVectorResult::ConvertUndefinedVectors()
{
    if (!m_paData) return;
    QMVector* pData = m_paData->GetDataPointer();
    const int iNumItems = m_paData->GetNumItems();
    bool bChanged = false;
    for (int i = 0; i < iNumItems; ++i) {
        const QMVector& v = pData[i];
        // One large component is enough to replace the whole vector. Vectors that are already
        // undefined pass this test too, so they also cause a new range computation.
        if (v.x > kVectorFloatUndefined || v.y > kVectorFloatUndefined || v.z > kVectorFloatUndefined) {
            pData[i] = QM_UNDEFINED_VECTOR;
            bChanged = true;
        }
    }
    if (bChanged) ComputeRange();
}

void QMDataPartVectorResult::Interpolate(const QMDataPartVectorResult& res0, const QMDataPartVectorResult& res1,
                                         double dFactor)
{
    QDL_ASSERT((res0.m_paData && res1.m_paData) || (!res0.m_paData && !res1.m_paData));
    m_minMax.Reset();
    DeleteNodeAverageData();
    if (!res0.m_paData) {
        delete m_paData;
        m_paData = nullptr;
        return;
    }
    // Also false when res1 has no array, in which case the present vectors are kept.
    const bool bEqualCounts = res1.m_paData && res0.m_paData->GetNumItems() == res1.m_paData->GetNumItems();
    QDL_ASSERT_EXPR(!res1.m_paData || bEqualCounts, "res0.m_paData->GetNumItems() == res1.m_paData->GetNumItems()");
    if (bEqualCounts) {
        QMVectorArray* paNew = new QMVectorArray;
        // The result is built in a separate array before the held one is deleted, so res0 or res1
        // may be this same part. With factor 0.25, components 2 and 4 give 2.5.
        paNew->Interpolate(*res0.m_paData, *res1.m_paData, dFactor, true, true);
        delete m_paData;
        m_paData = paNew;
    }
    // Needed even when nothing was interpolated, because the range was reset above while the old
    // vectors stayed.
    ComputeRange();
}

void QMDataPartVectorResult::Copy(const QMDataPartVectorResult& other)
{
    if (&other == this) return;
    // Both copies are made before the held arrays are deleted; each part then owns its own arrays.
    QMVectorArray* paData = other.m_paData ? new QMVectorArray(*other.m_paData) : nullptr;
    QMVectorArray* paNodeAverages = other.m_paNodeAverageData ? new QMVectorArray(*other.m_paNodeAverageData) : nullptr;
    delete m_paData;
    delete m_paNodeAverageData;
    m_paData = paData;
    m_paNodeAverageData = paNodeAverages;
    // The ranges can be taken over as they are, since they describe the arrays just copied.
    m_minMax = other.m_minMax;
    m_mapping = other.m_mapping;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
}
