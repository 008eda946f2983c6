// QMFParser, reading side: file probes and headers, the parse and read
// passes, and the search for the next block header.

#include "QMOQMFParser.h"

#include "QMOFile.h"
#include "QMOProgress.h"
#include "QMOQMFBlock.h"
#include "QMOQMFBlockDB.h"
#include "QMOQMFBlockFactory.h"
#include "QMOSort.h"
#include "qdlAssert.h"
#include "qdlFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// File text goes into messages only as the last argument filled, or
// concatenated, never as a pattern.
qdl::String QMFParserText(const QMString& s) { return s.ToQdlString(); }

} // namespace

// ---------------------------------------------------------------------------
// Probes and headers

bool QMFParser::IsBinaryFile(FILE* pFile)
{
    // Judges by the first 1024 bytes at most and rewinds the file, so header reading starts at the
    // first byte. An empty file counts as text.
    if (!pFile || std::fseek(pFile, 0, SEEK_SET) != 0) return false;
    unsigned char aubBuffer[1024];
    const size_t n = std::fread(aubBuffer, 1, sizeof(aubBuffer), pFile);
    std::fseek(pFile, 0, SEEK_SET);
    // FF FE is the byte order mark of UTF-16 text. It has to be tested first, since 255 and the
    // zero bytes of such text would count as binary below.
    if (n > 4 && aubBuffer[0] == 0xFF && aubBuffer[1] == 0xFE) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = aubBuffer[i];
        // Tab, LF, CR and 32 to 254 pass as text; a single other byte, such as a zero, decides for
        // binary.
        if (c != 9 && c != 10 && c != 13 && (c < 32 || c > 254)) return true;
    }
    return false;
}

bool QMFParser::IsQMFFile(const QMString& sFileName, bool* pbOut)
{
    if (pbOut) *pbOut = false;
    FILE* pFile = qdl::File::fopen(sFileName.ToQdlString(), qdl::String("rb"));
    if (!pFile) return false;
    bool bResult = false;
    if (IsBinaryFile(pFile)) {
        int aiValues[6];
        // A binary file too short for six ints is refused, although only the first three are
        // compared.
        if (std::fread(aiValues, sizeof(int), 6, pFile) == 6) {
            // If the first int does not match, the file may have the other byte order, so all are
            // swapped and compared once more.
            if (aiValues[0] != QMF_MAGIC_1) QMBinaryFile::SwapBytes(aiValues, sizeof(int), 6);
            bResult = aiValues[0] == QMF_MAGIC_1 && aiValues[1] == QMF_MAGIC_2 && aiValues[2] == QMF_MAGIC_3;
        }
    } else {
        char szLine[1024];
        if (std::fgets(szLine, 1023, pFile)) bResult = std::strstr(szLine, "*QMF-") != nullptr;
    }
    std::fclose(pFile);
    return bResult;
}

// Sets the file's format flags and version, on which the later reads depend. IsBinaryFile comes
// first because it chooses the header form and leaves the file at its start.
bool QMFParser::CheckFileHeader()
{
    QDL_ASSERT(m_pInFile);
    if (!m_pInFile) return false;
    m_bBinary = IsBinaryFile(m_pInFile);
    // Reset for each file, because the ASCII branch sets neither flag and would otherwise keep
    // those of an earlier binary file.
    m_bSwapBytes = false;
    m_bCompressed = false;
    m_iVersion = 0;
    const bool bOk = m_bBinary ? CheckBinaryFileHeader() : CheckAsciiFileHeader();
    if (!bOk) return false;
    if (m_iVersion >= QMF_FIRST_UNREADABLE_VERSION) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Wrong QMF file version"));
        return false;
    }
    return true;
}

bool QMFParser::CheckBinaryFileHeader()
{
    // Has to be known before the first ReadOneInt, which swaps by this flag.
    m_bSwapBytes = QMFileIsByteSwapped(m_pInFile, QMF_MAGIC_1, QMF_MAGIC_1);
    int aiMagic[3] = {0, 0, 0};
    for (int& iMagic : aiMagic)
        if (!ReadOneInt(&iMagic)) return false;
    if (aiMagic[0] != QMF_MAGIC_1 || aiMagic[1] != QMF_MAGIC_2 || aiMagic[2] != QMF_MAGIC_3) return false;
    if (!ReadOneInt(&m_iVersion)) return false;
    if (m_iVersion > QMF_VERSION_PLAIN) {
        int iExtendedSize = 0;
        int iCompressed = 0;
        if (!ReadOneInt(&iExtendedSize) || !ReadOneInt(&iCompressed)) return false;
        m_bCompressed = iCompressed != 0;
        // The size counts the compression flag.
        if (iExtendedSize < 4 || !SkipBytes(static_cast<std::int64_t>(iExtendedSize) - 4)) return false;
    }
    return true;
}

bool QMFParser::CheckAsciiFileHeader()
{
    QMString sLine;
    // ReadLine passes over blank and comment lines, so the header may stand below them. An empty
    // line here means the file ended without one.
    if (!ReadLine(&sLine) || sLine.IsEmpty()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading QMF ASCII header"));
        return false;
    }
    if (sLine.GetFirstToken(L'-') != QMString(L"*QMF")) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal QMF ASCII header"));
        return false;
    }
    // The integer part of the number between the first and the second '-'.
    const double dVersion = sLine.GetNextToken(L'-').AsDouble(0.0);
    // Converting a double outside the int range is undefined, so such a value gives version 0, as
    // does text that is no number. "*QMF-2.1-" gives 2.
    m_iVersion = (dVersion > INT_MIN && dVersion < INT_MAX) ? static_cast<int>(dVersion) : 0;
    return true;
}

// Recognises the header of another file joined on behind the blocks. iValue is the int already
// read; if it is not the first magic number, nothing more is consumed and the caller can still
// take it as a block type.
bool QMFParser::CheckAppendedFileHeader(int iValue)
{
    // The two other magic numbers and the version follow.
    return iValue == QMF_MAGIC_1 && SkipBinaryFileHeader(3);
}

// Passes the header without checking it. m_bBinary, m_bSwapBytes and m_iVersion must be set
// already, as CheckFileHeader does.
bool QMFParser::SkipFileHeader()
{
    if (!m_bBinary) {
        QMString sLine;
        return ReadLine(&sLine);
    }
    return SkipBinaryFileHeader(4);
}

// iNumInts is 4 for a whole header, three magic numbers and the version, and 3 when the first has
// been read already.
bool QMFParser::SkipBinaryFileHeader(int iNumInts)
{
    for (int i = 0; i < iNumInts; ++i) {
        int iValue = 0;
        if (!ReadOneInt(&iValue)) return false;
    }
    // Not checked: the extended header of a file of version 2 or later.
    if (m_iVersion >= QMF_VERSION_COMPRESSED) {
        int iExtendedSize = 0;
        // The compression flag is not read separately here, so the full size is skipped, without
        // the 4 taken off in CheckBinaryFileHeader.
        if (!ReadOneInt(&iExtendedSize) || !SkipBytes(iExtendedSize)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Passes

bool QMFParser::ParseFile(QMProgress* pProgress)
{
    // Opens the file, checks its header, collects the blocks, checks their IDs and, unless
    // m_bQuickParse is set, verifies them. The file stays open afterwards because ReadBlocks needs
    // it.
    if (m_sFileName.IsEmpty()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("QMF Parser: No file specified."));
        return false;
    }
    // A stream left open by an earlier pass is not leaked.
    CloseInputFile();
    // A line pushed back from an earlier file would otherwise be returned as the first line of
    // this one.
    m_bPushBack = false;
    m_pInFile = qdl::File::fopenShared(m_sFileName.ToQdlString(), qdl::String("rb"), qdl::File::DENY_NONE);
    m_iLineNumber = 0;
    if (!m_pInFile) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Error opening QMF file: '%1'").arg(QMFParserText(m_sFileName)));
        return false;
    }
    if (!CheckFileHeader()) {
        QDL_LOG_ERROR(m_logger.p(),
                      qdl::String("QMF File : '%1' has an error in the header").arg(QMFParserText(m_sFileName)));
        return false;
    }
    // Has to be set before VerifyBlocks is called, which starts ParseFile again while the flag is
    // false.
    m_bFileParsed = ParseBlocks(pProgress);
    if (!m_bFileParsed) return false;
    if (!CheckBlockIDs()) {
        QDL_LOG_ERROR(m_logger.p(),
                      qdl::String("QMF File : '%1' has illegal block IDs").arg(QMFParserText(m_sFileName)));
        m_bFileParsed = false;
        return false;
    }
    if (!m_bQuickParse) m_bFileParsed = VerifyBlocks(pProgress);
    return m_bFileParsed;
}

// Works one header ahead: FindNextBlock supplies type and ID, the block parses itself and goes to
// the store, then the next header is sought. The end of the file is an error before the first
// block and success after it.
bool QMFParser::ParseBlocks(QMProgress* pProgress)
{
    QMFBlockType type = QMF_UNKNOWN;
    int iID = -1;
    bool bEOF = false;
    if (!FindNextBlock(&type, &iID, &bEOF)) return false;
    if (bEOF) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No blocks found in QMF file"));
        return false;
    }
    const std::int64_t llFileSize = QMFileLength(m_pInFile);
    QMProgress::SetMessage(pProgress, QMString(L"Parsing QMF file..."));
    int iLastPercent = -1;
    for (;;) {
        if (bEOF) {
            QMProgress::SetPercent(pProgress, 100);
            return true;
        }
        if (pProgress && llFileSize > 0) {
            QMFFilePos pos = 0;
            GetFilePosition(&pos);
            const int iPercent = std::min(100, static_cast<int>(static_cast<float>(pos) / llFileSize * 100.0f));
            // Reported only when the whole number changes, so many small blocks do not each cause
            // a progress update.
            if (iPercent != iLastPercent) {
                if (QMProgress::SetPercentCheckAbort(pProgress, iPercent)) {
                    // An aborted pass leaves no partial set of blocks in the store.
                    m_pBlockDB->Clear();
                    QDL_LOG_ERROR(m_logger.p(), qdl::String("Action aborted by user"));
                    return false;
                }
                iLastPercent = iPercent;
            }
        }
        QMFBlock* pBlock = CreateBlock(type, iID);
        if (!pBlock) return false;
        // Owned here until the store takes its reference.
        pBlock->AddRef();
        if (!pBlock->ParseBlock()) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error parsing block. Type: %1 ID: %2").arg(type).arg(iID));
            pBlock->Release();
            return false;
        }
        bool bReplaced = false;
        const bool bAdded = m_pBlockDB->AddBlock(pBlock, &bReplaced);
        // ID and name are fetched before Release, which may destroy the block if the store did not
        // keep it. The stored ID is asked from the block itself, since iID is only what the header
        // search returned.
        const int iStoredID = pBlock->GetID();
        const QMString sKeyword = pBlock->GetBlockTypeName();
        pBlock->Release();
        if (!bAdded) {
            QDL_LOG_ERROR(m_logger.p(),
                          qdl::String("Error adding block to database. Type: %1 ID: %2").arg(type).arg(iID));
            return false;
        }
        if (bReplaced)
            QDL_LOG_WARNING(m_logger.p(), qdl::String("Duplicate block replaced: Blocktype: %1, ID: %2")
                                              .arg(QMFParserText(sKeyword))
                                              .arg(iStoredID));
        if (!FindNextBlock(&type, &iID, &bEOF)) return false;
    }
}

// Sorting brings equal IDs side by side: 3, 1, 3 becomes 1, 3, 3, and comparing neighbours finds
// the pair. IDs need to differ only within one type.
bool QMFParser::CheckBlockIDs()
{
    for (int t = 0; t < QMF_NUM_BLOCK_TYPES; ++t) {
        const QMFBlockType type = static_cast<QMFBlockType>(t);
        const int n = m_pBlockDB->GetNumBlocksOfType(type);
        // The array below holds 49 IDs; types with more blocks are passed over, as are types with
        // none.
        if (n < 1 || n > 49) continue;
        int aiIDs[49];
        for (int i = 0; i < n; ++i) aiIDs[i] = m_pBlockDB->GetBlockAt(type, i)->GetID();
        if (!QMIsSorted(aiIDs, n)) QMSort(aiIDs, n);
        for (int i = 1; i < n; ++i) {
            if (aiIDs[i] == aiIDs[i - 1]) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Duplicate block IDs found in '%1' blocks. ID: %2")
                                                .arg(QMFKeywordText(type))
                                                .arg(aiIDs[i]));
                return false;
            }
        }
    }
    if (m_pBlockDB->GetNumBlocksOfType(QMF_TARVINGEOMETRY) >= 2) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("More than one *TARVINGEOMETRY block specified. A QMF file should "
                                                "only contain one *TARVINGEOMETRY block with ID = 1."));
        return false;
    }
    return true;
}

// Parses first if that has not been done. The walk ends at the first index without a block, so an
// empty store verifies as true; the first block that fails ends it with false.
bool QMFParser::VerifyBlocks(QMProgress* pProgress)
{
    if (!m_bFileParsed && !ParseFile(pProgress)) return false;
    for (int i = 0;; ++i) {
        QMFBlock* pBlock = m_pBlockDB->GetBlockByIndex(i);
        if (!pBlock) return true;
        if (!pBlock->VerifyBlock()) return false;
    }
}

bool QMFParser::ReadBlocks()
{
    // The blocks parsed from the file, in file order; each seeks to its own
    // saved position, so the input position does not matter, and every block
    // is found where the store files it.
    std::vector<QMFBlock*> apBlocks;
    for (int i = 0;; ++i) {
        QMFBlock* pBlock = m_pBlockDB->GetBlockByIndex(i);
        if (!pBlock) break;
        // The store may also hold blocks that were not parsed from a file; they have no data there
        // to read.
        if (pBlock->IsParsed()) apBlocks.push_back(pBlock);
    }
    if (apBlocks.empty() || !m_pInFile) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("No blocks found in QMF file"));
        return false;
    }
    // In file order the reads run forward through the file instead of jumping about. The list
    // takes no references, so the store must keep its blocks until the loop below is done.
    std::stable_sort(apBlocks.begin(), apBlocks.end(),
                     [](const QMFBlock* a, const QMFBlock* b) { return a->GetFilePos() < b->GetFilePos(); });
    for (QMFBlock* pBlock : apBlocks) {
        // The first failure ends the pass; blocks read before it keep their data.
        if (!pBlock->ReadBlock()) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Error reading block. %1").arg(QMFParserText(GetPositionText())));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Block headers

bool QMFParser::FindNextBlock(QMFBlockType* pType, int* piID, bool* pbEOF)
{
    // True means either a block was found or the file ended, so callers must look at pbEOF before
    // they use type and ID.
    QDL_ASSERT(pType && piID && pbEOF);
    if (!pType || !piID || !pbEOF) return false;
    *pbEOF = false;
    if (!m_pInFile) return false;
    return m_bBinary ? FindNextBinaryBlock(pType, piID, pbEOF) : FindNextAsciiBlock(pType, piID, pbEOF);
}

// Reads ints until a block type that can be parsed turns up, then its ID. In front of a type there
// may be an end marker, a joined-on file header, or both in that order. The input is left behind
// the ID, where the block's own parsing goes on.
bool QMFParser::FindNextBinaryBlock(QMFBlockType* pType, int* piID, bool* pbEOF)
{
    *pType = QMF_UNKNOWN;
    *piID = -1;
    while (*pType == QMF_UNKNOWN) {
        int iValue = 0;
        if (!ReadOneInt(&iValue, pbEOF)) return false;
        // One end marker may still stand here from the block before. If the file ends right behind
        // it, that is a regular end.
        if (!*pbEOF && IsEndMarker(iValue) && !ReadOneInt(&iValue, pbEOF)) return false;
        if (*pbEOF) return true;
        if (CheckAppendedFileHeader(iValue)) {
            // Read without pbEOF: a joined-on header with nothing behind it is an error, not a
            // regular end.
            if (!ReadOneInt(&iValue)) return false;
        }
        // A zero int is no block either: a file whose writing was cut off
        // ends in zeros, which must not pass for the end of the blocks.
        *pType = QMFBlockTypeFromBinaryID(iValue);
        if (*pType == QMF_NO_BLOCK_TYPE) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal block type found: %1. Legal range: %2 - %3")
                                            .arg(iValue)
                                            .arg(QMF_FIRST_BINARY_ID)
                                            .arg(QMF_LAST_BINARY_ID));
            return false;
        }
        // Blocks of a class without a binary form are skipped like unknown ones.
        if (*pType == QMF_UNKNOWN || !QMFBlockHasBinaryForm(*pType)) {
            // The skip consumes the block's end marker too. The type is then set back to unknown,
            // which keeps the loop going for known types without a binary form.
            if (!SkipUnknownBinaryBlock(iValue)) return false;
            *pType = QMF_UNKNOWN;
            continue;
        }
        if (!ReadOneInt(piID)) return false;
    }
    return true;
}

// Steps over a block using only the sizes in its header and confirms by the end marker that they
// were right. A skipped block gives a warning; one that does not fit stops the search.
bool QMFParser::SkipUnknownBinaryBlock(int iBinaryID)
{
    int iID = 0;
    int iHeaderSize = 0;
    int iDataSize = 0;
    if (!ReadOneInt(&iID) || !ReadOneInt(&iHeaderSize) || !ReadOneInt(&iDataSize)) return false;
    // The header size includes 8 of the bytes already read: header 100 and data 400 leave 492 to
    // skip. The sum is formed in 64 bits, since two large ints could overflow.
    const std::int64_t llSkip = static_cast<std::int64_t>(iHeaderSize) + iDataSize - 8;
    if (iHeaderSize < QMF_MIN_HEADER_SIZE || iDataSize < 0 || !SkipBytes(llSkip)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Unknown block.\nType: %1, ID: %2. Header size %3 or data size %4 "
                                                "does not fit the file. %5")
                                        .arg(iBinaryID)
                                        .arg(iID)
                                        .arg(iHeaderSize)
                                        .arg(iDataSize)
                                        .arg(QMFParserText(GetPositionText())));
        return false;
    }
    int iMarker = 0;
    if (!ReadOneInt(&iMarker)) return false;
    // With a wrong size the skip lands somewhere else, and whatever is found there would be taken
    // for the next block type.
    if (!IsEndMarker(iMarker)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Unknown block.\nType: %1, ID: %2. End marker found: %3. %4")
                                        .arg(iBinaryID)
                                        .arg(iID)
                                        .arg(iMarker)
                                        .arg(QMFParserText(GetPositionText())));
        return false;
    }
    QDL_LOG_WARNING(m_logger.p(), qdl::String("An unknown block was found in the file.\nBlock Type: %1, ID: %2.")
                                      .arg(iBinaryID)
                                      .arg(iID));
    return true;
}

// Expects a line starting with a star, since the previous block should have used up its own lines.
// Unknown blocks are skipped with a warning.
bool QMFParser::FindNextAsciiBlock(QMFBlockType* pType, int* piID, bool* pbEOF)
{
    *pType = QMF_UNKNOWN;
    *piID = -1;
    while (*pType == QMF_UNKNOWN) {
        QMString sLine;
        if (!ReadLine(&sLine)) return false;
        if (sLine.IsEmpty()) {
            // ReadLine gives an empty line at the end of the file; without the end being reached
            // it counts as a failure.
            if (!std::feof(m_pInFile)) return false;
            *pbEOF = true;
            return true;
        }
        if (sLine[0] != L'*') {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Block Not Found. '%1'").arg(QMFParserText(GetPositionText())));
            return false;
        }
        // The header line of a joined-on file is replaced by the line after it, which must then be
        // a block header.
        if (sLine.StartsWith(QMString(L"*QMF-")) && !ReadLine(&sLine)) return false;
        // GetNextWord below carries on from this call, so the keyword has to be taken before the
        // ID. A header without a usable number gets ID 0.
        const QMString sKeyword = sLine.GetFirstWord();
        const QMFBlockType type = QMFBlockTypeFromKeyword(sKeyword);
        if (type != QMF_UNKNOWN || sKeyword == QMString(L"*UNKNOWN")) {
            *pType = type;
            *piID = sLine.GetNextWord().AsInt(0);
            continue;
        }
        if (sLine.IsEmpty() || sLine[0] != L'*') {
            QDL_LOG_ERROR(m_logger.p(), qdl::String("Illegal block header. %1").arg(QMFParserText(GetPositionText())));
            return false;
        }
        QDL_LOG_WARNING(m_logger.p(), qdl::String("An unknown block was found in the file.\nLine: %1: '%2'")
                                          .arg(m_iLineNumber)
                                          .arg(QMFParserText(sLine)));
        // Skip its lines up to the next block.
        for (;;) {
            if (!ReadLine(&sLine)) return false;
            if (sLine.IsEmpty()) {
                // The file may end inside an unknown block; this is reported as a regular end, not
                // as an error.
                if (!std::feof(m_pInFile)) return false;
                *pbEOF = true;
                return true;
            }
            if (sLine[0] == L'*') {
                // This line is the next block's header. Pushed back, it is what the ReadLine at
                // the top of the outer loop returns; otherwise that block would be lost.
                PushBackLine();
                break;
            }
        }
    }
    return true;
}
