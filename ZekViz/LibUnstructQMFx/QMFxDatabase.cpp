// QMFxDatabase: identity, the database document, block documents, parsing,
// block access and the names of the block types.

#include "QMFxDatabase.h"

#include "QMFxAccess.h"
#include "QMFxAccessNames.h"
#include "QMFxLogger.h"
#include "QMFxResultBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "QMOProgress.h"

namespace {


// The block types and their names, in type order.
struct QMFxBlockEntry {
    int type;
    char name[256];
};

// The row order is a rule: GetBlockTypeName uses the type as the index and GetBlockTypeFromName
// asserts that row i holds type i. The array takes its size from QMFX_NUM_BLOCK_TYPES, so a type
// added without its row still compiles and leaves a zero-filled last row with type 0 and an empty
// name.
const QMFxBlockEntry sg_QMFxBlocks[QMFX_NUM_BLOCK_TYPES] = {
    {QMFX_NODES, "Nodes"},
    {QMFX_INDEXED_FACE_SET, "IndexedFaceSet"},
    {QMFX_ELEMENTS, "Elements"},
    {QMFX_GEOMETRY, "Geometry"},
    {QMFX_RESULT_VALUES, "ResultValues"},
    {QMFX_RESULTS, "Results"},
    {QMFX_TEXTURE, "Texture"},
    {QMFX_USER, "User"},
    {QMFX_CROSS_SECTIONS, "CrossSections"},
    {QMFX_DIRECTIONS, "Directions"},
    {QMFX_STATE_INFO, "StateInfo"},
    {QMFX_SET, "Set"},
    {QMFX_PLOT2D, "Plot2D"},
    {QMFX_PER_ELEMENT_PROPERTIES, "PerElementProperties"},
    {QMFX_TRANSFORMATION_RESULT_VALUES, "TransformationResultValues"},
    {QMFX_TRANSFORMATION_RESULTS, "TransformationResults"},
    {QMFX_PRECOMPUTED_ITEM, "PrecomputedItem"},
    {QMFX_POSITION_RESULT_VALUES, "PositionResultValues"},
    {QMFX_GEOMETRY_INFO, "GeometryInfo"},
    {QMFX_PRECOMPUTED_CUTTING_PLANE, "PrecomputedCuttingPlane"},
    {QMFX_PRECOMPUTED_ISOSURFACE, "PrecomputedIsosurface"},
    {QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP, "PrecomputedParticleTraceGroup"},
    {QMFX_PRECOMPUTED_ISOVOLUME, "PrecomputedIsovolume"},
};

// The empty string passed as the default stands in for an absent attribute, so the caller can't
// tell absent from empty; Parse's blank test on the folder covers both.
QMString Attribute(const qdl::XmlElement& element, const char* szName)
{
    return QMFromQdlString(element.getAttributeString(qdl::String(szName), qdl::String()));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

QMFxDatabase::QMFxDatabase(QMFxAccess* pAccess)
    : m_iID(-1),
      m_simulationType(QMFEM_SIMULATION_OTHER),
      m_solutionType(QMFEM_SOLUTION_OTHER),
      m_pAccess(pAccess),
      m_pBlockDB(nullptr),
      m_logger(qdl::LogManager::instance()->logger(qdl::String(kQMFxLoggerName))),
      m_bAscii(false),
      m_bTOCMade(false),
      m_bTOCChanged(false)
{
    QDL_ASSERT(pAccess);
}

// The list pointer is null until Parse builds the lists, and deleting null does nothing, so a
// database that was only created needs no special case.
QMFxDatabase::~QMFxDatabase() { delete m_pBlockDB; }

// ---------------------------------------------------------------------------
// Writing road

bool QMFxDatabase::Create(const QMString& sName, int iID, const QMString& sSourceName,
                          QMFEMSimulationType simulationType, QMFEMSolutionType solutionType,
                          const QMString& sDescription)
{
    if (!m_pAccess)
        return false;
    QMFxInfoDatabase info;
    if (!m_pAccess->GetDatabaseByID(iID, &info)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("File structure error."));
        return false;
    }
    // A successful lookup does not mean the ID exists: info.iID stays at -1 for a free ID, and any
    // other value means it is taken. Both refusals come before the members are set, so a refused
    // ID leaves this object as it was.
    if (info.iID != -1) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Database with ID=%1 already exists").arg(iID));
        return false;
    }
    m_sName = sName;
    m_sSourceName = sSourceName;
    m_iID = iID;
    // The precision is a minimum number of digits, not a limit: ID 7 gives "Database007" and ID
    // 1234 gives "Database1234".
    m_sFolder = QMString::Format("Database%.3d", iID);
    m_simulationType = simulationType;
    m_solutionType = solutionType;
    m_sDescription = sDescription;

    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot =
        doc.notNull() ? doc->createRootElement(qdl::String("Database"), iID, qdl::XmlDocument::namespaceUri()) : nullptr;
    if (pRoot) {
        pRoot->setAttributeString(qdl::String("Name"), QMToQdlString(sName));
        pRoot->setAttributeString(qdl::String("Folder"), QMToQdlString(m_sFolder));
        pRoot->setAttributeString(qdl::String("SourceName"), QMToQdlString(sSourceName));
        pRoot->setAttributeString(qdl::String("SimulationType"),
                                  QMToQdlString(QMFEMSimulationTypeToText(simulationType)));
        pRoot->setAttributeString(qdl::String("SolutionType"), QMToQdlString(QMFEMSolutionTypeToText(solutionType)));
        pRoot->addChildElement(qdl::String("Description"), QMToQdlString(sDescription));
    }
    // A null root stands for a failed document as well as a failed root element, and the short
    // circuit keeps AddDatabase from being called with either.
    if (!pRoot || !m_pAccess->AddDatabase(doc.p(), false)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error adding database."));
        return false;
    }
    // The table is started last, once the database is registered. AppendTOCEntry drops entries
    // while no table is made, so blocks must be written after this call to be listed.
    return CreateTOC();
}

bool QMFxDatabase::WriteBlock(const QMString& sTypeName, int iID, const QMString& sFileName,
                              const qdl::XmlDocument& doc, bool bOverwrite)
{
    const QMString sPath = EntryPath(sFileName);
    // This must be asked before the write, since afterwards the document exists in either case. It
    // is also true only with a non-null access, which RemoveEarlierForm uses without a test of its
    // own.
    const bool bReplacing = m_pAccess && m_pAccess->FileExists(sPath);
    if (!WriteXmlInFolder(sFileName, doc, bOverwrite)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error writing block xml file (type '%1' ID %2)")
                                        .arg(QMToQdlString(sTypeName))
                                        .arg(iID));
        // The data entries noted so far belong to the failed block; kept, they would count as
        // written by the next one.
        m_asBlockEntries.Free();
        return false;
    }
    // The document is stored by now, so the block is listed even if the clean-up below fails and
    // the method returns false.
    AppendTOCEntry(sTypeName, iID, sFileName);
    // RemoveEarlierForm compares against m_asBlockEntries, so the list may be emptied only after
    // it has run.
    const bool bRemoved = !bReplacing || RemoveEarlierForm(sPath);
    m_asBlockEntries.Free();
    return bRemoved;
}

bool QMFxDatabase::RemoveEarlierForm(const QMString& sPath)
{
    // The caller's document name must end in a four-character extension. For a document
    // "Nodes-5.xml" the stem ends in "Nodes-5", and the block's data entries are recognised by
    // that stem.
    const QMString sStem = sPath.Left(sPath.Length() - 4);  // without ".xml"
    const int iStem = sStem.Length();
    const int iSeparator = sStem.Find(QMFxAccess::PathSeparator(), -1, false);
    QMStringArray asNames;
    if (iSeparator < 0 || !m_pAccess->FindFiles(sStem.Left(iSeparator), true, &asNames))
        return false;
    for (int i = 0; i < asNames.GetNumItems(); ++i) {
        QMString sName = asNames[i];
        // Only the copy used for comparing is turned to backslashes; RemoveEntry below gets the
        // name exactly as FindFiles listed it.
        sName.ReplaceChar(L'/', L'\\');
        // The length test comes first because sName[iStem] needs a character after the stem. That
        // character separates blocks: with the stem "Nodes-5", "Nodes-5-a.dat" and "Nodes-5.txt"
        // belong to the block, while "Nodes-51.dat" does not. The document itself also matches
        // stem and dot, so it is excluded by its full name.
        if (sName.Length() <= iStem || sName.CompareNoCase(sStem, iStem) != 0 ||
            (sName[iStem] != L'-' && sName[iStem] != L'.') || sName.CompareNoCase(sPath) == 0)
            continue;
        bool bWritten = false;
        for (int j = 0; j < m_asBlockEntries.GetNumItems() && !bWritten; ++j)
            bWritten = sName.CompareNoCase(m_asBlockEntries[j]) == 0;
        // The first removal that fails ends the loop, and later leftovers stay in the container.
        if (!bWritten && !m_pAccess->RemoveEntry(asNames[i]))
            return false;
    }
    return true;
}

void QMFxDatabase::AppendTOCEntry(const QMString& sTypeName, int iID, const QMString& sFile)
{
    if (!m_bTOCMade)
        return;
    // The index offered is the place the new entry will get: with three entries listed, a new key
    // maps to 3 and the push_back below fills place 3. For a known key emplace changes nothing and
    // returns the existing place. Vector and map must therefore grow together, and entries may not
    // be reordered or erased on their own.
    const auto placed = m_TOCIndex.emplace(std::make_pair(GetBlockTypeFromName(sTypeName), iID), m_aTOC.size());
    if (placed.second) {
        m_aTOC.push_back({sTypeName, iID, sFile});
        m_bTOCChanged = true;
        return;
    }
    QMString& sListed = m_aTOC[placed.first->second].sFile;
    // Storing a block again under the same document name leaves the table unchanged, so it alone
    // does not set the changed flag.
    if (sListed != sFile) {
        sListed = sFile;
        m_bTOCChanged = true;
    }
}

// ---------------------------------------------------------------------------
// Reading road

bool QMFxDatabase::Parse(const QMString& sFilename, QMProgress* pProgress)
{
    QMProgress::SetMessage(pProgress, QMString(L"Parsing QMFx file..."));
    qdl::ref<qdl::XmlDocument> doc;
    // The root is owned by the document, so doc has to live as long as pRoot is read.
    const qdl::XmlElement* pRoot = ReadRoot(sFilename, "Database", "Database Xml file not found.",
                                            "Illegal root element in database.xml file.", &doc);
    if (!pRoot)
        return false;
    // A missing ID becomes -1 and is refused by the negative test below, together with IDs stored
    // as negative numbers.
    m_iID = pRoot->getAttributeInt(qdl::String("ID"), -1);
    m_sName = Attribute(*pRoot, "Name");
    m_sFolder = Attribute(*pRoot, "Folder");
    m_sSourceName = Attribute(*pRoot, "SourceName");
    m_simulationType = QMFEMSimulationTypeFromText(Attribute(*pRoot, "SimulationType"));
    m_solutionType = QMFEMSolutionTypeFromText(Attribute(*pRoot, "SolutionType"));
    if (const qdl::XmlElement* pDescription = pRoot->firstChildElement(qdl::String("Description")))
        m_sDescription = QMFromQdlString(pDescription->valueText());
    if (m_iID < 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Invalid Database ID %1 specified").arg(m_iID));
        return false;
    }
    if (m_sFolder.IsBlank()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Invalid Database Folder, is blank."));
        return false;
    }
    // The folder is read from the container and put in front of the entry paths, while
    // IsNameInFolder looks only at the part after it. It must be checked here, before the first
    // path is built from it.
    if (!QMFxAccessNames::IsSafeEntryName(m_sFolder)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Invalid Database Folder '%1'.").arg(QMFxShownEntryName(m_sFolder)));
        return false;
    }
    // Fresh lists and an empty table must be in place first, because accepting a block, from
    // either source below, adds it to both.
    ResetBlockLists();
    CreateTOC();
    const QMString sTOCName = m_sFolder + QMFxAccess::PathSeparator() + QMString(L"Database-TOC.xml");
    // The folder is scanned only when no stored table exists; a stored table that fails to parse
    // makes Parse fail, with no scan to fall back on.
    if (m_pAccess->FileExists(sTOCName))
        return ParseTOC(sTOCName);
    return ParseArchive();
}

const qdl::XmlElement* QMFxDatabase::ReadRoot(const QMString& sFilename, const char* szRoot,
                                              const char* szReadError, const char* szRootError,
                                              qdl::ref<qdl::XmlDocument>* pDoc)
{
    *pDoc = qdl::XmlDocument::create();
    if (!m_pAccess || pDoc->isNull() || !m_pAccess->ReadXmlFile(sFilename, pDoc->p())) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szReadError));
        return nullptr;
    }
    const qdl::XmlElement* pRoot = (*pDoc)->getRootElement(qdl::String(szRoot));
    if (!pRoot)
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szRootError));
    return pRoot;
}

void QMFxDatabase::ResetBlockLists()
{
    delete m_pBlockDB;
    // If the allocation below throws, the null keeps the destructor from deleting the old lists a
    // second time.
    m_pBlockDB = nullptr;
    m_pBlockDB = new QMFxBlockList;
}

// ---------------------------------------------------------------------------
// XML entries below the folder

QMString QMFxDatabase::EntryPath(const QMString& sName) const
{
    return m_sFolder.IsEmpty() ? sName : m_sFolder + QMFxAccess::PathSeparator() + sName;
}

bool QMFxDatabase::IsNameInFolder(const QMString& sName)
{
    if (sName.IsBlank() || QMFxAccessNames::IsSafeEntryName(sName))
        return true;
    QDL_LOG_ERROR(m_logger.p(), qdl::String("Entry name '%1' leaves its folder.").arg(QMFxShownEntryName(sName)));
    return false;
}

bool QMFxDatabase::ReadBlockXml(const QMString& sName, qdl::XmlDocument* pDoc)
{
    QDL_ASSERT(pDoc);
    if (!pDoc || !m_pAccess || !IsNameInFolder(sName))
        return false;
    return m_pAccess->ReadXmlFile(EntryPath(sName), pDoc);
}

bool QMFxDatabase::ReadBlockBytes(const QMString& sName, std::string* psBytes)
{
    QDL_ASSERT(psBytes);
    if (!psBytes || !m_pAccess || !IsNameInFolder(sName))
        return false;
    QMString sEntry = EntryPath(sName);
    // The raw read is given backslashes even where a document spells the name with '/';
    // ReadBlockXml passes its path on unchanged.
    sEntry.ReplaceChar(L'/', L'\\');
    QMFxZipRawData raw;
    if (!m_pAccess->ReadDataRaw(sEntry, &raw, QMFX_MAX_XML_ENTRY_BYTES))
        return false;
    // The length is given explicitly, so zero bytes inside the entry are kept and no terminator is
    // needed.
    psBytes->assign(reinterpret_cast<const char*>(raw.GetData()), raw.GetNumBytes());
    return true;
}

bool QMFxDatabase::WriteXmlInFolder(const QMString& sName, const qdl::XmlDocument& doc, bool bOverwrite)
{
    // The folder must be set by Create or Parse beforehand: unlike EntryPath, this puts the
    // separator in even when the folder is empty.
    return m_pAccess && m_pAccess->WriteXmlFile(m_sFolder + QMFxAccess::PathSeparator() + sName, doc, bOverwrite);
}

// ---------------------------------------------------------------------------
// Blocks

int QMFxDatabase::GetNumBlocks(int iBlockType) const { return m_pBlockDB ? m_pBlockDB->GetNumBlocks(iBlockType) : 0; }

QMFxBlock* QMFxDatabase::GetBlockByID(int iBlockType, int iID)
{
    // Create builds no lists, so until Parse has run the lookup finds nothing, even for blocks
    // written through this object.
    return m_pBlockDB ? m_pBlockDB->GetBlockByID(iBlockType, iID) : nullptr;
}

const QMFxBlock* QMFxDatabase::GetBlockByID(int iBlockType, int iID) const
{
    return m_pBlockDB ? m_pBlockDB->GetBlockByID(iBlockType, iID) : nullptr;
}

QMFxBlock* QMFxDatabase::GetBlock(int iBlockType, int iIndex)
{
    QDL_ASSERT(m_pBlockDB);
    QDL_ASSERT(iIndex >= 0);
    return m_pBlockDB && iIndex >= 0 ? m_pBlockDB->GetBlock(iBlockType, iIndex) : nullptr;
}

const QMFxBlock* QMFxDatabase::GetBlock(int iBlockType, int iIndex) const
{
    // Casting const away is sound because the other overload changes no member; it only looks the
    // block up.
    return const_cast<QMFxDatabase*>(this)->GetBlock(iBlockType, iIndex);
}

int QMFxDatabase::FindBlockIndex(int iBlockType, int iID) const
{
    QDL_ASSERT(m_pBlockDB);
    return m_pBlockDB ? m_pBlockDB->FindBlockIndex(iBlockType, iID) : -1;
}

int QMFxDatabase::GetNextFreeBlockID(int iBlockType) const
{
    const int iNext = m_pBlockDB ? m_pBlockDB->GetNextFreeBlockID(iBlockType) : 0;
    // IDs handed out start at 1: an empty type gives 0 and becomes 1, a largest ID of -3 gives -2
    // and becomes 1, and a largest ID of 7 gives 8.
    return iNext < 1 ? 1 : iNext;
}

QMFxBlock* QMFxDatabase::GetFirstBlock(int iBlockType) { return GetBlock(iBlockType, 0); }

QMFxResultBlock* QMFxDatabase::FindResultBlock(int iResultType, const QMResultID& resultID)
{
    // Without lists the count is 0, so the assertion in GetBlock is not reached. The lists are in
    // ID order, so of several matches the one with the lowest ID wins.
    for (int i = 0; i < GetNumBlocks(QMFX_RESULTS); ++i) {
        QMFxResultBlock* pBlock = dynamic_cast<QMFxResultBlock*>(GetBlock(QMFX_RESULTS, i));
        if (pBlock && pBlock->GetResultType() == iResultType && pBlock->GetResultID() == resultID)
            return pBlock;
    }
    return nullptr;
}

QMFxTransformationResultsBlock* QMFxDatabase::FindTransformationResultsBlock(int iResultID)
{
    for (int i = 0; i < GetNumBlocks(QMFX_TRANSFORMATION_RESULTS); ++i) {
        QMFxTransformationResultsBlock* pBlock =
            dynamic_cast<QMFxTransformationResultsBlock*>(GetBlock(QMFX_TRANSFORMATION_RESULTS, i));
        // The cast gives null for a listed block of another class, which is passed over rather
        // than ending the search.
        if (pBlock && pBlock->GetResultID() == iResultID)
            return pBlock;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Block type names

int QMFxDatabase::GetBlockTypeFromName(const QMString& sName)
{
    for (int i = 0; i < QMFX_NUM_BLOCK_TYPES; ++i) {
        // The order is checked only for the rows visited, up to the match; an unknown name walks
        // through the whole table.
        QDL_ASSERT(sg_QMFxBlocks[i].type == i);
        if (sName == QMString(sg_QMFxBlocks[i].name))
            return sg_QMFxBlocks[i].type;
    }
    return QMFX_INVALID_BLOCK_TYPE;
}

const char* QMFxDatabase::GetBlockTypeName(int iBlockType)
{
    // The range test must precede the table access, which has no other bound. The pointer returned
    // refers to static storage, so callers may keep it but must not free it.
    if (iBlockType < 0 || iBlockType >= QMFX_NUM_BLOCK_TYPES)
        return "INVALID_BLOCK";
    QDL_ASSERT(sg_QMFxBlocks[iBlockType].type == iBlockType);
    return sg_QMFxBlocks[iBlockType].name;
}
