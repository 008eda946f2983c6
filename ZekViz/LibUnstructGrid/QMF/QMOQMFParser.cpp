// QMFParser: construction, state, the blocks of its store, block creation
// and input positions.

#include "QMOQMFParser.h"

#include "QMOQMFBlock.h"
#include "QMOQMFBlockDB.h"
#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <sys/stat.h>

// Sets up and clears the parser's state, passes block requests on to the block store, and keeps
// track of how far the input can still move. The constructor and destructor both go through Reset,
// which needs the store to exist. Position and skip methods work on one of three sources: the
// input file, an uncompressed section read straight from it, or a section held in memory, possibly
// inflated only in part. The data-block flags select the source.
QMFParser::QMFParser(const QMString& sFileName)
    : m_sFileName(L""),
      m_sOutputFileName(L""),
      m_pInFile(nullptr),
      m_pOutFile(nullptr),
      m_bBinary(false),
      m_bSwapBytes(false),
      m_iNumBytesRead(0),
      m_pBlockDB(nullptr),
      m_sCurrentLine(L""),
      m_iLineNumber(0),
      m_bPushBack(false),
      m_bFileParsed(false),
      m_iVersion(0),
      m_bQuickParse(true),
      m_bInDataBlock(false),
      m_iDataBlockPos(0),
      m_bSectionInFile(false),
      m_llSectionSize(0),
      m_llSectionLeft(0),
      m_llSectionEnd(0),
      m_bSectionStreamed(false),
      m_iUncompressedSize(0),
      m_bCompressed(false),
      m_logger(qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct.qmf")))
{
    m_pBlockDB = new QMFBlockDB;
    Reset();
    // The name is set after Reset, which would otherwise clear it.
    m_sFileName = sFileName;
}

QMFParser::~QMFParser()
{
    // Reset empties the store and closes the files, so it must run before the store is deleted.
    Reset();
    delete m_pBlockDB;
}

void QMFParser::Reset()
{
    QDL_ASSERT(m_pBlockDB);
    if (m_pBlockDB) m_pBlockDB->Clear();
    CloseInputFile();
    CloseOutputFile();
    m_sFileName = L"";
    m_bFileParsed = false;
    m_bPushBack = false;
    m_iLineNumber = 0;
    m_bCompressed = false;
    m_bBinary = false;
    m_bSwapBytes = false;
    m_iNumBytesRead = 0;
    m_bInDataBlock = false;
    m_iDataBlockPos = 0;
    m_bSectionInFile = false;
    m_bSectionStreamed = false;
    // The inflater is ended before the buffers go, as its compressed input lies in m_aubScratch.
    m_inflater.End();
    m_aubDataBlock.Free();
    m_aubScratch.Free();
    m_tsReadingDataBlock = qdl::TriState::TS_UNDEFINED;
    m_bQuickParse = true;
}

void QMFParser::CloseInputFile()
{
    // fclose must not be given null, and clearing the pointer makes a second call harmless.
    if (m_pInFile) std::fclose(m_pInFile);
    m_pInFile = nullptr;
}

// ---------------------------------------------------------------------------
// Blocks

QMFBlock* QMFParser::CreateBlock(QMFBlockType type, int iID)
{
    const QMFBlockCreator pCreator = QMFGetBlockCreator(type);
    if (!pCreator) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal block type"));
        return nullptr;
    }
    return pCreator(this, type, iID);
}

bool QMFParser::AddBlock(QMFBlock* pBlock)
{
    if (!pBlock || !m_pBlockDB) return false;
    // A negative index means the type and ID are already taken, so the stored block is kept and
    // not replaced.
    if (m_pBlockDB->FindInsertIndex(pBlock->GetBlockType(), pBlock->GetID()) < 0) return false;
    bool bReplaced = false;
    if (!m_pBlockDB->AddBlock(pBlock, &bReplaced)) return false;
    // The parser is set only once the store has accepted the block; a refused block keeps the one
    // it had.
    pBlock->SetParser(this);
    return true;
}

QMFBlock* QMFParser::GetBlock(QMFBlockType type, int iID) const { return m_pBlockDB->FindBlock(type, iID); }

QMFBlock* QMFParser::GetBlockAt(QMFBlockType type, int iPosition) const
{
    return m_pBlockDB->GetBlockAt(type, iPosition);
}

int QMFParser::GetBlockIndex(QMFBlockType type, int iID) const { return m_pBlockDB->FindBlockIndex(type, iID); }

QMFBlock* QMFParser::GetBlockByIndex(int iIndex) const { return m_pBlockDB->GetBlockByIndex(iIndex); }

int QMFParser::GetNumBlocks() const { return m_pBlockDB->GetNumBlocks(); }

int QMFParser::GetNumBlocksOfType(QMFBlockType type) const { return m_pBlockDB->GetNumBlocksOfType(type); }

int QMFParser::GetNextFreeID(QMFBlockType type) const { return m_pBlockDB->GetNextFreeID(type); }

// ---------------------------------------------------------------------------
// Positions

bool QMFParser::GetFilePosition(QMFFilePos* pPosition) const
{
    if (!m_pInFile || !pPosition) return false;
    const off_t pos = ftello(m_pInFile);
    if (pos < 0) return false;
    *pPosition = static_cast<QMFFilePos>(pos);
    return true;
}

bool QMFParser::SetFilePosition(QMFFilePos position)
{
    if (!m_pInFile || position < 0) return false;
    // A pushed-back line comes from the old position, and the next ReadLine would return it
    // instead of the text at the new one.
    if (!m_bBinary) m_bPushBack = false;
    return fseeko(m_pInFile, static_cast<off_t>(position), SEEK_SET) == 0;
}

std::int64_t QMFParser::GetInputFileLength() const
{
    if (!m_pInFile) return 0;
    struct stat st;
    if (fstat(fileno(m_pInFile), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

int QMFParser::GetDataBlockSize() const
{
    // In the first two cases m_aubDataBlock does not hold the whole section, so its item count
    // would be too small.
    return m_bSectionInFile || m_bSectionStreamed ? static_cast<int>(m_llSectionSize) : m_aubDataBlock.GetNumItems();
}

std::int64_t QMFParser::GetBytesLeft() const
{
    if (m_bInDataBlock && m_bSectionInFile) return m_llSectionLeft;
    // Bytes not yet inflated count as well: a section of 16000 bytes with the position at 4000 has
    // 12000 left.
    if (m_bInDataBlock && m_bSectionStreamed) return m_llSectionSize - m_iDataBlockPos;
    if (m_bInDataBlock) return static_cast<std::int64_t>(m_aubDataBlock.GetNumItems()) - m_iDataBlockPos;
    QMFFilePos pos = 0;
    if (!GetFilePosition(&pos)) return 0;
    const std::int64_t llLeft = GetInputFileLength() - pos;
    // A position beyond the end of the file gives 0, not a negative count.
    return llLeft > 0 ? llLeft : 0;
}

bool QMFParser::SkipBytes(std::int64_t llNumBytes)
{
    if (llNumBytes == 0) return true;
    if (llNumBytes < 0 || llNumBytes > GetBytesLeft()) return false;
    if (m_bInDataBlock && !m_bSectionInFile) {
        // Only the position moves; a streamed section is not inflated by a skip.
        m_iDataBlockPos += static_cast<int>(llNumBytes);
        return true;
    }
    // A section read from the file keeps its own count of bytes left, which must move along with
    // the file position below.
    if (m_bInDataBlock) m_llSectionLeft -= llNumBytes;
    QMFFilePos pos = 0;
    return GetFilePosition(&pos) && fseeko(m_pInFile, static_cast<off_t>(pos + llNumBytes), SEEK_SET) == 0;
}
