#pragma once
// QMFxDatabase: one database of an open QMFx container: its identity and
// document "Database.xml", its table of contents "Database-TOC.xml" held in
// memory, the ID-sorted lists of its blocks, and the typed data entries of its
// blocks (binary ".dat" or text ".txt").
//
// The database refers to its QMFxAccess without owning it. Failures return
// false (or null) and are logged as errors on "zek.qdl.unstruct.qmfx". Entry
// names below the database folder read from the container are refused when
// they would leave the folder.

#include "QMFxBlock.h"
#include "QMFxBlockTypes.h"
#include "QMFxWrittenBlocks.h"
#include "QMOArray.h"
#include "QMOFEMTypeTexts.h"
#include "QMOString.h"
#include "QMOTemplateArray.h"
#include "qdlLog.h"
#include "qdlXmlDocument.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QMFxAccess;
class QMFxResultBlock;
class QMFxTransformationResultsBlock;
class QMProgress;
class QMResultID;

// The blocks of one database: per block type an array sorted by block ID
// without two blocks of one ID, each entry holding one reference on its block.
// A type outside 0 to 22 is reported and gives the empty answer.
class QMFxBlockList {
public:
    QMFxBlockList();
    // Releases every listed block.
    ~QMFxBlockList();
    QMFxBlockList(const QMFxBlockList&) = delete;
    QMFxBlockList& operator=(const QMFxBlockList&) = delete;

    // Lists the block (taking a reference) at its ID's place; a listed block
    // of the same type and ID is released and replaced (*pbReplaced set, when
    // given). False for null.
    bool AddBlock(QMFxBlock* pBlock, bool* pbReplaced);
    // The place that keeps the array ascending; -1 when the ID is listed.
    int GetInsertIndex(int iBlockType, int iID) const;
    // The place of the block with that ID; -1 when absent.
    int FindBlockIndex(int iBlockType, int iID) const;
    // Null when iIndex is not below the count.
    QMFxBlock* GetBlock(int iBlockType, int iIndex) const;
    QMFxBlock* GetBlockByID(int iBlockType, int iID) const;
    int GetNumBlocks(int iBlockType) const;
    int GetTotalNumBlocks() const;
    // Counting the blocks of all types in type order, each type in ID order.
    QMFxBlock* GetBlockByGlobalIndex(int iIndex) const;
    // The largest ID of the type plus 1 (0 for an empty type; INT_MAX at most).
    int GetNextFreeBlockID(int iBlockType) const;
    void RemoveAll();

private:
    const QMOArray<QMFxBlock*, QMFxBlock*>* Blocks(int iBlockType) const;
    // AddBlock once the list's reference is taken (released here on failure).
    bool InsertBlock(QMFxBlock* pBlock, int iType, int iID, bool* pbReplaced);

    QMOArray<QMFxBlock*, QMFxBlock*> m_apBlocks[QMFX_NUM_BLOCK_TYPES];
};

class QMFxDatabase {
public:
    // Asserts pAccess. ID -1, no table of contents, no block lists, binary.
    explicit QMFxDatabase(QMFxAccess* pAccess);
    // Releases the listed blocks.
    virtual ~QMFxDatabase();
    QMFxDatabase(const QMFxDatabase&) = delete;
    QMFxDatabase& operator=(const QMFxDatabase&) = delete;

    // Whether data entries are written as text (readers go by the extension).
    void SetAscii(bool bAscii) { m_bAscii = bAscii; }
    bool IsAscii() const { return m_bAscii; }
    int GetID() const { return m_iID; }
    const QMString& GetName() const { return m_sName; }
    // The entry folder, without a trailing separator: "Database" + "%.3d" of
    // the ID on Create, the "Folder" attribute on Parse.
    const QMString& GetFolder() const { return m_sFolder; }
    const QMString& GetSourceName() const { return m_sSourceName; }
    QMFEMSimulationType GetSimulationType() const { return m_simulationType; }
    QMFEMSolutionType GetSolutionType() const { return m_solutionType; }
    QMString GetDescription() const { return m_sDescription; }
    QMFxAccess* GetAccess() const { return m_pAccess; }

    // Writing road.
    // Stores "Database.xml" in the new folder and registers it in the main
    // document; false when the ID is registered already.
    bool Create(const QMString& sName, int iID, const QMString& sSourceName, QMFEMSimulationType simulationType,
                QMFEMSolutionType solutionType, const QMString& sDescription);
    // Starts a block's write: forgets the data entries that a write which
    // failed before its document left, so they do not count as this write's.
    void BeginBlockWrite() { m_asBlockEntries.Free(); }
    // Stores a block document at sFileName below the folder and appends its
    // entry (type name, "ID", "File") to the table of contents in memory. When
    // the document replaces an earlier one, the block's entries that the data
    // writers did not write since the last block document (those of its
    // earlier form: sFileName without ".xml", then '-' or '.') are removed.
    bool WriteBlock(const QMString& sTypeName, int iID, const QMString& sFileName, const qdl::XmlDocument& doc,
                    bool bOverwrite);
    // Stores the table of contents, replacing the stored one.
    bool WriteTOC();
    // Whether the table of contents in memory says more than the stored one:
    // a new database, a database without a stored one, a block added or
    // stored under another document name since Parse.
    bool IsTOCChanged() const { return m_bTOCChanged; }
    // A new, empty table of contents; true.
    bool CreateTOC();

    // Reading road.
    // Reads "Database.xml" at sFilename, then the table of contents (or, when
    // there is none, scans the folder), creating each listed block with its
    // meta data read. A block listed more than once (a table of contents that
    // earlier appends extended) is read once, as its last entry names it. The
    // progress may be null.
    bool Parse(const QMString& sFilename, QMProgress* pProgress);
    bool ParseTOC(const QMString& sFilename);
    bool ParseArchive();

    // XML entries below the folder.
    bool ReadBlockXml(const QMString& sName, qdl::XmlDocument* pDoc);
    // The entry's bytes, unparsed (at most QMFX_MAX_XML_ENTRY_BYTES).
    bool ReadBlockBytes(const QMString& sName, std::string* psBytes);
    bool WriteXmlInFolder(const QMString& sName, const qdl::XmlDocument& doc, bool bOverwrite);

    // Blocks (lists built by Parse only).
    int GetNumBlocks(int iBlockType) const;
    QMFxBlock* GetBlockByID(int iBlockType, int iID);
    const QMFxBlock* GetBlockByID(int iBlockType, int iID) const;
    // Asserts the lists; null when iIndex is not below the count.
    QMFxBlock* GetBlock(int iBlockType, int iIndex);
    const QMFxBlock* GetBlock(int iBlockType, int iIndex) const;
    int FindBlockIndex(int iBlockType, int iID) const;
    // The largest listed ID of the type, but not less than 0, plus 1.
    int GetNextFreeBlockID(int iBlockType) const;
    // The first listed result block (ID order) of that result type and
    // identity, from the meta data read while parsing; null when none.
    QMFxResultBlock* FindResultBlock(int iResultType, const QMResultID& resultID);
    // The first listed transformation results block with that result ID.
    QMFxTransformationResultsBlock* FindTransformationResultsBlock(int iResultID);
    // What the blocks written through this object leave for the checks of
    // later blocks (the lists above hold only parsed blocks).
    QMFxWrittenBlocks& GetWrittenBlocks() { return m_writtenBlocks; }
    QMFxBlock* GetGeometryBlock() { return GetFirstBlock(QMFX_GEOMETRY); }
    QMFxBlock* GetStateInfoBlock() { return GetFirstBlock(QMFX_STATE_INFO); }
    QMFxBlock* GetGeometryInfoBlock() { return GetFirstBlock(QMFX_GEOMETRY_INFO); }

    // Block type names (exact, case-sensitive).
    // QMFX_INVALID_BLOCK_TYPE when no type has that name.
    static int GetBlockTypeFromName(const QMString& sName);
    // "INVALID_BLOCK" outside 0 to 22.
    static const char* GetBlockTypeName(int iBlockType);

    // Data entries. Readers take the name with its extension, relative to the
    // folder; ".txt" (any case) reads text, any other extension binary. The
    // item count must equal iNumItems (tensors: floats / 6). A count from the
    // container never reserves more than the entry can hold.
    bool ReadDataInt(const QMString& sName, QMIntArray* paiData, int iNumItems);
    bool ReadDataFloat(const QMString& sName, QMFloatArray* pafData, int iNumItems);
    bool ReadDataVector(const QMString& sName, QMVectorFloatArray* pavData, int iNumItems);
    bool ReadDataTensor(const QMString& sName, QMFloatArray* pafData, int iNumTensors);
    bool ReadData(const QMString& sName, QMUbyteArray* paubData, int iNumItems);
    // Writers take the name without extension and add GetDataFileName's.
    // uiNumItemsPerLine (1 to 20) groups the values of text lines.
    bool WriteDataInt(const QMString& sName, const QMIntArray& aiData, unsigned int uiNumItemsPerLine);
    // WriteDataInt of the values with iAdd added; binary entries are made
    // piece by piece as they are written, text formatted from the values as
    // it goes: no copy of the array.
    bool WriteDataIntAdding(const QMString& sName, const QMIntArray& aiData, int iAdd, unsigned int uiNumItemsPerLine);
    bool WriteDataFloat(const QMString& sName, const QMFloatArray& afData);
    bool WriteDataVector(const QMString& sName, const QMVectorFloatArray& avData);
    // Six floats a tensor.
    bool WriteDataTensor(const QMString& sName, const QMFloatArray& afData);
    bool WriteData(const QMString& sName, const QMUbyteArray& aubData);
    // The name with ".txt" (text) or ".dat" appended.
    QMString GetDataFileName(const QMString& sName) const;

    // "File" elements naming a data entry: "Filename" (with extension),
    // "NumItems" and, when the ids name is not blank, "IDs". False only for a
    // null element.
    bool AddFileElement(qdl::XmlElement* pRoot, const QMString& sName, int iNumItems, const QMString& sIDsName) const;
    bool AddNamedFileElement(qdl::XmlElement* pRoot, const QMString& sElementName, const QMString& sName,
                             int iNumItems) const;
    // The first such child; true when its "Filename" is not blank. The count
    // is -1 when absent; piNumItems and psIDsName may be null.
    bool ReadFileElement(const qdl::XmlElement* pRoot, QMString* psFilename, int* piNumItems,
                         QMString* psIDsName) const;
    bool ReadNamedFileElement(const qdl::XmlElement* pRoot, const QMString& sElementName, QMString* psFilename,
                              int* piNumItems) const;

private:
    QMFxBlock* GetFirstBlock(int iBlockType);
    // Folder, separator and name (the name alone without a folder).
    QMString EntryPath(const QMString& sName) const;
    // False (logged) when a name read from the container would leave its
    // folder; blank names are left to the reader.
    bool IsNameInFolder(const QMString& sName);
    // The block lists, new and empty (releasing the old ones).
    void ResetBlockLists();
    // Reads the XML entry and returns its root of that name; null (logged
    // with szReadError or szRootError) otherwise. *pDoc holds the document.
    const qdl::XmlElement* ReadRoot(const QMString& sFilename, const char* szRoot, const char* szReadError,
                                    const char* szRootError, qdl::ref<qdl::XmlDocument>* pDoc);
    // Has the factory make the block of a table-of-contents entry or a
    // scanned document, gives it its document path, reads its meta data,
    // lists it and appends its table-of-contents entry. False (logged, with
    // szMetaDataError when ReadMetaData fails) leaves no block behind.
    bool AcceptBlock(int iType, int iID, const QMString& sTypeName, const QMString& sFile,
                     const char* szMetaDataError);
    // Lists the block in the table of contents in memory: a block listed
    // already keeps its place and takes the document name given.
    void AppendTOCEntry(const QMString& sTypeName, int iID, const QMString& sFile);

    // Text form of the typed readers and writers.
    // Reads the text entry (refused when it holds more than uMaxBytes) as it
    // is decoded and hands each line to parseLine(line, line end, end of the
    // bytes at hand: the entry's, or at least 64 bytes past the line's
    // start), which appends its values or logs and gives false. The array is
    // emptied and room reserved for iExpected values of iGroup items each, at
    // most what the entry can hold. A line over 1 MiB is refused.
    template <class ARRAY, class PARSE>
    bool ReadText(const QMString& sPath, ARRAY* pArray, int iExpected, int iGroup, std::uint64_t uMaxBytes,
                  const char* szReadError, PARSE parseLine);
    // The frame of every typed reader: the name's check, binary by
    // readBinary(path, most bytes) or text by parseLine(path, line, line end,
    // entry end), and the count check (of groups of iGroup items). An entry
    // longer than iExpected items can be (iValueBytes a value in binary, lines
    // of at most llLineBytes in text) is refused before it is decoded.
    template <class ARRAY, class BINARY, class PARSE>
    bool ReadEntry(const QMString& sName, ARRAY* pArray, int iExpected, int iGroup, int iValueBytes,
                   long long llLineBytes, const char* szBinaryError, const char* szReadError, BINARY readBinary,
                   PARSE parseLine);
    // The frame of every typed writer: binary by writeBinary(path), or text
    // of iNumLines lines, line i written by formatLine(i, p, pEnd) into at
    // most iMaxLineBytes characters [p, pEnd) without its line feed; it gives
    // the line's end, or null when the line does not fit (a failed write).
    template <class BINARY, class FORMATLINE>
    bool WriteEntry(const QMString& sName, const char* szBinaryError, const char* szOpenError,
                    const char* szLineError, BINARY writeBinary, int iNumLines, int iMaxLineBytes,
                    FORMATLINE formatLine);
    // Formats the lines in pieces and writes them as one entry, each piece
    // formatted and deflated on the zip kit's threads where there are several.
    template <class FORMATLINE>
    bool WriteText(const QMString& sPath, const char* szOpenError, const char* szLineError, int iNumLines,
                   int iMaxLineBytes, FORMATLINE formatLine);
    // The path of a data entry to write: folder, separator, name, extension.
    QMString DataEntryPath(const QMString& sName) const;
    // Removes what the earlier form of the block whose document is at sPath
    // left: entries named after it that this write did not write (logged).
    bool RemoveEarlierForm(const QMString& sPath);
    // The count check of every reader (logged).
    bool CheckCount(int iExpected, int iRead, const QMString& sPath, bool bTensors);

    int m_iID;
    QMString m_sName;
    QMString m_sFolder;
    QMString m_sSourceName;
    QMFEMSimulationType m_simulationType;
    QMFEMSolutionType m_solutionType;
    QMString m_sDescription;
    QMFxAccess* m_pAccess;
    QMFxBlockList* m_pBlockDB;
    qdl::ref<qdl::Logger> m_logger;
    bool m_bAscii;
    // The table of contents: each block's type name, ID and document, in the
    // order first listed; its document is made when it is written.
    struct TOCEntry {
        QMString sTypeName;
        int iID;
        QMString sFile;
    };
    std::vector<TOCEntry> m_aTOC;
    std::map<std::pair<int, int>, std::size_t> m_TOCIndex;  // by block type and ID
    bool m_bTOCMade;
    bool m_bTOCChanged;
    QMFxWrittenBlocks m_writtenBlocks;
    // The data entries written since the last block document.
    QMStringArray m_asBlockEntries;
};
