// QMFxPrecomputedItemBlock: the general precomputed item in its block document.
#include "QMFxPrecomputedItemBlock.h"
#include "QMFxBlockFactory.h"
#include "QMOConvert.h"

// Stores several kinds of precomputed item in one document form, where the item type decides what
// a "State" child holds besides its parts: block IDs for a particle trace or a grid for a cut
// plane. The type is an index in memory and text in the document, converted through one table.
// ReadRoot and WriteRoot test the type in the same way, so a change to one needs its match in the
// other.
QMFX_REGISTER_BLOCK_CLASS(QMFxPrecomputedItemBlock, QMFX_PRECOMPUTED_ITEM)

using namespace QMFxPrecomputedXml;

namespace {
using qmfxblock::Q;

// The position in the table is the item type value, so the rows must stay in the order of the
// QMFX_ITEM_ constants. The keyword has to be the upper-case form of the text, or a type that was
// written would not be recognised on reading.
const struct {
    const wchar_t* szKeyword;
    const wchar_t* szText;
} kItemTypes[] = {{L"CUTPLANE", L"Cutplane"},
                  {L"ISOSURFACE", L"IsoSurface"},
                  {L"ISOVOLUME", L"IsoVolume"},
                  {L"CUTSURFACE", L"CutSurface"},
                  {L"PARTICLETRACE", L"ParticleTrace"}};
// Bounds both conversions and has to change with the number of rows.
const int kNumItemTypes = 5;

// The trace IDs are written only when 0 or more.
void SetIDIfSet(qdl::XmlElement* pElement, const char* szName, int iID)
{
    // An ID left out is read back as -1.
    if (iID >= 0)
        SetInt(pElement, szName, iID);
}
} // namespace

QMString PrecomputedItemTypeToText(int iItemType)
{
    // The fallback text is not in the table, so it reads back as QMFX_ITEM_UNKNOWN.
    return QMString(iItemType >= 0 && iItemType < kNumItemTypes ? kItemTypes[iItemType].szText : L"Unknown");
}

int PrecomputedItemTypeFromText(const QMString& sText)
{
    // Makes the match independent of case: "IsoSurface" becomes "ISOSURFACE" and gives 1.
    const QMString sKey = sText.Upper();
    for (int i = 0; i < kNumItemTypes; ++i) {
        if (sKey == QMString(kItemTypes[i].szKeyword))
            return i;
    }
    return QMFX_ITEM_UNKNOWN;
}

QMFxPrecomputedItemBlock::QMFxPrecomputedItemBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxPrecomputedStatesBlock(pDatabase, iID, QMFX_PRECOMPUTED_ITEM),
      m_iItemType(QMFX_ITEM_UNKNOWN),
      m_iItemID(-1),
      m_iCaseID(-1)
{
}

QMFxPrecomputedItemState* QMFxPrecomputedItemBlock::FindState(int iStateID)
{
    // A single state with ID -1 answers for any ID: FindState(7) returns it. With two states, -1
    // and 4, the same call finds nothing. The base method is not virtual, so a call through the
    // base type skips this rule.
    if (m_apStates.GetSize() == 1 && m_apStates[0] && m_apStates[0]->iStateID == -1)
        return m_apStates[0];
    return QMFxPrecomputedStatesBlock::FindState(iStateID);
}

bool QMFxPrecomputedItemBlock::WriteBlock() { return WriteDocument(QDL_CODE_LOCATION); }

void QMFxPrecomputedItemBlock::ReadRoot(const qdl::XmlElement* pRoot)
{
    // Must be set before the states are read, because the lambda below tests it for each one.
    m_iItemType = PrecomputedItemTypeFromText(QMFromQdlString(pRoot->getAttributeString(Q("ItemType"), qdl::String())));
    m_iItemID = GetInt(pRoot, "ItemID", -1);
    m_iCaseID = GetInt(pRoot, "CaseID", -1);
    ReadStates(pRoot, [this](const qdl::XmlElement* pElement, QMFxPrecomputedItemState* pState) {
        const qdl::XmlElement* pTrace =
            m_iItemType == QMFX_ITEM_PARTICLETRACE ? FirstChild(pElement, "ParticleTrace") : nullptr;
        if (pTrace) {
            pState->iTracePositionNodeBlockID = GetInt(pTrace, "PositionNodeBlockID", -1);
            pState->iTraceTimeResultBlockID = GetInt(pTrace, "TimeResultBlockID", -1);
            pState->iTraceScalarResultBlockID = GetInt(pTrace, "ScalarResultBlockID", -1);
            pState->iTraceVectorResultBlockID = GetInt(pTrace, "VectorResultBlockID", -1);
        }
        ReadParts(pElement, pState, nullptr);
        // A "Grid" under any other item type is ignored, and so is not written back either.
        if (m_iItemType == QMFX_ITEM_CUTPLANE)
            ReadGrid(pElement, pState);
    });
}

bool QMFxPrecomputedItemBlock::WriteRoot(qdl::XmlElement* pRoot) const
{
    pRoot->setAttributeString(Q("ItemType"), QMToQdlString(PrecomputedItemTypeToText(m_iItemType)));
    SetInt(pRoot, "ItemID", m_iItemID);
    SetInt(pRoot, "CaseID", m_iCaseID);
    return WriteStates(pRoot, [this](qdl::XmlElement* pElement, const QMFxPrecomputedItemState& state) {
        if (m_iItemType == QMFX_ITEM_PARTICLETRACE) {
            // The element is added even when no trace ID is set, and is then left without
            // attributes.
            qdl::XmlElement* pTrace = AddChild(pElement, "ParticleTrace");
            if (!pTrace)
                return false;
            SetIDIfSet(pTrace, "PositionNodeBlockID", state.iTracePositionNodeBlockID);
            SetIDIfSet(pTrace, "TimeResultBlockID", state.iTraceTimeResultBlockID);
            SetIDIfSet(pTrace, "ScalarResultBlockID", state.iTraceScalarResultBlockID);
            SetIDIfSet(pTrace, "VectorResultBlockID", state.iTraceVectorResultBlockID);
        }
        // Other types count as success without a grid. Part colours are not stored, matching the
        // null default colour in ReadRoot.
        return WriteParts(pElement, state, false) &&
               (m_iItemType != QMFX_ITEM_CUTPLANE || WriteGrid(pElement, state));
    });
}
