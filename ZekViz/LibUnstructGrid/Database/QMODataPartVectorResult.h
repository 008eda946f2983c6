#pragma once
// QMDataPartVectorResult: the vectors of one geometry part, one QMVector per
// position of its mapping (Node mapping by default), the range of their
// lengths, and on demand the vectors averaged to the part's nodes.
//
// A vector is undefined when a component is above 1e308 (written with all
// three at the largest finite double); undefined vectors take no part in
// ranges and averages. Length ranges are taken over the squared lengths and
// then square-rooted, so their indices are those of the first shortest and
// longest vectors. The vector array may be absent (null). Reads by position
// never read outside the vectors: a position outside counts as undefined.
// Node averages are not updated when the vectors change. The part owns both
// arrays. Preconditions are reported through the framework's assertion with
// the texts given below.

#include "QMOArray.h"
#include "QMODataInfo.h"
#include "QMORange.h"
#include "QMORefCountClass.h"
#include "QMOVector.h"

class QMDataFEMElements;
class QMDataFEMPart;

class QMDataPartVectorResult : public QMRefCountClass {
public:
    // An empty vector array, mapping QMFEM_RESMAPPING_NODES, no node
    // averages, both ranges reset.
    QMDataPartVectorResult();
    ~QMDataPartVectorResult() override;
    QMDataPartVectorResult(const QMDataPartVectorResult&) = delete;
    QMDataPartVectorResult& operator=(const QMDataPartVectorResult&) = delete;

    QMFEMResultMappingType GetMapping() const { return m_mapping; }
    void SetMapping(QMFEMResultMappingType mapping) { m_mapping = mapping; }

    // Borrowed; null without vectors.
    QMVectorArray* GetVectors() { return m_paData; }
    const QMVectorArray* GetVectors() const { return m_paData; }
    int GetNumVectors() const { return m_paData ? m_paData->GetNumItems() : 0; }
    // Vector iIndex; the undefined vector without an array, and after
    // reporting "iIndex >= 0" / "iIndex < m_paData->GetNumItems()".
    QMVector GetVector(int iIndex) const;
    // Stores vector iIndex and keeps the length range (widened, or recomputed
    // when the vector held an extreme it no longer reaches). Reports
    // "iIndex >= 0" and "iIndex < m_paData->GetNumItems()" (nothing stored).
    void SetVector(int iIndex, const QMVector& vector);
    // Takes ownership of paData (null allowed: no vectors); the held array
    // itself changes nothing. Otherwise the held array is deleted and the
    // length range recomputed.
    void SetData(QMVectorArray* paData);
    // Deep copy into the vector array (created when missing); recomputes the
    // length range.
    void CopyData(const QMVectorArray& aData);
    // Copies iNumVectors of source's vectors (-1: the rest) from
    // iStartSrcIndex to iStartDstIndex, growing as needed (the array is
    // created when missing); recomputes the length range. The range checks
    // are the array's.
    void CopyVectors(const QMDataPartVectorResult& source, int iStartSrcIndex, int iStartDstIndex, int iNumVectors);
    // Exactly iNumVectors vectors: the first ones kept, new ones undefined;
    // 0 deletes the array. Resets the range and recomputes it when vectors
    // were kept. Reports "iNumVectors >= 0" (false, nothing changed).
    bool SetNumVectors(int iNumVectors);
    const QMRealMinMaxIdx& GetRange() const { return m_minMax; }

    // The part's own mapping: the vectors; otherwise QMFEM_RESMAPPING_NODES:
    // the node averages (may be null); otherwise null.
    QMVectorArray* GetDataForMapping(QMFEMResultMappingType mapping);
    const QMVectorArray* GetDataForMapping(QMFEMResultMappingType mapping) const;
    int GetNumNodeAverageVectors() const { return m_paNodeAverageData ? m_paNodeAverageData->GetNumItems() : 0; }
    // Deletes the node averages and resets their range.
    void DeleteNodeAverageData();

    // Element mapping: vector iElementIndex as stored. Node, element-node and
    // surface mappings: over the element's defined vectors, iType 0 the mean,
    // 1 the shortest, 2 the longest; for 1 and 2 *piIndex (when given)
    // receives its node index (-1 for surfaces). Undefined when there is
    // nothing to take, for another mapping or iType. *pbAveraged (when
    // given): true unless the mapping is the element mapping. Reports
    // "pElements" and "m_paData".
    QMVector GetElementVector(int iElementIndex, const QMDataFEMElements* pElements, bool* pbAveraged, int iType,
                              int* piIndex) const;

    void ComputeRange();
    // Reset only, without node averages.
    void ComputeNodeAverageRange();
    // Without vectors: true at once, the node averages untouched. Otherwise
    // the node averages are replaced by the vectors of an element,
    // element-node or surface mapping averaged to the part's nodes (one per
    // node, undefined where nothing contributed; all undefined for an empty
    // vector array); a node-mapped result or a part without nodes or elements
    // ends without them. Elements past the vectors and connects outside the
    // nodes are skipped. Reports "pDataPart". True.
    bool ComputeNodeAverage(const QMDataFEMPart* pDataPart);
    // Every vector with a component above 2.9899999662667713e38 becomes
    // undefined; the length range is recomputed when any did.
    void ConvertUndefinedVectors();
    // Without vectors in res0: no vectors. Otherwise a new array of
    // res0 + (res1 - res0) * dFactor item by item, undefined where an input
    // is. The length range is recomputed; the mapping stays; the node
    // averages are dropped (they no longer fit the vectors). Reports
    // "(res0.m_paData && res1.m_paData) || (!res0.m_paData && !res1.m_paData)"
    // and "res0.m_paData->GetNumItems() == res1.m_paData->GetNumItems()"
    // (the vectors then stay as they were).
    void Interpolate(const QMDataPartVectorResult& res0, const QMDataPartVectorResult& res1, double dFactor);
    // Mirrors other: its vectors and node averages (none where other has
    // none), both ranges and the mapping.
    void Copy(const QMDataPartVectorResult& other);

private:
    QMVectorArray* m_paData;
    QMRealMinMaxIdx m_minMax;
    QMFEMResultMappingType m_mapping;
    QMVectorArray* m_paNodeAverageData;
    QMRealMinMaxIdx m_nodeAverageMinMax;
};
