// The cross sections block: parse, read and write in both encodings.

#include "QMOQMFCrossections.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFLineScanner.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstring>

// Loads and stores a list of cross-section records, each holding a shape code, float parameters,
// three eccentricity vectors and a Y/Z offset pair. The parse pass saves the file position, checks
// the layout and counts the records; the read pass returns to that position and fills them. An
// ASCII parse already creates the records with their types, whereas a binary parse keeps just the
// count and leaves their creation to the read. Writing works from the records in memory, and a
// block that was parsed must also have been read first.
QMF_REGISTER_BLOCK_CLASS(QMFCrossections, QMF_CROSSECTIONS)

namespace {

// Three ints of 4 bytes: this size, the data size and the record count.
const int QMF_CROSSECTIONS_HEADER_SIZE = 12;
// Five ints: this size, the shape code, the parameter count, the eccentricity count and the
// offsets flag.
const int QMF_CROSSECTION_RECORD_HEADER_SIZE = 20;
// Record headers below this size are the old ones of three ints.
const int QMF_CROSSECTION_FULL_RECORD_HEADER = 13;
// Three ints: the size, the shape code and the parameter count. It also serves as the smallest
// possible record when a count is checked.
const int QMF_CROSSECTION_OLD_RECORD_HEADER = 12;

// One row ties a shape's code to its ASCII word, the number of values its parameter line must have
// and the message for a wrong number.
struct QMFCrossectionShape {
    int iCode;
    const wchar_t* pszWord;
    int iNumParams;  // -1: any
    const wchar_t* pszMessage;
};

// The -1 of the last row switches the count check off, which is why that row can do without a
// message.
const QMFCrossectionShape s_aQMFCrossectionShapes[] = {
    {QMF_CROSSECTION_IORH, L"IORH", 7, L"Error in IORH cross section. \n7 values must be provided on the first line."},
    {QMF_CROSSECTION_PIPE, L"PIPE", 2, L"Error in PIPE cross section. \n2 values must be provided on the first line."},
    {QMF_CROSSECTION_BOX, L"BOX", 6, L"Error in BOX cross section. \n6 values must be provided on the first line."},
    {QMF_CROSSECTION_CYLINDER, L"CYLINDER", 5,
     L"Error in CYLINDER cross section. \n5 values must be provided on the first line."},
    {QMF_CROSSECTION_L, L"L", 6, L"Error in L cross section. \n6 values must be provided on the first line."},
    {QMF_CROSSECTION_CHANNEL, L"CHANNEL", 6,
     L"Error in CHANNEL cross section. \n6 values must be provided on the first line."},
    {QMF_CROSSECTION_BAR, L"BAR", 4, L"Error in BAR cross section. \n4 values must be provided on the first line."},
    {QMF_CROSSECTION_UNSYMMETRIC_I, L"UNSYMMETRIC_I", 9,
     L"Error in UNSYMMETRIC_I cross section. \n9 values must be provided on the first line."},
    {QMF_CROSSECTION_CONE, L"CONE", 2, L"Error in CONE cross section. \n2 values must be provided on the first line."},
    {QMF_CROSSECTION_NONE, L"NONE", -1, nullptr},
};

// Gives null for a code without a row. ReadBinaryRecords and WriteBlock use that as their test for
// an unhandled shape.
const QMFCrossectionShape* QMFCrossectionShapeOfCode(int iCode)
{
    for (const QMFCrossectionShape& shape : s_aQMFCrossectionShapes)
        if (shape.iCode == iCode) return &shape;
    return nullptr;
}

const QMFCrossectionShape* QMFCrossectionShapeOfWord(const QMString& sWord)
{
    for (const QMFCrossectionShape& shape : s_aQMFCrossectionShapes)
        if (sWord == shape.pszWord) return &shape;
    return nullptr;
}

// Tiny values count as zero, so they do not cause offsets to be written.
bool QMFCrossectionFloatIsZero(float f) { return std::fabs(f) < 1e-30f; }

bool QMFCrossectionIsDataFollower(const QMString& sWord)
{
    // The two offset keywords are read alike; the writer uses %CENTER_YZ.
    return sWord == L"%ECCENTRICITIES" || sWord == L"%CENTER_YZ" || sWord == L"%OFFSETS_YZ";
}

} // namespace

// ---------------------------------------------------------------------------
// Records

QMFCrossectionData::QMFCrossectionData() : iType(QMF_CROSSECTION_NONE), fOffsetY(0.0f), fOffsetZ(0.0f)
{
    // Whether a record has eccentricities is judged from the values, so unset vectors must start
    // at zero.
    for (QMVector& v : aEccentricities) v.Set(0.0, 0.0, 0.0);
}

int QMFCrossectionData::GetNumEccentricities() const
{
    // Searches from the end, so a zero vector before a non-zero one still counts. If only the
    // second vector is set the result is 2, which keeps it in second place when written as text.
    for (int i = 2; i >= 0; --i)
        if (!aEccentricities[i].IsZero(true)) return i + 1;
    return 0;
}

bool QMFCrossectionData::HasYZOffsets() const
{
    // One non-zero offset is enough: Y = 0 with Z = 0.5 stores both values.
    return !(QMFCrossectionFloatIsZero(fOffsetY) && QMFCrossectionFloatIsZero(fOffsetZ));
}

QMFCrossections::QMFCrossections(QMFParser* pParser, int iID) : QMFBlock(pParser, iID), m_iNumCrossections(0)
{
    m_blockType = QMF_CROSSECTIONS;
}

// Reports a bad index through the assertion and also returns false, so that Record and
// GetCrossection can give null. The setters then change nothing and the offset getters return 0.
bool QMFCrossections::CheckIndex(int iCSIndex) const
{
    const bool bOk = iCSIndex >= 0 && iCSIndex < GetNumRecords();
    QDL_ASSERT_EXPR(bOk, "iCSIndex >= 0 && iCSIndex < GetNumRecords()");
    return bOk;
}

QMFCrossectionData* QMFCrossections::Record(int iCSIndex)
{
    return CheckIndex(iCSIndex) ? &m_aCrossections[static_cast<size_t>(iCSIndex)] : nullptr;
}

// A negative count empties the list. Existing records up to the new count are kept and added ones
// get the defaults. Growing may move the records, so a pointer from GetCrossection must not be
// held across this call.
void QMFCrossections::SetNumCrossections(int n) { m_aCrossections.resize(n > 0 ? static_cast<size_t>(n) : 0u); }

const QMFCrossectionData* QMFCrossections::GetCrossection(int iCSIndex) const
{
    return CheckIndex(iCSIndex) ? &m_aCrossections[static_cast<size_t>(iCSIndex)] : nullptr;
}

void QMFCrossections::SetType(int type, int iCSIndex)
{
    if (QMFCrossectionData* p = Record(iCSIndex)) p->iType = type;
}

void QMFCrossections::SetParams(const QMFloatArray& afParams, int iCSIndex)
{
    if (QMFCrossectionData* p = Record(iCSIndex)) p->afParams = afParams;
}

void QMFCrossections::SetEccentricities(const QMVector& ecc1, const QMVector& ecc2, const QMVector& ecc3,
                                        int iCSIndex)
{
    if (QMFCrossectionData* p = Record(iCSIndex)) {
        p->aEccentricities[0] = ecc1;
        p->aEccentricities[1] = ecc2;
        p->aEccentricities[2] = ecc3;
    }
}

void QMFCrossections::SetYZOffsets(float fOffsetY, float fOffsetZ, int iCSIndex)
{
    if (QMFCrossectionData* p = Record(iCSIndex)) {
        p->fOffsetY = fOffsetY;
        p->fOffsetZ = fOffsetZ;
    }
}

QMVector QMFCrossections::GetEccentricity(int iIndex, int iCSIndex) const
{
    QDL_ASSERT(iIndex >= 0 && iIndex <= 2);
    const QMFCrossectionData* p = GetCrossection(iCSIndex);
    // Repeats the index test of the assertion, so a bad index gives a zero vector instead of
    // reading outside the three elements.
    if (!p || iIndex < 0 || iIndex > 2) return QMVector(0.0, 0.0, 0.0);
    return p->aEccentricities[iIndex];
}

float QMFCrossections::GetOffsetY(int iCSIndex) const
{
    const QMFCrossectionData* p = GetCrossection(iCSIndex);
    return p ? p->fOffsetY : 0.0f;
}

float QMFCrossections::GetOffsetZ(int iCSIndex) const
{
    const QMFCrossectionData* p = GetCrossection(iCSIndex);
    return p ? p->fOffsetZ : 0.0f;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFCrossections::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    m_aCrossections.clear();
    m_iNumCrossections = 0;
    m_bRead = false;
    // Must come before anything is consumed, as ReadBlock starts again from this position in both
    // encodings.
    if (!SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        if (!ParseAscii()) return false;
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        int iNumCrossections = 0;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        if (!ValidateHeaderSize(iHeaderSize, QMF_CROSSECTIONS_HEADER_SIZE)) return false;
        // Skips header fields beyond the known 12 bytes: a header size of 16 leaves 4 bytes to
        // pass over before the data section.
        if (!m_pParser->ReadOneInt(&iNumCrossections) ||
            !m_pParser->SkipBytes(iHeaderSize - QMF_CROSSECTIONS_HEADER_SIZE))
            return false;
        std::int64_t llSection = 0;
        // The section is skipped, not decoded, but its size is needed to judge the record count
        // below. A section of 120 bytes, for instance, has room for at most 10 records of 12
        // bytes.
        if (!SkipDataSection(iDataSize, &llSection)) return false;
        // A record takes its old three-int header at least.
        if (!ValidateItemCount(iNumCrossections, QMF_CROSSECTION_OLD_RECORD_HEADER, llSection)) return false;
        // Just the count is kept here; ReadBinaryRecords creates the records from it.
        m_iNumCrossections = iNumCrossections;
    }
    m_bParsed = true;
    return true;
}

bool QMFCrossections::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        QMString sWord = sLine.GetFirstWord();
        if (sWord == L"%TYPE") {
            QMString sShape = sLine.GetNextWord();
            sShape.Trim();
            // The shape words in the table are in capitals and compared exactly, so this lets a
            // file use "pipe" as well as "PIPE".
            sShape.MakeUpper();
            const QMFCrossectionShape* pShape = QMFCrossectionShapeOfWord(sShape);
            // An unknown shape is reported but does not end the parse. Its record is still added,
            // with type NONE, because ReadAscii expects one record for each %TYPE line.
            if (!pShape) ReportError(QMString(L"Unhandled cross section"), QDL_CODE_LOCATION);
            m_aCrossections.push_back(QMFCrossectionData());
            m_aCrossections.back().iType = pShape ? pShape->iCode : QMF_CROSSECTION_NONE;
            ++m_iNumCrossections;
        } else if (QMFCrossectionIsDataFollower(sWord)) {
            // Its data line; the read pass takes it.
            if (!m_pParser->ReadLine(&sLine)) return false;
            if (sLine.IsEmpty()) break;
        } else if (sLine[0] == L'%') {
            QDL_LOG_WARNING(m_logger.p(), qdl::String("Unknown identifier found in cross section result block."));
        } else {
            // A value line belongs to the latest %TYPE, so one must have come before it.
            if (m_aCrossections.empty())
                return ReportError(QMString(L"No %TYPE identifier in block"), QDL_CODE_LOCATION);
            const QMFCrossectionShape* pShape = QMFCrossectionShapeOfCode(m_aCrossections.back().iType);
            if (!m_pParser->IsQuickParse() && pShape && pShape->iNumParams >= 0 &&
                sLine.GetNumWords() != pShape->iNumParams)
                return ReportError(QMString(pShape->pszMessage), QDL_CODE_LOCATION);
        }
        // The line read after a keyword may already be the start of the next block. Testing it
        // before the next ReadLine lets it be pushed back below instead of being lost.
        if (sLine[0] == L'*') break;
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFCrossections::ReadBlock()
{
    // Loaded records are left alone, so values changed through the setters survive a second call.
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        if (!ReadAscii()) return false;
    } else {
        if (!ReadInDataSection([this] { return ReadBinaryRecords(); })) return false;
    }
    m_bRead = true;
    return true;
}

bool QMFCrossections::ReadAscii()
{
    QMString sLine;
    // Starts before the first record, so the first %TYPE moves it to 0 and a data line ahead of
    // any %TYPE is recognised by the negative index.
    int iRecord = -1;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        QMString sWord = sLine.GetFirstWord();
        const bool bEccentricities = sWord == L"%ECCENTRICITIES";
        if (sWord == L"%TYPE") {
            // The records the parse pass made (the file may have changed since).
            if (++iRecord >= GetNumRecords())
                return ReportError(QMString(L"Internal error. Wrong number of cross sections."), QDL_CODE_LOCATION);
        } else if (sLine[0] != L'%' || QMFCrossectionIsDataFollower(sWord)) {
            if (iRecord < 0) return ReportError(QMString(L"No %TYPE identifier in block"), QDL_CODE_LOCATION);
            QMFCrossectionData& record = m_aCrossections[static_cast<size_t>(iRecord)];
            if (sLine[0] == L'%') {
                // The keyword's data line, whatever it holds.
                if (!m_pParser->ReadLine(&sLine)) return false;
                // The data line is missing because the block ended; a line starting the next block
                // is pushed back after the loop.
                if (sLine.IsEmpty() || sLine[0] == L'*') break;
                float afValues[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
                const int iMax = bEccentricities ? 9 : 2;
                QMFLineScanner scanner(sLine.CStr());
                int iNumWords = 0;
                while (iNumWords < iMax && scanner.NextFloat(&afValues[iNumWords])) ++iNumWords;
                // An odd number of values is reported, yet what was found is kept and the rest
                // stays 0. The values 1 2 3 4 give the vectors (1, 2, 3), (4, 0, 0) and (0, 0, 0).
                if (bEccentricities) {
                    if (iNumWords != 3 && iNumWords != 6 && iNumWords != 9)
                        ReportError(QMString(L"iNumWords == 3 || iNumWords == 6 || iNumWords == 9"),
                                    QDL_CODE_LOCATION);
                    for (int i = 0; i < 3; ++i)
                        record.aEccentricities[i].Set(afValues[3 * i], afValues[3 * i + 1], afValues[3 * i + 2]);
                } else {
                    // As with the eccentricities, a wrong count is reported without stopping the
                    // read, and a missing value is 0.
                    if (iNumWords != 2) ReportError(QMString(L"iNumWords == 2"), QDL_CODE_LOCATION);
                    record.fOffsetY = afValues[0];
                    record.fOffsetZ = afValues[1];
                }
            } else {
                const int n = sLine.GetNumWords();
                // Drops the earlier parameters, so if a record has several value lines the last
                // one counts.
                record.afParams.Free();
                if (n > 0) record.afParams.Alloc(n, -1, true);
                QMString sValue = sLine.GetFirstWord();
                // The loop bound comes from GetNumWords, so the array was sized for exactly these
                // words and the index stays inside it.
                for (int i = 0; i < n; ++i, sValue = sLine.GetNextWord()) record.afParams[i] = sValue.AsFloat(0.0f);
            }
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFCrossections::ReadBinaryRecords()
{
    // Each record takes its old three-int header at least.
    if (!ValidateItemCount(m_iNumCrossections, QMF_CROSSECTION_OLD_RECORD_HEADER, m_pParser->GetBytesLeft()))
        return false;
    // Replaces the whole list, so nothing from an earlier load shows through where a record has no
    // vectors or offsets.
    m_aCrossections.assign(static_cast<size_t>(m_iNumCrossections), QMFCrossectionData());
    for (QMFCrossectionData& record : m_aCrossections) {
        int iHeaderSize = 0;
        int iCode = 0;
        int iNumParams = 0;
        int iNumEccentricities = 0;
        int iWithOffsets = 0;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iCode) ||
            !m_pParser->ReadOneInt(&iNumParams))
            return false;
        // An old header of 12 bytes ends after the parameter count, and the two further values
        // keep their 0. One of 20 bytes supplies both, and one of 24 also has 4 bytes to skip.
        if (iHeaderSize >= QMF_CROSSECTION_FULL_RECORD_HEADER) {
            if (!m_pParser->ReadOneInt(&iNumEccentricities) || !m_pParser->ReadOneInt(&iWithOffsets)) return false;
            // A longer record header has fields this reader does not know.
            if (iHeaderSize > QMF_CROSSECTION_RECORD_HEADER_SIZE &&
                !m_pParser->SkipBytes(iHeaderSize - QMF_CROSSECTION_RECORD_HEADER_SIZE))
                return false;
        }
        if (iNumEccentricities < 0 || iNumEccentricities > 3)
            return ReportError(QMString(L"Illegal number of eccentricity vectors found."), QDL_CODE_LOCATION);
        if (iWithOffsets > 1) return ReportError(QMString(L"Illegal offsets flag found."), QDL_CODE_LOCATION);
        if (QMFCrossectionShapeOfCode(iCode)) {
            record.iType = QMFCrossSectionTypeFromBinaryID(iCode);
        } else {
            // An unknown code is reported and stored as NONE, but its parameters, vectors and
            // offsets are still read, so the next record starts at the right place.
            ReportError(QMString(L"Unhandled cross section binary id"), QDL_CODE_LOCATION);
            record.iType = QMF_CROSSECTION_NONE;
        }
        // The count comes from the file, so it is checked against the remaining bytes, 4 for each
        // parameter, before memory is allocated for it.
        if (!ValidateItemCount(iNumParams, 4, m_pParser->GetBytesLeft())) return false;
        if (iNumParams > 0) {
            record.afParams.Alloc(iNumParams, -1, true);
            if (!ReadData(record.afParams.GetDataPointer(), iNumParams, 1, nullptr)) return false;
        }
        // Any count from 1 to 3 is followed by all three vectors, as WriteBlock stores them. The
        // loop therefore does not run to the count.
        if (iNumEccentricities > 0)
            for (QMVector& v : record.aEccentricities)
                if (!m_pParser->ReadOneVector(&v)) return false;
        if (iWithOffsets == 1 &&
            (!m_pParser->ReadOneFloat(&record.fOffsetY) || !m_pParser->ReadOneFloat(&record.fOffsetZ)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFCrossections::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    // A block that was never parsed passes the next test, so records built through the setters can
    // be written.
    if (!m_pParser) return false;
    // Checked before anything is written.
    if (m_bParsed && !m_bRead) return ReportError(QMString(L"Block data not read"), QDL_CODE_LOCATION);
    std::int64_t llDataSize = 0;
    for (const QMFCrossectionData& record : m_aCrossections) {
        // Every type is checked before the header goes out, which also lets the ASCII branch use
        // the lookup result without testing it for null.
        if (!QMFCrossectionShapeOfCode(record.iType))
            return ReportError(QMString(L"Unhandled cross section type"), QDL_CODE_LOCATION);
        // Mirrors the binary layout and must change with it. A record with 2 parameters and
        // offsets takes 20 + 8 + 8 = 36 bytes; eccentricities add three vectors of 12 bytes,
        // making 72.
        llDataSize += QMF_CROSSECTION_RECORD_HEADER_SIZE + 4 * static_cast<std::int64_t>(record.afParams.GetNumItems()) +
                      (record.HasEccentricities() ? 36 : 0) + (record.HasYZOffsets() ? 8 : 0);
    }
    const bool bAscii = m_pParser->IsAsciiFile();
    // Applies to binary files alone, where the total is later narrowed to an int.
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (bAscii) {
        for (const QMFCrossectionData& record : m_aCrossections) {
            m_pParser->WriteLine(QMString(L"%TYPE ") + QMString(QMFCrossectionShapeOfCode(record.iType)->pszWord));
            if (record.afParams.GetNumItems() > 0) {
                QMString sLine(L"");
                for (int i = 0; i < record.afParams.GetNumItems(); ++i)
                    sLine += QMString::Format(L"%f ", static_cast<double>(record.afParams[i]));
                m_pParser->WriteLine(sLine);
            }
            // Writes up to the last non-zero vector, so the line has 3, 6 or 9 values as ReadAscii
            // expects. Vectors left out read back as zero.
            const int iNumEccentricities = record.GetNumEccentricities();
            if (iNumEccentricities > 0) {
                m_pParser->WriteLine(QMString(L"%ECCENTRICITIES"));
                QMString sLine(L"");
                for (int i = 0; i < iNumEccentricities; ++i) {
                    const QMVector& v = record.aEccentricities[i];
                    sLine += QMString::Format(i == 0 ? L"%g %g %g" : L" %g %g %g", v.x, v.y, v.z);
                }
                m_pParser->WriteLine(sLine);
            }
            if (record.HasYZOffsets()) {
                m_pParser->WriteLine(QMString(L"%CENTER_YZ"));
                m_pParser->WriteLineFormatted(L"%g %g", static_cast<double>(record.fOffsetY),
                                              static_cast<double>(record.fOffsetZ));
            }
        }
        return WriteBlockEnd();
    }
    m_pParser->StartWriteDataBlock(static_cast<int>(llDataSize));
    bool bOk = true;
    for (const QMFCrossectionData& record : m_aCrossections) {
        // The order of these ints is the order in which ReadBinaryRecords takes them. The full
        // header size tells it that the last two are present.
        const int aiHeader[5] = {QMF_CROSSECTION_RECORD_HEADER_SIZE, QMFBinaryIDFromCrossSectionType(record.iType),
                                 record.afParams.GetNumItems(), record.GetNumEccentricities(),
                                 record.HasYZOffsets() ? 1 : 0};
        // Once a write has failed, bOk keeps the remaining ones from running, while the loop
        // itself goes on to its end.
        bOk = bOk && m_pParser->Write(reinterpret_cast<const unsigned char*>(aiHeader), sizeof(aiHeader));
        for (int i = 0; bOk && i < record.afParams.GetNumItems(); ++i) bOk = m_pParser->Write(record.afParams[i]);
        // All three vectors are written even if the header's count is 1 or 2, matching both the
        // reader and the 36 bytes reckoned above.
        if (record.HasEccentricities())
            for (const QMVector& v : record.aEccentricities) bOk = bOk && m_pParser->WriteVector(v);
        if (record.HasYZOffsets()) bOk = bOk && m_pParser->Write(record.fOffsetY) && m_pParser->Write(record.fOffsetZ);
    }
    int iStoredSize = 0;
    // The finishing call stands first in the condition so that it runs even when a record failed
    // to write.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The stored size is known only once the data block is finished, so the block's own header
    // ints follow here, ahead of the data that WriteDataBlock puts out.
    if (!m_pParser->Write(QMF_CROSSECTIONS_HEADER_SIZE) || !m_pParser->Write(iStoredSize) ||
        !m_pParser->Write(GetNumRecords()) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
