#pragma once
// QMFResultBlock: one set of result values (type 8, "*RESULTS"), one value
// per item (dimension 1) or three (dimension 3), optionally with result IDs,
// mapped onto a node block or an element block. The result step blocks list
// result blocks by ID per step.
//
// ASCII: "%NO_ID" / "%WITH_ID", "%DIMENSION n", a mapping line ("%PER_NODE
// #id", "%PER_ELEMENT #id", "%PER_ELEMENT_NODE #id", "%PER_ELEMENT_FACE
// #id"), then one line per result ("[id] v" or "[id] x y z"). Binary: header
// {28, data size, dimension, map-to block ID, mapping type, with-IDs, count},
// then per result [int ID] and one or three floats.

#include "QMOQMFBlock.h"

class QMIntArrayFinder;

// Mapping type codes of the format.
constexpr int QMF_RESULT_PER_NODE = 0;
constexpr int QMF_RESULT_PER_ELEMENT = 1;
constexpr int QMF_RESULT_PER_ELEMENT_NODE = 3;
constexpr int QMF_RESULT_PER_ELEMENT_FACE = 4;

class QMFResultBlock : public QMFBlock {
public:
    QMFResultBlock(QMFParser* pParser, int iID);
    ~QMFResultBlock() override;

    QMString GetInfoString() override;
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // GetNumResults (asserts "!m_bParsed || m_bRead").
    int GetNumItems() override;
    // Frees the values, IDs and the lookup; the header values stay.
    void ReleaseData() override;

    // Items of the array in use (m_afValues for dimension 1, else m_avValues).
    int GetNumResults() const;
    int GetDimension() const { return m_iDimension; }
    void SetDimension(int iDimension) { m_iDimension = iDimension; }
    int GetMappingType() const { return m_iMappingType; }
    void SetMappingType(int iMappingType) { m_iMappingType = iMappingType; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    // The map-to block ID when iMappingType is -1 or the block's type, else -1.
    int GetMapToBlockID(int iMappingType = -1) const;
    // While parsed and not read, what the header says; otherwise whether IDs
    // are held (items or storage).
    bool HasIDs() const;
    // The position of the result: with IDs through the sorted lookup (built
    // once after the read, or on first use for a block built in memory);
    // without IDs the number itself, counted from 0 as node positions are,
    // when below the count. -1 when absent. Asserts "iID >= 0".
    int GetResultIndex(int iID);

    const QMFloatArray& Get1DResults() const { return m_afValues; }
    const QMVectorArray& Get3DResults() const { return m_avValues; }
    const QMIntArray& GetResultIDs() const { return m_aiIDs; }

    // Copies iNumResults floats (dimension 1) or float triples from position
    // 0 on, and the IDs when given. False for a count below 1.
    bool SetResults(const float* pfResult, int iNumResults, const int* piIDs = nullptr);
    bool Set1DResults(const QMFloatArray& afValues, const QMIntArray* paiIDs = nullptr);
    bool Set3DResults(const QMVectorArray& avValues, const QMIntArray* paiIDs = nullptr);
    // Exactly iNumResults items (> 0) in the array in use and, when asked, in
    // the IDs; bSetCount: they count as held (filled by index), else none is.
    bool Allocate(int iNumResults, bool bWithIDs, bool bSetCount);
    // Appends without growing; a negative ID adds no ID.
    bool Add1DResult(float fValue, int iID = -1);
    bool Add3DResult(const QMVector& vValue, int iID = -1);
    // Store at a held index; a non-negative ID at the same index.
    bool Set1DResult(int iIndex, float fValue, int iID = -1);
    bool Set3DResult(int iIndex, const QMVector& vValue, int iID = -1);

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ParseMappingLine(const QMString& sKeyword, const QMString& sLine);
    bool WriteBinary(int iNumResults, bool bWithIDs, int iDataSize);
    // Bytes of one binary result.
    int GetItemBytes(bool bWithIDs) const;
    void DropIndex();

    QMIntArray m_aiIDs;
    QMFloatArray m_afValues;
    QMVectorArray m_avValues;
    bool m_bWithID;
    int m_iNumResults;
    int m_iDimension;
    int m_iMapToBlockID;
    int m_iMappingType;
    QMIntArrayFinder* m_paiSortedIDs;
};
