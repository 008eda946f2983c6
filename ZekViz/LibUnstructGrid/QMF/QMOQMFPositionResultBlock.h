#pragma once
// QMFPositionResultBlock: results at free positions (type 22,
// "*POSITIONRESULTS"): per result a position and one value or a vector with
// a drawing type, optionally with an item ID or index, belonging to an
// element block ("%MAPTO_ELEMENTS #id").
//
// ASCII: "%DIMENSION n", "%MAPTO_ELEMENTS #id", "%MAP_NONE" / "%MAP_ID" /
// "%MAP_INDEX", "%GLOBAL_POSITIONS" / "%LOCAL_POSITIONS", "%GLOBAL_RESULTS"
// / "%LOCAL_RESULTS", "%VECTORCOLOR r g b", "%SCALINGFACTOR f", then one line
// per result ("[id] x y z v" or "[id] x y z vx vy vz [type code]"). Binary:
// header {52, data size, dimension, map-to kind, map-to ID, mapping, global
// positions, global results, count, r, g, b, scaling}, then per result
// [int ID], three floats, one float or three floats and the int type.

#include "QMOColor.h"
#include "QMOQMFBlock.h"

// What the leading integer of a result is.
constexpr int QMF_ITEMREFERENCE_NONE = 0;
constexpr int QMF_ITEMREFERENCE_ID = 1;
constexpr int QMF_ITEMREFERENCE_INDEX = 2;

// Vector drawing types.
constexpr int QMF_VECTOR_NORMAL_ARROW = 1;
constexpr int QMF_VECTOR_SYMMETRIC_ARROW = 101;
constexpr int QMF_VECTOR_SYMMETRIC_REVERSE_ARROW = 102;

class QMFPositionResultBlock : public QMFBlock {
public:
    QMFPositionResultBlock(QMFParser* pParser, int iID);
    ~QMFPositionResultBlock() override;

    // Kind 1 (element block): the block must exist; other kinds check nothing.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumResults; }
    // Frees the five arrays; the header fields and the count stay.
    void ReleaseData() override;

    // The name of a drawing type ("UNKNOWN" after the assertion "Unhandled
    // vector type"), and the code of a name (1 for any other text).
    static QMString VectorTypeToString(int iType);
    static int VectorTypeFromString(const QMString& sType);

    void SetDimension(int iDimension) { m_iDimension = iDimension; }
    int GetDimension() const { return m_iDimension; }
    void SetMapToBlockType(int iType) { m_iMapToBlockType = iType; }
    int GetMapToBlockType() const { return m_iMapToBlockType; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMappingType(int iType) { m_iMappingType = iType; }
    int GetMappingType() const { return m_iMappingType; }
    void SetGlobalPositions(bool bGlobal) { m_bGlobalPositions = bGlobal; }
    bool IsGlobalPositions() const { return m_bGlobalPositions; }
    void SetGlobalResults(bool bGlobal) { m_bGlobalResults = bGlobal; }
    bool IsGlobalResults() const { return m_bGlobalResults; }
    void SetScalingFactor(float fFactor) { m_fScalingFactor = fFactor; }
    float GetScalingFactor() const { return m_fScalingFactor; }
    void SetVectorColor(const QMByteColor& color) { m_vectorColor = color; }
    const QMByteColor& GetVectorColor() const { return m_vectorColor; }

    const QMIntArray& GetIDs() const { return m_aiIDs; }
    const QMVectorArray& GetPositions() const { return m_avPositions; }
    const QMFloatArray& GetValues() const { return m_afValues; }
    const QMVectorArray& GetVectors() const { return m_avValues; }
    const QMIntArray& GetVectorTypes() const { return m_aiVectorTypes; }

    // Exactly iNumResults (> 0) items in the arrays of the dimension, the
    // positions and, when asked, the IDs; sets the count.
    bool Allocate(int iNumResults, bool bWithIDs, bool bSetCount);
    bool SetID(int iIndex, int iID);
    bool SetPosition(int iIndex, const QMVector& vPosition);
    // A negative ID is not stored.
    bool SetScalarResult(int iIndex, float fValue, int iID = -1);
    bool SetVectorResult(int iIndex, const QMVector& vValue, int iID = -1);
    bool SetVectorType(int iIndex, int iType);

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();
    bool WriteBinary(int iNumResults, int iRecordBytes);
    bool HasIDs() const { return m_iMappingType == QMF_ITEMREFERENCE_ID || m_iMappingType == QMF_ITEMREFERENCE_INDEX; }
    int GetRecordBytes() const { return (m_iDimension == 1 ? 16 : 28) + (HasIDs() ? 4 : 0); }

    int m_iDimension;
    int m_iNumResults;
    int m_iMapToBlockType;
    int m_iMapToBlockID;
    int m_iMappingType;
    bool m_bGlobalPositions;
    bool m_bGlobalResults;
    QMByteColor m_vectorColor;
    float m_fScalingFactor;
    QMIntArray m_aiIDs;
    QMVectorArray m_avPositions;
    QMFloatArray m_afValues;
    QMVectorArray m_avValues;
    QMIntArray m_aiVectorTypes;
};
