#pragma once
// QMFCrossections: beam cross sections (type 27, "*CROSSECTIONS") that
// element groups name by block ID, each a shape with its parameters, up to
// three eccentricity vectors and a Y/Z offset. The numbers are stored, not
// interpreted.
//
// ASCII, per cross section: "%TYPE <shape>", the parameter line ("%f " each),
// "%ECCENTRICITIES" and a line of 3, 6 or 9 numbers, "%CENTER_YZ" (or
// "%OFFSETS_YZ") and a line of two. Binary: header {12, data size, count},
// then per record {20, shape code, parameters, eccentricity vectors 0 to 3,
// offsets flag}, the parameters, 9 floats when there are eccentricities, 2
// when there are offsets (a record header below 13 bytes is the old one of
// three ints; bytes of one beyond 20 are skipped).

#include "QMOArray.h"
#include "QMOQMFBlock.h"
#include "QMOVector.h"

#include <vector>

// Shape codes; the parameter count the parse requires (quick parse off).
enum QMFCrossectionType : int {
    QMF_CROSSECTION_IORH = 0,           // 7
    QMF_CROSSECTION_PIPE = 1,           // 2
    QMF_CROSSECTION_BOX = 2,            // 6
    QMF_CROSSECTION_CYLINDER = 3,       // 5
    QMF_CROSSECTION_L = 4,              // 6
    QMF_CROSSECTION_CHANNEL = 5,        // 6
    QMF_CROSSECTION_BAR = 6,            // 4
    QMF_CROSSECTION_UNSYMMETRIC_I = 7,  // 9
    QMF_CROSSECTION_CONE = 8,           // 2
    QMF_CROSSECTION_NONE = -999         // any number
};

struct QMFCrossectionData {
    QMFCrossectionData();
    // 3, 2 or 1 for the last vector that is not exactly zero, else 0.
    int GetNumEccentricities() const;
    bool HasEccentricities() const { return GetNumEccentricities() > 0; }
    // False only when both offsets are zero (|x| < 1e-30).
    bool HasYZOffsets() const;

    int iType;
    QMFloatArray afParams;
    QMVector aEccentricities[3];
    float fOffsetY;
    float fOffsetZ;
};

class QMFCrossections : public QMFBlock {
public:
    QMFCrossections(QMFParser* pParser, int iID);

    bool VerifyBlock() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Fails before writing anything for a shape outside the table.
    bool WriteBlock() override;
    // The parsed count (0 for a block built in memory).
    int GetNumItems() override { return m_iNumCrossections; }
    // The records stay.
    void ReleaseData() override { m_bRead = false; }

    // Records beyond n go, new ones take the defaults; the parsed count stays.
    void SetNumCrossections(int n);
    int GetNumRecords() const { return static_cast<int>(m_aCrossections.size()); }
    // Every record accessor asserts "iCSIndex >= 0 && iCSIndex < GetNumRecords()".
    const QMFCrossectionData* GetCrossection(int iCSIndex) const;
    void SetType(int type, int iCSIndex);
    void SetParams(const QMFloatArray& afParams, int iCSIndex);
    void SetEccentricities(const QMVector& ecc1, const QMVector& ecc2, const QMVector& ecc3, int iCSIndex);
    void SetYZOffsets(float fOffsetY, float fOffsetZ, int iCSIndex);
    // Asserts "iIndex >= 0 && iIndex <= 2".
    QMVector GetEccentricity(int iIndex, int iCSIndex) const;
    float GetOffsetY(int iCSIndex) const;
    float GetOffsetZ(int iCSIndex) const;

private:
    bool ParseAscii();
    bool ReadAscii();
    bool ReadBinaryRecords();
    bool CheckIndex(int iCSIndex) const;
    QMFCrossectionData* Record(int iCSIndex);

    int m_iNumCrossections;
    std::vector<QMFCrossectionData> m_aCrossections;
};
