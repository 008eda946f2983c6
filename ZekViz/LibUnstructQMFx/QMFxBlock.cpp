// QMFxBlock: identity, block documents and writing into a database.

#include "QMFxBlock.h"

#include "QMFxAccess.h"
#include "QMFxDatabase.h"
#include "QMFxLogger.h"

QMFxBlock::QMFxBlock(QMFxDatabase* pDatabase, int iID)
    : m_iID(iID),
      m_iBlockType(QMFX_INVALID_BLOCK_TYPE),
      m_pDatabase(pDatabase),
      m_bRead(false),
      m_bMetaDataRead(false),
      m_logger(qdl::LogManager::instance()->logger(qdl::String(kQMFxLoggerName)))
{
}

QMFxBlock::~QMFxBlock() {}

bool QMFxBlock::ReadMetaData()
{
    m_bMetaDataRead = true;
    return true;
}

// Looked up from m_iBlockType at each call. Root element names and entry names are built from the
// result, so a derived constructor must set the type before any document is read or written.
const char* QMFxBlock::GetBlockTypeName() const { return QMFxDatabase::GetBlockTypeName(m_iBlockType); }

bool QMFxBlock::CheckForWrite(qdl::String*) { return true; }

// Points m_pDatabase at the target for the length of the call, so that CheckForWrite and
// WriteBlock work on the target without being passed it.
bool QMFxBlock::WriteToDatabase(QMFxDatabase* pDatabase, qdl::String* psRefusal)
{
    QDL_ASSERT(pDatabase);
    if (!pDatabase)
        return false;
    // The block's own database comes back however WriteBlock ends.
    struct Restore {
        // A reference to the member itself, while pSaved is a copy of its old value. The object
        // must therefore be built before m_pDatabase is reassigned; its destructor then undoes the
        // switch on refusal, on a normal return and on an exception.
        QMFxDatabase*& pTarget;
        QMFxDatabase* pSaved;
        ~Restore() { pTarget = pSaved; }
    } restore{m_pDatabase, m_pDatabase};
    m_pDatabase = pDatabase;
    qdl::String sReason;
    if (!CheckForWrite(&sReason)) {
        if (psRefusal)
            *psRefusal = sReason;
        else
            QDL_LOG_ERROR(m_logger.p(), sReason);
        return false;
    }
    // Reached only after CheckForWrite has accepted the content, so a refused block does not begin
    // a write in the target.
    pDatabase->BeginBlockWrite();
    return WriteBlock();
}

qdl::XmlElement* QMFxBlock::GetRootElement(qdl::XmlDocument* pDoc)
{
    QDL_ASSERT(pDoc);
    QDL_ASSERT(m_pDatabase);
    if (!pDoc || !m_pDatabase || !m_pDatabase->ReadBlockXml(m_sFileName, pDoc))
        return nullptr;
    const qdl::String sTypeName(GetBlockTypeName());
    qdl::XmlElement* pRoot = pDoc->getRootElement(sTypeName);
    if (!pRoot) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal root element in %1 block Xml '%2'")
                                        .arg(sTypeName)
                                        .arg(QMFxShownEntryName(m_sFileName)));
        return nullptr;
    }
    // An absent attribute reads as -1 and so fails for a block ID of 0 or more. Block 7 whose
    // document says ID 3 is refused too, which catches a table of contents entry that points at
    // another block's document.
    const int iID = pRoot->getAttributeInt(qdl::String("ID"), -1);
    if (iID != m_iID) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("%1 block ID %2 in '%3' does not match ID %4 in Database-TOC")
                                        .arg(sTypeName)
                                        .arg(iID)
                                        .arg(QMFxShownEntryName(m_sFileName))
                                        .arg(m_iID));
        return nullptr;
    }
    return pRoot;
}

const qdl::XmlElement* QMFxBlock::ReadRootElement(qdl::XmlDocument* pDoc)
{
    const qdl::XmlElement* pRoot = GetRootElement(pDoc);
    // A document that a later write replaced is not invalid: its read said so.
    const QMFxAccess* pAccess = m_pDatabase ? m_pDatabase->GetAccess() : nullptr;
    if (!pRoot && !(pAccess && pAccess->LastReadMetReplacedEntry()))
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Invalid XML"));
    return pRoot;
}

qdl::XmlElement* QMFxBlock::CreateRootElement(qdl::XmlDocument* pDoc)
{
    QDL_ASSERT(pDoc);
    if (!pDoc)
        return nullptr;
    return pDoc->createRootElement(qdl::String(GetBlockTypeName()), m_iID, qdl::XmlDocument::namespaceUri());
}

QMString QMFxBlock::GetBaseName() const
{
    const char* szTypeName = GetBlockTypeName();
    // "%.4d" sets a minimum of four digits, not a maximum: ID 7 gives Nodes0007 and ID 12345 gives
    // Nodes12345.
    return QMString(szTypeName) + QMFxAccess::PathSeparator() + QMString::Format("%s%.4d", szTypeName, m_iID);
}

bool QMFxBlock::WriteBlockXml(const qdl::XmlDocument& doc)
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // The path is built from the type and ID, not from m_sFileName. A block read from a document
    // with another name is therefore written under its base name.
    return m_pDatabase->WriteBlock(QMString(GetBlockTypeName()), m_iID, GetBaseName() + QMString(L".xml"), doc,
                                   true);
}

bool QMFxBlock::FinishWriteBlock(const qdl::XmlDocument& doc)
{
    if (!WriteBlockXml(doc)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("File write error"));
        return false;
    }
    return true;
}
