// The scalar values of one geometry part.
#include "QMODataPartScalarResult.h"

#include "QMODataFEMPart.h"
#include "QMODataResultParts.h"
#include "QMODataResultValues.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlAssert.h"

#include <cfloat>

namespace {

// Written wherever a value is missing. Code that reads values must test them with ScalarIsDefined
// rather than compare with this constant, because the test accepts a wider set of markers.
const double kScalarUndefined = DBL_MAX;
// The single-precision marker 2.99e38, widened.
const double kScalarFloatUndefined = static_cast<double>(2.99e38f);

// The limit lies below DBL_MAX (about 1.8e308), so the marker fails the test, and so does a NaN,
// for which every comparison is false. Large negative values count as defined.
bool ScalarIsDefined(double v) { return v < 1e308; }

// The value at a position, undefined outside the array.
double ScalarAt(const QMRealArray& afData, std::int64_t llPos)
{
    // The position is 64 bits wide so that a start offset plus a local index, added by the
    // callers, cannot overflow before it is tested here.
    if (llPos < 0 || llPos >= afData.GetNumItems()) return kScalarUndefined;
    return afData.GetDataPointer()[llPos];
}

// Mean, minimum and maximum of the values visited.
struct ScalarCollector {
    double dSum = 0.0;
    int iCount = 0;
    // Starts inverted, with the minimum above the maximum. A defined value is below 1e308, so a
    // minimum still equal to 1e308 tells GetElementValue that nothing was collected.
    QMRealMinMaxIdx extremes{1e308, -1e308};

    void Add(double v, int iIndex)
    {
        if (!ScalarIsDefined(v)) return;
        dSum += v;
        ++iCount;
        extremes.Add(v, iIndex, false);
    }
    // Divides by the number of defined values only: 2, undefined and 4 give 6 / 2 = 3. The count
    // test avoids dividing by zero.
    double Mean() const { return iCount > 0 ? dSum / iCount : kScalarUndefined; }
};

} // namespace

// The value array is created at once and kept for the object's life, which is why the other
// methods dereference m_pafData without a null test. The node averages stay null until they are
// needed.
QMDataPartScalarResult::QMDataPartScalarResult()
    : m_pafData(new QMRealArray), m_mapping(QMFEM_RESMAPPING_UNKNOWN), m_pafNodeAverageData(nullptr)
{
}

QMDataPartScalarResult::~QMDataPartScalarResult()
{
    delete m_pafData;
    delete m_pafNodeAverageData;
}

void QMDataPartScalarResult::SetData(QMRealArray* pafData)
{
    QMResultReplaceArray(m_pafData, pafData);
    ComputeRange();
}

void QMDataPartScalarResult::CopyData(const QMRealArray& afData)
{
    // Passing the held array skips the assignment but still refreshes the range, which is useful
    // after its items were edited in place through GetData.
    if (&afData != m_pafData) *m_pafData = afData;
    ComputeRange();
}

void QMDataPartScalarResult::CopyData(const QMFloatArray& afData)
{
    const int iNumItems = afData.GetNumItems();
    m_pafData->Alloc(iNumItems, -1, true);
    if (iNumItems > 0) m_pafData->SetData(afData.GetDataPointer(), iNumItems, 0);
    ComputeRange();
}

bool QMDataPartScalarResult::SetNumValues(int iNumResults)
{
    QDL_ASSERT(iNumResults >= 0);
    if (iNumResults < 0) return false;
    m_minMax.Reset();
    if (iNumResults == 0) {
        m_pafData->Free();
        return true;
    }
    const int iOldCount = m_pafData->GetNumItems();
    m_pafData->Resize(iNumResults, -1, false);
    // Read after Resize, so it counts the values that survived. Growing from 3 to 5 keeps items 0
    // to 2, and the loop below fills items 3 and 4 with the undefined marker.
    const int iKept = m_pafData->GetNumItems();
    m_pafData->SetNumItems(iNumResults);
    double* pdData = m_pafData->GetDataPointer();
    for (int i = iKept; i < iNumResults; ++i) pdData[i] = kScalarUndefined;
    // Without old values every item is undefined, and the range reset above is already right.
    if (iOldCount > 0) ComputeRange();
    return true;
}

double QMDataPartScalarResult::GetValue(int iIndex) const
{
    QDL_ASSERT(iIndex >= 0);
    return ScalarAt(*m_pafData, iIndex);
}

void QMDataPartScalarResult::SetValue(int iIndex, double dValue)
{
    QDL_ASSERT(iIndex >= 0);
    if (iIndex < 0 || iIndex >= m_pafData->GetNumItems()) return;
    m_pafData->GetDataPointer()[iIndex] = dValue;
    // The value is stored first so that a full rescan sees it. With 1, 5, 9, changing 5 to 12 only
    // widens the range, while changing 9 to 4 forces a rescan that finds 5 as the maximum. For
    // many writes it is cheaper to fill the array directly and call ComputeRange once.
    if (!QMResultKeepRange(&m_minMax, iIndex, dValue, ScalarIsDefined(dValue))) ComputeRange();
}

void QMDataPartScalarResult::SetAllValues(double dValue)
{
    m_pafData->SetAll(dValue);
    if (m_pafNodeAverageData) m_pafNodeAverageData->SetAll(dValue);
    ComputeRange();
    ComputeNodeAverageRange();
}

void QMDataPartScalarResult::SetNodeAverageData(QMRealArray* pafData)
{
    // Without this test the delete below would free the very array being handed in.
    if (pafData == m_pafNodeAverageData) return;
    delete m_pafNodeAverageData;
    m_pafNodeAverageData = pafData;
}

void QMDataPartScalarResult::DeleteNodeAverageData()
{
    delete m_pafNodeAverageData;
    m_pafNodeAverageData = nullptr;
    m_nodeAverageMinMax.Reset();
}

double QMDataPartScalarResult::GetNodeAverageValue(int iIndex) const
{
    QDL_ASSERT(iIndex >= 0);
    return m_pafNodeAverageData ? ScalarAt(*m_pafNodeAverageData, iIndex) : kScalarUndefined;
}

QMRealArray* QMDataPartScalarResult::GetDataForMapping(QMFEMResultMappingType mapping)
{
    // Goes through the const overload so that the choice is made in one place. Removing const is
    // allowed here because this object is itself not const.
    return const_cast<QMRealArray*>(static_cast<const QMDataPartScalarResult*>(this)->GetDataForMapping(mapping));
}

const QMRealArray* QMDataPartScalarResult::GetDataForMapping(QMFEMResultMappingType mapping) const
{
    // The own mapping is tested first, so a node-mapped result answers a node request with its
    // values and not with the averages.
    if (mapping == m_mapping) return m_pafData;
    if (mapping == QMFEM_RESMAPPING_NODES) return m_pafNodeAverageData;
    return nullptr;
}

QMRealMinMaxIdx QMDataPartScalarResult::GetRangeForMapping(QMFEMResultMappingType mapping) const
{
    if (mapping == m_mapping) return m_minMax;
    if (mapping == QMFEM_RESMAPPING_NODES) return m_nodeAverageMinMax;
    return QMRealMinMaxIdx();
}

double QMDataPartScalarResult::GetNodeValue(int iNodeIndex, bool* pbAveraged) const
{
    // The flag depends on the mapping alone, so it is set even when the returned value is
    // undefined.
    if (pbAveraged) *pbAveraged = m_mapping != QMFEM_RESMAPPING_NODES;
    if (m_mapping == QMFEM_RESMAPPING_NODES) return ScalarAt(*m_pafData, iNodeIndex);
    return m_pafNodeAverageData ? ScalarAt(*m_pafNodeAverageData, iNodeIndex) : kScalarUndefined;
}

double QMDataPartScalarResult::GetElementValue(int iElementIndex, const QMDataFEMElements* pElements,
                                               bool* pbAveraged, int iType, int* piIndex) const
{
    QDL_ASSERT(pElements);
    if (pbAveraged) *pbAveraged = m_mapping != QMFEM_RESMAPPING_ELEMENT;
    if (!pElements || m_pafData->GetNumItems() == 0) return kScalarUndefined;
    if (m_mapping == QMFEM_RESMAPPING_ELEMENT) return ScalarAt(*m_pafData, iElementIndex);
    ScalarCollector collector;
    const double* pdData = m_pafData->GetDataPointer();
    // Each position supplies a value and the index to remember with it. The callback reads pdData
    // directly, so positions must stay inside the value count passed along.
    if (!QMResultForElementPositions(*pElements, iElementIndex, m_mapping, m_pafData->GetNumItems(),
                                     [&](int iPos, int iIndex) { collector.Add(pdData[iPos], iIndex); }))
        return kScalarUndefined;
    switch (iType) {
    case 0:
        return collector.Mean();
    case 1:
        // An unchanged start value means that no defined value was seen. In that case *piIndex
        // keeps the caller's content, as it does for the mean.
        if (collector.extremes.min == 1e308) return kScalarUndefined;
        if (piIndex) *piIndex = collector.extremes.minIndex;
        return collector.extremes.min;
    case 2:
        if (collector.extremes.max == -1e308) return kScalarUndefined;
        if (piIndex) *piIndex = collector.extremes.maxIndex;
        return collector.extremes.max;
    default:
        return kScalarUndefined;
    }
}

double QMDataPartScalarResult::GetElementNodeValue(int iElementIndex, unsigned char ubNode,
                                                   const QMDataFEMElements* pElements, bool* pbAveraged) const
{
    QDL_ASSERT(pElements);
    const int* piNodes = nullptr;
    int iNumNodes = 0;
    // The order matters: the null test guards the element lookup, and the lookup supplies the node
    // count that ubNode is compared with.
    const bool bNode = pElements && QMResultElementRun(*pElements, iElementIndex, &piNodes, &iNumNodes) &&
                       ubNode < iNumNodes;
    if (m_mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        if (pbAveraged) *pbAveraged = false;
        if (!bNode) return kScalarUndefined;
        // Element-node values lie one after another per element: start 20 and local node 3 read
        // position 23. The start is widened before the addition.
        return ScalarAt(*m_pafData, static_cast<std::int64_t>(pElements->GetStartNode(iElementIndex)) + ubNode);
    }
    // Node -1 stands for a missing local node. GetNodeValue then returns undefined but still sets
    // *pbAveraged.
    return GetNodeValue(bNode ? piNodes[ubNode] : -1, pbAveraged);
}

double QMDataPartScalarResult::GetElementSurfaceValue(int iElementIndex, unsigned char ubSurface,
                                                      const QMDataFEMElements* pElements, bool* pbAveraged) const
{
    QDL_ASSERT(pElements && m_pafData);
    if (!pElements || m_pafData->GetNumItems() == 0) return kScalarUndefined;
    switch (m_mapping) {
    case QMFEM_RESMAPPING_ELEMENT:
        if (pbAveraged) *pbAveraged = false;
        return ScalarAt(*m_pafData, iElementIndex);
    case QMFEM_RESMAPPING_ELEMENT_SURFACES: {
        if (pbAveraged) *pbAveraged = false;
        const int iStart = pElements->GetElementSurfaceStart(iElementIndex);
        // The element index is compared with the element count before GetNumSurfaces is asked
        // about it. A negative start also means that there is no surface value to read.
        if (iStart < 0 || iElementIndex >= pElements->GetNumElements() ||
            ubSurface >= pElements->GetNumSurfaces(iElementIndex))
            return kScalarUndefined;
        return ScalarAt(*m_pafData, static_cast<std::int64_t>(iStart) + ubSurface);
    }
    case QMFEM_RESMAPPING_NODES:
    case QMFEM_RESMAPPING_ELEMENT_NODES: {
        if (pbAveraged) *pbAveraged = true;
        const bool bNodes = m_mapping == QMFEM_RESMAPPING_NODES;
        const int* piNodes = nullptr;
        int iNumNodes = 0;
        int iNumLoop = 0;
        const unsigned char* pubLoop = nullptr;
        if (!QMResultElementRun(*pElements, iElementIndex, &piNodes, &iNumNodes) ||
            !QMResultSurfaceLoop(*pElements, iElementIndex, ubSurface, bNodes, &iNumLoop, &pubLoop))
            return kScalarUndefined;
        const std::int64_t llStart = pElements->GetStartNode(iElementIndex);
        ScalarCollector collector;
        for (int l = 0; l < iNumLoop; ++l) {
            if (pubLoop[l] >= iNumNodes) continue;
            // A node mapping is read by node index, an element-node mapping by place in the
            // element. For an element with nodes {7, 9, 4} and start 30, local node 2 reads
            // position 4 in the first case and 32 in the second.
            const std::int64_t llPos = bNodes ? piNodes[pubLoop[l]] : llStart + pubLoop[l];
            // Only the mean is used here, so -1 is passed as the index. Undefined and outside
            // positions are dropped by the collector.
            collector.Add(ScalarAt(*m_pafData, llPos), -1);
        }
        return collector.Mean();
    }
    default:
        return kScalarUndefined;
    }
}

void QMDataPartScalarResult::ComputeRange() { m_minMax = QMResultValueRange(m_pafData); }

void QMDataPartScalarResult::ComputeNodeAverageRange() { m_nodeAverageMinMax = QMResultValueRange(m_pafNodeAverageData); }

void QMDataPartScalarResult::ComputeNodeAverage(const QMDataFEMPart* pDataPart)
{
    QDL_ASSERT(pDataPart);
    const QMFEMResultMappingType mapping = m_mapping;
    // The old averages go first, so that each early return below leaves none behind instead of
    // ones that belong to earlier values.
    DeleteNodeAverageData();
    if (!pDataPart) return;
    const int iNumNodes = pDataPart->GetNumNodes();
    const QMDataFEMElements* pElements = pDataPart->GetElements();
    if (iNumNodes == 0 || m_pafData->GetNumItems() == 0 || mapping == QMFEM_RESMAPPING_NODES || !pElements) return;
    m_pafNodeAverageData = new QMRealArray;
    m_pafNodeAverageData->Alloc(iNumNodes, -1, true);
    // ScalarIsDefined is passed along so that the averaging uses the same rule for undefined
    // values as the rest of this class.
    QMResultAverageToNodes(*pElements, mapping, m_pafData->GetDataPointer(), m_pafData->GetNumItems(),
                           m_pafNodeAverageData->GetDataPointer(), iNumNodes, 0.0, kScalarUndefined,
                           ScalarIsDefined);
    ComputeNodeAverageRange();
}

void QMDataPartScalarResult::ConvertUndefinedValues()
{
    double* pdData = m_pafData->GetDataPointer();
    const int iNumItems = m_pafData->GetNumItems();
    bool bChanged = false;
    for (int i = 0; i < iNumItems; ++i) {
        // Single-precision values end near 3.4e38, far below the 1e308 limit, so a widened marker
        // would otherwise pass as defined. For example, 3.0e38 is replaced and 2.9e38 stays. A NaN
        // is not rewritten but already counts as undefined.
        if (pdData[i] > kScalarFloatUndefined) {
            pdData[i] = kScalarUndefined;
            bChanged = true;
        }
    }
    if (bChanged) ComputeRange();
}

void QMDataPartScalarResult::Interpolate(const QMDataPartScalarResult& res0, const QMDataPartScalarResult& res1,
                                         double dFactor)
{
    QDL_ASSERT((res0.m_pafNodeAverageData && res1.m_pafNodeAverageData) ||
               (!res0.m_pafNodeAverageData && !res1.m_pafNodeAverageData));
    // The averages are created or dropped to match res0 before any values are computed, so the
    // block below only has to ask whether this part holds an array.
    if (!res0.m_pafNodeAverageData) {
        delete m_pafNodeAverageData;
        m_pafNodeAverageData = nullptr;
    } else if (!m_pafNodeAverageData) {
        m_pafNodeAverageData = new QMRealArray;
    }
    // Works item by item: 10 and 20 with a factor of 0.25 give 12.5.
    m_pafData->Interpolate(*res0.m_pafData, *res1.m_pafData, dFactor, true, true);
    if (m_pafNodeAverageData) {
        // Reached with only one input averaged when the condition asserted above does not hold.
        // The averages are then emptied but the array object stays.
        if (res1.m_pafNodeAverageData)
            m_pafNodeAverageData->Interpolate(*res0.m_pafNodeAverageData, *res1.m_pafNodeAverageData, dFactor, true,
                                              true);
        else
            m_pafNodeAverageData->Free();
    }
    m_mapping = res0.m_mapping;
    ComputeRange();
    ComputeNodeAverageRange();
}

void QMDataPartScalarResult::Copy(const QMDataPartScalarResult& other)
{
    // Without this test a self copy would delete the node averages and then read them.
    if (&other == this) return;
    delete m_pafNodeAverageData;
    m_pafNodeAverageData = other.m_pafNodeAverageData ? new QMRealArray(*other.m_pafNodeAverageData) : nullptr;
    *m_pafData = *other.m_pafData;
    // The ranges are taken over rather than recomputed, so they are as current as they were in
    // other. The mapping is not taken over, so the caller must see that it fits the layout of the
    // copied values.
    m_minMax = other.m_minMax;
    m_nodeAverageMinMax = other.m_nodeAverageMinMax;
}
