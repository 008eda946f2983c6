#pragma once
// QMFxGeometryBlock: per state, the parts (element or indexed face set blocks)
// that make up each of a fixed number of geometries (block type "Geometry");
// no data entries.

#include "QMFxBlock.h"
#include "QMOTemplateArray.h"

#include <vector>

struct QMFxGeometryPart {
    QMFxGeometryPart() : iPartID(-1), iBlockID(-1), iBlockType(QMFX_ELEMENTS) {}
    QMFxGeometryPart(int iPart, int iBlock, int iType) : iPartID(iPart), iBlockID(iBlock), iBlockType(iType) {}
    int iPartID;
    int iBlockID;
    int iBlockType;  // QMFX_ELEMENTS or QMFX_INDEXED_FACE_SET
};

class QMFxGeometryState {
public:
    // Every API geometry ID -1, every part list empty.
    QMFxGeometryState(int iStateID, int iGeometryCountPerState);

    int GetStateID() const { return m_iStateID; }
    int GetGeometryCountPerState() const { return static_cast<int>(m_geometryParts.size()); }
    // Each geometry index is asserted to lie in range; a bad one changes
    // nothing and gives the empty answer.
    int GetAPIGeometryID(int iGlobalGeometryIndex) const;
    void SetAPIGeometryID(int iGlobalGeometryIndex, int iAPIGeometryID);
    std::vector<QMFxGeometryPart> GetParts(int iGlobalGeometryIndex) const;
    void SetParts(int iGlobalGeometryIndex, const std::vector<QMFxGeometryPart>& parts);
    void AddPart(int iGlobalGeometryIndex, const QMFxGeometryPart& part);
    int GetNumParts(int iGlobalGeometryIndex) const;
    QMFxGeometryPart GetPart(int iGlobalGeometryIndex, int iPartIndex) const;
    // The first part with that ID; a default part when none.
    QMFxGeometryPart GetPartByID(int iGlobalGeometryIndex, int iPartID) const;
    std::vector<int> GetElementBlockIDs(int iGlobalGeometryIndex) const;
    std::vector<int> GetBlockIDs(int iGlobalGeometryIndex) const { return GetElementBlockIDs(iGlobalGeometryIndex); }

private:
    bool CheckIndex(int iGlobalGeometryIndex) const;

    int m_iStateID;
    std::vector<int> m_aiAPIGeometryIDs;
    std::vector<std::vector<QMFxGeometryPart>> m_geometryParts;
};

class QMDataFEMGeometryInfoINPArray;
class QMDataStateInfoINPArray;
class QMError;

class QMFxGeometryBlock : public QMFxBlock {
public:
    QMFxGeometryBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxGeometryBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;

    void SetGeometryCountPerState(int iCount) { m_iGeometryCountPerState = iCount; }
    int GetGeometryCountPerState() const { return m_iGeometryCountPerState; }
    // Takes the state; its geometry count must be the block's.
    bool AddState(QMFxGeometryState* pState);
    int GetNumStates() const { return m_apStates.GetSize(); }
    QMFxGeometryState* GetState(int nIndex);
    const QMFxGeometryState* GetState(int nIndex) const;
    // With exactly one state, that state whatever its ID; else the first
    // state with the ID, or null.
    QMFxGeometryState* GetStateByID(int iStateID);
    const QMFxGeometryState* GetStateByID(int iStateID) const;
    bool HasState(int iStateID) const;
    // Whether the stored document's root carries an integer
    // "GeometryCountPerState" (the current form).
    bool HasGeometryCountPerState();
    // Block ID of the first part with that part ID in the geometries with that
    // API geometry ID; -1 when none.
    int FindPartBlockID(int iAPIGeometryID, int iPartID, int* piBlockType) const;
    // Appends one geometry info made of the parts of the first state of a
    // document in the older form; false (error code 9) for a part of another
    // block type, with nothing added.
    bool GetLegacyGeometryInfo(QMDataFEMGeometryInfoINPArray* pGeoInfos, QMError* pError);
    // Fills the geometry IDs of the geometry infos (one per geometry index)
    // and of the state infos (one per state, or any number for one state).
    void SetLegacyGeometryIDs(QMDataFEMGeometryInfoINPArray* pGeoInfos, QMDataStateInfoINPArray* pStateInfos);

private:
    // One part from a part element; false (logged) for a type other than
    // elements or indexed face sets.
    bool ReadPart(const qdl::XmlElement* pElement, QMFxGeometryPart* pPart);

    int m_iGeometryCountPerState;
    std::vector<std::vector<int>> m_legacyBlockIDLists;
    QMOArray<QMFxGeometryState*, QMFxGeometryState*> m_apStates;
};
