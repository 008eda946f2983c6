#pragma once
// QMFxBlock: the base of the container's block classes. A block is one typed
// unit of a database, stored as one XML block document below the database
// folder plus data entries whose names begin with the block's base name, and
// listed in the database's table of contents.
//
// Blocks are counted (QMRefCountClass, 0 at construction) and refer to their
// database without owning it. Messages go to "zek.qdl.unstruct.qmfx" at error
// level.

#include "QMFxBlockTypes.h"
#include "QMORefCountClass.h"
#include "QMOString.h"
#include "qdlLog.h"
#include "qdlXmlDocument.h"

class QMFxDatabase;

namespace qmfxblock {
// Names and messages of the block documents are ASCII literals.
inline qdl::String Q(const char* sz) { return qdl::String(sz); }
} // namespace qmfxblock

class QMFxBlock : public QMRefCountClass {
public:
    // Type QMFX_INVALID_BLOCK_TYPE until the derived constructor sets its own;
    // no document path, nothing read.
    QMFxBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxBlock() override;
    QMFxBlock(const QMFxBlock&) = delete;
    QMFxBlock& operator=(const QMFxBlock&) = delete;

    // Reads the block document and its data entries once; true at once while
    // the block is read.
    virtual bool ReadBlock() = 0;
    // Writes the data entries, then the block document, then the table of
    // contents entry (see WriteBlockXml) into the block's database.
    virtual bool WriteBlock() = 0;
    // Frees what ReadBlock or the setters filled in, so that the next
    // ReadBlock reads the archive again.
    virtual void ReleaseData() = 0;
    // Called once per block by the database while it parses; the base notes
    // that the meta data are read and reads nothing.
    virtual bool ReadMetaData();

    int GetID() const { return m_iID; }
    int GetBlockType() const { return m_iBlockType; }
    // The type name of GetBlockType ("INVALID_BLOCK" outside the table).
    const char* GetBlockTypeName() const;
    // Path of the block document below the database folder, e.g.
    // Nodes\Nodes0001.xml; empty for a block built in memory.
    void SetFileName(const QMString& sFileName) { m_sFileName = sFileName; }
    const QMString& GetFileName() const { return m_sFileName; }
    QMFxDatabase* GetDatabase() const { return m_pDatabase; }

    // Writes the block into pDatabase (asserted) instead of its own database,
    // which it refers to again afterwards, whatever WriteBlock gives. Content
    // that CheckForWrite refuses writes nothing: the reason is logged, or
    // given to *psRefusal when that is not null.
    bool WriteToDatabase(QMFxDatabase* pDatabase, qdl::String* psRefusal = nullptr);
    // False, with the reason naming the block and its first bad item, for
    // content that a reader of m_pDatabase would refuse as damaged, judged
    // against the blocks that database already holds. The base accepts all.
    virtual bool CheckForWrite(qdl::String* psReason);

    // Reads the block document into pDoc and returns its root when the root is
    // named after the block type and its "ID" (-1 when absent) is the block
    // ID; null otherwise (logged). Nothing is cached.
    qdl::XmlElement* GetRootElement(qdl::XmlDocument* pDoc);
    // The root of a new block document in the empty pDoc (asserted): named
    // after the type, with "xmlns" and, for an ID of 0 or more, "ID".
    qdl::XmlElement* CreateRootElement(qdl::XmlDocument* pDoc);
    // Type name, path separator, type name and the ID as "%.4d":
    // Nodes\Nodes0001. Every entry name of the block begins with it.
    QMString GetBaseName() const;
    // Stores the document as the base name plus ".xml" (replacing an entry of
    // that name) and lists the block in the database's table of contents.
    bool WriteBlockXml(const qdl::XmlDocument& doc);

protected:
    // GetRootElement, and "Invalid XML" logged after it when there is no root
    // (not when a later write of the file replaced the document: the failed
    // read said so).
    const qdl::XmlElement* ReadRootElement(qdl::XmlDocument* pDoc);
    // The last step of every WriteBlock: WriteBlockXml, and "File write error"
    // when it fails.
    bool FinishWriteBlock(const qdl::XmlDocument& doc);

    int m_iID;
    int m_iBlockType;
    QMFxDatabase* m_pDatabase;
    QMString m_sFileName;
    bool m_bRead;
    bool m_bMetaDataRead;
    qdl::ref<qdl::Logger> m_logger;
};
