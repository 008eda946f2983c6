// QMFxDatabase: the table of contents, and finding the blocks of a database
// in it or, when there is none, in the database folder.

#include "QMFxDatabase.h"

#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMOFile.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// ParseArchive skips this name by a lower-case literal of its own, so the two spellings must be
// changed together.
const wchar_t* const kTOCName = L"Database-TOC.xml";

qdl::String TypeAndID(const char* szMessage, const QMString& sTypeName, int iID)
{
    // The type name is passed first and the ID second, so a message has to use %1 for the type and
    // %2 for the ID.
    return qdl::String(szMessage).arg(QMToQdlString(sTypeName)).arg(iID);
}

// A reference on a block for a scope.
class TOCBlockHold {
public:
    explicit TOCBlockHold(QMFxBlock* pBlock) : m_pBlock(pBlock) { QMRefCountClass::AddRef(m_pBlock); }
    ~TOCBlockHold() { QMRefCountClass::Release(m_pBlock); }
    // A copy would release the block a second time for a single AddRef.
    TOCBlockHold(const TOCBlockHold&) = delete;
    TOCBlockHold& operator=(const TOCBlockHold&) = delete;

private:
    QMFxBlock* m_pBlock;
};

} // namespace

// Starts an empty table. The entries and their index are cleared together because they describe
// the same blocks, and m_bTOCMade is what lets WriteTOC run.
bool QMFxDatabase::CreateTOC()
{
    m_aTOC.clear();
    m_TOCIndex.clear();
    m_bTOCMade = true;
    m_bTOCChanged = true;
    return true;
}

bool QMFxDatabase::WriteTOC()
{
    if (!m_bTOCMade)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot =
        doc.notNull() ? doc->createRootElement(qdl::String("DatabaseTOC"), -1, qdl::XmlDocument::namespaceUri())
                      : nullptr;
    if (!pRoot)
        return false;
    // ParseTOC compares this ID with that of the open database and refuses the table when they
    // differ.
    pRoot->setAttributeInt(qdl::String("DatabaseID"), m_iID);
    for (const TOCEntry& e : m_aTOC) {
        // Each entry is an element named after the block type, with the ID and the file as
        // attributes. ParseTOC turns the element name back into a type, so these names are part of
        // the stored format.
        qdl::XmlElement* pEntry = pRoot->addChildElement(QMToQdlString(e.sTypeName), qdl::String());
        if (!pEntry)
            return false;
        pEntry->setAttributeInt(qdl::String("ID"), e.iID);
        pEntry->setAttributeString(qdl::String("File"), QMToQdlString(e.sFile));
    }
    if (!WriteXmlInFolder(QMString(kTOCName), *doc, true)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Cannot write Database TOC to archive."));
        return false;
    }
    return true;
}

bool QMFxDatabase::AcceptBlock(int iType, int iID, const QMString& sTypeName, const QMString& sFile,
                               const char* szMetaDataError)
{
    // A type without a class is an error of the file, not of the program:
    // the factory (which asserts) is not asked.
    QMFxBlock* pBlock = QMFxHasBlockClass(iType) ? QMFxCreateBlock(iType, this, iID) : nullptr;
    if (!pBlock) {
        QDL_LOG_ERROR(m_logger.p(), TypeAndID("Error create block (type '%1', ID %2)", sTypeName, iID));
        return false;
    }
    // Held while it is set up (whatever throws): unlisted, it goes with the hold.
    const TOCBlockHold hold(pBlock);
    pBlock->SetFileName(sFile);
    if (!pBlock->ReadMetaData()) {
        QDL_LOG_ERROR(m_logger.p(), TypeAndID(szMetaDataError, sTypeName, iID));
        return false;
    }
    bool bReplaced = false;
    // AddBlock takes a reference of its own, so the block outlives the hold once it is listed.
    if (!m_pBlockDB || !m_pBlockDB->AddBlock(pBlock, &bReplaced)) {
        QDL_LOG_ERROR(m_logger.p(), TypeAndID("Error adding block (type '%1', ID %2)", sTypeName, iID));
        return false;
    }
    // Done last, so that the table does not name a block the list refused.
    AppendTOCEntry(sTypeName, iID, sFile);
    return true;
}

// Works in two passes: all entries are read and checked first, and blocks are created afterwards.
// A malformed entry anywhere thus refuses the table before any block is listed.
bool QMFxDatabase::ParseTOC(const QMString& sFilename)
{
    qdl::ref<qdl::XmlDocument> doc;
    const qdl::XmlElement* pRoot = ReadRoot(sFilename, "DatabaseTOC", "Cannot find database TOC file.",
                                            "Illegal root element in database TOC file.", &doc);
    if (!pRoot)
        return false;
    // A missing attribute reads as -1 and is refused unless the database itself has that ID.
    if (pRoot->getAttributeInt(qdl::String("DatabaseID"), -1) != m_iID) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal database ID in TOC file."));
        return false;
    }
    struct Entry {
        int iType, iID;
        QMString sTypeName, sFile;
    };
    std::vector<Entry> entries;
    // The last entry of each block: earlier ones name what it replaced.
    std::map<std::pair<int, int>, std::size_t> last;
    for (const qdl::XmlElement* pEntry = pRoot->firstChildElement(); pEntry; pEntry = pEntry->nextSiblingElement()) {
        const int iID = pEntry->getAttributeInt(qdl::String("ID"), -1);
        const QMString sFile = QMFromQdlString(pEntry->getAttributeString(qdl::String("File"), qdl::String()));
        const QMString sTypeName = QMFromQdlString(pEntry->name());
        const int iType = GetBlockTypeFromName(sTypeName);
        if (sFile.IsBlank()) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("No filename specified for block."));
            return false;
        }
        if (!IsNameInFolder(sFile))
            return false;
        if (iID < 0) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Invalid ID %1 specified for block").arg(iID));
            return false;
        }
        if (iType == QMFX_INVALID_BLOCK_TYPE) {
            QDL_LOG_ERROR(m_logger.p(),
                          qdl::String("Invalid block type '%1' specified").arg(QMToQdlString(sTypeName)));
            return false;
        }
        // A later entry with the same type and ID overwrites the position. If entries 0 and 2 name
        // the same block, the map holds 2, and the second pass skips entry 0 without opening its
        // file.
        last[std::make_pair(iType, iID)] = entries.size();
        entries.push_back({iType, iID, sTypeName, sFile});
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (last[std::make_pair(e.iType, e.iID)] != i)
            continue;
        if (!AcceptBlock(e.iType, e.iID, e.sTypeName, e.sFile, "Error reading block meta data."))
            return false;
    }
    // What was read is what is stored.
    m_bTOCChanged = false;
    return true;
}

// Rebuilds the table from the folder. Type and ID come from the root element of each XML file, not
// from its name, so a renamed file is still found. A file that cannot be read as XML fails the
// whole scan.
bool QMFxDatabase::ParseArchive()
{
    QMStringArray asEntries;
    if (!m_pAccess || !m_pAccess->FindFiles(m_sFolder, true, &asEntries))
        return false;
    // The listing is a prefix test: "Database100" also lists "Database1000".
    const QMString sFolderPrefix = m_sFolder + QMFxAccess::PathSeparator();
    for (int i = 0; i < asEntries.GetNumItems(); ++i) {
        QMString sEntry = asEntries[i];
        // Separators are unified before the prefix is compared and cut off, since an entry may be
        // listed with either slash.
        sEntry.ReplaceChar(L'/', L'\\');
        if (!sEntry.StartsWithNoCase(sFolderPrefix))
            continue;
        QMString sExtension = QMFile::GetFileExtension(sEntry);
        sExtension.MakeLower();
        sExtension.Trim();
        QMString sName = QMFile::GetFileName(sEntry, true);
        sName.MakeLower();
        sName.Trim();
        // The two documents of the database itself are not blocks. The comparison uses lower-case,
        // trimmed names, so "Database.XML" is left out too.
        if (sExtension != QMString(L".xml") || sName == QMString(L"database.xml") ||
            sName == QMString(L"database-toc.xml"))
            continue;
        qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
        if (doc.isNull() || !m_pAccess->ReadXmlFile(sEntry, doc.p()))
            return false;
        const qdl::XmlElement* pRoot = doc->getRootElement();
        if (!pRoot)
            continue;
        const QMString sTypeName = QMFromQdlString(pRoot->name());
        const int iType = GetBlockTypeFromName(sTypeName);
        const int iID = pRoot->getAttributeInt(qdl::String("ID"), -1);
        // A root that names no block type marks a foreign document, which is passed over. A known
        // type with a missing or negative ID is an error instead.
        if (iType == QMFX_INVALID_BLOCK_TYPE)
            continue;
        if (iID < 0) {
            QDL_LOG_ERROR(m_logger.p(), TypeAndID("Invalid ID specified for block (type '%1', ID %2)", sTypeName, iID));
            return false;
        }
        // The table keeps names relative to the folder: "DB\Nodes.xml" in folder "DB" becomes
        // "Nodes.xml". The cut goes by length, so the case of the rest is kept.
        const QMString sFile = sEntry.SubString(sFolderPrefix.Length());
        if (!IsNameInFolder(sFile))
            return false;
        if (!AcceptBlock(iType, iID, sTypeName, sFile, "Error reading block meta data (type '%1', ID %2)"))
            return false;
    }
    // No table of contents is stored: the one made here is written at close.
    m_bTOCChanged = true;
    return true;
}
