#pragma once
// QMDataPartScalarResult: the scalar values of one geometry part, one double
// per position of its mapping (node, element, element-node entry or element
// surface), their range, and on demand the values averaged to the part's
// nodes with their range.
//
// Undefined values are written as the largest finite double and count as
// undefined from 1e308 on (a NaN too); they take no part in ranges, averages,
// minima and maxima. Ranges keep the first index of an extreme value.
//
// Reads by position never read outside the value array: a position outside
// it (from a caller, or formed from the element collection's data) counts as
// undefined and is skipped. Changing the values does not update the node
// averages. The part owns both value arrays. Preconditions are reported
// through the framework's assertion with the texts given below.

#include "QMOArray.h"
#include "QMODataInfo.h"
#include "QMORange.h"
#include "QMORefCountClass.h"

class QMDataFEMElements;
class QMDataFEMPart;

class QMDataPartScalarResult : public QMRefCountClass {
public:
    // No values, mapping QMFEM_RESMAPPING_UNKNOWN, no node averages, both
    // ranges reset.
    QMDataPartScalarResult();
    ~QMDataPartScalarResult() override;
    QMDataPartScalarResult(const QMDataPartScalarResult&) = delete;
    QMDataPartScalarResult& operator=(const QMDataPartScalarResult&) = delete;

    QMFEMResultMappingType GetMapping() const { return m_mapping; }
    // Stores the mapping; nothing is recomputed.
    void SetMapping(QMFEMResultMappingType mapping) { m_mapping = mapping; }

    // The value array, borrowed; always present.
    QMRealArray* GetData() { return m_pafData; }
    const QMRealArray* GetData() const { return m_pafData; }
    // Takes ownership of pafData (the held array is deleted; the held one
    // itself changes nothing); null empties the held array. Recomputes the
    // value range; the node averages stay.
    void SetData(QMRealArray* pafData);
    // Deep copies; recompute the value range. The float form widens each
    // value; its source must not be empty (reported "iNumItems > 0").
    void CopyData(const QMRealArray& afData);
    void CopyData(const QMFloatArray& afData);

    int GetNumValues() const { return m_pafData->GetNumItems(); }
    // Exactly iNumResults values: the first ones kept, new ones undefined;
    // 0 frees the array. Resets the range and recomputes it when values were
    // kept. Reports "iNumResults >= 0" (false, nothing changed).
    bool SetNumValues(int iNumResults);
    // Undefined past the values; reports "iIndex >= 0" (undefined then).
    double GetValue(int iIndex) const;
    // Stores value iIndex and keeps the range: widened by the value, or
    // recomputed when the value held an extreme that it no longer reaches.
    // Nothing past the values; reports "iIndex >= 0".
    void SetValue(int iIndex, double dValue);
    // Writes the value into every allocated item of the value array and of
    // the node averages; recomputes both ranges. The value array must have
    // storage (reported "m_pfData").
    void SetAllValues(double dValue);
    const QMRealMinMaxIdx& GetRange() const { return m_minMax; }

    // ---- node averages -------------------------------------------------------

    QMRealArray* GetNodeAverageData() { return m_pafNodeAverageData; }
    const QMRealArray* GetNodeAverageData() const { return m_pafNodeAverageData; }
    int GetNumNodeAverageValues() const { return m_pafNodeAverageData ? m_pafNodeAverageData->GetNumItems() : 0; }
    const QMRealMinMaxIdx& GetNodeAverageRange() const { return m_nodeAverageMinMax; }
    // Deletes the held node averages and takes ownership of pafData (null
    // allowed; the held array itself changes nothing). The node-average range
    // is not recomputed.
    void SetNodeAverageData(QMRealArray* pafData);
    // Deletes the node averages and resets their range.
    void DeleteNodeAverageData();
    // Undefined without node averages or past them; reports "iIndex >= 0".
    double GetNodeAverageValue(int iIndex) const;

    // The part's own mapping: the values; otherwise QMFEM_RESMAPPING_NODES:
    // the node averages (may be null); otherwise null.
    QMRealArray* GetDataForMapping(QMFEMResultMappingType mapping);
    const QMRealArray* GetDataForMapping(QMFEMResultMappingType mapping) const;
    // The same choice for the ranges (a copy); a reset range otherwise.
    QMRealMinMaxIdx GetRangeForMapping(QMFEMResultMappingType mapping) const;

    // ---- queries by node and element -----------------------------------------
    //
    // *pbAveraged (when given) tells whether the answer comes from an average
    // rather than from one stored value.

    // Node mapping: value iNodeIndex; otherwise the node average. Undefined
    // outside. *pbAveraged: true unless the mapping is the node mapping.
    double GetNodeValue(int iNodeIndex, bool* pbAveraged) const;
    // Element mapping: value iElementIndex as stored (iType and piIndex
    // unused). Node, element-node and surface mappings: over the element's
    // defined values, iType 0 the mean, 1 the minimum, 2 the maximum; for 1
    // and 2 *piIndex (when given) receives the node index of the extreme (-1
    // for surfaces). Undefined when there is nothing to take, for another
    // mapping or another iType. *pbAveraged: true unless the mapping is the
    // element mapping. Reports "pElements".
    double GetElementValue(int iElementIndex, const QMDataFEMElements* pElements, bool* pbAveraged, int iType,
                           int* piIndex) const;
    // Element-node mapping: the value of local node ubNode of the element
    // (*pbAveraged false); otherwise GetNodeValue of that node, so element-
    // and surface-mapped results answer with the node average. Undefined for
    // a local node past the element's nodes. Reports "pElements".
    double GetElementNodeValue(int iElementIndex, unsigned char ubNode, const QMDataFEMElements* pElements,
                               bool* pbAveraged) const;
    // Element mapping: the element's value; surface mapping: the surface's
    // value (*pbAveraged false). Node and element-node mappings: the mean of
    // the defined values of the surface's full node loop (a polyhedron face
    // for the node mapping; the element type's surface for the element-node
    // mapping, so a type without surface descriptions gives undefined),
    // *pbAveraged true. Undefined for surface 255, a surface the element does
    // not have, and for another mapping (*pbAveraged untouched then).
    // Reports "pElements && m_pafData".
    double GetElementSurfaceValue(int iElementIndex, unsigned char ubSurface, const QMDataFEMElements* pElements,
                                  bool* pbAveraged) const;

    // ---- computations ------------------------------------------------------

    void ComputeRange();
    // Reset only, without node averages.
    void ComputeNodeAverageRange();
    // Replaces the node averages by the values of an element, element-node
    // or surface mapping averaged to the part's nodes (one item per node;
    // undefined where nothing contributed), and recomputes their range. A
    // node-mapped result, a result without values and a part without nodes
    // or elements end without node averages. Elements past the values and
    // connects outside the nodes are skipped. Reports "pDataPart".
    void ComputeNodeAverage(const QMDataFEMPart* pDataPart);
    // Every value above 2.9899999662667713e38 (single-precision 2.99e38)
    // becomes undefined; the range is recomputed when any did. Node averages
    // stay.
    void ConvertUndefinedValues();
    // Values (and node averages, when this part has them) become
    // res0 + (res1 - res0) * dFactor item by item, undefined where an input
    // is; the mapping becomes res0's; both ranges recomputed. Node averages
    // follow res0: deleted without, created with. Reports
    // "(res0.m_pafNodeAverageData && res1.m_pafNodeAverageData) || (!res0.m_pafNodeAverageData && !res1.m_pafNodeAverageData)"
    // and the arrays' "afValues0.GetNumItems() == afValues1.GetNumItems()".
    void Interpolate(const QMDataPartScalarResult& res0, const QMDataPartScalarResult& res1, double dFactor);
    // Values, node averages (none when other has none) and both ranges
    // become copies of other's; the mapping stays.
    void Copy(const QMDataPartScalarResult& other);

private:
    QMRealArray* m_pafData;
    QMRealMinMaxIdx m_minMax;
    QMFEMResultMappingType m_mapping;
    QMRealArray* m_pafNodeAverageData;
    QMRealMinMaxIdx m_nodeAverageMinMax;
};
