/*
 * Holds one property value as an ID, a type code and a byte array, and converts between those
 * bytes and typed values or text. The typed setters except the pointer setter pass through
 * StoreBytes, which drops the old content before storing new bytes and their type code. The
 * getters check type and size first, then copy the bytes out, and give zeros on a mismatch. A
 * pointer value owns one reference on its object, so assignment, clearing and destruction must
 * pair AddRef and Release. The text functions choose a format by type code and rely on these same
 * setters and getters.
 */
#include "QMOPropertyValue.h"

#include "qdlAssert.h"
#include "qdlTrace.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The getters copy sizeof(T) bytes straight into these types and compare the stored count with
// that size. A changed member or padding would alter the stored layout, so it stops the build
// here.
static_assert(sizeof(QMVector) == 24, "a vector value is three doubles");
static_assert(sizeof(QMMatrix4) == 128, "a matrix value is sixteen doubles");
static_assert(sizeof(QMByteColor) == 3, "a byte colour value is three bytes");
static_assert(sizeof(QMResultID) == 8, "a result ID value is two ints");
static_assert(sizeof(QMRGBAColor) == 16, "an RGBA colour value is four floats");
static_assert(sizeof(QMPartItem) == 24, "a part item value is 24 bytes");
static_assert(sizeof(QMRefCountClass*) == 8, "a pointer value is 8 bytes");

namespace {

// The 24 bytes of a part item: geometry, part, state and FEM model IDs, the
// item index, the sub-item byte and three zero bytes.
const int kPropValuePartItemSubItemOffset = 20;

// The caller guarantees that iOffset plus the int's size lies inside the buffer. Copying bytewise
// avoids any alignment demand on the unsigned char buffer.
void propValueStoreInt(unsigned char* pDst, int iOffset, QMint iValue)
{
    std::memcpy(pDst + iOffset, &iValue, sizeof(iValue));
}

QMint propValueLoadInt(const unsigned char* pSrc, int iOffset)
{
    QMint iValue;
    std::memcpy(&iValue, pSrc + iOffset, sizeof(iValue));
    return iValue;
}

} // namespace

QMPropertyValue::QMPropertyValue(int iPropertyID) : m_iID(iPropertyID), m_dataType(QM_PT_UNDEFINED) {}

// Starts as an empty, undefined value because the assignment reads this object's held pointer
// before overwriting it. Without this, it would release an indeterminate pointer.
QMPropertyValue::QMPropertyValue(const QMPropertyValue& other) : m_iID(-1), m_dataType(QM_PT_UNDEFINED)
{
    *this = other;
}

// Gives back the reference a pointer value holds; the other types hold none.
QMPropertyValue::~QMPropertyValue()
{
    QMRefCountClass::Release(HeldPointer());
}

QMPropertyValue& QMPropertyValue::operator=(const QMPropertyValue& other)
{
    // The release comes last because it may delete the old object. By then this value already has
    // its new ID, type and bytes, and other is no longer read.
    if (this == &other) return *this;
    // Reference the new object before the old one is let go: both may be one.
    QMRefCountClass* pNew = other.HeldPointer();
    QMRefCountClass::AddRef(pNew);
    QMRefCountClass* pOld = HeldPointer();
    m_iID = other.m_iID;
    m_dataType = other.m_dataType;
    m_aubData = other.m_aubData;
    QMRefCountClass::Release(pOld);
    return *this;
}

// Compares content as bytes, not as numbers: float values 0.0 and -0.0 differ, and a pointer value
// is compared by the stored address, not by the object behind it.
bool QMPropertyValue::operator==(const QMPropertyValue& other) const
{
    return m_iID == other.m_iID && m_dataType == other.m_dataType && m_aubData == other.m_aubData;
}

void QMPropertyValue::SetID(int iID)
{
    // A negative ID is reported but still stored when the assertion lets execution continue.
    QDL_ASSERT(iID >= 0);
    m_iID = iID;
}

// The returned pointer is borrowed from the value's own array, so setting, assigning or destroying
// the value ends its use. The count is optional.
const unsigned char* QMPropertyValue::GetRawData(int* piNumDataBytes) const
{
    if (piNumDataBytes) *piNumDataBytes = m_aubData.GetNumItems();
    return m_aubData.GetDataPointer();
}

void QMPropertyValue::SetRawData(const unsigned char* pubData, int iNumDataBytes, int dataType)
{
    QDL_ASSERT(pubData);
    QDL_ASSERT(iNumDataBytes > 0);
    // A pointer type is refused because these bytes would come in without an AddRef, yet
    // ClearContent and the destructor would later release them. Any refused call leaves the old
    // content in place. Other type codes are not matched against the byte count here; the typed
    // getters do that when reading.
    QDL_ASSERT(dataType != QM_PT_REF_POINTER);
    if (!pubData || iNumDataBytes <= 0 || dataType == QM_PT_REF_POINTER) return;
    StoreBytes(pubData, iNumDataBytes, dataType);
}

// Gives the object this value holds a reference on, or null for another type or another byte
// count. It reports nothing, so cleanup code can call it on a value of any type.
QMRefCountClass* QMPropertyValue::HeldPointer() const
{
    if (m_dataType != QM_PT_REF_POINTER || m_aubData.GetNumItems() != static_cast<int>(sizeof(QMRefCountClass*)))
        return nullptr;
    QMRefCountClass* pObject;
    std::memcpy(&pObject, m_aubData.GetDataPointer(), sizeof(pObject));
    return pObject;
}

void QMPropertyValue::ClearContent()
{
    // The pointer is read before the type is reset, since HeldPointer gives null once the type is
    // no longer QM_PT_REF_POINTER.
    QMRefCountClass* pHeld = HeldPointer();
    // The value forgets the pointer before the release may delete the object.
    m_dataType = QM_PT_UNDEFINED;
    m_aubData.Free();
    QMRefCountClass::Release(pHeld);
}

// Replaces content and type together and keeps the ID. p must give n readable bytes. Pointer
// values take another path, SetRefPointer, because no reference is taken here.
bool QMPropertyValue::StoreBytes(const void* p, int n, int dataType)
{
    // Copy first: p may point into this value's own bytes.
    std::vector<unsigned char> aubCopy(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    ClearContent();
    m_aubData.SetData(aubCopy.data(), n, 0);
    m_dataType = dataType;
    return true;
}

bool QMPropertyValue::SetInt(QMint iValue) { return StoreBytes(&iValue, sizeof(iValue), QM_PT_INT); }
bool QMPropertyValue::SetFloat(QMfloat fValue) { return StoreBytes(&fValue, sizeof(fValue), QM_PT_FLOAT); }

bool QMPropertyValue::SetBool(QMbool bValue)
{
    // Stored as exactly one byte, 0 or 1, so equal bools have equal bytes.
    const unsigned char ubValue = bValue ? 1 : 0;
    return StoreBytes(&ubValue, 1, QM_PT_BOOL);
}

bool QMPropertyValue::SetVector(const QMVector& vValue) { return StoreBytes(&vValue, sizeof(QMVector), QM_PT_VECTOR); }
bool QMPropertyValue::SetMatrix(const QMMatrix4& mValue) { return StoreBytes(mValue.v, sizeof(mValue.v), QM_PT_MATRIX4); }

// Stores the characters with a terminating zero: "abc" takes 4 characters, which is 8 bytes where
// wchar_t has 2 bytes and 16 where it has 4. The empty string still stores its terminator.
bool QMPropertyValue::SetString(const QMString& sValue)
{
    const int n = sValue.Length();
    // The byte count must fit the byte array's int count.
    const long long llNumBytes = (static_cast<long long>(n) + 1) * static_cast<long long>(sizeof(wchar_t));
    QDL_ASSERT(llNumBytes <= INT_MAX);
    if (llNumBytes > INT_MAX) return false;
    std::vector<wchar_t> acChars(static_cast<size_t>(n) + 1, L'\0');
    if (n > 0) std::memcpy(acChars.data(), sValue.CStr(), static_cast<size_t>(n) * sizeof(wchar_t));
    return StoreBytes(acChars.data(), static_cast<int>(acChars.size() * sizeof(wchar_t)), QM_PT_STRING);
}

bool QMPropertyValue::SetByteColor(const QMByteColor& color)
{
    const unsigned char aub[3] = {color.r, color.g, color.b};
    return StoreBytes(aub, 3, QM_PT_BYTE_COLOR);
}

bool QMPropertyValue::SetResultID(const QMResultID& resultID)
{
    unsigned char aub[8];
    propValueStoreInt(aub, 0, resultID.iID);
    propValueStoreInt(aub, 4, resultID.iSectionID);
    return StoreBytes(aub, 8, QM_PT_RESULT_ID);
}

bool QMPropertyValue::SetRGBAColor(const QMRGBAColor& color)
{
    const QMfloat af[4] = {color.r, color.g, color.b, color.a};
    return StoreBytes(af, sizeof(af), QM_PT_RGBA_COLOR);
}

bool QMPropertyValue::SetPartItem(const QMPartItem& partItem)
{
    // Zeroing the whole buffer fixes the three bytes after the sub-item byte. Items with equal
    // fields then have equal bytes, which operator== depends on.
    unsigned char aub[sizeof(QMPartItem)] = {};
    propValueStoreInt(aub, 0, partItem.iGeometryID);
    propValueStoreInt(aub, 4, partItem.iPartID);
    propValueStoreInt(aub, 8, partItem.iStateID);
    propValueStoreInt(aub, 12, partItem.iFEMModelID);
    propValueStoreInt(aub, 16, partItem.iItemIndex);
    aub[kPropValuePartItemSubItemOffset] = partItem.ubSubItemIndex;
    return StoreBytes(aub, sizeof(aub), QM_PT_PART_ITEM);
}

bool QMPropertyValue::SetRefPointer(QMRefCountClass* pObject)
{
    // Setting the object already held changes neither the bytes nor the reference count. A null
    // pointer can be stored as well: the value then has the pointer type and eight zero bytes.
    if (m_dataType == QM_PT_REF_POINTER && HeldPointer() == pObject) return true;
    // Reference the new object first: releasing the old one must not free it.
    QMRefCountClass::AddRef(pObject);
    QMRefCountClass* pOld = HeldPointer();
    m_aubData.Free();
    m_aubData.SetData(&pObject, sizeof(pObject), 0);
    m_dataType = QM_PT_REF_POINTER;
    // Released after the new pointer and type are in place, so an object deleted here is no longer
    // referred to by this value.
    QMRefCountClass::Release(pOld);
    return true;
}

// Reports type and size separately, then returns the combined result, because the assertion may
// let execution continue. The expression texts come from the caller so that a report names the
// getter's own type rather than these parameters.
bool QMPropertyValue::CheckTyped(int dataType, int iNumBytes, const char* szTypeExpr, const char* szSizeExpr) const
{
    QDL_ASSERT_EXPR(m_dataType == dataType, szTypeExpr);
    QDL_ASSERT_EXPR(m_aubData.GetNumItems() == iNumBytes, szSizeExpr);
    return m_dataType == dataType && m_aubData.GetNumItems() == iNumBytes;
}

template <class T>
T QMPropertyValue::GetTyped(int dataType, const char* szTypeExpr, const char* szSizeExpr) const
{
    static_assert(std::is_trivially_copyable<T>::value, "typed content is copied bytewise");
    T value;
    // Clearing the bytes first defines the result of a failed check: 0 for numbers, null for a
    // pointer, zero components for a vector.
    std::memset(static_cast<void*>(&value), 0, sizeof(T));
    if (CheckTyped(dataType, static_cast<int>(sizeof(T)), szTypeExpr, szSizeExpr))
        std::memcpy(static_cast<void*>(&value), m_aubData.GetDataPointer(), sizeof(T));
    return value;
}

// Passes each type to GetTyped together with its condition spelled out as text, so the report and
// the tested type cannot drift apart.
#define QM_PROPVALUE_GETTER(TYPE, CODE) \
    GetTyped<TYPE>(CODE, "m_dataType == " #CODE, "m_aubData.GetNumItems() == sizeof(" #TYPE ")")

QMint QMPropertyValue::GetInt() const { return QM_PROPVALUE_GETTER(QMint, QM_PT_INT); }
QMfloat QMPropertyValue::GetFloat() const { return QM_PROPVALUE_GETTER(QMfloat, QM_PT_FLOAT); }

QMbool QMPropertyValue::GetBool() const
{
    // The byte is read as a byte: a raw byte other than 0 and 1 is no valid bool.
    return GetTyped<unsigned char>(QM_PT_BOOL, "m_dataType == QM_PT_BOOL",
                                   "m_aubData.GetNumItems() == sizeof(QMbool)") != 0;
}

QMVector QMPropertyValue::GetVector() const { return QM_PROPVALUE_GETTER(QMVector, QM_PT_VECTOR); }
QMMatrix4 QMPropertyValue::GetMatrix() const { return QM_PROPVALUE_GETTER(QMMatrix4, QM_PT_MATRIX4); }
QMByteColor QMPropertyValue::GetByteColor() const { return QM_PROPVALUE_GETTER(QMByteColor, QM_PT_BYTE_COLOR); }
QMResultID QMPropertyValue::GetResultID() const { return QM_PROPVALUE_GETTER(QMResultID, QM_PT_RESULT_ID); }
QMRGBAColor QMPropertyValue::GetRGBAColor() const { return QM_PROPVALUE_GETTER(QMRGBAColor, QM_PT_RGBA_COLOR); }

// The pointer is copied out without an AddRef. A caller that keeps it beyond the life of this
// content must take its own reference.
QMRefCountClass* QMPropertyValue::GetRefPointer() const
{
    return QM_PROPVALUE_GETTER(QMRefCountClass*, QM_PT_REF_POINTER);
}

QMPartItem QMPropertyValue::GetPartItem() const
{
    // This all-zero item is the result when the check fails. Otherwise the fields are read back
    // from the offsets that SetPartItem writes.
    QMPartItem item(0, 0, 0, 0, 0, 0);
    if (!CheckTyped(QM_PT_PART_ITEM, static_cast<int>(sizeof(QMPartItem)), "m_dataType == QM_PT_PART_ITEM",
                    "m_aubData.GetNumItems() == sizeof(QMPartItem)"))
        return item;
    const unsigned char* pub = m_aubData.GetDataPointer();
    item.iGeometryID = propValueLoadInt(pub, 0);
    item.iPartID = propValueLoadInt(pub, 4);
    item.iStateID = propValueLoadInt(pub, 8);
    item.iFEMModelID = propValueLoadInt(pub, 12);
    item.iItemIndex = propValueLoadInt(pub, 16);
    item.ubSubItemIndex = pub[kPropValuePartItemSubItemOffset];
    return item;
}

#undef QM_PROPVALUE_GETTER

QMString QMPropertyValue::GetString() const
{
    QDL_ASSERT(m_dataType == QM_PT_STRING);
    if (m_dataType != QM_PT_STRING) return QMString();
    const int iNumBytes = m_aubData.GetNumItems();
    if (iNumBytes == 0) return QMString();
    // Whole characters only; the bytes need not be aligned for wchar_t.
    const size_t nChars = static_cast<size_t>(iNumBytes) / sizeof(wchar_t);
    std::vector<wchar_t> acChars(nChars + 1, L'\0');
    if (nChars > 0) std::memcpy(acChars.data(), m_aubData.GetDataPointer(), nChars * sizeof(wchar_t));
    return QMString(acChars.data());
}

// Formats by type code through the typed getters, so content of the wrong size is reported and
// shown as zeros. Raw data gives its byte count, not its bytes.
QMString QMPropertyValue::GetValueAsText() const
{
    switch (m_dataType) {
    case QM_PT_UNDEFINED:
        return QMString(L"Undefined");
    case QM_PT_INT:
        return QMString::Number(static_cast<int>(GetInt()));
    case QM_PT_FLOAT:
        return QMString::Number(static_cast<float>(GetFloat()));
    case QM_PT_BOOL:
        return QMString(GetBool() ? L"TRUE" : L"FALSE");
    case QM_PT_VECTOR: {
        const QMVector v = GetVector();
        return QMString::Format("%e %e %e", v.x, v.y, v.z);
    }
    case QM_PT_MATRIX4: {
        const QMMatrix4 m = GetMatrix();
        QMString sText(L"");
        // A space follows each number, including the last, so the text ends with a space.
        for (int i = 0; i < 16; ++i) sText += QMString::Format("%e ", m.v[i]);
        return sText;
    }
    case QM_PT_STRING:
        return GetString();
    case QM_PT_BYTE_COLOR: {
        const QMByteColor c = GetByteColor();
        return QMString::Format("%d %d %d", c.r, c.g, c.b);
    }
    case QM_PT_RESULT_ID: {
        const QMResultID id = GetResultID();
        return QMString::Format("%d %d", id.iID, id.iSectionID);
    }
    case QM_PT_REF_POINTER: {
        // Keeps the low 32 bits of the address to match %x: 0x7FF612345678 prints as 12345678. The
        // text is a label, not something that can be turned back into the pointer.
        const std::uintptr_t uPointer = reinterpret_cast<std::uintptr_t>(GetRefPointer());
        return QMString::Format("%x", static_cast<unsigned int>(uPointer & 0xFFFFFFFFu));
    }
    case QM_PT_RAW:
        return QMString::Format("Raw: %d bytes", m_aubData.GetNumItems());
    case QM_PT_RGBA_COLOR: {
        const QMRGBAColor c = GetRGBAColor();
        return QMString::Format("%f %f  %f %f", static_cast<double>(c.r), static_cast<double>(c.g),
                                static_cast<double>(c.b), static_cast<double>(c.a));
    }
    case QM_PT_PART_ITEM: {
        const QMPartItem p = GetPartItem();
        // The part ID is printed before the geometry ID, the reverse of the stored byte order.
        // SetValueFromText reads this text order, so both must change together.
        return QMString::Format("%d %d %d %d %d %d", p.iPartID, p.iGeometryID, p.iStateID, p.iFEMModelID,
                                p.iItemIndex, static_cast<int>(p.ubSubItemIndex));
    }
    default:
        return QMString(L"Unknown datatype");
    }
}

namespace {

// The tokens of a value text: one space ends each token, so two spaces give
// an empty one; a token after the end is null (and reads as the default).
class QMPropValueTokens {
public:
    // Keeps a reference to the caller's string, which must outlive this object. The string itself
    // carries the token position between calls.
    explicit QMPropValueTokens(QMString& sText) : m_sText(sText), m_sSeparator(L" "), m_bFirst(true) {}
    QMString Next()
    {
        if (m_bFirst) {
            m_bFirst = false;
            return m_sText.GetFirstToken(m_sSeparator);
        }
        return m_sText.GetNextToken(m_sSeparator);
    }
    int NextInt() { return Next().AsInt(0); }
    float NextFloat() { return Next().AsFloat(0.0f); }

private:
    QMString& m_sText;
    const QMString m_sSeparator;
    bool m_bFirst;
};

} // namespace

// Takes the text by value because tokenizing works on the string's own state. The type argument
// decides the parsing, and the value's previous type plays no part. True does not always mean that
// something was stored: the undefined and raw types return true and leave the content as it was.
bool QMPropertyValue::SetValueFromText(QMString sValue, int dataType)
{
    QMPropValueTokens tokens(sValue);
    switch (dataType) {
    case QM_PT_UNDEFINED:
        return true;
    case QM_PT_INT:
        return SetInt(sValue.AsInt(0));
    case QM_PT_FLOAT:
        return SetFloat(sValue.AsFloat(0.0f));
    case QM_PT_BOOL:
        return SetBool(sValue.AsBool(false));
    case QM_PT_VECTOR: {
        // Each token goes into its own local because the evaluation order of function arguments is
        // unspecified, and calls placed there could swap components. Numbers are parsed in single
        // precision and widened. The text "1.5 2" gives (1.5, 2, 0).
        const double x = tokens.NextFloat();
        const double y = tokens.NextFloat();
        const double z = tokens.NextFloat();
        return SetVector(QMVector(x, y, z));
    }
    case QM_PT_MATRIX4: {
        QMMatrix4 m;
        for (int i = 0; i < 16; ++i) m.v[i] = tokens.NextFloat();
        return SetMatrix(m);
    }
    case QM_PT_STRING:
        return SetString(sValue);
    case QM_PT_BYTE_COLOR: {
        const int iR = tokens.NextInt();
        const int iG = tokens.NextInt();
        const int iB = tokens.NextInt();
        QDL_ASSERT(iR >= 0 && iR <= 255);
        QDL_ASSERT(iG >= 0 && iG <= 255);
        QDL_ASSERT(iB >= 0 && iB <= 255);
        // If the report lets execution continue, the low 8 bits are kept: 300 becomes 44 and -1
        // becomes 255.
        return SetByteColor(QMByteColor(static_cast<std::uint8_t>(iR & 0xFF), static_cast<std::uint8_t>(iG & 0xFF),
                                        static_cast<std::uint8_t>(iB & 0xFF)));
    }
    case QM_PT_RESULT_ID: {
        const int iID = tokens.NextInt();
        // What follows the first token is the section ID, so "12 3" gives (12, 3) and "12" alone
        // gives (12, -1).
        return SetResultID(QMResultID(iID, sValue.GetRemainder().AsInt(-1)));
    }
    case QM_PT_REF_POINTER:
        // A pointer is never made from text.
        if (sValue.IsNumber(false)) return SetInt(sValue.AsInt(0));
        return SetString(sValue);
    case QM_PT_RAW:
        qdl::Trace::show("Property QM_PT_RAW not supported in Xml.");
        return true;
    case QM_PT_RGBA_COLOR: {
        const float fR = tokens.NextFloat();
        const float fG = tokens.NextFloat();
        const float fB = tokens.NextFloat();
        const float fA = tokens.NextFloat();
        return SetRGBAColor(QMRGBAColor(fR, fG, fB, fA));
    }
    case QM_PT_PART_ITEM: {
        int ai[6];
        for (int& i : ai) i = tokens.NextInt();
        QMPartItem item;
        // Text order is part, geometry, state, FEM model, item, sub-item, as GetValueAsText writes
        // it. Missing tokens read as 0, and the sub-item keeps its low 8 bits, so 258 becomes 2.
        item.iPartID = ai[0];
        item.iGeometryID = ai[1];
        item.iStateID = ai[2];
        item.iFEMModelID = ai[3];
        item.iItemIndex = ai[4];
        item.ubSubItemIndex = static_cast<std::uint8_t>(ai[5] & 0xFF);
        return SetPartItem(item);
    }
    default:
        // An unknown type code leaves the value unchanged and is the one type choice that returns
        // false by itself.
        qdl::Trace::show("Unknown property type");
        return false;
    }
}
