#pragma once
// What the precomputed blocks share: visualisation items computed ahead of
// time, each stored as its block document alone, naming the blocks that hold
// its surfaces, points and values by block ID (stored, never resolved).
//
// The part record, the state records with their owned parts, the read and
// write steps of the block document, and the owned list of states.

#include "QMFxBlock.h"
#include "QMFxBlockTypes.h"
#include "QMOColor.h"
#include "QMOTemplateArray.h"
#include "qdlAssert.h"

namespace qdl {
class CodeLocation;
class XmlElement;
}

// One part of an item's surface.
struct QMFxPrecomputedPart {
    int iIFSBlockID = -1;
    int iNodeBlockID = -1;
    int iFringesResultBlockID = -1;
    QMFEMResultMappingType fringesResultMapping = QMFEM_RESMAPPING_NODES;
    int iVectorResultBlockID = -1;
    // Only the cutting plane block stores it.
    QMByteColor surfaceColor{255, 255, 255};
};

// A state ID and the parts of the surface at that state, which it owns.
struct QMFxPrecomputedPartsState {
    QMFxPrecomputedPartsState() = default;
    ~QMFxPrecomputedPartsState();
    QMFxPrecomputedPartsState(const QMFxPrecomputedPartsState&) = delete;
    QMFxPrecomputedPartsState& operator=(const QMFxPrecomputedPartsState&) = delete;

    int iStateID = -1;
    QMOArray<QMFxPrecomputedPart*, QMFxPrecomputedPart*> apParts;
};

// A state with a regular grid on a cut plane ("Grid").
struct QMFxPrecomputedGridState : QMFxPrecomputedPartsState {
    int iGridNodeBlockID = -1;
    int iGridNumI = -1;
    int iGridNumJ = -1;
    int iGridComputedResultBlockID = -1;
    int iGridScalarResultBlockID = -1;
    int iGridVectorResultBlockID = -1;
};

class QMFxPrecomputedBlock : public QMFxBlock {
public:
    // Reads the document once; false (logged by the base) without a root.
    bool ReadBlock() override;

protected:
    QMFxPrecomputedBlock(QMFxDatabase* pDatabase, int iID, int iBlockType);

    // The root's attributes and children, appended to the lists.
    virtual void ReadRoot(const qdl::XmlElement* pRoot) = 0;
    virtual bool WriteRoot(qdl::XmlElement* pRoot) const = 0;
    // The whole WriteBlock; "File write error" is logged at the location of
    // the caller's WriteBlock.
    bool WriteDocument(const qdl::CodeLocation& location);

    // "Part" children; pDefaultColor (null: no colour) gives "SurfaceColor"
    // its default and makes it read or written.
    static void ReadParts(const qdl::XmlElement* pState, QMFxPrecomputedPartsState* pRecord,
                          const QMByteColor* pDefaultColor);
    static bool WriteParts(qdl::XmlElement* pState, const QMFxPrecomputedPartsState& record, bool bWithColor);
    // The first "Grid" child, when there is one; written when the grid node
    // block ID is 0 or more.
    static void ReadGrid(const qdl::XmlElement* pState, QMFxPrecomputedGridState* pRecord);
    static bool WriteGrid(qdl::XmlElement* pState, const QMFxPrecomputedGridState& record);
    static QMByteColor ReadColor(const qdl::XmlElement* pElement, const char* szName, const QMByteColor& defaultColor);
};

// The draw settings of a surface item (cutting plane, iso surface, iso
// volume).
struct QMFxPrecomputedSurface {
    bool bSurfaceVisible = true;
    QMByteColor surfaceColor{255, 255, 255};
    float fOpacity = 1.0f;
    float fSpecularIntensity = 0.5f;
    QMString sDrawStyle{L"surface"};

    // "SurfaceVisible", "SurfaceColor", "Opacity", "SpecularIntensity", in
    // this order; "DrawStyle" goes separately, where each block writes it.
    void Read(const qdl::XmlElement* pRoot);
    void Write(qdl::XmlElement* pRoot) const;
    void ReadDrawStyle(const qdl::XmlElement* pRoot);
    void WriteDrawStyle(qdl::XmlElement* pRoot) const;
};

// A precomputed block with an owned list of STATE records.
template <class STATE>
class QMFxPrecomputedStatesBlock : public QMFxPrecomputedBlock {
public:
    ~QMFxPrecomputedStatesBlock() override { DeleteStates(); }

    // Deletes the states; the other members stay.
    void ReleaseData() override
    {
        DeleteStates();
        m_bRead = false;
    }
    // Takes the state.
    bool AddState(STATE* pState) { return m_apStates.Add(pState) >= 0; }
    int GetNumStates() const { return m_apStates.GetSize(); }
    // The index is asserted; null outside.
    STATE* GetState(int iIndex) { return m_apStates[iIndex]; }
    const STATE* GetState(int iIndex) const { return m_apStates[iIndex]; }
    // The first state with the ID, or null.
    STATE* FindState(int iStateID)
    {
        for (int i = 0; i < m_apStates.GetSize(); ++i) {
            if (m_apStates[i] && m_apStates[i]->iStateID == iStateID)
                return m_apStates[i];
        }
        return nullptr;
    }

protected:
    QMFxPrecomputedStatesBlock(QMFxDatabase* pDatabase, int iID, int iBlockType)
        : QMFxPrecomputedBlock(pDatabase, iID, iBlockType)
    {
    }
    // For each "State" child, a new state with its "ID", given the rest by
    // readState(element, state), appended.
    template <class READ>
    void ReadStates(const qdl::XmlElement* pRoot, READ readState);
    // For each state a "State" child with its "ID", filled by
    // writeState(element, state); asserts every state.
    template <class WRITE>
    bool WriteStates(qdl::XmlElement* pRoot, WRITE writeState) const;

    QMOArray<STATE*, STATE*> m_apStates;

private:
    void DeleteStates()
    {
        for (int i = 0; i < m_apStates.GetSize(); ++i)
            delete m_apStates[i];
        m_apStates.RemoveAll();
    }
};

namespace QMFxPrecomputedXml {
qdl::XmlElement* AddChild(qdl::XmlElement* pParent, const char* szName);
const qdl::XmlElement* FirstChild(const qdl::XmlElement* pParent, const char* szName);
const qdl::XmlElement* NextSibling(const qdl::XmlElement* pElement, const char* szName);
int GetInt(const qdl::XmlElement* pElement, const char* szName, int iDefault);
void SetInt(qdl::XmlElement* pElement, const char* szName, int iValue);
} // namespace QMFxPrecomputedXml

namespace QMFxPrecomputedIsoAttributes {
void Read(const qdl::XmlElement* pRoot, int* piIsoScalarResultId, int* piMapScalarResultId, int* piMapVectorResultId,
          QMFxPrecomputedSurface* pSurface);
void Write(qdl::XmlElement* pRoot, int iIsoScalarResultId, int iMapScalarResultId, int iMapVectorResultId,
           const QMFxPrecomputedSurface& surface);
} // namespace QMFxPrecomputedIsoAttributes

template <class STATE>
template <class READ>
void QMFxPrecomputedStatesBlock<STATE>::ReadStates(const qdl::XmlElement* pRoot, READ readState)
{
    using namespace QMFxPrecomputedXml;
    for (const qdl::XmlElement* pElement = FirstChild(pRoot, "State"); pElement;
         pElement = NextSibling(pElement, "State")) {
        STATE* pState = new STATE;
        pState->iStateID = GetInt(pElement, "ID", -1);
        readState(pElement, pState);
        m_apStates.Add(pState);
    }
}

template <class STATE>
template <class WRITE>
bool QMFxPrecomputedStatesBlock<STATE>::WriteStates(qdl::XmlElement* pRoot, WRITE writeState) const
{
    using namespace QMFxPrecomputedXml;
    for (int i = 0; i < m_apStates.GetSize(); ++i) {
        const STATE* pState = m_apStates[i];
        QDL_ASSERT(pState);
        qdl::XmlElement* pElement = pState ? AddChild(pRoot, "State") : nullptr;
        if (!pElement)
            return false;
        SetInt(pElement, "ID", pState->iStateID);
        if (!writeState(pElement, *pState))
            return false;
    }
    return true;
}

// What the surface items (cutting plane, iso surface, iso volume) share: the
// case, the results shown on the surface and its draw settings.
template <class STATE>
class QMFxPrecomputedSurfaceBlock : public QMFxPrecomputedStatesBlock<STATE> {
public:
    int GetCaseID() const { return m_iCaseID; }
    void SetCaseID(int iCaseID) { m_iCaseID = iCaseID; }
    int GetMapScalarResultId() const { return m_iMapScalarResultId; }
    void SetMapScalarResultId(int iID) { m_iMapScalarResultId = iID; }
    int GetMapVectorResultId() const { return m_iMapVectorResultId; }
    void SetMapVectorResultId(int iID) { m_iMapVectorResultId = iID; }
    bool GetSurfaceVisible() const { return m_surface.bSurfaceVisible; }
    void SetSurfaceVisible(bool bVisible) { m_surface.bSurfaceVisible = bVisible; }
    QMByteColor GetSurfaceColor() const { return m_surface.surfaceColor; }
    void SetSurfaceColor(const QMByteColor& color) { m_surface.surfaceColor = color; }
    float GetOpacity() const { return m_surface.fOpacity; }
    void SetOpacity(float fOpacity) { m_surface.fOpacity = fOpacity; }
    float GetSpecularIntensity() const { return m_surface.fSpecularIntensity; }
    void SetSpecularIntensity(float fIntensity) { m_surface.fSpecularIntensity = fIntensity; }
    QMString GetDrawStyle() const { return m_surface.sDrawStyle; }
    void SetDrawStyle(QMString sDrawStyle) { m_surface.sDrawStyle = sDrawStyle; }

protected:
    QMFxPrecomputedSurfaceBlock(QMFxDatabase* pDatabase, int iID, int iBlockType)
        : QMFxPrecomputedStatesBlock<STATE>(pDatabase, iID, iBlockType),
          m_iCaseID(-1),
          m_iMapScalarResultId(-1),
          m_iMapVectorResultId(-1)
    {
    }

    int m_iCaseID;
    int m_iMapScalarResultId;
    int m_iMapVectorResultId;
    QMFxPrecomputedSurface m_surface;
};

// What the iso surface and the iso volume blocks share besides: the result
// the item was extracted from, and states of parts alone.
template <class STATE>
class QMFxPrecomputedIsoBlock : public QMFxPrecomputedSurfaceBlock<STATE> {
public:
    int GetIsoScalarResultId() const { return m_iIsoScalarResultId; }
    void SetIsoScalarResultId(int iID) { m_iIsoScalarResultId = iID; }

protected:
    QMFxPrecomputedIsoBlock(QMFxDatabase* pDatabase, int iID, int iBlockType)
        : QMFxPrecomputedSurfaceBlock<STATE>(pDatabase, iID, iBlockType), m_iIsoScalarResultId(-1)
    {
    }
    // "IsoScalarResultId", "MapScalarResultId", "MapVectorResultId", then the
    // surface settings with "DrawStyle", in this order.
    void ReadIsoAttributes(const qdl::XmlElement* pRoot)
    {
        QMFxPrecomputedIsoAttributes::Read(pRoot, &m_iIsoScalarResultId, &this->m_iMapScalarResultId,
                                           &this->m_iMapVectorResultId, &this->m_surface);
    }
    void WriteIsoAttributes(qdl::XmlElement* pRoot) const
    {
        QMFxPrecomputedIsoAttributes::Write(pRoot, m_iIsoScalarResultId, this->m_iMapScalarResultId,
                                            this->m_iMapVectorResultId, this->m_surface);
    }
    // The states with their parts.
    void ReadPartStates(const qdl::XmlElement* pRoot)
    {
        this->ReadStates(pRoot, [](const qdl::XmlElement* pElement, STATE* pState) {
            QMFxPrecomputedBlock::ReadParts(pElement, pState, nullptr);
        });
    }
    bool WritePartStates(qdl::XmlElement* pRoot) const
    {
        return this->WriteStates(pRoot, [](qdl::XmlElement* pElement, const STATE& state) {
            return QMFxPrecomputedBlock::WriteParts(pElement, state, false);
        });
    }

    int m_iIsoScalarResultId;
};
