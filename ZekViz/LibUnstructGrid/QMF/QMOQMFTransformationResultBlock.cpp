// The transformation result block: parse, read and write in both encodings.

#include "QMOQMFTransformationResultBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <new>

// Handles a block with a single matrix and the ID of the block it moves. ParseBlock saves the file
// position, takes the IDs and passes over the values; ReadBlock returns, skips the header and
// builds the matrix through QMFSetMatrixFromRows, which fills in the column the file does not
// hold. WriteBlock needs a matrix, either read or given by SetMatrix, and writes its rows in the
// same order.
QMF_REGISTER_BLOCK_CLASS(QMFTransformationResultBlock, QMF_TRANSFORMATIONRESULT)

namespace {

// Four 4-byte integers: header size, data size and the two block IDs.
const int QMF_TRANSFORMATION_RESULT_HEADER_SIZE = 16;
// Twelve floats: rows 0 to 3, columns 0 to 2.
const int QMF_TRANSFORMATION_RESULT_DATA_SIZE = 48;

} // namespace

void QMFSetMatrixFromRows(QMMatrix4* pMatrix, const float* pfTwelve)
{
    QMMatrix4& m = *pMatrix;
    for (int r = 0; r < 4; ++r) {
        // Value 3 * r + c belongs to row r, column c: the translation in row 3 comes from values
        // 9, 10 and 11.
        for (int c = 0; c < 3; ++c) m[r][c] = pfTwelve[3 * r + c];
        m[r][3] = r == 3 ? 1.0 : 0.0;
    }
}

// An ID of -1 means that no such block is referred to; WriteBlock takes 0 and above as set.
QMFTransformationResultBlock::QMFTransformationResultBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_pMatrix(nullptr), m_iIFSBlockID(-1), m_iElementBlockID(-1)
{
    m_blockType = QMF_TRANSFORMATIONRESULT;
}

QMFTransformationResultBlock::~QMFTransformationResultBlock() { delete m_pMatrix; }

void QMFTransformationResultBlock::ReleaseData()
{
    delete m_pMatrix;
    // Null marks the block as having no matrix, which GetInfoString and WriteBlock test. The two
    // IDs stay.
    m_pMatrix = nullptr;
    m_bRead = false;
}

void QMFTransformationResultBlock::SetMatrix(const QMMatrix4& matrix)
{
    // A matrix already held is refilled in place, so a pointer from GetMatrix stays usable until
    // ReleaseData. The read flag is not set: a ReadBlock on an unread block still replaces these
    // values.
    if (!m_pMatrix) m_pMatrix = new QMMatrix4(0.0);
    m_pMatrix->Set(matrix.v);
}

QMString QMFTransformationResultBlock::GetInfoString()
{
    QMString s = QMFBlock::GetInfoString() + QMString::Format(L"\nIFS block ID: %d", m_iIFSBlockID) +
                 QMString::Format(L"\nElement block ID: %d", m_iElementBlockID);
    if (!m_pMatrix) return s;
    // Column-vector form: line k lists column k, the translation closes lines 0 to 2.
    static const wchar_t* const s_aszFormats[4] = {
        L"\n %8.6f  %8.6f  %8.6f  %8.6f\n", L" %8.6f  %8.6f  %8.6f  %8.6f\n", L" %8.6f  %8.6f  %8.6f  %8.6f\n",
        L" %8.6f  %8.6f  %8.6f  %8.6f"};
    const QMMatrix4& m = *m_pMatrix;
    for (int k = 0; k < 4; ++k) s += QMString::Format(s_aszFormats[k], m[0][k], m[1][k], m[2][k], m[3][k]);
    return s;
}

bool QMFTransformationResultBlock::ParseBlock()
{
    if (!m_pParser || !SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        if (!m_pParser->ReadLine(&sLine)) return false;
        while (!sLine.IsEmpty() && sLine[0] != L'*') {
            if (sLine[0] == L'%') {
                const QMString sKeyword = sLine.GetFirstWord();
                if (sKeyword == QMString(L"%IFS_BLOCK_ID")) {
                    m_iIFSBlockID = ParseBlockReference(sLine);
                } else if (sKeyword == QMString(L"%ELEMENT_BLOCK_ID")) {
                    m_iElementBlockID = ParseBlockReference(sLine);
                } else {
                    // An unknown directive is only logged and the parse goes on with the next
                    // line.
                    QDL_LOG_WARNING(m_logger.p(),
                                    qdl::String("Unknown Identifier found in transformation result block."));
                }
            } else if (!m_pParser->IsQuickParse() && sLine.GetNumWords() != 3) {
                // Only the number of words per line is tested here, and a quick parse leaves even
                // that out.
                return ReportError(QMString(L"Error in matrix. \nEach line must contain 3 values."), QDL_CODE_LOCATION);
            }
            if (!m_pParser->ReadLine(&sLine)) return false;
        }
        // The '*' line that ended the loop opens the next block and must be read again.
        if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    } else {
        int iHeaderSize = 0;
        int iDataSize = 0;
        // The binary IDs are held in locals until the header and the data size have been accepted,
        // so a refused header leaves the members alone.
        int iIFSBlockID = -1;
        int iElementBlockID = -1;
        if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
        if (!ValidateHeaderSize(iHeaderSize, QMF_TRANSFORMATION_RESULT_HEADER_SIZE)) return false;
        if (!m_pParser->ReadOneInt(&iIFSBlockID) || !m_pParser->ReadOneInt(&iElementBlockID) ||
            !m_pParser->SkipBytes(iHeaderSize - QMF_TRANSFORMATION_RESULT_HEADER_SIZE))
            return false;
        // The twelve floats are read straight from the file: no other size can be read.
        if (iDataSize != QMF_TRANSFORMATION_RESULT_DATA_SIZE)
            return ReportError(QMString(L"Illegal data size found."), QDL_CODE_LOCATION);
        m_iIFSBlockID = iIFSBlockID;
        m_iElementBlockID = iElementBlockID;
        if (!SkipDataSection(iDataSize)) return false;
    }
    m_bParsed = true;
    return true;
}

bool QMFTransformationResultBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition() || !SkipHeader()) return false;
    // The values are gathered here first; a read that breaks off halfway leaves a matrix already
    // held unchanged.
    float af[12] = {};
    if (m_pParser->IsAsciiFile()) {
        QMString sLine;
        for (int r = 0; r < 4; ++r) {
            if (!m_pParser->ReadLine(&sLine)) return false;
            // Line r fills af[3r] to af[3r + 2], the same row order as in the binary section.
            af[3 * r] = sLine.GetFirstWord().AsFloat(0.0f);
            af[3 * r + 1] = sLine.GetNextWord().AsFloat(0.0f);
            af[3 * r + 2] = sLine.GetNextWord().AsFloat(0.0f);
        }
    } else {
        for (float& f : af)
            if (!m_pParser->ReadOneFloat(&f)) return false;
    }
    if (!m_pMatrix) m_pMatrix = new (std::nothrow) QMMatrix4(0.0);
    if (!m_pMatrix) return ReportError(QMString(L"Error allocating memory"), QDL_CODE_LOCATION);
    QMFSetMatrixFromRows(m_pMatrix, af);
    m_bRead = true;
    return true;
}

bool QMFTransformationResultBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    // The block moves one target, so two set IDs are refused. Both negative is accepted: ASCII
    // then has no ID line and binary stores the negative values.
    if (m_iIFSBlockID >= 0 && m_iElementBlockID >= 0) return false;
    // Refused before the header, so a failed block leaves no open frame.
    if (!m_pMatrix) return ReportError(QMString(L"No transformation matrix in block."), QDL_CODE_LOCATION);
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    const QMMatrix4& m = *m_pMatrix;
    if (m_pParser->IsAsciiFile()) {
        if (m_iIFSBlockID >= 0) m_pParser->WriteLineFormatted(L"%%IFS_BLOCK_ID #%d", m_iIFSBlockID);
        else if (m_iElementBlockID >= 0) m_pParser->WriteLineFormatted(L"%%ELEMENT_BLOCK_ID #%d", m_iElementBlockID);
        // Four lines of three values, the translation last. "%g" keeps six significant digits, so
        // 1234.5678 is written as 1234.57.
        for (int r = 0; r < 4; ++r) m_pParser->WriteLineFormatted(L"%g %g %g", m[r][0], m[r][1], m[r][2]);
    } else {
        // The same order as ParseBlock expects: header size, data size, face set ID, element ID.
        bool bOk = m_pParser->Write(QMF_TRANSFORMATION_RESULT_HEADER_SIZE) &&
                   m_pParser->Write(QMF_TRANSFORMATION_RESULT_DATA_SIZE) && m_pParser->Write(m_iIFSBlockID) &&
                   m_pParser->Write(m_iElementBlockID);
        // Testing bOk in both loops stops the output at the first failed write.
        for (int r = 0; bOk && r < 4; ++r)
            for (int c = 0; bOk && c < 3; ++c) bOk = m_pParser->Write(m[r][c]);
        if (!bOk) return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    }
    return WriteBlockEnd();
}
