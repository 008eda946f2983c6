// The part header of the element and indexed face set blocks.

#include "QMOQMFPartBlock.h"

#include "QMOQMFNodeBlock.h"

namespace {

// The record counts its own size field: three ints (12), the text (80), three colour floats (12)
// and five more ints (20) make 124. WritePartHeader must write exactly these fields.
const int QMF_PART_HEADER_SIZE = 124;

// IsPartKeyword searches this list, while ApplyPartLine compares against its own literals. A new
// keyword has to go into both.
const wchar_t* const s_apszQMFPartKeywords[] = {L"%NODES",  L"%NAME",    L"%DESCRIPTION",   L"%WITH_ID",
                                                L"%NO_ID",  L"%COLORS",  L"%PART_ID",       L"%MAP_NODE_IDS",
                                                L"%MAP_NODE_INDICES"};

} // namespace

// A block built in memory starts with the index mapping, whereas ResetPartHeader sets the
// automatic one before a parse. A part ID of -1 stands for none, and WritePartLines leaves its
// line out.
QMFPartBlock::QMFPartBlock(QMFParser* pParser, int iID, int iNodeBlockID)
    : QMFBlock(pParser, iID), m_sName(L""), m_sDescription(L""), m_iPartID(-1), m_iNodeBlockID(iNodeBlockID),
      m_pColor(nullptr), m_bWithIDs(false), m_iNodeMapping(QMF_NODE_MAPPING_INDICES)
{
}

QMFPartBlock::~QMFPartBlock() { delete m_pColor; }

QMString QMFPartBlock::GetName() const { return m_sName.IsEmpty() ? m_sDescription : m_sName; }

QMString QMFPartBlock::GetNameAndPartText() const
{
    return QMString(L"\nName: ") + m_sName + QMString::Format(L"\nPart ID: %d", m_iPartID);
}

void QMFPartBlock::SetColor(const QMFloatColor& color)
{
    // An existing colour is overwritten in place, so a pointer obtained from GetColor stays valid.
    if (!m_pColor) m_pColor = new QMFloatColor(color);
    else *m_pColor = color;
}

// An explicit mapping decides alone. The automatic one depends on the node block the parser holds
// at the time of the call, so the answer can change when that block is added or removed. Without a
// parser or node block the values count as indices.
bool QMFPartBlock::UsesNodeIDs() const
{
    if (m_iNodeMapping == QMF_NODE_MAPPING_IDS) return true;
    if (m_iNodeMapping == QMF_NODE_MAPPING_INDICES || !m_pParser) return false;
    const QMFNodeBlock* pNodes = dynamic_cast<const QMFNodeBlock*>(m_pParser->GetBlock(QMF_NODES, m_iNodeBlockID));
    return pNodes && pNodes->HasNodeIDs();
}

void QMFPartBlock::NoteValuesMapping()
{
    m_iValuesMapping = UsesNodeIDs() ? QMF_NODE_MAPPING_IDS : QMF_NODE_MAPPING_INDICES;
}

// Without the node block the previous note is kept, because UsesNodeIDs would then answer
// "indices" merely for lack of information.
void QMFPartBlock::NoteGivenValuesMapping()
{
    if (m_pParser && m_pParser->GetBlock(QMF_NODES, m_iNodeBlockID)) NoteValuesMapping();
}

// Must run before WritePartHeader or WritePartLines, since both store the m_iWriteMapping chosen
// here. The offset is what to add to each value: index 0 in memory becomes 1 in the file, while
// node ID 17 stays 17.
bool QMFPartBlock::PrepareMappingForWrite(bool bReferences, int* piOffset)
{
    m_iWriteMapping = m_iNodeMapping;
    if (m_iNodeMapping == QMF_NODE_MAPPING_AUTO && !(m_pParser && m_pParser->GetBlock(QMF_NODES, m_iNodeBlockID))) {
        m_iWriteMapping = m_iValuesMapping;
        // A block without node references has nothing that could be shifted wrongly, so it passes
        // with the mapping still automatic.
        if (m_iWriteMapping == QMF_NODE_MAPPING_AUTO && bReferences)
            return ReportError(QMString(L"Automatic node mapping of block #") + QMString::Number(m_iID) +
                                   QMString(L": node block #") + QMString::Number(m_iNodeBlockID) +
                                   QMString(L" is not in the file, so node IDs and node indices cannot be told "
                                            L"apart. Set the node mapping."),
                               QDL_CODE_LOCATION);
    }
    const bool bIDs = m_iWriteMapping == QMF_NODE_MAPPING_AUTO ? UsesNodeIDs() : m_iWriteMapping == QMF_NODE_MAPPING_IDS;
    *piOffset = bIDs ? 0 : 1;
    return true;
}

void QMFPartBlock::ResetPartHeader(int iNodeBlockID)
{
    m_sName = L"";
    m_sDescription = L"";
    m_iPartID = -1;
    m_iNodeBlockID = iNodeBlockID;
    delete m_pColor;
    // SetColor assigns through any non-null pointer, so the deleted one must not remain here.
    m_pColor = nullptr;
    m_bWithIDs = false;
    m_iNodeMapping = QMF_NODE_MAPPING_AUTO;
    m_iValuesMapping = QMF_NODE_MAPPING_AUTO;
}

bool QMFPartBlock::IsPartKeyword(const QMString& sWord)
{
    for (const wchar_t* pszKeyword : s_apszQMFPartKeywords)
        if (sWord == pszKeyword) return true;
    return false;
}

QMFPartBlock::PartLine QMFPartBlock::ApplyPartLine(const QMString& sLine, int* piDescriptionBlockID,
                                                   const wchar_t* pszMissingNodeBlock)
{
    // Taking words uses up this copy. The quoted strings and '#' references are looked up in
    // sLine, which stays whole.
    QMString sWords(sLine);
    const QMString sKeyword = sWords.GetFirstWord();
    if (sKeyword == L"%NODES") {
        if (sLine.FindChar(L'#') < 0) {
            ReportError(QMString(pszMissingNodeBlock), QDL_CODE_LOCATION);
            return PART_LINE_FAILED;
        }
        m_iNodeBlockID = ParseBlockReference(sLine);
    } else if (sKeyword == L"%NAME") {
        m_sName = GetQuotedString(sLine);
    } else if (sKeyword == L"%DESCRIPTION") {
        if (piDescriptionBlockID && sLine.FindChar(L'#') >= 0) *piDescriptionBlockID = ParseBlockReference(sLine);
        else m_sDescription = GetQuotedString(sLine);
    } else if (sKeyword == L"%WITH_ID") {
        m_bWithIDs = true;
    } else if (sKeyword == L"%NO_ID") {
        m_bWithIDs = false;
    } else if (sKeyword == L"%COLORS") {
        QMFloatColor color;
        // The words continue after the keyword: "%COLORS 1 0.5 0" gives r = 1, g = 0.5 and b = 0.
        color.r = sWords.GetNextWord().AsFloat(0.0f);
        color.g = sWords.GetNextWord().AsFloat(0.0f);
        color.b = sWords.GetNextWord().AsFloat(0.0f);
        SetColor(color);
    } else if (sKeyword == L"%PART_ID") {
        m_iPartID = sWords.GetRemainder().AsInt(0);
    } else if (sKeyword == L"%MAP_NODE_IDS") {
        m_iNodeMapping = QMF_NODE_MAPPING_IDS;
    } else if (sKeyword == L"%MAP_NODE_INDICES") {
        m_iNodeMapping = QMF_NODE_MAPPING_INDICES;
    } else {
        // Not an error: the caller learns that the line is no part header line and can handle it
        // as something else.
        return PART_LINE_NONE;
    }
    return PART_LINE_APPLIED;
}

bool QMFPartBlock::ReadPartHeader(int iHeaderSize, int* piCount, int* piSecond, bool bSecondRequired)
{
    // Negative means no colour, the same value WritePartHeader stores.
    float afColor[3] = {-1.0f, -1.0f, -1.0f};
    int iWithIDs = 0;
    if (!m_pParser->ReadOneInt(&m_iNodeBlockID) || !m_pParser->ReadC80AsString(&m_sDescription)) return false;
    for (float& f : afColor)
        if (!m_pParser->ReadOneFloat(&f)) return false;
    if (!m_pParser->ReadOneInt(&iWithIDs) || !m_pParser->ReadOneInt(piCount)) return false;
    // A later field only while the header record still holds it.
    auto bRoom = [this, iHeaderSize] { return m_pParser->GetNumBytesRead() + 4 <= iHeaderSize; };
    int iPartID = -1;
    int iMappingCode = QMFFileCodeFromNodeMapping(QMF_NODE_MAPPING_AUTO);
    // Up to the first count 112 bytes have been read, the two size ints included. A header size of
    // 124 has room for all three remaining ints. With 116 only the second count fits, so the part
    // ID stays -1 and the mapping automatic.
    if ((bSecondRequired || bRoom()) && !m_pParser->ReadOneInt(piSecond)) return false;
    if (bRoom() && !m_pParser->ReadOneInt(&iPartID)) return false;
    if (bRoom() && !m_pParser->ReadOneInt(&iMappingCode)) return false;
    // A longer header is skipped to its end, so that reading goes on at the data: with a size of
    // 132, 8 bytes are passed over.
    if (iHeaderSize > m_pParser->GetNumBytesRead() && !m_pParser->SkipBytes(iHeaderSize - m_pParser->GetNumBytesRead()))
        return false;
    m_bWithIDs = iWithIDs == 1;
    m_iPartID = iPartID;
    m_iNodeMapping = QMFNodeMappingFromFileCode(iMappingCode);
    // The red component alone tells whether there is a colour.
    if (!(afColor[0] < 0.0f)) SetColor(QMFloatColor(afColor[0], afColor[1], afColor[2]));
    return true;
}

// The field order must match ReadPartHeader. The data size is needed up front, and the data block
// must already be finished, or these values would land in its buffer instead of the file.
bool QMFPartBlock::WritePartHeader(int iDataSize, bool bWithIDs, int iCount, int iSecond)
{
    return m_pParser->Write(QMF_PART_HEADER_SIZE) && m_pParser->Write(iDataSize) && m_pParser->Write(m_iNodeBlockID) &&
           m_pParser->WriteC80(GetName(), QMF_C80_NAME_BYTES) && m_pParser->Write(-1.0f) && m_pParser->Write(-1.0f) &&
           m_pParser->Write(-1.0f) && m_pParser->Write(bWithIDs ? 1 : 0) && m_pParser->Write(iCount) &&
           m_pParser->Write(iSecond) && m_pParser->Write(m_iPartID) &&
           m_pParser->Write(QMFFileCodeFromNodeMapping(m_iWriteMapping));
}

void QMFPartBlock::WritePartLines(bool bNameAlways, bool bDescription, bool bWithIDs)
{
    m_pParser->WriteLineFormatted(L"%%NODES #%d", m_iNodeBlockID);
    // Concatenated: names are the caller's or the file's text. Without the
    // description line, the name is the text a binary file delivered.
    const QMString sName = bDescription ? m_sName : GetName();
    // WriteLine takes its text literally, so the percent sign is single here but doubled in the
    // formatted lines.
    if (bNameAlways || !sName.IsBlank()) m_pParser->WriteLine(QMString(L"%NAME \"") + sName + QMString(L"\""));
    if (bDescription && !m_sDescription.IsBlank())
        m_pParser->WriteLine(QMString(L"%DESCRIPTION \"") + m_sDescription + QMString(L"\""));
    m_pParser->WriteLine(QMString(bWithIDs ? L"%WITH_ID" : L"%NO_ID"));
    // An automatic mapping gets no line. Reading the file back then leaves the automatic value
    // from ResetPartHeader in place.
    if (m_iWriteMapping == QMF_NODE_MAPPING_IDS) m_pParser->WriteLine(QMString(L"%MAP_NODE_IDS"));
    else if (m_iWriteMapping == QMF_NODE_MAPPING_INDICES) m_pParser->WriteLine(QMString(L"%MAP_NODE_INDICES"));
    if (m_iPartID >= 0) m_pParser->WriteLineFormatted(L"%%PART_ID %d", m_iPartID);
}
