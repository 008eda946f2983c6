// The transformation block: both passes in both encodings and the check of
// the moved blocks; the writer refuses.

#include "QMOQMFTransformationBlock.h"

#include "QMOQMFBlockFactory.h"
#include "QMOQMFTransformationResultBlock.h"
#include "qdlAssert.h"

#include <climits>

// Loads lists of matrices per step in two passes that share the step count and the ID flag.
// ParseBlock saves the file position and finds both values, in ASCII by walking through all lines
// and checking their layout, in binary from the header. ReadBlock goes back, sizes the step
// columns and the two lists per step from that count and fills them, or releases everything on
// failure. VerifyBlock can then look up the blocks the matrices refer to, which needs a block that
// has been read.
QMF_REGISTER_BLOCK_CLASS(QMFTransformationBlock, QMF_TRANSFORMATIONS)

namespace {

const int QMF_TRANSFORMATIONS_HEADER_SIZE = 96;
// Step head: number, 80-byte name, time, the two counts.
const int QMF_TRANSFORMATIONS_STEP_BYTES = 96;
// Twelve floats of 4 bytes; an optional ID of 4 bytes comes on top.
const int QMF_TRANSFORMATIONS_MATRIX_BYTES = 48;

// Shared by both list getters. A negative step turns into a huge size_t, so at() throws
// std::out_of_range for it as well as for a step past the end.
const std::vector<QMFTransformation>& QMFTransformationsAt(const std::vector<std::vector<QMFTransformation>>& aa,
                                                           int iStep)
{
    QDL_ASSERT(iStep >= 0 && iStep < static_cast<int>(aa.size()));
    return aa.at(static_cast<size_t>(iStep));
}

} // namespace

QMFTransformationBlock::QMFTransformationBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_bWithID(false), m_iNumSteps(0)
{
    m_blockType = QMF_TRANSFORMATIONS;
}

QMFTransformationBlock::~QMFTransformationBlock() = default;

void QMFTransformationBlock::ReleaseData()
{
    // The name, the ID flag and the step count stay, since ReadBlock needs the last two to fill
    // the lists again without a new parse.
    m_steps.Clear();
    m_aaElementTransformations.clear();
    m_aaIFSTransformations.clear();
    m_bRead = false;
}

int QMFTransformationBlock::GetStepNumber(int iStep) const { return m_steps.aiNumbers.at(static_cast<size_t>(iStep)); }

const QMString& QMFTransformationBlock::GetStepName(int iStep) const
{
    return m_steps.asNames.at(static_cast<size_t>(iStep));
}

float QMFTransformationBlock::GetStepTime(int iStep) const { return m_steps.afTimes.at(static_cast<size_t>(iStep)); }

const std::vector<QMFTransformation>& QMFTransformationBlock::GetElementTransformations(int iStep) const
{
    return QMFTransformationsAt(m_aaElementTransformations, iStep);
}

const std::vector<QMFTransformation>& QMFTransformationBlock::GetIFSTransformations(int iStep) const
{
    return QMFTransformationsAt(m_aaIFSTransformations, iStep);
}

bool QMFTransformationBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed."), QDL_CODE_LOCATION);
    // A block that is not read or has no IDs passes, because there is nothing to look up.
    if (!m_bRead || !m_bWithID || !m_pParser) return true;
    // ReadBlock gives both lists one entry per step, so the same index fits the step columns and
    // the lists.
    for (size_t s = 0; s < m_steps.Size(); ++s) {
        for (const QMFTransformation& t : m_aaIFSTransformations[s])
            if (!m_pParser->GetBlock(QMF_INDEXEDFACESET, t.iBlockID))
                return ReportError(QMString(L"Indexed face set block (*INDEXEDFACESET) with ID = ") +
                                       QMString::Number(t.iBlockID) + QMString(L" not found in file."),
                                   QDL_CODE_LOCATION);
        for (const QMFTransformation& t : m_aaElementTransformations[s])
            if (!m_pParser->GetBlock(QMF_ELEMENTS, t.iBlockID))
                return ReportError(QMString(L"Element block (*ELEMENTS) with ID = ") + QMString::Number(t.iBlockID) +
                                       QMString(L" not found in file."),
                                   QDL_CODE_LOCATION);
    }
    return true;
}

bool QMFTransformationBlock::WriteBlock()
{
    return ReportError(QMString(L"QMFTransformationBlock::WriteBlock, not implemented yet"), QDL_CODE_LOCATION);
}

// ---------------------------------------------------------------------------
// Parse

bool QMFTransformationBlock::ParseBlock()
{
    if (!m_pParser) return false;
    // A second parse starts from the defaults.
    ReleaseData();
    m_iNumSteps = 0;
    m_sName = L"";
    m_bWithID = false;
    // Saved before any line or header field is consumed; ReadBlock starts again from this point.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMFTransformationBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    std::int64_t llValues = 0;
    bool bStepSeen = false;
    // True when the values form whole matrices of 12, or 13 with an ID. Two matrices with IDs give
    // 26 and 26 % 13 = 0. Zero also passes, so a step may be empty.
    auto bWhole = [this, &llValues] { return llValues % (m_bWithID ? 13 : 12) == 0; };
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            // The keyword is taken from a copy, which keeps sLine as it was read for
            // GetQuotedString.
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%NAME") {
                m_sName = GetQuotedString(sLine);
            } else if (sKeyword == L"%WITH_ID" || sKeyword == L"%NO_ID") {
                m_bWithID = sKeyword == L"%WITH_ID";
            } else if (sKeyword == L"%STEP") {
                // A new step closes the one before it, so that one must end on a whole matrix. The
                // first "%STEP" has no predecessor to check.
                if (bStepSeen && !bWhole())
                    return ReportError(QMString(L"12 or 13 values must be specified for matrix in each step."),
                                       QDL_CODE_LOCATION);
                // Tested before the increment, since overflow of a signed int is undefined.
                if (m_iNumSteps == INT_MAX) return ReportError(QMString(L"Illegal item count found."), QDL_CODE_LOCATION);
                ++m_iNumSteps;
                llValues = 0;
                bStepSeen = true;
            } else if (sKeyword != L"%ELEMENTS" && sKeyword != L"%INDEXEDFACESET" &&
                       !QMFStepLines::IsStepKeyword(sKeyword)) {
                return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
            }
        } else if (!bStepSeen) {
            // The steps are counted by their "%STEP" lines: leading data has none.
            return ReportError(QMString(QMF_MSG_DATA_BEFORE_STEP), QDL_CODE_LOCATION);
        } else if (m_bWithID && llValues % 13 == 0) {
            // With IDs the count runs 0, 1, 4, 7, 10, 13 through one matrix. At each multiple of
            // 13 the next data line must therefore be an ID standing alone.
            if (sLine.GetNumWords() != 1)
                return ReportError(QMString(L"The block ID must be specifed on a separate line."), QDL_CODE_LOCATION);
            llValues += 1;
        } else {
            if (sLine.GetNumWords() != 3)
                return ReportError(QMString(L"3 values must be specified on each line."), QDL_CODE_LOCATION);
            llValues += 3;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // A line starting with '*' belongs to the next block and is given back. An empty line ends the
    // loop too, but is not given back.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    // No further "%STEP" line follows the last step, so its values are checked here.
    if (!bWhole()) return ReportError(QMString(L"12 or 13 values must be specified for each step."), QDL_CODE_LOCATION);
    return true;
}

bool QMFTransformationBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iWithID = 0;
    int iNumSteps = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_TRANSFORMATIONS_HEADER_SIZE)) return false;
    // A header longer than 96 bytes is accepted and its extra bytes are skipped: 104 skips 8.
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iWithID) || !m_pParser->ReadOneInt(&iNumSteps) ||
        !m_pParser->SkipBytes(iHeaderSize - QMF_TRANSFORMATIONS_HEADER_SIZE))
        return false;
    sName.Trim();
    m_sName = sName;
    m_bWithID = iWithID != 0;
    if (!SkipDataSection(iDataSize)) return false;
    // Each step takes at least its 96-byte head, so the data size limits the count: 960 bytes have
    // room for at most 10 steps. ReadBlock allocates by this number.
    if (!ValidateItemCount(iNumSteps, QMF_TRANSFORMATIONS_STEP_BYTES, iDataSize)) return false;
    m_iNumSteps = iNumSteps;
    return true;
}

// ---------------------------------------------------------------------------
// Read

bool QMFTransformationBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    const size_t n = static_cast<size_t>(m_iNumSteps);
    // Columns and lists are all sized from the count of the parse pass; the readers fill these
    // entries and add no steps.
    m_steps.Reset(n);
    // Step j: number j + 1 at time j until the file says otherwise.
    for (size_t j = 0; j < n; ++j) {
        m_steps.aiNumbers[j] = static_cast<int>(j) + 1;
        m_steps.afTimes[j] = static_cast<float>(j);
    }
    m_aaElementTransformations.assign(n, std::vector<QMFTransformation>());
    m_aaIFSTransformations.assign(n, std::vector<QMFTransformation>());
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadBinary())) {
        // Drops the steps read so far, so a failed read leaves no half-filled lists behind.
        ReleaseData();
        return false;
    }
    m_bRead = true;
    return true;
}

bool QMFTransformationBlock::ReadAscii()
{
    size_t iPosition = 0;
    // Turns true with the first matrix and stays true. Step lines get a copy of it, so a change
    // made by ApplyLine is not carried to the next line.
    bool bData = false;
    bool bIFS = false;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            if (sKeyword == L"%INDEXEDFACESET" || sKeyword == L"%ELEMENTS") {
                // The choice holds until the next such directive, across step lines too. Matrices
                // before the first one go to the element list.
                bIFS = sKeyword == L"%INDEXEDFACESET";
            } else {
                bool bMove = bData;
                m_steps.ApplyLine(sLine, GetQuotedString(sLine), &bMove, &iPosition);
            }
        } else {
            // Only the steps the parse pass counted are filled.
            if (iPosition >= m_steps.Size()) return ReportError(QMString(QMF_MSG_DATA_BEFORE_STEP), QDL_CODE_LOCATION);
            QMFTransformation t;
            t.iBlockID = -1;
            // With IDs the current line is the ID. Without them it is already the first matrix
            // row, so it goes back for ReadData to read it again.
            if (m_bWithID) t.iBlockID = sLine.AsInt(0);
            else m_pParser->PushBackLine();
            float af[12] = {};
            if (!ReadData(af, 3, 4, nullptr)) return false;
            QMFSetMatrixFromRows(&t.mMatrix, af);
            (bIFS ? m_aaIFSTransformations : m_aaElementTransformations)[iPosition].push_back(t);
            bData = true;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFTransformationBlock::ReadBinaryTransformations(std::vector<QMFTransformation>* paList, int iNum,
                                                        std::int64_t* pllLeft)
{
    // 52 bytes per matrix with an ID, 48 without.
    const int iBytes = QMF_TRANSFORMATIONS_MATRIX_BYTES + (m_bWithID ? 4 : 0);
    // The count is checked against the bytes left before the list is allocated. With IDs, 520
    // bytes have room for 10 matrices. The bytes used are then taken off the caller's remainder,
    // which the next list shares.
    if (!ValidateItemCount(iNum, iBytes, *pllLeft)) return false;
    *pllLeft -= static_cast<std::int64_t>(iNum) * iBytes;
    paList->assign(static_cast<size_t>(iNum), QMFTransformation());
    for (QMFTransformation& t : *paList) {
        // The ID stands before its twelve floats; without IDs the 0 set by the constructor stays.
        if (m_bWithID && !m_pParser->ReadOneInt(&t.iBlockID)) return false;
        float af[12] = {};
        for (float& f : af)
            if (!m_pParser->ReadOneFloat(&f)) return false;
        QMFSetMatrixFromRows(&t.mMatrix, af);
    }
    return true;
}

bool QMFTransformationBlock::ReadBinary()
{
    if (!SkipHeader()) return false;
    // The section is read from the file as it stands: its data size bounds every count.
    std::int64_t llLeft = m_iDataSize;
    for (size_t s = 0; s < m_steps.Size(); ++s) {
        int iNumElements = 0;
        int iNumIFS = 0;
        // The step head is charged before it is read. A section of 192 bytes holding one step with
        // two matrices without IDs goes 192, 96, 0; a further step would drop below zero and is
        // refused.
        llLeft -= QMF_TRANSFORMATIONS_STEP_BYTES;
        if (llLeft < 0) return ReportItemsExceed();
        if (!m_pParser->ReadOneInt(&m_steps.aiNumbers[s]) || !m_pParser->ReadC80AsString(&m_steps.asNames[s]) ||
            !m_pParser->ReadOneFloat(&m_steps.afTimes[s]) || !m_pParser->ReadOneInt(&iNumElements) ||
            !m_pParser->ReadOneInt(&iNumIFS))
            return false;
        // The element list is stored before the face set list, although both counts stand together
        // in the step head.
        if (!ReadBinaryTransformations(&m_aaElementTransformations[s], iNumElements, &llLeft) ||
            !ReadBinaryTransformations(&m_aaIFSTransformations[s], iNumIFS, &llLeft))
            return false;
    }
    return true;
}
