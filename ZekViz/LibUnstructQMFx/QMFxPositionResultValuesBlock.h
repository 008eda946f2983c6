#pragma once
// QMFxPositionResultValuesBlock: result values at free positions (block type
// "PositionResultValues"): per position the element index in one element
// block and either a scalar (dimension 1) or a vector with its vector type
// (dimension 3), plus display settings.

#include "QMFxBlock.h"
#include "QMOArray.h"
#include "QMOColor.h"

class QMFxPositionResultValuesBlock : public QMFxBlock {
public:
    // Vector types: how a vector is drawn.
    enum { NORMAL_ARROW = 1, SYMMETRIC_ARROW = 101, SYMMETRIC_REVERSE_ARROW = 102 };

    QMFxPositionResultValuesBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxPositionResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;

    int GetDimension() const { return m_iDimension; }
    // 1 or 3; any other value is reported, and stored.
    void SetDimension(int iDimension);
    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    bool GetGlobalPositions() const { return m_bGlobalPositions; }
    void SetGlobalPositions(bool bGlobal) { m_bGlobalPositions = bGlobal; }
    bool GetGlobalResults() const { return m_bGlobalResults; }
    void SetGlobalResults(bool bGlobal) { m_bGlobalResults = bGlobal; }
    QMByteColor GetVectorColor() const { return m_vectorColor; }
    void SetVectorColor(const QMByteColor& color) { m_vectorColor = color; }
    float GetScalingFactor() const { return m_fScalingFactor; }
    void SetScalingFactor(float fFactor) { m_fScalingFactor = fFactor; }

    // Room for iCount positions with their element indices and results (of
    // the dimension set before), counted; nothing for a count below 1.
    void SetNumItems(int iCount);
    // Each stores its value and the element index at the index, which must be
    // below the count of SetNumItems (reported; false, nothing stored).
    bool SetPosition(int iIndex, const QMVectorFloat& vPosition, int iElementIndex);
    bool SetScalarResult(int iIndex, float fValue, int iElementIndex);
    bool SetVectorResult(int iIndex, const QMVectorFloat& vValue, int iElementIndex);
    bool SetVectorType(int iIndex, int iVectorType, int iElementIndex);

    const QMIntArray& GetElementIndices() const { return m_aiElementIndices; }
    const QMVectorFloatArray& GetPositions() const { return m_avPositions; }
    const QMFloatArray& GetScalarResults() const { return m_afScalarResults; }
    const QMVectorFloatArray& GetVectorResults() const { return m_avVectorResults; }
    const QMIntArray& GetVectorTypes() const { return m_aiVectorTypes; }

    // Upper-cased whole text; NORMAL_ARROW for every text but the other two.
    static int VectorTypeFromText(const QMString& sText);
    // "UNKNOWN" (reported) for a code of no vector type.
    static QMString VectorTypeToText(int iVectorType);

private:
    // Reads the entry named by the child sElement into *pArray; a count of 0
    // gives the empty array without reading.
    template <class ARRAY>
    bool ReadItems(const qdl::XmlElement* pRoot, const char* szElement, const char* szMissing, ARRAY* pArray);

    int m_iDimension;
    int m_iMapToBlockID;
    bool m_bGlobalPositions;
    bool m_bGlobalResults;
    QMByteColor m_vectorColor;
    float m_fScalingFactor;
    QMIntArray m_aiElementIndices;
    QMVectorFloatArray m_avPositions;
    QMFloatArray m_afScalarResults;
    QMVectorFloatArray m_avVectorResults;
    QMIntArray m_aiVectorTypes;
};
