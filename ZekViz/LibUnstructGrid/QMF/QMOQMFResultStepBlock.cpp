// The result step blocks' shared passes: parse, read, verify and write in
// both encodings, the step lookups and the info text.

#include "QMOQMFResultStepBlock.h"

#include "QMOQMFResultBlock.h"
#include "qdlAssert.h"

#include <algorithm>

namespace {

// Smallest header accepted: header size, data size, the 80-byte name and the step count, 4 + 4 +
// 80 + 4 = 92 bytes. Fields after these are optional on reading.
const int QMF_RESULTSTEP_MIN_HEADER_SIZE = 92;
// What the writer spends on each step before its IDs. The last 4 bytes are the state ID.
const int QMF_RESULTSTEP_SUBHEADER_SIZE = 96;
// A step subheader without the state ID, which is the least a step can take. The parse uses it to
// hold the step count against the section size.
const int QMF_RESULTSTEP_SHORT_SUBHEADER_SIZE = 92;

} // namespace

// The kind is fixed here and steers the later passes. A result ID of -1 means none is stored, and
// GetResultID then falls back to the block's own ID.
QMFResultStepBlock::QMFResultStepBlock(QMFParser* pParser, int iID, Kind kind)
    : QMFStepBlockBase(pParser, iID),
      m_kind(kind),
      m_iDescriptionBlockID(0),
      m_fScaleFactor(1.0f),
      m_fOffset(0.0f),
      m_vOffset(0.0, 0.0, 0.0),
      m_bXValues(false),
      m_bYValues(false),
      m_bZValues(false),
      m_bDeformation(false),
      m_bRelative(false),
      m_iResultID(-1),
      m_iSectionID(-1),
      m_bWithStateIDs(false)
{
    // The block type must agree with the kind, since the kind alone picks the header layout and
    // the keywords in the passes below.
    m_blockType = kind == SCALAR         ? QMF_TARVINSCALAR
                  : kind == VECTOR       ? QMF_TARVINVECTOR
                  : kind == DISPLACEMENT ? QMF_TARVINDISPLACEMENT
                                         : QMF_TARVINTRANSFORMATION;
}

// The block owns its step records.
QMFResultStepBlock::~QMFResultStepBlock() { DeleteSteps(m_apSteps); }

// Clearing m_bRead makes the next ReadBlock load the IDs again from the saved file position. The
// step records must stay, because ReadBlock fills the records the parse made and fails when there
// are none.
void QMFResultStepBlock::ReleaseData()
{
    for (int i = 0; i < m_apSteps.GetSize(); ++i) m_apSteps[i]->aiBlockIDs.Free();
    m_bRead = false;
}

const QMFResultStepInfo* QMFResultStepBlock::GetStep(int iStepIndex) const
{
    return const_cast<QMFResultStepBlock*>(this)->GetStep(iStepIndex);
}

// Takes a position in the list. An index that may lie outside the list goes through
// LookupStepIndex first.
QMFResultStepInfo* QMFResultStepBlock::GetStep(int iStepIndex)
{
    return StepAt(m_apSteps, iStepIndex);
}

// The ASCII parse adds its steps through here too, so steps from a file and steps from a caller
// meet the same check for duplicate numbers.
bool QMFResultStepBlock::AddStep(QMFResultStepInfo* pStep)
{
    return InsertStep(m_apSteps, pStep, qdl::String("Step already defined"));
}

// ---------------------------------------------------------------------------
// Lookups

int QMFResultStepBlock::LookupStepIndex(int iStepIndex) const
{
    QMIntArray aiNumbers;
    // The search works on step numbers, so they are gathered into a plain array in list order. The
    // position it returns can therefore be used directly on m_apSteps.
    GetStepNumbers(&aiNumbers);
    return QMFFindStepIndex(iStepIndex, aiNumbers.GetDataPointer(), aiNumbers.GetNumItems());
}

int QMFResultStepBlock::GetNumResultBlockIDs(int iStepIndex) const
{
    const int s = LookupStepIndex(iStepIndex);
    // 0 and -1 differ: 0 is a step whose list is empty, as it also is before ReadBlock, while -1
    // means that no step applies.
    return s < 0 ? -1 : m_apSteps[s]->aiBlockIDs.GetNumItems();
}

int QMFResultStepBlock::GetResultBlockID(int iStepIndex, int iPosition) const
{
    const int s = LookupStepIndex(iStepIndex);
    // The step is tested first because s indexes m_apSteps in the last condition. With three IDs
    // the positions 0 to 2 are valid, and 3 gives -1.
    if (s < 0 || iPosition < 0 || iPosition >= m_apSteps[s]->aiBlockIDs.GetNumItems()) return -1;
    return m_apSteps[s]->aiBlockIDs[iPosition];
}

bool QMFResultStepBlock::HasResultsWithMapping(int iMappingType, int iStepIndex) const
{
    if (!m_pParser) return false;
    auto bListed = [this, iMappingType](const QMIntArray& aiIDs) {
        for (int k = 0; k < aiIDs.GetNumItems(); ++k) {
            // The list holds only IDs, so each block is fetched from the parser. An ID that yields
            // no QMFResultBlock is passed over, not treated as an error; VerifyBlock is the pass
            // that reports missing blocks.
            const QMFResultBlock* pResult = dynamic_cast<const QMFResultBlock*>(m_pParser->GetBlock(QMF_RESULTS, aiIDs[k]));
            if (pResult && pResult->GetMappingType() == iMappingType) return true;
        }
        return false;
    };
    // All steps: every record, not the indexes 0 to n - 1 (which may all
    // lead to the first step).
    if (iStepIndex == -1) {
        for (int i = 0; i < m_apSteps.GetSize(); ++i)
            if (bListed(m_apSteps[i]->aiBlockIDs)) return true;
        return false;
    }
    // -1 has been dealt with above, so here the index goes through the same lookup as in the other
    // accessors.
    const int s = LookupStepIndex(iStepIndex);
    return s >= 0 && bListed(m_apSteps[s]->aiBlockIDs);
}

QMString QMFResultStepBlock::GetInfoString()
{
    QMString s = QMFBlock::GetInfoString() + QMString(L"\nName: ") + m_sName;
    if (m_kind == TRANSFORMATION) return GetTransformationInfoString(s);
    if (m_kind == DISPLACEMENT)
        s += QMString::Format(L"\nResultID: %d\nDefault Scale Factor: %f\nRelative results: %d", m_iResultID,
                              static_cast<double>(m_fScaleFactor), m_bRelative ? 1 : 0);
    else s += QMString::Format(L"\nResultID: %d, SectionID: %d", m_iResultID, m_iSectionID);
    s += QMString::Format(L"\nNum Steps: %d", GetNumSteps());
    // Before the read pass the ID lists are empty, so the text ends with the step count.
    if (!m_bRead) return s;
    // At most three steps are printed, numbered from one: a block with 10 steps says "Num Steps:
    // 10" and stops after Idx:3.
    for (int i = 0; i < std::min(3, GetNumSteps()); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        s += QMString::Format(L"\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:", i + 1, p->iStateID, p->iStepNumber) +
             p->sStepName + QMString(L"\n");
        AppendIDList(&s, p->aiBlockIDs);
    }
    return s;
}

// Carries on the text GetInfoString has begun, which is why the string comes in by value and is
// returned extended.
QMString QMFResultStepBlock::GetTransformationInfoString(QMString s) const
{
    s += QMString::Format(L"\nNum Steps: %d\nResult ID: %d", GetNumSteps(), m_iResultID);
    if (!m_bRead) return s;
    for (int i = 0; i < std::min(3, GetNumSteps()); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        s += QMString::Format(L"\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%ls\n", i + 1, p->iStateID, p->iStepNumber,
                              p->sStepName.CStr());
        AppendIDList(&s, p->aiBlockIDs);
    }
    return s;
}

bool QMFResultStepBlock::VerifyBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed."), QDL_CODE_LOCATION);
    // With the data not read the ID lists are empty, and without a parser no block can be looked
    // up, so there is nothing to check and the block passes.
    if (!m_bRead || !m_pParser) return true;
    const bool bTransformation = m_kind == TRANSFORMATION;
    // Transformation steps refer to another block type than the other three kinds, and looking in
    // the wrong one would report valid IDs as missing.
    const QMFBlockType listed = bTransformation ? QMF_TRANSFORMATIONRESULT : QMF_RESULTS;
    const wchar_t* pszWhat = bTransformation
                                 ? L"Transformation results block (*TRANSFORMATIONRESULT) with ID = "
                                 : L"Results block (*RESULTS) with ID = ";
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        // The first ID without a block ends the check and is reported with its step number.
        for (int k = 0; k < p->aiBlockIDs.GetNumItems(); ++k)
            if (!m_pParser->GetBlock(listed, p->aiBlockIDs[k]))
                return ReportMissingBlock(pszWhat, p->aiBlockIDs[k], p->iStepNumber);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Parse

bool QMFResultStepBlock::ParseBlock()
{
    // First of two passes. It collects the header fields and step records and leaves the IDs to
    // ReadBlock.
    if (!m_pParser) return false;
    // A second parse starts from nothing.
    DeleteSteps(m_apSteps);
    m_bRead = false;
    // Only the binary header sets this flag, so it must be cleared for an ASCII parse.
    m_bWithStateIDs = false;
    // Must come before any reading, because ReadBlock returns to this position to go through the
    // block again.
    if (!SaveFilePosition()) return false;
    if (!(m_pParser->IsAsciiFile() ? ParseAscii() : ParseBinary())) return false;
    m_bParsed = true;
    return true;
}

bool QMFResultStepBlock::ParseKeyword(const QMString& sKeyword, const QMString& sLine)
{
    // GetFirstWord starts the word walk that GetNextWord continues, so calling it here steps over
    // the keyword. It works on a copy because the line is const.
    QMString sWords(sLine);
    sWords.GetFirstWord();
    const bool bDisplacement = m_kind == DISPLACEMENT;
    // Scalars and vectors: section, description block and scale keywords.
    const bool bSectioned = m_kind == SCALAR || m_kind == VECTOR;
    if (sKeyword == L"%NAME") {
        m_sName = GetQuotedString(sLine);
    } else if (sKeyword == L"%DESCRIPTION") {
        // For scalars and vectors the keyword has two forms: with a '#', as in "%DESCRIPTION #5",
        // it refers to a description block, otherwise it holds quoted text. The other kinds take
        // the text form only.
        if (bSectioned && sLine.FindChar(L'#') >= 0) m_iDescriptionBlockID = ParseBlockReference(sLine);
        else m_sDescription = GetQuotedString(sLine);
    } else if (sKeyword == L"%RESULT_ID") {
        m_iResultID = ParseBlockReference(sLine);
    } else if (bSectioned && sKeyword == L"%SECTION_ID") {
        m_iSectionID = ParseBlockReference(sLine);
    } else if (bSectioned && sKeyword == L"%SCALE_FACTOR") {
        // Only scalars and vectors accept this keyword. In a displacement block it ends in the
        // error below, as that kind's factor comes from the binary header.
        m_fScaleFactor = sWords.GetNextWord().AsFloat(0.0f);
    } else if (m_kind == SCALAR && sKeyword == L"%OFFSET") {
        m_fOffset = sWords.GetNextWord().AsFloat(0.0f);
    } else if (m_kind == VECTOR && sKeyword == L"%OFFSET") {
        m_vOffset.x = sWords.GetNextWord().AsFloat(0.0f);
        m_vOffset.y = sWords.GetNextWord().AsFloat(0.0f);
        m_vOffset.z = sWords.GetNextWord().AsFloat(0.0f);
    } else if (m_kind == VECTOR && (sKeyword == L"%XVALUES" || sKeyword == L"%YVALUES" || sKeyword == L"%ZVALUES")) {
        // All three flags are set by each such line, so exactly one is true afterwards and the
        // last line wins.
        m_bXValues = sKeyword == L"%XVALUES";
        m_bYValues = sKeyword == L"%YVALUES";
        m_bZValues = sKeyword == L"%ZVALUES";
    } else if (m_kind == VECTOR && (sKeyword == L"%DEFORMATION" || sKeyword == L"%VECTOR_VALUES")) {
        m_bDeformation = sKeyword == L"%DEFORMATION";
    } else if (bDisplacement && (sKeyword == L"%RELATIVE" || sKeyword == L"%ABSOLUTE")) {
        m_bRelative = sKeyword == L"%RELATIVE";
    } else {
        // An unknown keyword, or one that belongs to another kind, fails the whole parse.
        return ReportError(QMString(L"Illegal directive found."), QDL_CODE_LOCATION);
    }
    return true;
}

bool QMFResultStepBlock::ParseAscii()
{
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    auto add = [this](QMFResultStepInfo* p) { return AddStep(p); };
    // A step exists before any line has been looked at. Its pointer is handed to ParseStep by
    // address, so that a "%STEP" line can change which step is current.
    QMFResultStepInfo* pCurrent = AddFirstStep<QMFResultStepInfo>(add);
    if (!pCurrent) return false;
    QMFStepLines walk;
    // The block ends at the next line starting with '*' or at an empty line. The empty test must
    // come first, since sLine[0] is read after it.
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            const QMString sKeyword = sWords.GetFirstWord();
            // A refused step does not end the parse; the read pass fails at it.
            if (sKeyword == L"%STEP")
                walk.ParseStep(&pCurrent, sLine, add);
            else if (!QMFStepLines::IsStepKeyword(sKeyword) && !ParseKeyword(sKeyword, sLine))
                return false;
        } else {
            // The IDs are not parsed here. The walk is only told that data came, which ReadAscii
            // mirrors with ReadData on the same lines.
            walk.NoteData();
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The '*' line starts the next block, so it is given back for whoever reads that block.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFResultStepBlock::ParseBinary()
{
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iNumSteps = 0;
    QMString sName;
    // The counter must start at the header's first byte, because bMore compares it with the header
    // size. Resetting it any later would make optional fields seem present past the header's end.
    m_pParser->ResetNumBytesRead();
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_RESULTSTEP_MIN_HEADER_SIZE)) return false;
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iNumSteps)) return false;
    // The optional fields, each read while the header record holds it.
    const int iEnd = std::min(iHeaderSize, GetHeaderSize());
    // These defaults stand for each field that a shorter header leaves out. The members are set
    // only after the whole header has been read.
    int iResultID = -1;
    int iSectionID = -1;
    int iStateFlag = 0;
    float fScale = 1.0f;
    int iRelative = 0;
    // For a scalar header of 96 bytes the result ID is read at 92, then 96 < 96 fails, so the
    // section ID stays -1 and the state flag 0.
    auto bMore = [this, iEnd] { return m_pParser->GetNumBytesRead() < iEnd; };
    if (bMore() && !m_pParser->ReadOneInt(&iResultID)) return false;
    // After the result ID the layouts part: a displacement has flag, scale and relative, a
    // transformation only the flag, and the others the section ID before the flag.
    if (m_kind == DISPLACEMENT) {
        if (bMore() && !m_pParser->ReadOneInt(&iStateFlag)) return false;
        if (bMore() && !m_pParser->ReadOneFloat(&fScale)) return false;
        if (bMore() && !m_pParser->ReadOneInt(&iRelative)) return false;
    } else {
        if (m_kind != TRANSFORMATION && bMore() && !m_pParser->ReadOneInt(&iSectionID)) return false;
        if (bMore() && !m_pParser->ReadOneInt(&iStateFlag)) return false;
    }
    // A longer header is accepted and its surplus skipped, so that the data section starts at the
    // right byte: a scalar header of 120 bytes skips 16.
    if (iHeaderSize > GetHeaderSize() && !m_pParser->SkipBytes(iHeaderSize - GetHeaderSize())) return false;
    sName.Trim();
    m_sName = sName;
    m_iResultID = iResultID;
    m_iSectionID = iSectionID;
    // Scalars accept only the value 1, the other kinds any value but 0. The result decides whether
    // ReadBinarySteps expects a state ID in each step.
    m_bWithStateIDs = m_kind == SCALAR ? iStateFlag == 1 : iStateFlag != 0;
    if (m_kind == DISPLACEMENT) {
        m_fScaleFactor = fScale;
        m_bRelative = iRelative != 0;
    }
    std::int64_t llSectionBytes = 0;
    // The section is passed over, but its size is kept to hold the step count against: 200 bytes
    // have room for at most two steps of 92.
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    return CreateNumberedSteps(m_apSteps, iNumSteps, QMF_RESULTSTEP_SHORT_SUBHEADER_SIZE, llSectionBytes);
}

// ---------------------------------------------------------------------------
// Read

bool QMFResultStepBlock::ReadBlock()
{
    // Repeated calls cost nothing until ReleaseData or a new parse clears the flag.
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (m_apSteps.GetSize() == 0) {
        const wchar_t* pszMessage = m_kind == SCALAR         ? L"No steps in scalar result block"
                                    : m_kind == VECTOR       ? L"No steps in vector result block"
                                    : m_kind == DISPLACEMENT ? L"No steps in displacement result block"
                                                             : L"No steps in block";
        return ReportError(QMString(pszMessage), QDL_CODE_LOCATION);
    }
    // A read that failed before may have left IDs.
    for (int i = 0; i < m_apSteps.GetSize(); ++i) m_apSteps[i]->aiBlockIDs.Free();
    if (!(m_pParser->IsAsciiFile() ? ReadAscii() : ReadInDataSection([this] { return ReadBinarySteps(); })))
        return false;
    // Set only after full success, so a failed read is tried again from the start by the next
    // call.
    m_bRead = true;
    return true;
}

bool QMFResultStepBlock::ReadAscii()
{
    // A fresh walk over the same lines as in ParseAscii. It finds the existing records and creates
    // none, so both passes must treat each line alike.
    QMFStepLines walk;
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        if (sLine[0] == L'%') {
            QMString sWords(sLine);
            if (QMFStepLines::IsStepKeyword(sWords.GetFirstWord())) {
                QMFResultStepInfo* pStep = walk.ReadStep(m_apSteps, sLine);
                // Null means that the lines do not fit the steps the parse collected.
                if (!pStep) return ReportError(QMString(QMF_MSG_STEP_MISMATCH), QDL_CODE_LOCATION);
                ApplyNameOrTime(pStep, sLine);
            }
        } else {
            QMFResultStepInfo* pStep = walk.ReadData(m_apSteps);
            if (!pStep) return ReportError(QMString(QMF_MSG_STEP_MISMATCH), QDL_CODE_LOCATION);
            // ReadIntRangeList reads its lines itself, so the line already taken must go back
            // first or its IDs would be lost.
            m_pParser->PushBackLine();
            if (!ReadIntRangeList(&pStep->aiBlockIDs)) return false;
        }
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    return true;
}

bool QMFResultStepBlock::ReadBinarySteps()
{
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        QMFResultStepInfo* p = m_apSteps[i];
        int iNumIDs = 0;
        // The reading order is the file's order: step head, ID count, state ID if there is one,
        // then the IDs.
        if (!ReadStepHead(p) || !m_pParser->ReadOneInt(&iNumIDs)) return false;
        // Files without state IDs use the step number instead.
        p->iStateID = p->iStepNumber;
        if (m_bWithStateIDs && !m_pParser->ReadOneInt(&p->iStateID)) return false;
        // A negative stored state counts as none: step 7 with state -1 gets state 7.
        if (p->iStateID < 0) p->iStateID = p->iStepNumber;
        // Checked before the list is filled, so a damaged count cannot ask for more than the
        // section holds: 40 bytes left allow at most 10 IDs.
        if (!ValidateItemCount(iNumIDs, 4, m_pParser->GetBytesLeft())) return false;
        if (iNumIDs > 0 && !ReadData(p->aiBlockIDs, 1, iNumIDs, nullptr)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Write

bool QMFResultStepBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_apSteps.GetSize() == 0) return ReportError(QMString(L"No steps in block"), QDL_CODE_LOCATION);
    // Summed in 64 bits, so that large lists cannot overflow. Two steps with three IDs and none
    // give 96 + 12 + 96 = 204.
    std::int64_t llDataSize = 0;
    for (int i = 0; i < m_apSteps.GetSize(); ++i)
        llDataSize += QMF_RESULTSTEP_SUBHEADER_SIZE + 4 * static_cast<std::int64_t>(m_apSteps[i]->aiBlockIDs.GetNumItems());
    const bool bAscii = m_pParser->IsAsciiFile();
    // The binary size field is an int, so the sum is checked before the cast below and before
    // anything is written. ASCII stores no size.
    if (!bAscii && !ValidateDataSectionSize(llDataSize)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    if (!bAscii) return WriteBinary(static_cast<int>(llDataSize));
    if (!m_sName.IsBlank()) {
        QMString sName = m_sName;
        // The section goes into a copy of the name, so m_sName stays unchanged: "Stress" in
        // section 2 is written as "Stress (Section 2)".
        if (m_kind != DISPLACEMENT && m_kind != TRANSFORMATION && m_iSectionID >= 0) sName += QMString::Format(L" (Section %d)", m_iSectionID);
        m_pParser->WriteLine(QMString(L"%NAME \"") + sName + QMString(L"\""));
    }
    if (m_kind == DISPLACEMENT) m_pParser->WriteLine(QMString(m_bRelative ? L"%RELATIVE" : L"%ABSOLUTE"));
    // The percent sign is doubled because this call takes a format; WriteLine above writes its
    // text as it is.
    if (m_kind == TRANSFORMATION && m_iResultID >= 0) m_pParser->WriteLineFormatted(L"%%RESULT_ID #%d", m_iResultID);
    for (int i = 0; i < m_apSteps.GetSize(); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        WriteAsciiStepHead(*p);
        // A step without IDs is still written, with its head lines alone.
        if (p->aiBlockIDs.GetNumItems() > 0) WriteCommaSeparatedData(p->aiBlockIDs);
    }
    return WriteBlockEnd();
}

bool QMFResultStepBlock::WriteBinary(int iDataSize)
{
    // The data section is put together before the header, because the header holds the stored
    // size, which is known only from FinishWriteDataBlock.
    m_pParser->StartWriteDataBlock(iDataSize);
    bool bOk = true;
    for (int i = 0; bOk && i < m_apSteps.GetSize(); ++i) {
        const QMFResultStepInfo* p = m_apSteps[i];
        const int n = p->aiBlockIDs.GetNumItems();
        // This order must match ReadBinarySteps. The state ID is always written, which is why the
        // size was reckoned with 96 bytes a step.
        bOk = WriteStepHead(*p) && m_pParser->Write(n) && m_pParser->Write(p->iStateID);
        for (int k = 0; bOk && k < n; ++k) bOk = m_pParser->Write(p->aiBlockIDs[k]);
    }
    int iStoredSize = 0;
    // Finishing comes first in the test, so the data block that was started is ended even when a
    // step failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    bool bHeader = m_pParser->Write(GetHeaderSize()) && m_pParser->Write(iStoredSize) &&
                   m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) && m_pParser->Write(GetNumSteps()) &&
                   m_pParser->Write(m_iResultID);
    // The literal 1 is the state-ID flag, matching the 96-byte subheaders, and it is the one value
    // the scalar parse accepts. Its place differs by kind just as in ParseBinary.
    if (m_kind == DISPLACEMENT)
        bHeader = bHeader && m_pParser->Write(1) && m_pParser->Write(m_fScaleFactor) && m_pParser->Write(m_bRelative ? 1 : 0);
    else if (m_kind == TRANSFORMATION) bHeader = bHeader && m_pParser->Write(1);
    else bHeader = bHeader && m_pParser->Write(m_iSectionID) && m_pParser->Write(1);
    // Only now does the section follow its header into the file.
    if (!bHeader || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
