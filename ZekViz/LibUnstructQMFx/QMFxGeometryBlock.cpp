// QMFxGeometryBlock: geometry definitions per state, in the block document.
#include "QMFxGeometryBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMODataInfo.h"
#include "QMOProgress.h"

#include <algorithm>
#include <memory>

// Keeps, for each state, a fixed number of geometries, each a list of parts that refer to element
// or indexed face set blocks by ID, and stores them as XML in the block document. ReadBlock fills
// the states from that document and WriteBlock produces it from them, so lookups by state,
// geometry index or part work on memory and need a read or AddState first. Two document forms are
// read: one with a geometry count and indexed geometries, and a legacy one whose states hold their
// parts directly. For the legacy form, GetLegacyGeometryInfo builds part descriptions straight
// from the document, and SetLegacyGeometryIDs derives geometry IDs from the states in memory.
QMFX_REGISTER_BLOCK_CLASS(QMFxGeometryBlock, QMFX_GEOMETRY)

namespace {
using qmfxblock::Q;

const char* const kIndexText = "iGlobalGeometryIndex >= 0 && iGlobalGeometryIndex < GetGeometryCountPerState()";
const char* const kTypeError = "Only Elements and Indexed face sets are allowed in geometry spec";
// Geometry lists a document may make every state hold beyond the "Geometry"
// children it has: each state is sized from the count before its children
// are read.
const long long kMaxUndescribedGeometryLists = 65536;

// "GeometryCountPerState" when it is there as an integer.
bool ReadCount(const qdl::XmlElement* pRoot, int* piCount)
{
    bool bFound = false;
    *piCount = pRoot->getAttributeInt(Q("GeometryCountPerState"), 1, &bFound);
    // A missing or unreadable count means the legacy form, where a state is one geometry; the
    // result is set here so that it does not depend on what the failed lookup returned.
    if (!bFound)
        *piCount = 1;
    return bFound;
}
} // namespace

// ---- QMFxGeometryState ---------------------------------------------------------

QMFxGeometryState::QMFxGeometryState(int iStateID, int iGeometryCountPerState)
    : m_iStateID(iStateID),
      m_aiAPIGeometryIDs(iGeometryCountPerState > 0 ? static_cast<size_t>(iGeometryCountPerState) : 0, -1),
      m_geometryParts(iGeometryCountPerState > 0 ? static_cast<size_t>(iGeometryCountPerState) : 0)
{
}

// Guards every access by geometry index in this class. It asserts and also returns the result, so
// that callers can fall back to -1, an empty list or no change instead of indexing out of range.
bool QMFxGeometryState::CheckIndex(int iGlobalGeometryIndex) const
{
    const bool bValid = iGlobalGeometryIndex >= 0 && iGlobalGeometryIndex < GetGeometryCountPerState();
    QDL_ASSERT_EXPR(bValid, kIndexText);
    return bValid;
}

// Returns -1 both for a bad index and for a geometry that has no API ID, since the constructor
// fills the IDs with -1.
int QMFxGeometryState::GetAPIGeometryID(int iGlobalGeometryIndex) const
{
    return CheckIndex(iGlobalGeometryIndex) ? m_aiAPIGeometryIDs[static_cast<size_t>(iGlobalGeometryIndex)] : -1;
}

void QMFxGeometryState::SetAPIGeometryID(int iGlobalGeometryIndex, int iAPIGeometryID)
{
    if (CheckIndex(iGlobalGeometryIndex))
        m_aiAPIGeometryIDs[static_cast<size_t>(iGlobalGeometryIndex)] = iAPIGeometryID;
}

std::vector<QMFxGeometryPart> QMFxGeometryState::GetParts(int iGlobalGeometryIndex) const
{
    return CheckIndex(iGlobalGeometryIndex) ? m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)]
                                            : std::vector<QMFxGeometryPart>();
}

// Replaces the whole list of the geometry, whereas AddPart appends to it.
void QMFxGeometryState::SetParts(int iGlobalGeometryIndex, const std::vector<QMFxGeometryPart>& parts)
{
    if (CheckIndex(iGlobalGeometryIndex))
        m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)] = parts;
}

void QMFxGeometryState::AddPart(int iGlobalGeometryIndex, const QMFxGeometryPart& part)
{
    if (CheckIndex(iGlobalGeometryIndex))
        m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)].push_back(part);
}

int QMFxGeometryState::GetNumParts(int iGlobalGeometryIndex) const
{
    return CheckIndex(iGlobalGeometryIndex)
               ? static_cast<int>(m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)].size())
               : 0;
}

// Both indices are checked; a bad one gives a default-constructed part, so the result alone does
// not tell a caller that the lookup failed.
QMFxGeometryPart QMFxGeometryState::GetPart(int iGlobalGeometryIndex, int iPartIndex) const
{
    if (!CheckIndex(iGlobalGeometryIndex))
        return QMFxGeometryPart();
    const std::vector<QMFxGeometryPart>& parts = m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)];
    QDL_ASSERT(iPartIndex >= 0 && iPartIndex < static_cast<int>(parts.size()));
    if (iPartIndex < 0 || iPartIndex >= static_cast<int>(parts.size()))
        return QMFxGeometryPart();
    return parts[static_cast<size_t>(iPartIndex)];
}

// Returns the first part with that ID, so a later part with the same ID in the list is not reached
// this way.
QMFxGeometryPart QMFxGeometryState::GetPartByID(int iGlobalGeometryIndex, int iPartID) const
{
    if (CheckIndex(iGlobalGeometryIndex)) {
        for (const QMFxGeometryPart& part : m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)])
            if (part.iPartID == iPartID)
                return part;
    }
    return QMFxGeometryPart();
}

// Keeps the part order and any repeated block IDs. SetLegacyGeometryIDs compares these lists as
// they are, so {3, 4} and {4, 3} count as different geometries.
std::vector<int> QMFxGeometryState::GetElementBlockIDs(int iGlobalGeometryIndex) const
{
    std::vector<int> aiIDs;
    if (CheckIndex(iGlobalGeometryIndex)) {
        for (const QMFxGeometryPart& part : m_geometryParts[static_cast<size_t>(iGlobalGeometryIndex)])
            aiIDs.push_back(part.iBlockID);
    }
    return aiIDs;
}

// ---- QMFxGeometryBlock ---------------------------------------------------------

QMFxGeometryBlock::QMFxGeometryBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iGeometryCountPerState(1)
{
    m_iBlockType = QMFX_GEOMETRY;
}

QMFxGeometryBlock::~QMFxGeometryBlock() { ReleaseData(); }

// Deletes the states, so pointers handed out by GetState or GetStateByID are invalid afterwards.
// Clearing the read flag lets ReadBlock load the document again, and dropping the block ID lists
// restarts the numbering of SetLegacyGeometryIDs at 0. The geometry count is left as it is.
void QMFxGeometryBlock::ReleaseData()
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        delete m_apStates[i];
    m_apStates.RemoveAll();
    m_legacyBlockIDLists.clear();
    m_bRead = false;
}

// On true the block owns the state and deletes it in ReleaseData; on false the caller still owns
// it. State IDs are not compared, so a second state with the same ID is accepted.
bool QMFxGeometryBlock::AddState(QMFxGeometryState* pState)
{
    QDL_ASSERT(pState);
    if (!pState)
        return false;
    // Every state holds the block's geometry count, which WriteBlock writes.
    if (pState->GetGeometryCountPerState() != m_iGeometryCountPerState)
        return false;
    return m_apStates.Add(pState) >= 0;
}

QMFxGeometryState* QMFxGeometryBlock::GetState(int nIndex)
{
    QDL_ASSERT_EXPR(nIndex >= 0 && nIndex < m_apStates.GetSize(), "nIndex >= 0 && nIndex < m_nSize");
    if (nIndex < 0 || nIndex >= m_apStates.GetSize())
        return nullptr;
    return m_apStates[nIndex];
}

const QMFxGeometryState* QMFxGeometryBlock::GetState(int nIndex) const
{
    return const_cast<QMFxGeometryBlock*>(this)->GetState(nIndex);
}

QMFxGeometryState* QMFxGeometryBlock::GetStateByID(int iStateID)
{
    // A single state stands for all states and is returned whatever its ID is. With one state of
    // ID 5, GetStateByID(9) returns that state while HasState(9) is false.
    if (m_apStates.GetSize() == 1)
        return m_apStates[0];
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        if (m_apStates[i]->GetStateID() == iStateID)
            return m_apStates[i];
    return nullptr;
}

const QMFxGeometryState* QMFxGeometryBlock::GetStateByID(int iStateID) const
{
    return const_cast<QMFxGeometryBlock*>(this)->GetStateByID(iStateID);
}

// Compares the IDs strictly, without the single-state rule of GetStateByID.
bool QMFxGeometryBlock::HasState(int iStateID) const
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
        if (m_apStates[i]->GetStateID() == iStateID)
            return true;
    return false;
}

// Tells the current document form from the legacy one. It parses the stored document on each call
// and leaves the members alone, so it works before ReadBlock; false can also mean that the
// document could not be read.
bool QMFxGeometryBlock::HasGeometryCountPerState()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    int iCount = 0;
    return ReadCount(pRoot, &iCount);
}

// Searches the states in order and returns the block of the first match. A geometry with the right
// API ID but without the part does not end the search, as a later state may hold it. When nothing
// matches, *piBlockType is left untouched.
int QMFxGeometryBlock::FindPartBlockID(int iAPIGeometryID, int iPartID, int* piBlockType) const
{
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMFxGeometryState* pState = m_apStates[s];
        for (int g = 0; g < pState->GetGeometryCountPerState(); ++g) {
            if (pState->GetAPIGeometryID(g) != iAPIGeometryID)
                continue;
            for (const QMFxGeometryPart& part : pState->GetParts(g)) {
                if (part.iPartID == iPartID) {
                    if (piBlockType)
                        *piBlockType = part.iBlockType;
                    return part.iBlockID;
                }
            }
        }
    }
    return -1;
}

bool QMFxGeometryBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("GeometryCountPerState"), m_iGeometryCountPerState);
    for (int s = 0; s < m_apStates.GetSize(); ++s) {
        const QMFxGeometryState* pState = m_apStates[s];
        QDL_ASSERT(pState);
        if (!pState)
            continue;
        qdl::XmlElement* pStateElement = pRoot->addChildElement(Q("State"), qdl::String());
        if (!pStateElement)
            return false;
        pStateElement->setAttributeInt(Q("ID"), pState->GetStateID());
        // The smaller count keeps g valid for the state and below the count written to the root,
        // which ReadBlock checks each index against.
        const int iCount = std::min(m_iGeometryCountPerState, pState->GetGeometryCountPerState());
        for (int g = 0; g < iCount; ++g) {
            qdl::XmlElement* pGeometry = pStateElement->addChildElement(Q("Geometry"), qdl::String());
            if (!pGeometry)
                return false;
            pGeometry->setAttributeInt(Q("Index"), g);
            // A negative ID means none and is left out; the reader then keeps the -1 that a new
            // state starts with.
            if (pState->GetAPIGeometryID(g) >= 0)
                pGeometry->setAttributeInt(Q("APIGeometryID"), pState->GetAPIGeometryID(g));
            for (const QMFxGeometryPart& part : pState->GetParts(g)) {
                // The element name carries the block type; ReadPart turns it back into the type,
                // so the name must be one that GetBlockTypeFromName knows.
                qdl::XmlElement* pPart =
                    pGeometry->addChildElement(qdl::String(QMFxDatabase::GetBlockTypeName(part.iBlockType)), qdl::String());
                if (!pPart)
                    return false;
                pPart->setAttributeInt(Q("BlockID"), part.iBlockID);
                pPart->setAttributeInt(Q("PartID"), part.iPartID);
            }
        }
    }
    return FinishWriteBlock(*doc);
}

// The element name decides the block type, and other types than the two allowed are logged and
// refused. Missing IDs become -1 and are not refused here. *pPart is written only on success.
bool QMFxGeometryBlock::ReadPart(const qdl::XmlElement* pElement, QMFxGeometryPart* pPart)
{
    const int iType = QMFxDatabase::GetBlockTypeFromName(QMFromQdlString(pElement->name()));
    if (iType != QMFX_ELEMENTS && iType != QMFX_INDEXED_FACE_SET) {
        QDL_LOG_ERROR(m_logger.p(), Q(kTypeError));
        return false;
    }
    *pPart = QMFxGeometryPart(pElement->getAttributeInt(Q("PartID"), -1), pElement->getAttributeInt(Q("BlockID"), -1),
                              iType);
    return true;
}

bool QMFxGeometryBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // A second call must not append the states again; ReleaseData resets the flag when a fresh
    // read is wanted.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    int iCount = 1;
    const bool bCurrentForm = ReadCount(pRoot, &iCount);
    if (bCurrentForm) {
        // Every state holds iCount lists: a count far beyond what the
        // document describes is refused before anything is sized by it.
        long long llMaxChildren = 0;
        for (const qdl::XmlElement* pState = pRoot->firstChildElement(Q("State")); pState;
             pState = pState->nextSiblingElement(Q("State"))) {
            long long llChildren = 0;
            for (const qdl::XmlElement* p = pState->firstChildElement(Q("Geometry")); p;
                 p = p->nextSiblingElement(Q("Geometry")))
                ++llChildren;
            // The largest state counts, not the sum, because each state is sized on its own.
            llMaxChildren = std::max(llMaxChildren, llChildren);
        }
        // The subtraction is done in long long. A count of 70000 with at most 4000 children in a
        // state leaves 66000 undescribed lists and is refused; with 5000 children it leaves 65000
        // and passes. A count below the number of children passes here too, and the index check
        // below then decides.
        if (iCount < 0 || iCount - llMaxChildren > kMaxUndescribedGeometryLists) {
            QDL_LOG_ERROR(m_logger.p(), Q("Illegal GeometryCountPerState %1 in Geometry block").arg(iCount));
            return false;
        }
    }
    m_iGeometryCountPerState = iCount;
    for (const qdl::XmlElement* pStateElement = pRoot->firstChildElement(Q("State")); pStateElement;
         pStateElement = pStateElement->nextSiblingElement(Q("State"))) {
        // Held by a unique_ptr so that the early returns below free the state; the block takes
        // over only once it is in the array.
        std::unique_ptr<QMFxGeometryState> pState(
            new QMFxGeometryState(pStateElement->getAttributeInt(Q("ID"), -1), iCount));
        QMFxGeometryPart part;
        if (bCurrentForm) {
            for (const qdl::XmlElement* pGeometry = pStateElement->firstChildElement(Q("Geometry")); pGeometry;
                 pGeometry = pGeometry->nextSiblingElement(Q("Geometry"))) {
                const int iIndex = pGeometry->getAttributeInt(Q("Index"), -1);
                // The index comes from the document, so it is checked and logged here as damaged
                // data before the state's own asserting check would see it.
                if (iIndex < 0 || iIndex >= iCount) {
                    QDL_LOG_ERROR(m_logger.p(), Q("Illegal Geometry Index specified in Geometry::State::Geometry block"));
                    return false;
                }
                const int iAPIGeometryID = pGeometry->getAttributeInt(Q("APIGeometryID"), -1);
                if (iAPIGeometryID >= 0)
                    pState->SetAPIGeometryID(iIndex, iAPIGeometryID);
                std::vector<QMFxGeometryPart> parts;
                for (const qdl::XmlElement* pPart = pGeometry->firstChildElement(); pPart;
                     pPart = pPart->nextSiblingElement()) {
                    if (!ReadPart(pPart, &part))
                        return false;
                    parts.push_back(part);
                }
                // When an index occurs twice in a state, the parts of the later element replace
                // the earlier ones, while an API ID set earlier stays unless the later element has
                // its own.
                pState->SetParts(iIndex, parts);
            }
        } else {
            // Legacy form: the parts hang directly below the state and all go into geometry 0. No
            // API IDs are set, so they stay -1 and SetLegacyGeometryIDs numbers these geometries
            // by their block lists.
            QDL_ASSERT(m_iGeometryCountPerState == 1);
            for (const qdl::XmlElement* pPart = pStateElement->firstChildElement(); pPart;
                 pPart = pPart->nextSiblingElement()) {
                // This child is not a part, and ReadPart would refuse the whole block because of
                // its name.
                if (pPart->name() == Q("TarvinAPIGeometryIDs"))
                    continue;
                if (!ReadPart(pPart, &part))
                    return false;
                pState->AddPart(0, part);
            }
        }
        if (m_apStates.Add(pState.get()) < 0)
            return false;
        // Given up only after Add succeeded; released earlier, a failed Add would leak the state.
        pState.release();
    }
    m_bRead = true;
    return true;
}

// Describes the parts of the first state only and appends one geometry info to *pGeoInfos. It
// reads the document itself, so ReadBlock need not have run. A document without states succeeds
// and adds nothing; on failure the array is left unchanged.
bool QMFxGeometryBlock::GetLegacyGeometryInfo(QMDataFEMGeometryInfoINPArray* pGeoInfos, QMError* pError)
{
    QDL_ASSERT(m_pDatabase);
    QDL_ASSERT(pGeoInfos);
    if (!m_pDatabase || !pGeoInfos)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    const qdl::XmlElement* pState = pRoot->firstChildElement(Q("State"));
    if (!pState)
        return true;
    std::unique_ptr<QMDataFEMGeometryInfo> pInfo(new QMDataFEMGeometryInfo);
    // The ID is the position that the info gets in the array when it is added at the end.
    pInfo->SetFEMGeometryID(pGeoInfos->GetSize());
    for (const qdl::XmlElement* pPart = pState->firstChildElement(); pPart; pPart = pPart->nextSiblingElement()) {
        if (pPart->name() == Q("TarvinAPIGeometryIDs"))
            continue;
        QMFxGeometryPart part;
        if (!ReadPart(pPart, &part)) {
            QMError::SetError(pError, 9);
            return false;
        }
        const int iNumParts = pInfo->GetPartInfos()->GetSize();
        // A part without an ID takes its position in the list, and one with a negative ID takes
        // the position plus one: for the third part that is 2 or 3.
        int iPartID = pPart->getAttributeInt(Q("PartID"), iNumParts);
        if (iPartID < 0)
            iPartID = iNumParts + 1;
        QMDataFEMPartInfo* pPartInfo = new QMDataFEMPartInfo;
        pPartInfo->SetPartID(iPartID);
        pPartInfo->SetName(QMFromQdlString(pPart->getAttributeString(Q("PartName"), qdl::String())));
        pPartInfo->m_iInteger = 0;
        pInfo->GetPartInfos()->Add(pPartInfo);
    }
    pGeoInfos->Add(pInfo.release());
    return true;
}

// Gives each state info one geometry ID per geometry and collects in each geometry info the
// distinct IDs it has over the states. Nothing is changed unless the block has one state, or as
// many as pStateInfos, and pGeoInfos holds one entry per geometry.
void QMFxGeometryBlock::SetLegacyGeometryIDs(QMDataFEMGeometryInfoINPArray* pGeoInfos,
                                             QMDataStateInfoINPArray* pStateInfos)
{
    QDL_ASSERT_EXPR(pGeoInfos && pStateInfos, "pGeoInfos && pStateInfos");
    if (!pGeoInfos || !pStateInfos)
        return;
    const int iNumGeometryStates = m_apStates.GetSize();
    const int iNumStates = pStateInfos->GetSize();
    QDL_ASSERT_EXPR(iNumGeometryStates == iNumStates || iNumGeometryStates == 1,
                    "iNumGeometryStates == iNumStates || iNumGeometryStates == 1");
    QDL_ASSERT_EXPR(pGeoInfos->GetSize() == GetGeometryCountPerState(),
                    "pGeoInfos->GetSize() == GetGeometryCountPerState()");
    if ((iNumGeometryStates != iNumStates && iNumGeometryStates != 1) ||
        pGeoInfos->GetSize() != GetGeometryCountPerState())
        return;
    const int iCount = GetGeometryCountPerState();
    // Cleared first so that a repeated call does not pile up IDs from the previous one.
    for (int g = 0; g < iCount; ++g)
        if (QMDataFEMGeometryInfo* pInfo = pGeoInfos->GetAt(g))
            pInfo->ClearFEMGeometryIDs();
    QMIntArray aiIndices;
    for (int g = 0; g < iCount; ++g)
        aiIndices.Append(g);
    for (int j = 0; j < iNumStates; ++j) {
        // A single geometry state serves all states; otherwise states are paired by position, not
        // by state ID.
        const QMFxGeometryState* pState = m_apStates[iNumGeometryStates == 1 ? 0 : j];
        QMDataStateInfo* pStateInfo = pStateInfos->GetAt(j);
        if (!pState || !pStateInfo || pState->GetGeometryCountPerState() != iCount)
            continue;
        QMIntArray aiGeometryIDs;
        for (int g = 0; g < iCount; ++g) {
            int iGeometryID = pState->GetAPIGeometryID(g);
            // Without an API ID, the geometry is numbered by its block list, in order of first
            // appearance. Lists {3, 4}, {3, 5}, {3, 4} in three states give 0, 1, 0, so states
            // with the same blocks share a geometry. The lists are kept in the block, so later
            // calls reuse the numbers until ReleaseData.
            if (iGeometryID < 0) {
                const std::vector<int> aiBlockIDs = pState->GetElementBlockIDs(g);
                const auto it = std::find(m_legacyBlockIDLists.begin(), m_legacyBlockIDLists.end(), aiBlockIDs);
                // For a new list this is the current list count, which is the index it gets when
                // appended. It must be computed before push_back, which can invalidate the
                // iterator.
                iGeometryID = static_cast<int>(it - m_legacyBlockIDLists.begin());
                if (it == m_legacyBlockIDLists.end())
                    m_legacyBlockIDLists.push_back(aiBlockIDs);
            }
            aiGeometryIDs.Append(iGeometryID);
            QMDataFEMGeometryInfo* pInfo = pGeoInfos->GetAt(g);
            if (pInfo && pInfo->m_aiFEMGeometryIDs.Find(iGeometryID) < 0)
                pInfo->m_aiFEMGeometryIDs.Append(iGeometryID);
        }
        pStateInfo->SetFEMGeometryIDs(aiGeometryIDs);
        // The model IDs are the geometry indices 0 to iCount - 1, the same for each state, in step
        // with the geometry IDs set above.
        pStateInfo->SetFEMModelIDs(aiIndices);
    }
}
