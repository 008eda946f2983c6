#pragma once
// QMFxResultValuesBlock: the values of one result for one state (block type
// "ResultValues"): scalars, vectors or tensors (1, 3 or 6 floats an item),
// optionally with the id of the node or element of each item.

#include "QMFxBlock.h"
#include "QMFxIDList.h"
#include "QMOArray.h"
#include "QMORange.h"

class QMFxResultValuesBlock : public QMFxBlock {
public:
    QMFxResultValuesBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;
    // Items that do not match its target when a written result block maps
    // it to that written or listed block (QMFxWrittenBlocks::CheckValuesCount).
    bool CheckForWrite(qdl::String* psReason) override;
    // The ids of the block as last written (its ids entry; none without
    // ids); false when they cannot be read.
    static bool ReadStoredIDs(QMFxDatabase& database, int iID, QMIntArray* paiIDs);

    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    int GetNumDimensions() const { return m_iNumDimensions; }
    int GetDimension() const { return m_iNumDimensions; }
    void SetNumDimensions(int iNum) { m_iNumDimensions = iNum; }
    void SetDimension(int iNum) { m_iNumDimensions = iNum; }
    int GetNumItems() const;
    bool HasIDs() const { return m_ids.Get() != nullptr; }
    QMIntArray* GetIDs() const { return m_ids.Get(); }
    // Dimension 1 or 6 / 3; null otherwise.
    QMFloatArray* GetFloatValues();
    QMVectorFloatArray* GetVectorValues();
    void GetVectorValues(QMVectorArray* pVectorArray) const;
    // The index of the item with that id, or -1; without ids the id is the
    // one-based item number.
    int GetIndexOfID(int iID);

    // The values (and ids, or none) replace what the block held.
    bool SetValues(const float* pfResult, int iNumValues, const int* piIDs);
    bool SetFloatValues(const QMFloatArray& afValues, const QMIntArray* paiIDs);
    bool SetVectorValues(const QMVectorFloatArray& avValues, const QMIntArray* paiIDs);
    bool SetVectorValues(const QMVectorArray& avValues, const QMIntArray* paiIDs);
    // Room for iNumItems items (and ids); counts 0, or the room with bSetCount.
    bool Allocate(int iNumItems, bool bWithIDs, bool bSetCount);
    // Append into the room made by Allocate; a negative id adds no id.
    bool AddValue(float fValue, int iID);
    bool AddValue(const QMVectorFloat& vValue, int iID);
    bool SetValue(int iIndex, float fValue, int iID);
    bool SetValue(int iIndex, const QMVectorFloat& vValue, int iID);
    // (value - min) / (max - min), or FLT_MAX for a range shorter than 1e-30.
    void NormalizeValues(const QMFloatMinMax& range);

private:
    int m_iMapToBlockID;
    int m_iNumDimensions;
    QMFloatArray m_afValues;
    QMVectorFloatArray m_avValues;
    QMFxIDList m_ids;
};
