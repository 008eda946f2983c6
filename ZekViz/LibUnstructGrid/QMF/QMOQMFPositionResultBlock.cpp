// The position result block: parse, read, verify and write in both
// encodings, and building in memory.

#include "QMOQMFPositionResultBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFLineScanner.h"
#include "qdlAssert.h"

#include <climits>

// Keeps results at free positions as parallel arrays that share one index, and moves them between
// those arrays and a file in either encoding. The parse pass notes where the block starts, takes
// the header fields and counts the results without storing a value. The read pass returns to that
// place, sizes the arrays by the parsed count and fills them, so it relies on the dimension,
// mapping and count that parsing left behind. Writing checks the arrays against the count before
// the first output. A block built in memory needs its dimension set before the allocation, because
// the dimension decides which value arrays exist.
QMF_REGISTER_BLOCK_CLASS(QMFPositionResultBlock, QMF_POSITIONRESULTS)

namespace {

// Thirteen words of four bytes: the two sizes, ten integers and the scaling factor, 13 * 4 = 52.
// The size counts its own word too.
const int QMF_POSRESULT_HEADER_SIZE = 52;
// The map-to kind of "%MAPTO_ELEMENTS".
const int QMF_POSRESULT_MAPTO_ELEMENTS = 1;

} // namespace

// The defaults match those ParseBlock sets again. The map-to ID of -1 makes WriteBlock refuse the
// block until an element block has been named.
QMFPositionResultBlock::QMFPositionResultBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID),
      m_iDimension(1),
      m_iNumResults(0),
      m_iMapToBlockType(-1),
      m_iMapToBlockID(-1),
      m_iMappingType(QMF_ITEMREFERENCE_NONE),
      m_bGlobalPositions(true),
      m_bGlobalResults(true),
      m_vectorColor(255, 255, 255),
      m_fScalingFactor(1.0f)
{
    m_blockType = QMF_POSITIONRESULTS;
}

QMFPositionResultBlock::~QMFPositionResultBlock() = default;

// The parsed flag and the saved file position are left alone, so a later ReadBlock can load the
// values again. Clearing m_bRead is what lets it do so, since it returns at once while the flag is
// set.
void QMFPositionResultBlock::ReleaseData()
{
    m_aiIDs.Free();
    m_avPositions.Free();
    m_afValues.Free();
    m_avValues.Free();
    m_aiVectorTypes.Free();
    m_bRead = false;
}

QMString QMFPositionResultBlock::VectorTypeToString(int iType)
{
    switch (iType) {
    case QMF_VECTOR_NORMAL_ARROW: return QMString(L"NORMAL_ARROW");
    case QMF_VECTOR_SYMMETRIC_ARROW: return QMString(L"SYMMETRIC_ARROW");
    case QMF_VECTOR_SYMMETRIC_REVERSE_ARROW: return QMString(L"SYMMETRIC_REVERSE_ARROW");
    default: QDL_ASSERT_EXPR(false, "Unhandled vector type"); return QMString(L"UNKNOWN");
    }
}

// Upper makes the comparison independent of case, so "symmetric_arrow" gives 101. "UNKNOWN" from
// VectorTypeToString comes back as a normal arrow.
int QMFPositionResultBlock::VectorTypeFromString(const QMString& sType)
{
    const QMString sUpper = sType.Upper();
    if (sUpper == L"SYMMETRIC_ARROW") return QMF_VECTOR_SYMMETRIC_ARROW;
    if (sUpper == L"SYMMETRIC_REVERSE_ARROW") return QMF_VECTOR_SYMMETRIC_REVERSE_ARROW;
    return QMF_VECTOR_NORMAL_ARROW;
}

// ---------------------------------------------------------------------------
// Building in memory

bool QMFPositionResultBlock::Allocate(int iNumResults, bool bWithIDs, bool bSetCount)
{
    QDL_ASSERT(iNumResults > 0);
    if (iNumResults <= 0) return false;
    // Every dimension but 1 takes the vector arrays. The arrays of the other kind are not touched,
    // so changing the dimension of a filled block does not free the old values.
    if (m_iDimension == 1) {
        m_afValues.Alloc(iNumResults, -1, bSetCount);
    } else {
        m_avValues.Alloc(iNumResults, -1, bSetCount);
        m_aiVectorTypes.Alloc(iNumResults, -1, bSetCount);
    }
    // HasIDs goes by the mapping type and not by this array: a block with an ID or index mapping
    // needs bWithIDs here, or WriteBlock finds the number of IDs different from the count.
    if (bWithIDs) m_aiIDs.Alloc(iNumResults, -1, bSetCount);
    m_avPositions.Alloc(iNumResults, -1, bSetCount);
    m_iNumResults = iNumResults;
    return true;
}

// The index goes to the array as given. Allocate must have run with bWithIDs, and the index must
// lie between 0 and the count less one.
bool QMFPositionResultBlock::SetID(int iIndex, int iID)
{
    m_aiIDs[iIndex] = iID;
    return true;
}

bool QMFPositionResultBlock::SetPosition(int iIndex, const QMVector& vPosition)
{
    m_avPositions[iIndex] = vPosition;
    return true;
}

// Storing an ID of 0 or more needs the ID array from Allocate. With the default of -1 the entry
// keeps what it held.
bool QMFPositionResultBlock::SetScalarResult(int iIndex, float fValue, int iID)
{
    m_afValues[iIndex] = fValue;
    if (iID >= 0) m_aiIDs[iIndex] = iID;
    return true;
}

// This sets the vector but not its drawing type, which needs a call of SetVectorType for the same
// index.
bool QMFPositionResultBlock::SetVectorResult(int iIndex, const QMVector& vValue, int iID)
{
    m_avValues[iIndex] = vValue;
    if (iID >= 0) m_aiIDs[iIndex] = iID;
    return true;
}

bool QMFPositionResultBlock::SetVectorType(int iIndex, int iType)
{
    m_aiVectorTypes[iIndex] = iType;
    return true;
}

// ---------------------------------------------------------------------------
// Parse and verify

bool QMFPositionResultBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Results block not parsed."), QDL_CODE_LOCATION);
    // The type and ID come from the header of this block, so the element block is looked up by
    // both. Without a parser there is nothing to search and the check is passed over.
    if (m_iMapToBlockType == QMF_POSRESULT_MAPTO_ELEMENTS && m_pParser &&
        !m_pParser->GetBlock(QMF_ELEMENTS, m_iMapToBlockID))
        return ReportError(QMString(L"Element block (*ELEMENTS) with id = ") + QMString::Number(m_iMapToBlockID) +
                               QMString(L"not found in file"),
                           QDL_CODE_LOCATION);
    return true;
}

bool QMFPositionResultBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from the defaults.
    ReleaseData();
    m_iDimension = 1;
    m_iNumResults = 0;
    m_iMapToBlockType = -1;
    m_iMapToBlockID = -1;
    m_iMappingType = QMF_ITEMREFERENCE_NONE;
    m_bGlobalPositions = true;
    m_bGlobalResults = true;
    m_vectorColor.Set(255, 255, 255);
    m_fScalingFactor = 1.0f;
    // The position has to be saved before the first line or word is consumed, because ReadBlock
    // comes back to it and skips the header from there.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

// Runs up to the next '*' line or an empty line. Header lines set fields, other lines are counted,
// and their numbers are left to ReadAscii. The word check uses the dimension and mapping known so
// far, so those header lines must come before the results.
bool QMFPositionResultBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            // The word functions work on the copy, and sLine stays whole for the offset below. The
            // '%' is at column 0, so the keyword's length is where the rest begins:
            // "%SCALINGFACTOR 2.5" has a keyword of 14 characters and leaves " 2.5".
            const QMString sKeyword = sWords.GetFirstWord();
            // The rest of the line after the keyword.
            const wchar_t* pszRest = sLine.CStr() + sKeyword.Length();
            if (sKeyword == L"%DIMENSION") {
                m_iDimension = sWords.GetNextWord().AsInt(0);
                // Allocate, ReadAscii and GetRecordBytes treat every value but 1 as three
                // components, so a dimension of 2 has to be stopped here.
                if (m_iDimension != 1 && m_iDimension != 3)
                    return ReportError(QMString(L"Wrong number of dimensions. Only 1 and 3 accepted"), QDL_CODE_LOCATION);
            } else if (sKeyword == L"%MAPTO_ELEMENTS") {
                if (sLine.FindChar(L'#') < 0)
                    return ReportError(QMString(L"No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."),
                                       QDL_CODE_LOCATION);
                // Type and ID are set together, as VerifyBlock looks up the ID when the type says
                // elements.
                m_iMapToBlockID = ParseBlockReference(sLine);
                m_iMapToBlockType = QMF_POSRESULT_MAPTO_ELEMENTS;
            } else if (sKeyword == L"%MAP_NONE") {
                m_iMappingType = QMF_ITEMREFERENCE_NONE;
            } else if (sKeyword == L"%MAP_ID") {
                m_iMappingType = QMF_ITEMREFERENCE_ID;
            } else if (sKeyword == L"%MAP_INDEX") {
                m_iMappingType = QMF_ITEMREFERENCE_INDEX;
            } else if (sKeyword == L"%GLOBAL_POSITIONS" || sKeyword == L"%LOCAL_POSITIONS") {
                // One branch serves both keywords: the comparison yields true for the global one
                // and false for the local one.
                m_bGlobalPositions = sKeyword == L"%GLOBAL_POSITIONS";
            } else if (sKeyword == L"%GLOBAL_RESULTS" || sKeyword == L"%LOCAL_RESULTS") {
                m_bGlobalResults = sKeyword == L"%GLOBAL_RESULTS";
            } else if (sKeyword == L"%SCALINGFACTOR") {
                float f = 0.0f;
                QMFLineScanner(pszRest).NextFloat(&f);
                m_fScalingFactor = f;
            } else if (sKeyword == L"%VECTORCOLOR") {
                int aiRGB[3] = {255, 255, 255};
                QMFLineScanner scanner(pszRest);
                // Reading stops at the first component that fails, so the ones after it stay at
                // 255.
                for (int& iComponent : aiRGB)
                    if (!scanner.NextInt(&iComponent)) break;
                // The low eight bits of each number are kept: 300 becomes 44.
                m_vectorColor.Set(static_cast<std::uint8_t>(aiRGB[0] & 0xff), static_cast<std::uint8_t>(aiRGB[1] & 0xff),
                                  static_cast<std::uint8_t>(aiRGB[2] & 0xff));
            } else {
                // An unknown keyword is logged and passed over, and the parse goes on with the
                // next line.
                QDL_LOG_WARNING(m_logger.p(), qdl::String("Unknown identifier found in block."));
            }
        } else {
            // A quick parse counts the lines without looking at their words. A short line then
            // shows up in ReadAscii, where the number of accepted lines differs from the count.
            if (!m_pParser->IsQuickParse()) {
                const int iNumWords = sLine.GetNumWords();
                // Three coordinates, the values and perhaps an ID: a scalar without ID has 1 + 3 =
                // 4 words, a vector with ID 3 + 4 = 7, or 8 with its type code.
                const int iWanted = m_iDimension + (m_iMappingType == QMF_ITEMREFERENCE_NONE ? 3 : 4);
                // A vector may carry its drawing type's code as one more word.
                if (iNumWords != iWanted && !(m_iDimension == 3 && iNumWords == iWanted + 1))
                    return ReportError(QMString(m_iMappingType == QMF_ITEMREFERENCE_NONE
                                                    ? L"Error in results values. \nEach line must contain #dim + 3 "
                                                      L"values when using %NO_ID (default)"
                                                    : L"Error in results values. \nEach line must contain #dim + 4 "
                                                      L"values when using %WITH_ID"),
                                       QDL_CODE_LOCATION);
            }
            // Checked before the increment, since a signed overflow is undefined.
            if (m_iNumResults == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
            ++m_iNumResults;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The '*' line belongs to the next block, so it is handed back for whoever reads on. An empty
    // line holds nothing to hand back.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// The header is read into locals first and copied to the members when all of it has arrived. The
// values are skipped; their section size serves to check the count.
bool QMFPositionResultBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    // dimension, kind, block ID, mapping, global positions, global results, count, r, g, b
    int aiFields[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float fScaling = 1.0f;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_POSRESULT_HEADER_SIZE)) return false;
    for (int& iField : aiFields)
        if (!m_pParser->ReadOneInt(&iField)) return false;
    // A longer header is accepted by skipping its surplus: one of 60 bytes leaves 60 - 52 = 8 to
    // pass before the data section.
    if (!m_pParser->ReadOneFloat(&fScaling) || !m_pParser->SkipBytes(iHeaderSize - QMF_POSRESULT_HEADER_SIZE))
        return false;
    m_iDimension = aiFields[0];
    m_iMapToBlockType = aiFields[1];
    m_iMapToBlockID = aiFields[2];
    m_iMappingType = aiFields[3];
    // Any number but 1 counts as local, here and for the results.
    m_bGlobalPositions = aiFields[4] == 1;
    m_bGlobalResults = aiFields[5] == 1;
    m_vectorColor.Set(static_cast<std::uint8_t>(aiFields[7] & 0xff), static_cast<std::uint8_t>(aiFields[8] & 0xff),
                      static_cast<std::uint8_t>(aiFields[9] & 0xff));
    m_fScalingFactor = fScaling;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // GetRecordBytes needs the dimension and mapping set above. A vector record with an ID takes
    // 28 + 4 = 32 bytes, so 10 results call for 320. The count is stored after the check, so a
    // refused one leaves it at 0.
    if (!ValidateItemCount(aiFields[6], GetRecordBytes(), llSectionBytes)) return false;
    m_iNumResults = aiFields[6];
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFPositionResultBlock::ReadBlock()
{
    if (m_bRead) return true;
    QDL_ASSERT(m_bParsed);
    if (!m_pParser) return false;
    // No results: nothing to seek to (in ASCII its lines may end the file).
    if (m_iNumResults < 1) {
        m_bRead = true;
        return true;
    }
    // The saved position lies before the header, so both steps are needed, in this order, to reach
    // the values.
    if (!RestoreFilePosition() || !SkipHeader()) return false;
    const bool bOk = m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary();
    // A failed read may leave the arrays half filled. They are freed, while the header fields and
    // count stay, so another attempt is possible.
    if (!bOk) {
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

// Once the section is started, errors are carried in bOk instead of returned, so that
// FinishReadDataBlock is reached on those paths as well.
bool QMFPositionResultBlock::ReadBinary()
{
    if (!StartDataSection()) return false;
    // The count is checked again, now against the started section, before Allocate reserves memory
    // by it.
    bool bOk = ValidateItemCount(m_iNumResults, GetRecordBytes(), m_pParser->GetDataBlockSize());
    if (bOk) Allocate(m_iNumResults, HasIDs(), true);
    for (int i = 0; bOk && i < m_iNumResults; ++i) {
        // The order of ID, position, value and type is the one WriteBinary uses. Each later step
        // tests bOk first, so nothing is read after a failure.
        if (HasIDs()) bOk = m_pParser->ReadOneInt(&m_aiIDs[i]);
        bOk = bOk && m_pParser->ReadOneVector(&m_avPositions[i]);
        if (m_iDimension == 1) bOk = bOk && m_pParser->ReadOneFloat(&m_afValues[i]);
        else bOk = bOk && m_pParser->ReadOneVector(&m_avValues[i]) && m_pParser->ReadOneInt(&m_aiVectorTypes[i]);
    }
    m_pParser->FinishReadDataBlock();
    return bOk;
}

bool QMFPositionResultBlock::ReadAscii()
{
    // A result is a line at least.
    if (m_iNumResults > m_pParser->GetInputFileLength()) return ReportItemsExceed();
    // The arrays get their full length at once, from the count of the parse, and the loop below
    // fills them by index.
    Allocate(m_iNumResults, HasIDs(), true);
    int iRead = 0;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // A '%' line ends the loop too. Header lines must therefore all stand before the results, or
    // iRead falls short of the count.
    while (!sLine.IsEmpty() && sLine[0] != L'*' && sLine[0] != L'%') {
        QMFLineScanner scanner(sLine.CStr());
        int iID = 0;
        float af[6] = {0, 0, 0, 0, 0, 0};
        int iType = QMF_VECTOR_NORMAL_ARROW;
        // Without IDs nothing is scanned here, and the first number of the line is x.
        bool bAccepted = !HasIDs() || scanner.NextInt(&iID);
        const int iFloats = m_iDimension == 1 ? 4 : 6;
        for (int k = 0; bAccepted && k < iFloats; ++k) bAccepted = scanner.NextFloat(&af[k]);
        // The type code is optional: a vector line without one is a normal arrow and not an error.
        if (bAccepted && m_iDimension != 1 && !scanner.NextInt(&iType)) iType = QMF_VECTOR_NORMAL_ARROW;
        if (bAccepted) {
            // Tested before the arrays are indexed, as the file may hold more lines now than the
            // parse counted.
            if (iRead >= m_iNumResults)
                return ReportError(QMString(L"Internal error. Wrong number of results."), QDL_CODE_LOCATION);
            if (HasIDs()) m_aiIDs[iRead] = iID;
            m_avPositions[iRead].Set(af[0], af[1], af[2]);
            if (m_iDimension == 1) {
                m_afValues[iRead] = af[3];
            } else {
                m_avValues[iRead].Set(af[3], af[4], af[5]);
                m_aiVectorTypes[iRead] = iType;
            }
            ++iRead;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty() && sLine[0] == L'*') m_pParser->PushBackLine();
    // Lines that could not be scanned were not counted, so a single bad line makes the read fail
    // here.
    if (iRead != m_iNumResults)
        return ReportError(QMString(L"Internal error. Wrong number of results."), QDL_CODE_LOCATION);
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFPositionResultBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    const int n = GetNumItems();
    // The count survives ReleaseData, so a released block passes this test and is caught below,
    // where the array lengths are compared with n.
    if (n <= 0) return ReportError(QMString(L"No results in block"), QDL_CODE_LOCATION);
    if (m_iDimension != 1 && m_iDimension != 3)
        return ReportError(QMString(L"Result has illegal dimension."), QDL_CODE_LOCATION);
    if (m_iMapToBlockID < 0) return ReportError(QMString(L"No map to block ID (element) specified."), QDL_CODE_LOCATION);
    // A binary file may give any number here.
    if (m_iMappingType != QMF_ITEMREFERENCE_NONE && !HasIDs())
        return ReportError(QMString(L"Illegal mapping type."), QDL_CODE_LOCATION);
    // Refused before anything is written.
    if (HasIDs() && m_aiIDs.GetNumItems() != n)
        return ReportError(QMString(L"Num IDs differs from num. results"), QDL_CODE_LOCATION);
    const bool bVectors = m_iDimension == 3;
    // The arrays in use must cover n: after ReleaseData a block with 5 results has 0 positions and
    // is refused. Longer arrays are accepted and their surplus is not written.
    if (m_avPositions.GetNumItems() < n || (bVectors ? m_avValues.GetNumItems() < n || m_aiVectorTypes.GetNumItems() < n
                                                     : m_afValues.GetNumItems() < n))
        return ReportError(QMString(L"Num values differs from num. results"), QDL_CODE_LOCATION);
    const bool bAscii = m_pParser->IsAsciiFile();
    // Multiplied in 64 bits, since 100,000,000 vectors with IDs need 3,200,000,000 bytes, more
    // than an int holds. WriteBinary repeats the product as an int and depends on this check.
    const std::int64_t llDataSize = static_cast<std::int64_t>(n) * GetRecordBytes();
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary(n, GetRecordBytes());
    // The header lines go out before the results because ParseAscii needs dimension and mapping to
    // check the words of a result line.
    m_pParser->WriteLine(QMString(bVectors ? L"%DIMENSION 3" : L"%DIMENSION 1"));
    m_pParser->WriteLine(QMString(L"%MAPTO_ELEMENTS #") + QMString::Number(m_iMapToBlockID));
    if (m_iMappingType == QMF_ITEMREFERENCE_NONE) m_pParser->WriteLine(QMString(L"%MAP_NONE"));
    else if (m_iMappingType == QMF_ITEMREFERENCE_ID) m_pParser->WriteLine(QMString(L"%MAP_ID"));
    else if (m_iMappingType == QMF_ITEMREFERENCE_INDEX) m_pParser->WriteLine(QMString(L"%MAP_INDEX"));
    else QDL_ASSERT_EXPR(false, "Unhandled mapping");
    m_pParser->WriteLine(QMString(m_bGlobalPositions ? L"%GLOBAL_POSITIONS" : L"%LOCAL_POSITIONS"));
    m_pParser->WriteLine(QMString(m_bGlobalResults ? L"%GLOBAL_RESULTS" : L"%LOCAL_RESULTS"));
    if (bVectors) {
        m_pParser->WriteLineFormatted(L"%%VECTORCOLOR %d %d %d", m_vectorColor.r, m_vectorColor.g, m_vectorColor.b);
        // A factor of 1 is what the parse starts from, so it can be left out.
        if (m_fScalingFactor != 1.0f)
            m_pParser->WriteLineFormatted(L"%%SCALINGFACTOR %g", static_cast<double>(m_fScalingFactor));
    }
    for (int i = 0; i < n; ++i) {
        QMString sLine = HasIDs() ? QMString::Format(L"%d ", m_aiIDs[i]) : QMString(L"");
        const QMVector& p = m_avPositions[i];
        // The %g format keeps six significant digits: 1234.5678 is written as 1234.57.
        sLine += QMString::Format(L"%g %g %g", p.x, p.y, p.z);
        if (bVectors) {
            const QMVector& v = m_avValues[i];
            sLine += QMString::Format(L" %g %g %g", v.x, v.y, v.z);
            // The type's code, which the read pass takes back.
            if (m_aiVectorTypes[i] != QMF_VECTOR_NORMAL_ARROW) sLine += QMString::Format(L" %d", m_aiVectorTypes[i]);
        } else {
            sLine += QMString::Format(L" %g", static_cast<double>(m_afValues[i]));
        }
        if (!m_pParser->WriteLine(sLine)) return false;
    }
    return WriteBlockEnd();
}

// The records are collected in a data block first, because the header in front of them holds the
// stored size, which is known after FinishWriteDataBlock.
bool QMFPositionResultBlock::WriteBinary(int iNumResults, int iRecordBytes)
{
    m_pParser->StartWriteDataBlock(iNumResults * iRecordBytes);
    bool bOk = true;
    for (int i = 0; bOk && i < iNumResults; ++i) {
        if (HasIDs()) bOk = m_pParser->Write(m_aiIDs[i]);
        bOk = bOk && m_pParser->WriteVector(m_avPositions[i]);
        if (m_iDimension == 1) bOk = bOk && m_pParser->Write(m_afValues[i]);
        else bOk = bOk && m_pParser->WriteVector(m_avValues[i]) && m_pParser->Write(m_aiVectorTypes[i]);
    }
    int iStoredSize = 0;
    // The finish call stands first in the condition, so the started block is closed even when a
    // record failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The thirteen words follow the order in which ParseBinary reads them, with the count between
    // the global flags and the colour. A change here needs the same change there and in the header
    // size.
    const bool bHeader = m_pParser->Write(QMF_POSRESULT_HEADER_SIZE) && m_pParser->Write(iStoredSize) &&
                         m_pParser->Write(m_iDimension) && m_pParser->Write(m_iMapToBlockType) &&
                         m_pParser->Write(m_iMapToBlockID) && m_pParser->Write(m_iMappingType) &&
                         m_pParser->Write(m_bGlobalPositions ? 1 : 0) && m_pParser->Write(m_bGlobalResults ? 1 : 0) &&
                         m_pParser->Write(iNumResults) && m_pParser->Write(static_cast<int>(m_vectorColor.r)) &&
                         m_pParser->Write(static_cast<int>(m_vectorColor.g)) &&
                         m_pParser->Write(static_cast<int>(m_vectorColor.b)) && m_pParser->Write(m_fScalingFactor);
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
