// QMFxElementBlock: element groups written and read, counts and lookups, and
// the bridge to the FEM element collection.
#include "QMFxElementBlock.h"

#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMFxNodeBlock.h"
#include "QMOFEMElements.h"
#include "QMOUtils.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

// The type given here must agree with the one the constructor puts in m_iBlockType.
QMFX_REGISTER_BLOCK_CLASS(QMFxElementBlock, QMFX_ELEMENTS)

namespace {

const char* const kElementDataError = "Error reading element data";

using qmfxblock::Q;

// Nodes per element of a fixed-size type (0 for polyhedrons and invalid codes).
int NodesPerElement(int iType)
{
    const QMFEMElementType type = static_cast<QMFEMElementType>(iType);
    // Polyhedrons are valid but have no fixed node count, so they are sorted out before the
    // lookup. Callers take their counts from the group's arrays instead.
    if (iType == QMFEM_POLYHEDRONS || !QMFEMIsValidElementType(type))
        return 0;
    return QMFEMGetNumElementNodes(type);
}

// Faces per element of a fixed-size type (0 for polyhedrons and invalid codes).
int FacesPerElement(int iType)
{
    const QMFEMElementType type = static_cast<QMFEMElementType>(iType);
    // The same split as for nodes: a result of 0 for a polyhedron means "ask the face counts", not
    // "no faces".
    if (iType == QMFEM_POLYHEDRONS || !QMFEMIsValidElementType(type))
        return 0;
    return QMFEMGetNumElementSurfaces(type);
}

// The sum of a polyhedron group's counts, one per element; -1 when they are
// not one per element or one is negative.
long long SumPerElement(const QMIntArray& aiCounts, int iNumElements)
{
    // An empty group with no counts passes and sums to 0, so -1 stays free as the mark for
    // unusable counts. It can equal no array length, which lets callers compare the sum directly.
    if (aiCounts.GetNumItems() != iNumElements)
        return -1;
    // Summed in 64 bits, because counts that each fit an int can exceed it together.
    long long llSum = 0;
    for (int i = 0; i < iNumElements; ++i) {
        if (aiCounts[i] < 0)
            return -1;
        llSum += aiCounts[i];
    }
    return llSum;
}

bool IsVolumeType(int iType)
{
    const QMFEMElementType type = static_cast<QMFEMElementType>(iType);
    // Validity is tested first, so the volume query is not made with a code outside the
    // enumeration.
    return QMFEMIsValidElementType(type) && QMFEMIsVolumeElement(type);
}

// "%s-%.4d" of the base name and the number, plus the suffix.
QMString GroupEntryName(const QMString& sBaseName, int iNumber, const wchar_t* szSuffix)
{
    // Base name "E", number 3 and suffix "-IDs" give "E-0003-IDs". Numbers above 9999 simply grow
    // longer.
    return sBaseName + QMString::Format("-%.4d", iNumber) + QMString(szSuffix);
}

} // namespace

// An ID of -1 means that nothing is referred to. Cross-section data is read and written only when
// m_iCrossSectionsID is at least 0.
QMFxElementBlock::QMFxElementBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID),
      m_iNodeBlockID(-1),
      m_iCrossSectionsID(-1),
      m_iNumEccPerElement(-1),
      m_bWithID(false),
      m_bMapToNodeIDs(false),
      m_bSkipVolumeElements(false)
{
    m_iBlockType = QMFX_ELEMENTS;
}

QMFxElementBlock::~QMFxElementBlock() { ReleaseData(); }

// The block owns its groups; pointers handed out by GetElementGroup end here.
void QMFxElementBlock::DeleteGroups()
{
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
        delete m_apElementGroups[i];
    m_apElementGroups.RemoveAll();
}

void QMFxElementBlock::ReleaseData()
{
    DeleteGroups();
    // Without this, the next ReadBlock would take the emptied block for a loaded one and return
    // true at once. The root attributes, such as the node block ID, are kept.
    m_bRead = false;
    for (int i = 0; i < m_apUserProperties.GetSize(); ++i)
        delete m_apUserProperties[i];
    m_apUserProperties.RemoveAll();
}

// The block takes ownership only when this returns true; after false the group still belongs to
// the caller.
bool QMFxElementBlock::AddElementGroup(QMFxElementBlockGroup* pGroup)
{
    QDL_ASSERT(pGroup);
    if (!pGroup)
        return false;
    const bool bHasIDs = pGroup->aiElementIDs.GetNumItems() > 0;
    // The first group decides whether the block has IDs, and later groups must agree. This uses
    // the size of the ID array, so a group without elements counts as one without IDs.
    if (m_apElementGroups.GetSize() == 0) {
        m_bWithID = bHasIDs;
    } else if (bHasIDs != m_bWithID) {
        QDL_LOG_ERROR(m_logger.p(),
                      Q("Either all element groups must have IDs or none. (Element block ID %1)").arg(m_iID));
        return false;
    }
    return m_apElementGroups.Add(pGroup) >= 0;
}

QMFxElementBlockGroup* QMFxElementBlock::GetElementGroup(int iEltGroupIdx) const
{
    QDL_ASSERT_EXPR((iEltGroupIdx >= 0) && (iEltGroupIdx < m_apElementGroups.GetSize()),
                    "(iEltGroupIdx >= 0) && (iEltGroupIdx < m_apElementGroups.GetSize())");
    if (iEltGroupIdx < 0 || iEltGroupIdx >= m_apElementGroups.GetSize())
        return nullptr;
    return m_apElementGroups[iEltGroupIdx];
}

const QMIntArray* QMFxElementBlock::GetUserProperties(int iPropertiesIdx) const
{
    QDL_ASSERT_EXPR(iPropertiesIdx < m_apUserProperties.GetSize(), "iPropertiesIdx < m_apUserProperties.GetSize()");
    if (iPropertiesIdx < 0 || iPropertiesIdx >= m_apUserProperties.GetSize())
        return nullptr;
    return m_apUserProperties[iPropertiesIdx];
}

// The values are copied to the heap, and ReleaseData deletes the copy, so the caller keeps its own
// array.
bool QMFxElementBlock::AddUserProperties(const QMIntArray& aiProperties)
{
    return m_apUserProperties.Add(new QMIntArray(aiProperties)) >= 0;
}

// Has to run before any group is read: these members decide whether connectivity is shifted to
// zero-based and whether IDs and cross-section arrays are looked for. Missing attributes reset
// their member to the default, whatever it held before.
void QMFxElementBlock::ReadRootAttributes(const qdl::XmlElement* pRoot)
{
    m_iNodeBlockID = pRoot->getAttributeInt(Q("NodeBlock"), -1);
    m_bMapToNodeIDs = pRoot->getAttributeBool(Q("MapToNodeIDs"), false);
    m_bWithID = pRoot->getAttributeBool(Q("WithID"), false);
    m_iCrossSectionsID = pRoot->getAttributeInt(Q("CrossSectionsID"), -1);
    m_iNumEccPerElement = pRoot->getAttributeInt(Q("NumEccPerElement"), -1);
}

// Peeks at the document without loading the block. The value found is returned but not stored, so
// m_iNodeBlockID stays as it was.
int QMFxElementBlock::ReadNodeBlockID()
{
    if (m_bRead || m_sFileName.IsEmpty() || !m_pDatabase)
        return m_iNodeBlockID;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    return pRoot ? pRoot->getAttributeInt(Q("NodeBlock"), -1) : -1;
}

// Answers for an unread block from the counts in its document, without loading any array. Unlike
// ReadNodeBlockID it also takes over the root attributes.
int QMFxElementBlock::GetNumElements()
{
    // Groups in memory take precedence over the document, even when they were added by hand and
    // m_bRead is still false.
    if (m_bRead || m_apElementGroups.GetSize() > 0 || m_sFileName.IsEmpty() || !m_pDatabase)
        return GetNumGroupElements();
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot)
        return 0;
    ReadRootAttributes(pRoot);
    long long llSum = 0;
    for (const qdl::XmlElement* pGroup = pRoot->firstChildElement(Q("ElementGroup")); pGroup;
         pGroup = pGroup->nextSiblingElement(Q("ElementGroup"))) {
        const qdl::XmlElement* pFile = pGroup->firstChildElement(Q("File"));
        const int iNum = pFile ? pFile->getAttributeInt(Q("NumItems"), 0) : 0;
        // A missing or negative count adds nothing, so a damaged group cannot lower the sum of the
        // others.
        if (iNum > 0)
            llSum += iNum;
    }
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

// Counts the loaded groups only and never opens the document. A sum beyond int is held at INT_MAX.
int QMFxElementBlock::GetNumGroupElements() const
{
    long long llSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i)
        llSum += m_apElementGroups[i]->iNumElements;
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

int QMFxElementBlock::GetNumConnects() const
{
    long long llSum = 0;
    for (int i = 0; i < m_apElementGroups.GetSize(); ++i) {
        const QMFxElementBlockGroup* pGroup = m_apElementGroups[i];
        // Polyhedrons are counted by their array, other types by multiplication: 10 elements of a
        // 4-node type and a polyhedron group with 14 entries give 40 + 14 = 54.
        if (pGroup->iElementType == QMFEM_POLYHEDRONS)
            llSum += pGroup->aiConnects.GetNumItems();
        else
            llSum += static_cast<long long>(pGroup->iNumElements) * NodesPerElement(pGroup->iElementType);
    }
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

// A linear search in group order; of duplicate IDs the first wins. The result counts elements
// group after group and ignores aiElementIndices.
int QMFxElementBlock::FindElementIndex(int iElementID) const
{
    long long llOffset = 0;
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMFxElementBlockGroup* pGroup = m_apElementGroups[g];
        const int iNumIDs = pGroup->aiElementIDs.GetNumItems();
        const int* piIDs = pGroup->aiElementIDs.GetDataPointer();
        for (int i = 0; i < iNumIDs; ++i) {
            if (piIDs[i] == iElementID)
                return llOffset + i > INT_MAX ? -1 : static_cast<int>(llOffset + i);
        }
        // Advanced by the element count, not by the number of IDs, so a group without IDs still
        // takes up its positions. The second element of the second group, after a group of 3, is 3
        // + 1 = 4.
        llOffset += pGroup->iNumElements;
    }
    return -1;
}

// Replaces what the array held. The IDs come from the loaded groups, so the block has to be read
// first: unread, the count would come from the document while nothing is appended, which the
// assertion below reports.
bool QMFxElementBlock::GetElementIDs(QMIntArray* paiElementIDs)
{
    QDL_ASSERT(paiElementIDs);
    if (!paiElementIDs)
        return false;
    const int iNumElements = GetNumElements();
    paiElementIDs->Free();
    if (iNumElements > 0)
        paiElementIDs->Alloc(iNumElements);
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g)
        paiElementIDs->Append(m_apElementGroups[g]->aiElementIDs);
    QDL_ASSERT(paiElementIDs->GetNumItems() == iNumElements);
    return true;
}

// The connectivity length a group should have. For polyhedrons with unusable node counts this is
// -1, which matches no array, so a comparison with the real length fails as intended.
long long QMFxElementBlock::ExpectedConnects(const QMFxElementBlockGroup& group)
{
    if (group.iElementType != QMFEM_POLYHEDRONS)
        return static_cast<long long>(group.iNumElements) * NodesPerElement(group.iElementType);
    return SumPerElement(group.aiPolyhedronElementNodeCounts, group.iNumElements);
}

// Returns -1 when a polyhedron group has no usable face counts; callers carry that on as "unknown"
// instead of treating it as an error.
long long QMFxElementBlock::CountFaces(int iElementType, int iNumElements, const QMIntArray& aiPolyhedronFaceCounts)
{
    if (iElementType != QMFEM_POLYHEDRONS)
        return static_cast<long long>(iNumElements) * FacesPerElement(iElementType);
    return SumPerElement(aiPolyhedronFaceCounts, iNumElements);
}

// ---- connectivity against the node block -----------------------------------------

const QMFxNodeSummary* QMFxElementBlock::FindNodeSummary(QMFxNodeSummary* pListed)
{
    if (!m_pDatabase)
        return nullptr;
    // A node block already written through this database is looked up first, and the listed one is
    // summarised only if there is no such record. A null result means the nodes are unknown, and
    // the check is then limited to what needs no node block.
    if (const QMFxNodeSummary* pWritten = m_pDatabase->GetWrittenBlocks().FindNodeBlock(m_iNodeBlockID))
        return pWritten;
    QMFxNodeBlock* pBlock = dynamic_cast<QMFxNodeBlock*>(m_pDatabase->GetBlockByID(QMFX_NODES, m_iNodeBlockID));
    if (!pBlock || !QMFxNodeSummary::FromBlock(*pBlock, m_bMapToNodeIDs, pListed))
        return nullptr;
    // The result may point into the caller's own summary, so that object must live as long as the
    // pointer is used.
    if (!m_bMapToNodeIDs)
        return pListed;
    // With its ids the summary serves every later element block of the node
    // block, as a read of the node block would: its ids are read once.
    QMFxWrittenBlocks& blocks = m_pDatabase->GetWrittenBlocks();
    // The move leaves *pListed without dependable content, so the summary is fetched again from
    // the place it was moved to.
    blocks.NoteReadNodeBlock(m_iNodeBlockID, std::move(*pListed));
    return blocks.FindNodeBlock(m_iNodeBlockID);
}

// Stops at the first bad entry; psReason is written only when the result is false.
bool QMFxElementBlock::CheckConnects(const QMFxNodeSummary* pNodes, qdl::String* psReason) const
{
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        if (!CheckGroupConnects(m_apElementGroups[g]->aiConnects, g, pNodes, psReason))
            return false;
    }
    return true;
}

bool QMFxElementBlock::CheckGroupConnects(const QMIntArray& aiConnects, int iGroup, const QMFxNodeSummary* pNodes,
                                          qdl::String* psReason) const
{
    // Ids are checked only against known ids.
    if (m_bMapToNodeIDs && !(pNodes && pNodes->HasIDs()))
        return true;
    for (int i = 0; i < aiConnects.GetNumItems(); ++i) {
        const int iNode = aiConnects[i];
        // Fills the four places both kinds of message share. The group is shown from 1, as in the
        // entry names, while the connectivity entry is counted from 0.
        const auto reason = [&](const char* szText) {
            return Q(szText).arg(m_iID).arg(iNode).arg(iGroup + 1).arg(i);
        };
        if (m_bMapToNodeIDs) {
            // No null test is needed here: with ids mapped, the early return above has ensured a
            // summary that holds ids.
            if (!pNodes->HoldsID(iNode)) {
                *psReason = reason("Element block %1: node id %2 in element group %3 (connectivity entry %4) "
                                   "is not held by node block %5.")
                                .arg(m_iNodeBlockID);
                return false;
            }
        } else if (iNode < 0) {
            *psReason = reason("Element block %1: node index %2 in element group %3 (connectivity entry %4) "
                               "is negative.");
            return false;
        } else if (pNodes && iNode >= pNodes->GetNumNodes()) {
            *psReason = reason("Element block %1: node index %2 in element group %3 (connectivity entry %4) "
                               "is not below the %5 nodes of node block %6.")
                            .arg(pNodes->GetNumNodes())
                            .arg(m_iNodeBlockID);
            return false;
        }
    }
    return true;
}

bool QMFxElementBlock::CheckForWrite(qdl::String* psReason)
{
    // Has to outlive the check, since FindNodeSummary may return a pointer to it.
    QMFxNodeSummary listed;
    return CheckConnects(FindNodeSummary(&listed), psReason);
}

std::vector<QMFxElementBlock::Referring> QMFxElementBlock::FindReferringBlocks(QMFxDatabase& database,
                                                                               int iNodeBlockID)
{
    const QMFxWrittenBlocks& written = database.GetWrittenBlocks();
    std::vector<Referring> blocks;
    // For a block known from the written records a temporary block is made just to form its file
    // name.
    for (int iID : written.ElementBlocksOf(iNodeBlockID))
        blocks.push_back({iID, QMFxElementBlock(&database, iID).GetBaseName() + QMString(L".xml")});
    for (int i = 0; i < database.GetNumBlocks(QMFX_ELEMENTS); ++i) {
        QMFxElementBlock* pListed = dynamic_cast<QMFxElementBlock*>(database.GetBlock(QMFX_ELEMENTS, i));
        // A block with a written record is skipped, as that record is newer than what the list
        // would tell and was used above. ReadNodeBlockID comes last in the condition because it
        // may have to open the document.
        if (pListed && !written.FindElementBlock(pListed->GetID()) && pListed->ReadNodeBlockID() == iNodeBlockID)
            blocks.push_back({pListed->GetID(), pListed->GetFileName()});
    }
    std::sort(blocks.begin(), blocks.end(), [](const Referring& a, const Referring& b) { return a.iID < b.iID; });
    return blocks;
}

bool QMFxElementBlock::CheckStoredConnects(QMFxDatabase& database, const Referring& block, int iNodeBlockID,
                                           const QMFxNodeSummary& nodes, qdl::String* psReason)
{
    // Works on a temporary block, so a listed block with the same ID keeps its loaded state. Of
    // each group just the connectivity is loaded, since nothing else depends on the nodes.
    QMFxElementBlock stored(&database, block.iID);
    stored.SetFileName(block.sFileName);
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = stored.ReadRootElement(doc.p());
    if (pRoot) {
        stored.ReadRootAttributes(pRoot);
        // Ids cannot be judged without known ids, so the arrays are not read at all.
        if (stored.m_bMapToNodeIDs && !nodes.HasIDs())
            return true;
        int iGroup = 0;
        const qdl::XmlElement* pGroupElement = pRoot->firstChildElement(Q("ElementGroup"));
        for (; pGroupElement; pGroupElement = pGroupElement->nextSiblingElement(Q("ElementGroup")), ++iGroup) {
            QMFxElementBlockGroup group;
            group.iElementType = QMFEMGetElementTypeFromName(
                QMFromQdlString(pGroupElement->getAttributeString(Q("Type"), qdl::String())));
            QMString sIDsName;
            // Leaving the loop here keeps pGroupElement set, which the test after the loop uses to
            // tell a failed read from a finished walk.
            if (!stored.ReadGroupConnects(pGroupElement, &group, &sIDsName))
                break;
            if (!stored.CheckGroupConnects(group.aiConnects, iGroup, &nodes, psReason))
                return false;
        }
        // Null means that the walk got through all groups, or that there were none. Otherwise, and
        // when the root could not be read, control falls to the message below.
        if (!pGroupElement)
            return true;
    }
    *psReason = Q("Node block %1: element block %2, which refers to it, cannot be read to check its connectivity.")
                    .arg(iNodeBlockID)
                    .arg(block.iID);
    return false;
}

bool QMFxElementBlock::ReadStoredItems(QMFxDatabase& database, int iID, const QMString& sFileName,
                                       QMFxWrittenBlocks::Elements* pCounts,
                                       std::vector<QMFxWrittenBlocks::ElementItem>* paItems)
{
    // Counts a stored block without loading its connectivity. The items are collected only if
    // paItems is given. pCounts is filled at the very end, so it is untouched on failure, while
    // paItems may then hold the items of earlier groups.
    QMFxElementBlock stored(&database, iID);
    stored.SetFileName(sFileName);
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = stored.GetRootElement(doc.p());
    if (!pRoot)
        return false;
    stored.ReadRootAttributes(pRoot);
    long long llElements = 0, llNodes = 0, llFaces = 0;
    for (const qdl::XmlElement* pGroupElement = pRoot->firstChildElement(Q("ElementGroup")); pGroupElement;
         pGroupElement = pGroupElement->nextSiblingElement(Q("ElementGroup"))) {
        const int iType =
            QMFEMGetElementTypeFromName(QMFromQdlString(pGroupElement->getAttributeString(Q("Type"), qdl::String())));
        const bool bPolyhedrons = iType == QMFEM_POLYHEDRONS;
        QMString sFilename, sIDsName, sName;
        int iNumItems = -1, iNum = -1;
        if (!database.ReadFileElement(pGroupElement, &sFilename, &iNumItems, &sIDsName) || iNumItems < 0)
            return false;
        const int iNumElementNodes = pGroupElement->getAttributeInt(Q("NumElementNodes"), -1);
        // For polyhedrons this attribute is the sole source of the node total here, so a group
        // without it is refused. Other types are counted by multiplication and do not need it.
        if (bPolyhedrons && iNumElementNodes < 0)
            return false;
        QMIntArray aiNodeCounts, aiFaceCounts, aiIDs;
        // Missing face counts, or a number of them that differs from the elements, leave the array
        // empty, and the faces of a non-empty group become unknown. Counts that are announced
        // properly but cannot be read are a failure.
        if (bPolyhedrons &&
            database.ReadNamedFileElement(pGroupElement, QMString(L"PolyhedronFaceCounts"), &sName, &iNum) &&
            iNum == iNumItems && !database.ReadDataInt(sName, &aiFaceCounts, iNum))
            return false;
        const long long llGroupFaces = CountFaces(iType, iNumItems, aiFaceCounts);
        llElements += iNumItems;
        llNodes += bPolyhedrons ? iNumElementNodes : static_cast<long long>(iNumItems) * NodesPerElement(iType);
        // Once unknown, the total stays unknown: groups with 12, -1 and 6 faces give 12, -1, -1.
        // Adding the -1 as a number would give a plausible but wrong total.
        llFaces = llFaces < 0 || llGroupFaces < 0 ? -1 : llFaces + llGroupFaces;
        // The totals above include each group, but items need IDs, so groups without them are left
        // out of the list.
        if (!paItems || !stored.m_bWithID || sIDsName.IsBlank())
            continue;
        if (!database.ReadDataInt(sIDsName, &aiIDs, iNumItems))
            return false;
        if (bPolyhedrons &&
            (!database.ReadNamedFileElement(pGroupElement, QMString(L"PolyhedronElementNodeCounts"), &sName, &iNum) ||
             iNum != iNumItems || !database.ReadDataInt(sName, &aiNodeCounts, iNum)))
            return false;
        const int iFaces = FacesPerElement(iType);
        // The group's face total is tested before aiFaceCounts is indexed, because that array can
        // be empty when the total is -1.
        for (int i = 0; i < iNumItems; ++i)
            paItems->push_back({aiIDs[i], bPolyhedrons ? aiNodeCounts[i] : NodesPerElement(iType),
                                !bPolyhedrons ? iFaces : llGroupFaces < 0 ? -1 : aiFaceCounts[i]});
    }
    // Sorted across all groups, so the group order of the file is lost.
    if (paItems)
        std::sort(paItems->begin(), paItems->end());
    pCounts->iNumElements = llElements > INT_MAX ? INT_MAX : static_cast<int>(llElements);
    pCounts->iNodeBlockID = stored.m_iNodeBlockID;
    pCounts->llNumElementNodes = llNodes;
    pCounts->llNumFaces = llFaces;
    return true;
}

// ---- writing ------------------------------------------------------------------

bool QMFxElementBlock::WriteGroup(qdl::XmlElement* pRoot, const QMFxElementBlockGroup& group, int iGroupNumber)
{
    // All entries of a group are named from the block's base name, the group number from 1 and a
    // suffix. The reader does not rebuild these names but takes them from the elements added here.
    const QMString sBaseName = GetBaseName();
    const QMString sName = GroupEntryName(sBaseName, iGroupNumber, L"");
    qdl::XmlElement* pGroupElement = pRoot->addChildElement(Q("ElementGroup"), qdl::String());
    if (!pGroupElement)
        return false;
    // An invalid type code is replaced by QMFEM_UNKNOWN before its name is asked for.
    pGroupElement->setAttributeString(Q("Type"),
                                      QMToQdlString(QMFEMGetElementName(static_cast<QMFEMElementType>(
                                          QMFEMIsValidElementType(static_cast<QMFEMElementType>(group.iElementType))
                                              ? group.iElementType
                                              : QMFEM_UNKNOWN))));
    // This is the total for the group, not a number per element. ReadGroupConnects relies on it
    // for polyhedrons, whose connectivity length cannot be derived from the type.
    pGroupElement->setAttributeInt(Q("NumElementNodes"), group.aiConnects.GetNumItems());

    // Stays empty for a block without IDs; the reader takes a blank name as "no IDs".
    QMString sIDsName;
    if (m_bWithID) {
        sIDsName = GroupEntryName(sBaseName, iGroupNumber, L"-IDs");
        if (!m_pDatabase->WriteDataInt(sIDsName, group.aiElementIDs, 1))
            return false;
    }
    // Unlike the connectivity these positions are stored as they are, from 0, and ReadBlock checks
    // them in that form.
    if (group.aiElementIndices.GetNumItems() > 0) {
        const QMString sIndices = GroupEntryName(sBaseName, iGroupNumber, L"-ElementIndices");
        if (!m_pDatabase->WriteDataInt(sIndices, group.aiElementIndices, 1))
            return false;
        m_pDatabase->AddNamedFileElement(pGroupElement, QMString(L"ElementIndices"), sIndices,
                                         group.aiElementIndices.GetNumItems());
    }
    // Zero-based node indices are stored one-based.
    if (!m_pDatabase->WriteDataIntAdding(sName, group.aiConnects, m_bMapToNodeIDs ? 0 : 1, 1))
        return false;
    // The number stored with the file is the element count, not the length of the array: 10
    // elements of a 4-node type store 10, and the reader expects 40 values.
    if (!m_pDatabase->AddFileElement(pGroupElement, sName, group.iNumElements, sIDsName)) {
        QDL_LOG_ERROR(m_logger.p(), Q("Error adding '%1' to database.").arg(QMFxShownEntryName(sName)));
        return false;
    }
    // The three entries belong together. ReadGroup refuses a group that has the mapping but lacks
    // the directions or the eccentricities.
    if (m_iCrossSectionsID >= 0 && group.aiElementToCrossSectionMapping.GetNumItems() > 0) {
        const QMString sMapping = GroupEntryName(sBaseName, iGroupNumber, L"-ExpansionMapping");
        const QMString sDirections = GroupEntryName(sBaseName, iGroupNumber, L"-Directions");
        const QMString sEccentricities = GroupEntryName(sBaseName, iGroupNumber, L"-Eccentricities");
        if (!m_pDatabase->WriteDataInt(sMapping, group.aiElementToCrossSectionMapping, 1) ||
            !m_pDatabase->WriteDataVector(sDirections, group.avDirections) ||
            !m_pDatabase->WriteDataVector(sEccentricities, group.avEccentricities))
            return false;
        m_pDatabase->AddNamedFileElement(pGroupElement, QMString(L"ElementToCrossSectionMapping"), sMapping,
                                         group.aiElementToCrossSectionMapping.GetNumItems());
        m_pDatabase->AddNamedFileElement(pGroupElement, QMString(L"Directions"), sDirections,
                                         group.avDirections.GetNumItems());
        m_pDatabase->AddNamedFileElement(pGroupElement, QMString(L"Eccentricities"), sEccentricities,
                                         group.avEccentricities.GetNumItems());
    }
    if (group.iElementType == QMFEM_POLYHEDRONS) {
        // The element names must match the table in ReadGroup. The entry with the suffix
        // "-PolyhedronStartNodes" holds node counts per element, not start positions.
        const struct {
            const wchar_t* szElement;
            const wchar_t* szSuffix;
            const QMIntArray* pArray;
        } polyhedronEntries[] = {
            {L"PolyhedronElementNodeCounts", L"-PolyhedronStartNodes", &group.aiPolyhedronElementNodeCounts},
            {L"PolyhedronFaceCounts", L"-PolyhedronFaceCounts", &group.aiPolyhedronFaceCounts},
            {L"PolyhedronFaceLocalNodes", L"-PolyhedronFaceLocalNodes", &group.aiPolyhedronFaceLocalNodes},
            {L"PolyhedronFaceNodeCounts", L"-PolyhedronFaceNodeCounts", &group.aiPolyhedronFaceNodeCounts},
        };
        // All four arrays are written before any of them is referred to, so a failed write adds no
        // reference to the group element.
        for (const auto& entry : polyhedronEntries) {
            if (!m_pDatabase->WriteDataInt(GroupEntryName(sBaseName, iGroupNumber, entry.szSuffix), *entry.pArray, 1))
                return false;
        }
        for (const auto& entry : polyhedronEntries)
            m_pDatabase->AddNamedFileElement(pGroupElement, QMString(entry.szElement),
                                             GroupEntryName(sBaseName, iGroupNumber, entry.szSuffix),
                                             entry.pArray->GetNumItems());
    }
    return true;
}

// The data arrays go out first and the document that refers to them last, so a failure in between
// returns before the document is finished.
bool QMFxElementBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("NodeBlock"), m_iNodeBlockID);
    pRoot->setAttributeBool(Q("MapToNodeIDs"), m_bMapToNodeIDs);
    pRoot->setAttributeBool(Q("WithID"), m_bWithID);
    // Left out when there are no cross sections; reading then yields -1 for both, the same as in a
    // new block.
    if (m_iCrossSectionsID >= 0) {
        pRoot->setAttributeInt(Q("CrossSectionsID"), m_iCrossSectionsID);
        pRoot->setAttributeInt(Q("NumEccPerElement"), m_iNumEccPerElement);
    }
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMFxElementBlockGroup* pGroup = m_apElementGroups[g];
        QDL_ASSERT(pGroup);
        if (!pGroup || !WriteGroup(pRoot, *pGroup, g + 1))
            return false;
    }
    const QMString sBaseName = GetBaseName();
    for (int p = 0; p < m_apUserProperties.GetSize(); ++p) {
        const QMIntArray* pProperties = m_apUserProperties[p];
        // Empty property sets are skipped, but the number follows the position: if the second of
        // three is empty, the entries end in 0001 and 0003. After reading, the sets close up and
        // the third becomes the second.
        if (!pProperties || pProperties->GetNumItems() == 0)
            continue;
        qdl::XmlElement* pElement = pRoot->addChildElement(Q("Properties"), qdl::String());
        const QMString sName = GroupEntryName(sBaseName, p + 1, L"-Properties");
        if (!pElement || !m_pDatabase->WriteDataInt(sName, *pProperties, 1))
            return false;
        m_pDatabase->AddFileElement(pElement, sName, pProperties->GetNumItems(), QMString(L""));
    }
    if (!FinishWriteBlock(*doc))
        return false;
    // Recorded only after the document has been finished, so the written records do not name a
    // block whose write failed. FindReferringBlocks relies on these records.
    long long llNodes = 0, llFaces = 0;
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMFxElementBlockGroup& group = *m_apElementGroups[g];
        // As the reader counts them.
        llNodes += group.iElementType == QMFEM_POLYHEDRONS
                       ? group.aiConnects.GetNumItems()
                       : static_cast<long long>(group.iNumElements) * NodesPerElement(group.iElementType);
        const long long llGroupFaces = CountFaces(group.iElementType, group.iNumElements, group.aiPolyhedronFaceCounts);
        // An unknown face count stays -1, by the same rule as in ReadStoredItems, so both sources
        // give comparable totals.
        llFaces = llFaces < 0 || llGroupFaces < 0 ? -1 : llFaces + llGroupFaces;
    }
    m_pDatabase->GetWrittenBlocks().NoteElementBlock(m_iID, {GetNumGroupElements(), m_iNodeBlockID, llNodes, llFaces});
    return true;
}

// ---- reading ------------------------------------------------------------------

bool QMFxElementBlock::ReadGroupConnects(const qdl::XmlElement* pGroupElement, QMFxElementBlockGroup* pGroup,
                                         QMString* psIDsName)
{
    // Expects pGroup->iElementType and the root attributes to be set already: the type gives the
    // length to read, and m_bMapToNodeIDs decides about the shift at the end.
    const int iNumElementNodes = pGroupElement->getAttributeInt(Q("NumElementNodes"), -1);
    QMString sFilename;
    int iNumItems = -1;
    if (!m_pDatabase->ReadFileElement(pGroupElement, &sFilename, &iNumItems, psIDsName)) {
        QDL_LOG_ERROR(m_logger.p(), Q("Cannot get element info from Xml (Element block ID %1)").arg(m_iID));
        return false;
    }
    if (iNumItems < 0) {
        QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
        return false;
    }
    // 10 elements of a 4-node type need 40 values. A polyhedron group takes the stored total,
    // which is -1 when the attribute is missing, and then nothing is read.
    const long long llConnects = pGroup->iElementType == QMFEM_POLYHEDRONS
                                     ? iNumElementNodes
                                     : static_cast<long long>(iNumItems) * NodesPerElement(pGroup->iElementType);
    // Must come before the cast below: 300 million elements with 8 nodes make 2.4 billion values,
    // more than an int holds.
    if (llConnects > INT_MAX) {
        QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
        return false;
    }
    // A length of 0 is not an error: an empty group, or a type without a node count, leaves the
    // connectivity empty.
    if (llConnects > 0 && !m_pDatabase->ReadDataInt(sFilename, &pGroup->aiConnects, static_cast<int>(llConnects))) {
        QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
        return false;
    }
    pGroup->iNumElements = iNumItems;
    // The conversion stops at the first value below one, which stays negative:
    // the check of the connectivity refuses it, naming it.
    if (!m_bMapToNodeIDs && pGroup->aiConnects.GetNumItems() > 0)
        QMArrayOneToZeroBased(pGroup->aiConnects.GetDataPointer(), pGroup->aiConnects.GetNumItems());
    return true;
}

bool QMFxElementBlock::ReadGroup(const qdl::XmlElement* pGroupElement, QMFxElementBlockGroup* pGroup)
{
    QMString sIDsName;
    // Goes first because it sets iNumElements, the length expected of the ID and index arrays
    // below.
    if (!ReadGroupConnects(pGroupElement, pGroup, &sIDsName))
        return false;
    const int iNumItems = pGroup->iNumElements;
    // A block marked as having IDs may contain a group without an ID entry. It is read with an
    // empty ID array here, and CreateFEMElements refuses it later if it has elements.
    if (m_bWithID && !sIDsName.IsBlank() &&
        !m_pDatabase->ReadDataInt(sIDsName, &pGroup->aiElementIDs, iNumItems)) {
        QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
        return false;
    }
    QMString sName;
    int iNum = -1;
    if (m_pDatabase->ReadNamedFileElement(pGroupElement, QMString(L"ElementIndices"), &sName, &iNum)) {
        // One index per element of the group; their range is checked once
        // the block's element count is known.
        if (iNum != iNumItems || !m_pDatabase->ReadDataInt(sName, &pGroup->aiElementIndices, iNum)) {
            QDL_LOG_ERROR(m_logger.p(), Q("Error reading element indices"));
            return false;
        }
    }
    // The arrays are optional even in a block with cross sections, so a group without the mapping
    // element is accepted as it is.
    if (m_iCrossSectionsID >= 0 &&
        m_pDatabase->ReadNamedFileElement(pGroupElement, QMString(L"ElementToCrossSectionMapping"), &sName, &iNum)) {
        if (!m_pDatabase->ReadDataInt(sName, &pGroup->aiElementToCrossSectionMapping, iNum)) {
            QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
            return false;
        }
        // The writer adds the three together: a missing one is a damaged group.
        if (!m_pDatabase->ReadNamedFileElement(pGroupElement, QMString(L"Directions"), &sName, &iNum) ||
            !m_pDatabase->ReadDataVector(sName, &pGroup->avDirections, iNum) ||
            !m_pDatabase->ReadNamedFileElement(pGroupElement, QMString(L"Eccentricities"), &sName, &iNum) ||
            !m_pDatabase->ReadDataVector(sName, &pGroup->avEccentricities, iNum)) {
            QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
            return false;
        }
    }
    const struct {
        const wchar_t* szElement;
        const char* szError;
        QMIntArray* pArray;
    } polyhedronEntries[] = {
        {L"PolyhedronElementNodeCounts", "Error reading polyhedrons (PolyhedronElementNodeCounts)",
         &pGroup->aiPolyhedronElementNodeCounts},
        {L"PolyhedronFaceCounts", "Error reading polyhedrons (PolyhedronFaceCounts)", &pGroup->aiPolyhedronFaceCounts},
        {L"PolyhedronFaceLocalNodes", "Error reading polyhedrons (PolyhedronFaceLocalNodes)",
         &pGroup->aiPolyhedronFaceLocalNodes},
        {L"PolyhedronFaceNodeCounts", "Error reading polyhedrons (PolyhedronFaceNodeCounts)",
         &pGroup->aiPolyhedronFaceNodeCounts},
    };
    // Each entry may be absent, which leaves its array empty; one that is named must be readable.
    // The length comes from the entry itself, so agreement with the elements has to be tested
    // separately.
    for (const auto& entry : polyhedronEntries) {
        if (m_pDatabase->ReadNamedFileElement(pGroupElement, QMString(entry.szElement), &sName, &iNum) &&
            !m_pDatabase->ReadDataInt(sName, entry.pArray, iNum)) {
            QDL_LOG_ERROR(m_logger.p(), Q(entry.szError));
            return false;
        }
    }
    // A polyhedron group's node counts must cover its connectivity exactly.
    if (pGroup->iElementType == QMFEM_POLYHEDRONS &&
        ExpectedConnects(*pGroup) != static_cast<long long>(pGroup->aiConnects.GetNumItems())) {
        QDL_LOG_ERROR(m_logger.p(), Q("Error reading polyhedrons (PolyhedronElementNodeCounts)"));
        return false;
    }
    return true;
}

// Loads once: after a success further calls return true without touching the file. The order is
// root attributes, groups, connectivity, element indices and properties, each step using what the
// one before has set.
bool QMFxElementBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    ReadRootAttributes(pRoot);
    for (const qdl::XmlElement* pGroupElement = pRoot->firstChildElement(Q("ElementGroup")); pGroupElement;
         pGroupElement = pGroupElement->nextSiblingElement(Q("ElementGroup"))) {
        const QMString sType = QMFromQdlString(pGroupElement->getAttributeString(Q("Type"), qdl::String()));
        std::unique_ptr<QMFxElementBlockGroup> pGroup(new QMFxElementBlockGroup);
        pGroup->iElementType = QMFEMGetElementTypeFromName(sType);
        // Decided from the type alone, before any array of the group is read.
        if (m_bSkipVolumeElements && IsVolumeType(pGroup->iElementType))
            continue;
        if (!ReadGroup(pGroupElement, pGroup.get()))
            return false;
        if (m_apElementGroups.Add(pGroup.get()) < 0)
            return false;
        // Given up only after the array has accepted the group. Until then the smart pointer
        // deletes it on each early return.
        pGroup.release();
    }
    // Skipped groups leave holes in the stored positions, so the rest are numbered anew: groups
    // with 3 and 2 indices get 0 to 2 and 3 to 4. This must precede the range check, because the
    // old positions may exceed the smaller count. The order across groups becomes group after
    // group.
    if (m_bSkipVolumeElements) {
        int iStart = 0;
        for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
            QMIntArray& aiIndices = m_apElementGroups[g]->aiElementIndices;
            for (int i = 0; i < aiIndices.GetNumItems(); ++i)
                aiIndices[i] = iStart + i;
            iStart += aiIndices.GetNumItems();
        }
    }
    QMFxNodeSummary listed;
    qdl::String sReason;
    if (!CheckConnects(FindNodeSummary(&listed), &sReason)) {
        QDL_LOG_ERROR(m_logger.p(), sReason);
        // Drops the groups just read, so that connectivity pointing outside the node block does
        // not stay in memory.
        ReleaseData();
        return false;
    }
    // Element indices are positions in the block's element order.
    const int iNumElements = GetNumGroupElements();
    for (int g = 0; g < m_apElementGroups.GetSize(); ++g) {
        const QMIntArray& aiIndices = m_apElementGroups[g]->aiElementIndices;
        for (int i = 0; i < aiIndices.GetNumItems(); ++i) {
            if (aiIndices[i] < 0 || aiIndices[i] >= iNumElements) {
                QDL_LOG_ERROR(m_logger.p(), Q("Error reading element indices"));
                return false;
            }
        }
    }
    for (const qdl::XmlElement* pProperties = pRoot->firstChildElement(Q("Properties")); pProperties;
         pProperties = pProperties->nextSiblingElement(Q("Properties"))) {
        QMString sName;
        int iNum = -1;
        // A Properties element without a usable file reference is passed over, while a named entry
        // that cannot be read fails the block.
        if (!m_pDatabase->ReadFileElement(pProperties, &sName, &iNum, nullptr))
            continue;
        QMIntArray aiValues;
        if (!m_pDatabase->ReadDataInt(sName, &aiValues, iNum)) {
            QDL_LOG_ERROR(m_logger.p(), Q(kElementDataError));
            return false;
        }
        AddUserProperties(aiValues);
    }
    // Set last, so a block that failed on the way does not count as loaded.
    m_bRead = true;
    return true;
}

// ---- FEM elements ---------------------------------------------------------------

QMDataFEMElements* QMFxElementBlock::CreateFEMElements()
{
    // Works on the loaded groups in three steps: check them all, compute where each element's
    // nodes start, then fill the new object. The caller owns the result; nullptr means the groups
    // contradict each other or an ID is negative.
    const int iNumGroups = m_apElementGroups.GetSize();
    // What the groups hold, never the count a stored document claims.
    const int iNumElements = GetNumGroupElements();
    const int iNumConnects = GetNumConnects();
    // Groups built in memory are checked as read ones are, before anything
    // is indexed by them.
    std::vector<int> aiNodeCounts;
    // The first group decides for the whole block whether elements of several groups are
    // interleaved by their indices.
    const bool bIndexed = iNumGroups >= 2 && m_apElementGroups[0]->aiElementIndices.GetNumItems() > 0;
    // One slot per element position; -1 marks a position no group has claimed yet.
    if (bIndexed)
        aiNodeCounts.assign(static_cast<size_t>(iNumElements), -1);
    for (int g = 0; g < iNumGroups; ++g) {
        const QMFxElementBlockGroup& group = *m_apElementGroups[g];
        const int iIndices = group.aiElementIndices.GetNumItems();
        // These lengths are what the filling loop indexes by without further tests, so each has to
        // match before it runs. Unusable polyhedron counts give -1 and fail the first comparison.
        bool bValid = group.iNumElements >= 0 && ExpectedConnects(group) == group.aiConnects.GetNumItems() &&
                      (iIndices == 0 || iIndices == group.iNumElements) &&
                      (!m_bWithID || group.aiElementIDs.GetNumItems() == group.iNumElements);
        for (int i = 0; bValid && i < iIndices; ++i) {
            const int iPos = group.aiElementIndices[i];
            // A slot that already holds a count has been claimed, so two elements cannot share a
            // position.
            bValid = iPos >= 0 && iPos < iNumElements && (!bIndexed || aiNodeCounts[static_cast<size_t>(iPos)] < 0);
            if (bValid && bIndexed)
                aiNodeCounts[static_cast<size_t>(iPos)] = group.iElementType == QMFEM_POLYHEDRONS
                                                              ? group.aiPolyhedronElementNodeCounts[i]
                                                              : NodesPerElement(group.iElementType);
        }
        if (!bValid) {
            QDL_LOG_ERROR(m_logger.p(), Q("Inconsistent element group %1 (Element block ID %2)").arg(g + 1).arg(m_iID));
            return nullptr;
        }
    }
    if (bIndexed) {
        for (int iCount : aiNodeCounts) {
            // A remaining -1 is a gap: with 5 elements and indices 0, 1, 2 and 4, position 3 has
            // no element and its nodes would have no start.
            if (iCount < 0) {
                QDL_LOG_ERROR(m_logger.p(), Q("Error reading element indices"));
                return nullptr;
            }
        }
    }
    // Running sums of the node counts in position order: 4, 8, 4 gives the starts 0, 4, 12. They
    // are needed because the groups are filled one by one while their elements may lie anywhere in
    // the final order.
    std::vector<int> aiStarts;
    if (bIndexed) {
        aiStarts.resize(static_cast<size_t>(iNumElements));
        long long llStart = 0;
        for (size_t k = 0; k < aiStarts.size(); ++k) {
            aiStarts[k] = static_cast<int>(llStart);
            llStart += aiNodeCounts[k];
        }
    }

    QMDataFEMElements* pElements = new QMDataFEMElements;
    // A block without elements still yields an object, just an unallocated one, so empty differs
    // from the nullptr of a failure.
    if (iNumElements > 0)
        pElements->Allocate(iNumElements, iNumConnects, iNumGroups >= 2, m_bWithID, false, 0, true);
    // With one group a single type serves all elements. With two or more, the type is set for each
    // element in the loop below.
    if (iNumGroups == 1)
        pElements->SetCommonElementType(static_cast<QMFEMElementType>(m_apElementGroups[0]->iElementType));
    // Neither is reset between groups: without indices the elements follow one another across all
    // groups, and iOffset is where the current group's connectivity begins.
    int iPosition = 0;
    int iOffset = 0;
    for (int g = 0; g < iNumGroups; ++g) {
        const QMFxElementBlockGroup& group = *m_apElementGroups[g];
        const bool bPolyhedron = group.iElementType == QMFEM_POLYHEDRONS;
        const int iNodesPerElement = NodesPerElement(group.iElementType);
        int iInGroup = 0;
        for (int i = 0; i < group.iNumElements; ++i) {
            // A stored index overrides the running position, which matters as soon as groups are
            // interleaved.
            if (group.aiElementIndices.GetNumItems() > 0)
                iPosition = group.aiElementIndices[i];
            if (iPosition >= iNumElements) {
                QDL_LOG_ERROR(m_logger.p(), Q("Error reading element indices"));
                delete pElements;
                return nullptr;
            }
            const int iNodes = bPolyhedron ? group.aiPolyhedronElementNodeCounts[i] : iNodesPerElement;
            // Without interleaving the start follows storage order: after a group with 8
            // connectivity entries, the second 4-node element of the next group starts at 8 + 4 =
            // 12.
            const int iStart = bIndexed ? aiStarts[static_cast<size_t>(iPosition)] : iOffset + iInGroup;
            pElements->SetStartNode(iPosition, iStart);
            if (iNumGroups >= 2)
                pElements->SetElementType(iPosition, static_cast<QMFEMElementType>(group.iElementType));
            // The source is the group's own array, so it is offset by iInGroup alone, whatever
            // position the element gets. An element without nodes keeps just its start.
            if (iNodes > 0)
                pElements->SetElementNodes(iPosition, iNodes, group.aiConnects.GetDataPointer() + iInGroup);
            if (m_bWithID) {
                // Ids come from the file: a negative one is damage, not a caller's fault.
                if (group.aiElementIDs[i] < 0) {
                    QDL_LOG_ERROR(m_logger.p(), Q("Invalid element id %1").arg(group.aiElementIDs[i]));
                    // The object is a plain pointer, so each failing return in this loop has to
                    // delete it.
                    delete pElements;
                    return nullptr;
                }
                pElements->SetElementID(iPosition, group.aiElementIDs[i]);
            }
            // Advanced after the nodes have been handed over, so it is the start of the next
            // element within the group.
            iInGroup += iNodes;
            ++iPosition;
        }
        iOffset += group.aiConnects.GetNumItems();
    }
    pElements->SetNumElements(iNumElements);
    return pElements;
}
