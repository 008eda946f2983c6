// The properties block: binary parse, read and write of one property group.

#include "QMOQMFPropertiesBlock.h"

#include "QMOLegacyAPIPropDoc.h"
#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>
#include <string>
#include <vector>

// Moves one group of properties between a binary file and a reference-counted group object, and
// serves two block types with one class. Parsing takes the class type and the number of values
// from the header and skips the data. Reading goes back, uses the class type to find out how many
// context values to expect, and then loads one self-describing record per value. Writing lays out
// the records in memory first, so that sizes are known and bad values are refused before any
// output. ASCII files are refused by all three.
QMF_REGISTER_BLOCK_CLASS(QMFPropertiesBlock, QMF_PROPERTIES)
QMF_REGISTER_BLOCK_CLASS(QMFPropertiesBlock, QMF_PROPERTIES_NEW)

namespace {

// Five integers: header size, data size, class type, number of values and context size.
const int QMF_PROP_HEADER_SIZE = 20;
// Four integers before each value: header size, value size, property ID and type code.
const int QMF_PROP_RECORD_HEADER_SIZE = 16;
// Class types above this one are written as "*PROPERTIES_NEW".
const int QMF_PROP_LAST_OLD_CLASS_TYPE = 124;
const int QMF_PROP_CODE_STRING = 6;
const int QMF_PROP_CODE_RAW = 9;
// Stands for a data type without a file code. Such a value is written as a record header alone,
// and ReadValueRecord passes over it.
const int QMF_PROP_CODE_NONE = -1;
const char* const QMF_PROP_MSG_ASCII = "ASCII Settings not supported";
const char* const QMF_PROP_MSG_WRITE = "Error writing data block to file";

// The file type code of a data type: QM_PT_* up to 8, one lower from QM_PT_RAW on.
int QMFPropFileCode(int dataType)
{
    // Both tests rely on the QM_PT constants being consecutive within their range. A new data type
    // needs a code here, a size in QMFPropFixedSize and a case in the read and write switches.
    if (dataType >= QM_PT_INT && dataType <= QM_PT_RESULT_ID) return dataType;
    if (dataType >= QM_PT_RAW && dataType <= QM_PT_PART_ITEM) return dataType - 1;
    QDL_FAIL_MSG("Unhandled property type");
    return QMF_PROP_CODE_NONE;
}

// The value size of a file type code with a fixed layout; -1 for the string,
// raw and unknown codes.
int QMFPropFixedSize(int iCode)
{
    // Indexed by the code. The sizes are those of the words written: three floats make 12 for a
    // vector, sixteen make 64 for a matrix, six integers make 24 for a part item. A byte colour
    // takes 12, as each component goes out as an integer.
    static const int aiSizes[] = {-1, 4, 4, 4, 12, 64, -1, 12, 8, -1, 16, 24};
    return iCode >= 0 && iCode < static_cast<int>(sizeof(aiSizes) / sizeof(aiSizes[0])) ? aiSizes[iCode] : -1;
}

// One value as it is written: code, value size, and the bytes that follow.
struct QMFPropRecord {
    // Points into the group being written, so the group must not change while the records are in
    // use.
    const QMPropertyValue* pValue;
    int iCode;
    // The size stated in the record header. It differs from iWrittenBytes for raw data, where the
    // size is given but no bytes follow.
    int iValueSize;
    int iWrittenBytes;
    std::string sText;  // the UTF-8 text of a string, its zero included
};

} // namespace

QMFPropertiesBlock::QMFPropertiesBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iNumProperties(0), m_pProperties(new QMLegacyPropertyGroupAPI)
{
    // The type is the same whichever of the two registrations created the block. When writing, the
    // class type decides between the two IDs.
    m_blockType = QMF_PROPERTIES;
    // The block holds one reference of its own, which the destructor or ReleaseData gives back.
    m_pProperties->addRef();
}

QMFPropertiesBlock::~QMFPropertiesBlock()
{
    QDL_ASSERT(m_pProperties);
    QMRefCountClass::Release(m_pProperties);
    m_pProperties = nullptr;
}

// The group is replaced and not emptied, so anyone else holding a reference keeps the old values.
// The class type is carried over because ReadBlock needs it to load the values again without a new
// parse.
void QMFPropertiesBlock::ReleaseData()
{
    QMLegacyPropertyGroupAPI* pNew = new QMLegacyPropertyGroupAPI;
    pNew->SetClassType(m_pProperties ? m_pProperties->GetClassType() : -1, false);
    pNew->addRef();
    // Released after its class type has been copied, since this may be the last reference.
    QMRefCountClass::Release(m_pProperties);
    m_pProperties = pNew;
    m_bRead = false;
}

// The result is false in every case, so callers can return it directly.
bool QMFPropertiesBlock::RefuseAscii()
{
    QDL_LOG_ERROR(m_logger.p(), qdl::String(QMF_PROP_MSG_ASCII));
    return false;
}

// The text grows with the state of the block: ID, count and class come first, context and values
// follow once the block has been read.
QMString QMFPropertiesBlock::GetInfoString()
{
    QMString s = QMFBlock::GetInfoString() + QMString::Format(L"\nID: %d", m_iID) +
                 QMString::Format(L"\nNum properties: %d", m_iNumProperties);
    if (!m_pProperties) return s;
    const int iClassType = m_pProperties->GetClassType();
    // The string behind CStr is a temporary that lives to the end of this statement, long enough
    // for Format to use it.
    s += QMString::Format(L"\nClass Type: %ls (ID: %d)", QMLegacyAPIPropDoc::ClassTypeName(iClassType).CStr(),
                          iClassType);
    if (!m_bRead) return s;
    // Built in a growing buffer: a group may hold many values.
    std::wstring sText(s.CStr());
    if (m_pProperties->GetContextCount() > 0) {
        sText += L"\nContext: ";
        for (int i = 0; i < m_pProperties->GetContextCount(); ++i)
            sText += QMString::Format(L"[%d]:%d  ", i, m_pProperties->GetContext(i)).CStr();
    }
    for (int i = 0; i < m_pProperties->GetNumProperties(); ++i) {
        const QMPropertyValue* pValue = m_pProperties->GetProperty(i);
        // The group may give null for an index; such an entry is left out of the text.
        if (!pValue) continue;
        sText += QMString::Format(L"\n%ls (%d) = ", QMLegacyAPIPropDoc::PropertyName(pValue->GetID()).CStr(),
                                  pValue->GetID())
                     .CStr();
        sText += pValue->GetValueAsText().CStr();
    }
    return QMString(sText.c_str());
}

bool QMFPropertiesBlock::ParseBlock()
{
    // Saved before the sizes are read, as ReadBlock returns to this point and skips the header
    // from there.
    if (!m_pParser || !SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile()) return RefuseAscii();
    m_pParser->ResetNumBytesRead();
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iClassType = 0;
    int iNumValues = 0;
    int iContextSize = 0;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_PROP_HEADER_SIZE)) return false;
    if (!m_pParser->ReadOneInt(&iClassType) || !m_pParser->ReadOneInt(&iNumValues) ||
        !m_pParser->ReadOneInt(&iContextSize) || !m_pParser->SkipBytes(iHeaderSize - QMF_PROP_HEADER_SIZE))
        return false;
    // A type below 500 without a context count is taken as a user class.
    m_pProperties->SetClassType(iClassType, false);
    m_iNumProperties = iNumValues;
    // A result of -1 means that the class has no known number of context values. The size check is
    // then passed over, and ReadBlock later skips the data.
    const int iNumContext = QMLegacyPropertyGroupAPI::FindNumContextValues(iClassType);
    // The context is one integer for the number of contexts and one per value: a class with 3
    // context values must state 4 + 4 * 3 = 16.
    if (iNumContext != -1 && iContextSize != 4 + 4 * iNumContext)
        return ReportError(QMString(L"Illegal context size specified"), QDL_CODE_LOCATION);
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // Every value has its record header in the section.
    if (!ValidateItemCount(iNumValues, QMF_PROP_RECORD_HEADER_SIZE, llSectionBytes)) return false;
    m_bParsed = true;
    return true;
}

bool QMFPropertiesBlock::ReadBlock()
{
    if (m_pParser && m_pParser->IsAsciiFile()) return RefuseAscii();
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition() || !SkipHeader()) return false;
    // Such a block counts as read although its group gets no values, so a later call returns at
    // once.
    if (QMLegacyPropertyGroupAPI::FindNumContextValues(m_pProperties->GetClassType()) == -1) {
        // The values of user classes are not loaded.
        if (!SkipDataSection(m_iDataSize)) return false;
        m_bRead = true;
        return true;
    }
    if (!StartDataSection()) return false;
    // The result is kept until the section has been finished, so the parser leaves the data block
    // on failure as well.
    const bool bOk = ReadGroupData();
    m_pParser->FinishReadDataBlock();
    // A failed read leaves no half of the values.
    if (!bOk) m_pProperties->RemoveAllProperties();
    // After a failure the flag stays false and the next call tries again from the saved position.
    m_bRead = bOk;
    return bOk;
}

// The section starts with the number of contexts, then come the context values and the records.
// Errors return directly, because ReadBlock does the finishing and the clean-up.
bool QMFPropertiesBlock::ReadGroupData()
{
    int iNumContexts = 0;
    if (!m_pParser->ReadOneInt(&iNumContexts)) return false;
    if (iNumContexts != 1)
        return ReportError(QMString(L"One and only one context per group supported."), QDL_CODE_LOCATION);
    const int iNumContext = m_pProperties->GetContextCount();
    if (iNumContext <= 0) return ReportError(QMString(L"Illegal class type specified"), QDL_CODE_LOCATION);
    if (m_iID < 0) return ReportError(QMString(L"Illegal block ID found."), QDL_CODE_LOCATION);
    // The context is collected in a local array, so the group is not altered until all its values
    // have been read.
    QMIntArray aiContext;
    aiContext.Alloc(iNumContext, -1, true);
    for (int i = 0; i < iNumContext; ++i) {
        int iValue = 0;
        if (!m_pParser->ReadOneInt(&iValue)) return false;
        aiContext.Set(i, iValue);
    }
    // Emptied first, so that values already in the group do not mix with those from the file.
    m_pProperties->RemoveAllProperties();
    m_pProperties->SetID(m_iID);
    m_pProperties->SetContext(aiContext);
    // Each record takes at least its 16 header bytes, so 10 values need 160 bytes left. The check
    // comes before the loop trusts the count.
    if (!ValidateItemCount(m_iNumProperties, QMF_PROP_RECORD_HEADER_SIZE, m_pParser->GetBytesLeft())) return false;
    for (int i = 0; i < m_iNumProperties; ++i)
        if (!ReadValueRecord()) return false;
    return true;
}

// Reads one record, and must leave the parser at the start of the next one whether the value is
// stored or passed over. A skipped value counts as success.
bool QMFPropertiesBlock::ReadValueRecord()
{
    int iHeaderSize = 0;
    int iValueSize = 0;
    int iPropertyID = 0;
    int iCode = 0;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iValueSize) ||
        !m_pParser->ReadOneInt(&iPropertyID) || !m_pParser->ReadOneInt(&iCode))
        return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_PROP_RECORD_HEADER_SIZE) ||
        !m_pParser->SkipBytes(iHeaderSize - QMF_PROP_RECORD_HEADER_SIZE))
        return false;
    // Raw and undefined values are written without bytes.
    if (iCode == QMF_PROP_CODE_RAW || iCode == QMF_PROP_CODE_NONE) return true;
    // The size is tested after the raw case has returned: a raw record may state a size with no
    // bytes behind it, and skipping by that size would run into the next record.
    if (iValueSize < 0) return ReportError(QMString(L"Illegal value size found."), QDL_CODE_LOCATION);
    if (iValueSize > m_pParser->GetBytesLeft()) return ReportItemsExceed();
    // A record of another layout (or without an ID) is skipped whole.
    const bool bStored = iPropertyID != -1 && (iCode == QMF_PROP_CODE_STRING || (QMFPropFixedSize(iCode) == iValueSize &&
                                                                                 iValueSize > 0));
    // Skipping by the stated size keeps the following records in step: a vector that claims 16
    // bytes instead of 12 is dropped, and the next header is still found.
    if (!bStored) return m_pParser->SkipBytes(iValueSize);

    QMLegacyPropertyGroupAPI* pGroup = m_pProperties;
    const int iID = iPropertyID;
    // The lengths fit the largest layouts: 24 / 4 = 6 integers for a part item and 64 / 4 = 16
    // floats for a matrix. The size match above keeps iWords within them.
    int ai[6] = {0, 0, 0, 0, 0, 0};
    float af[16] = {};
    const int iWords = iCode == QMF_PROP_CODE_STRING ? 0 : iValueSize / 4;
    // Ints: int, bool, byte colour, result ID, part item; floats: the others.
    const bool bInts = iCode == 1 || iCode == 3 || iCode == 7 || iCode == 8 || iCode == 11;
    for (int i = 0; i < iWords; ++i)
        if (bInts ? !m_pParser->ReadOneInt(&ai[i]) : !m_pParser->ReadOneFloat(&af[i])) return false;
    bool bSet = false;
    switch (iCode) {
    case 1:
        bSet = pGroup->SetInt(iID, ai[0], false);
        break;
    case 2:
        bSet = pGroup->SetFloat(iID, af[0], false);
        break;
    case 3:
        bSet = pGroup->SetBool(iID, ai[0] != 0, false);
        break;
    case 4:
        bSet = pGroup->SetVector(iID, QMVector(af[0], af[1], af[2]), false);
        break;
    case 5: {
        QMMatrix4 m;
        for (int i = 0; i < 16; ++i) m.v[i] = af[i];
        bSet = pGroup->SetMatrix(iID, m, false);
        break;
    }
    case QMF_PROP_CODE_STRING: {
        std::string sBytes;
        // An empty value has no bytes to fetch and becomes an empty text.
        if (iValueSize > 0) {
            const unsigned char* p = m_pParser->ReadDataBytes(iValueSize);
            if (!p) return false;
            // Copied with its length because the bytes in the file need not end in a zero. The
            // std::string adds one, which c_str relies on below.
            sBytes.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(iValueSize));
        }
        // The text up to its zero.
        const QMString sText(sBytes.c_str());
        // The stored text with its zero must have a byte size that fits an int. With a wchar_t of
        // 4 bytes the limit is 536,870,911 characters, the zero included.
        if ((static_cast<std::int64_t>(sText.Length()) + 1) * static_cast<std::int64_t>(sizeof(wchar_t)) > INT_MAX)
            return ReportError(QMString(L"Property value too large."), QDL_CODE_LOCATION);
        bSet = pGroup->SetString(iID, sText, false);
        break;
    }
    case 7:
        bSet = pGroup->SetByteColor(iID,
                                    QMByteColor(static_cast<std::uint8_t>(ai[0]), static_cast<std::uint8_t>(ai[1]),
                                                static_cast<std::uint8_t>(ai[2])),
                                    false);
        break;
    case 8:
        bSet = pGroup->SetResultID(iID, QMResultID(ai[0], ai[1]), false);
        break;
    case 10:
        bSet = pGroup->SetRGBAColor(iID, QMRGBAColor(af[0], af[1], af[2], af[3]), false);
        break;
    // The file has the model before the state, while the call passes the state first, hence ai[1]
    // before ai[0].
    case 11:
        // FEM model, state, geometry, part, item, sub-item.
        bSet = pGroup->SetPartItem(iID, QMPartItem(ai[1], ai[0], ai[2], ai[3], ai[4], static_cast<std::uint8_t>(ai[5])),
                                   false);
        break;
    // Codes without a case have been skipped above. A new entry in the size table without a case
    // here would leave bSet false and fail the read.
    default:
        break;
    }
    // One value the group does not accept fails the whole read, and ReadBlock then removes those
    // already stored.
    return bSet || ReportError(QMString(L"Error storing a property value."), QDL_CODE_LOCATION);
}

bool QMFPropertiesBlock::WriteBlock() { return WritePropertiesBlock(m_pProperties); }

// The group may be another than the block's own. It is written under this block's ID, and the
// block's own group and count are not changed.
bool QMFPropertiesBlock::WritePropertiesBlock(QMLegacyPropertyGroupAPI* pPropertyGroup)
{
    QDL_ASSERT(m_pParser && pPropertyGroup);
    if (!m_pParser || !pPropertyGroup) return false;
    if (m_pParser->IsAsciiFile()) return RefuseAscii();
    const int iClassType = pPropertyGroup->GetClassType();
    // A type below 500 without a context count (as read from a file) has no valid context.
    const bool bHasCount = iClassType >= QM_CT_USER_CLASS_BASE ||
                           QMLegacyPropertyGroupAPI::FindNumContextValues(iClassType) != -1;
    // Checked before any output, as the context values are written unconditionally further down.
    if (!bHasCount || !pPropertyGroup->IsContextValid()) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String("Property block (class: %1) has an illegal context").arg(iClassType));
        return false;
    }

    // Every record is laid out before anything is written.
    const int iNumContext = pPropertyGroup->GetContextCount();
    const int iNumValues = pPropertyGroup->GetNumProperties();
    std::vector<QMFPropRecord> aRecords;
    aRecords.reserve(static_cast<size_t>(iNumValues));
    // The section begins with the context count and the context values. With one context value, an
    // integer and the text "abc", the size is 8 + (16 + 4) + (16 + 4) = 48.
    std::int64_t llDataSize = 4 + 4 * static_cast<std::int64_t>(iNumContext);
    for (int i = 0; i < iNumValues; ++i) {
        const QMPropertyValue* pValue = pPropertyGroup->GetProperty(i);
        // Null entries get no record, which is why the header later takes its count from aRecords
        // and not from iNumValues.
        if (!pValue) continue;
        QMFPropRecord rec{pValue, QMFPropFileCode(pValue->GetDataType()), 0, 0, std::string()};
        if (rec.iCode == QMF_PROP_CODE_STRING) {
            QMString sValue = pValue->GetString();
            const QMAsciiText text = sValue.ToAscii();
            // A null text is stored as an empty one. Null from the conversion of a text that is
            // not null means that it failed.
            if (text.IsNull() && !sValue.IsNull())
                return ReportError(QMString(L"Property text cannot be stored as UTF-8."), QDL_CODE_LOCATION);
            rec.sText.assign(text.IsNull() ? "" : text.c_str());
            // The zero is added as a real character, so that size and data include it: "abc" gives
            // 4 bytes.
            rec.sText.push_back('\0');
            if (rec.sText.size() > static_cast<size_t>(INT_MAX))
                return ReportError(QMString(L"Data section too large for the file format."), QDL_CODE_LOCATION);
            rec.iValueSize = rec.iWrittenBytes = static_cast<int>(rec.sText.size());
        } else if (rec.iCode == QMF_PROP_CODE_RAW) {
            // The size is recorded while iWrittenBytes stays 0, so the data adds just the record
            // header to the total.
            rec.iValueSize = pValue->GetNumDataBytes();
        } else if (rec.iCode != QMF_PROP_CODE_NONE) {
            rec.iValueSize = rec.iWrittenBytes = QMFPropFixedSize(rec.iCode);
        }
        llDataSize += QMF_PROP_RECORD_HEADER_SIZE + rec.iWrittenBytes;
        aRecords.push_back(rec);
    }
    // The sum is kept in 64 bits and checked here, before it is cast to int for
    // StartWriteDataBlock.
    if (!ValidateDataSectionSize(llDataSize)) return false;

    // Class type 124 still gets the old ID, 125 the new one.
    const int iBinaryID = iClassType > QMF_PROP_LAST_OLD_CLASS_TYPE ? QMFBinaryIDFromBlockType(QMF_PROPERTIES_NEW)
                                                                     : QMFBinaryIDFromBlockType(QMF_PROPERTIES);
    if (!m_pParser->Write(iBinaryID) || !m_pParser->Write(m_iID)) return false;
    m_pParser->StartWriteDataBlock(static_cast<int>(llDataSize));
    // The number of contexts; ReadGroupData accepts no other value than 1.
    bool bOk = m_pParser->Write(1);
    for (int i = 0; i < iNumContext; ++i) bOk = bOk && m_pParser->Write(pPropertyGroup->GetContext(i));
    for (const QMFPropRecord& rec : aRecords) {
        // The four words stand in the order ReadValueRecord takes them, and the value that follows
        // must have exactly iWrittenBytes bytes, as the total size was computed from it.
        bOk = bOk && m_pParser->Write(QMF_PROP_RECORD_HEADER_SIZE) && m_pParser->Write(rec.iValueSize) &&
              m_pParser->Write(rec.pValue->GetID()) && m_pParser->Write(rec.iCode);
        if (!bOk) break;
        const QMPropertyValue& v = *rec.pValue;
        switch (rec.iCode) {
        case 1:
            bOk = m_pParser->Write(static_cast<int>(v.GetInt()));
            break;
        case 2:
            bOk = m_pParser->Write(static_cast<float>(v.GetFloat()));
            break;
        case 3:
            // Written as an integer, because the size table gives a bool 4 bytes.
            bOk = m_pParser->Write(v.GetBool() ? 1 : 0);
            break;
        case 4:
            bOk = m_pParser->WriteVector(v.GetVector());
            break;
        case 5: {
            const QMMatrix4 m = v.GetMatrix();
            for (int k = 0; k < 16 && bOk; ++k) bOk = m_pParser->Write(static_cast<float>(m.v[k]));
            break;
        }
        case QMF_PROP_CODE_STRING:
            // The length is passed along, so the closing zero is written with the text.
            bOk = m_pParser->Write(reinterpret_cast<const unsigned char*>(rec.sText.data()), rec.iWrittenBytes);
            break;
        case 7: {
            const QMByteColor c = v.GetByteColor();
            bOk = m_pParser->Write(static_cast<int>(c.r)) && m_pParser->Write(static_cast<int>(c.g)) &&
                  m_pParser->Write(static_cast<int>(c.b));
            break;
        }
        case 8: {
            const QMResultID id = v.GetResultID();
            bOk = m_pParser->Write(static_cast<int>(id.iID)) && m_pParser->Write(static_cast<int>(id.iSectionID));
            break;
        }
        case 10: {
            const QMRGBAColor c = v.GetRGBAColor();
            bOk = m_pParser->Write(static_cast<float>(c.r)) && m_pParser->Write(static_cast<float>(c.g)) &&
                  m_pParser->Write(static_cast<float>(c.b)) && m_pParser->Write(static_cast<float>(c.a));
            break;
        }
        case 11: {
            const QMPartItem item = v.GetPartItem();
            // The model goes first and the state second, the order that the read case undoes. The
            // sub-item index is widened to an integer to fill its word.
            const int aiItem[6] = {item.iFEMModelID, item.iStateID,   item.iGeometryID,
                                   item.iPartID,     item.iItemIndex, static_cast<int>(item.ubSubItemIndex)};
            for (int k = 0; k < 6 && bOk; ++k) bOk = m_pParser->Write(aiItem[k]);
            break;
        }
        default:
            // Raw and undefined values: the record header only.
            QDL_FAIL_MSG("Unhandled data type");
            break;
        }
    }
    int iStoredSize = 0;
    // The finish call comes first in the condition, so the started block is closed even after a
    // failed value.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(QMF_PROP_MSG_WRITE), QDL_CODE_LOCATION);
    // The block header follows the collected data in time but precedes it in the file, because it
    // needs the stored size. Its five words match those ParseBlock reads, and the context size
    // must keep the form 4 + 4 * n tested there.
    if (!m_pParser->Write(QMF_PROP_HEADER_SIZE) || !m_pParser->Write(iStoredSize) || !m_pParser->Write(iClassType) ||
        !m_pParser->Write(static_cast<int>(aRecords.size())) || !m_pParser->Write(4 + 4 * iNumContext) ||
        !m_pParser->WriteDataBlock())
        return ReportError(QMString(QMF_PROP_MSG_WRITE), QDL_CODE_LOCATION);
    return m_pParser->WriteEndMarker();
}
