#pragma once
// QMPropertyValue: one typed value of one property of the older viewer API
// (a property ID, a QM_PT_* data type and the value's bytes), and
// QMPropertyValueIPArray, the owning array of values of a property group.
//
// Byte layouts (native byte order), by type:
//   QM_PT_INT 4, QM_PT_FLOAT 4, QM_PT_BOOL 1 (0 or 1), QM_PT_VECTOR 24 (x, y,
//   z), QM_PT_MATRIX4 128 (the sixteen doubles in storage order),
//   QM_PT_STRING (n + 1) * sizeof (wchar_t) (the characters and a zero one),
//   QM_PT_BYTE_COLOR 3 (r, g, b), QM_PT_RESULT_ID 8 (result ID, section ID),
//   QM_PT_REF_POINTER 8 (the pointer), QM_PT_RAW 1 or more (as given),
//   QM_PT_RGBA_COLOR 16 (r, g, b, a), QM_PT_PART_ITEM 24 (geometry, part,
//   state and FEM model IDs, item index, sub-item index byte, 3 zero bytes).
//
// A QM_PT_REF_POINTER value holds exactly one reference on the object it
// points to (none for null); every other type holds none. Each typed setter,
// SetRawData, assignment and the destructor keep that: a reference held
// before is released (which may delete the object), a new one is taken.
//
// Preconditions are reported through the framework's assertion; when the
// action lets execution continue, a typed getter of the wrong type or byte
// count returns a zero value and reads no byte beyond those stored.
//
// Numbers in text (GetValueAsText, SetValueFromText) follow the C locale,
// whatever the process locale.

#include "QMOArray.h"
#include "QMOColor.h"
#include "QMOIds.h"
#include "QMOMatrix.h"
#include "QMORefCountClass.h"
#include "QMOString.h"
#include "QMOTemplateIDArray.h"
#include "QMOTypes.h"
#include "QMOVector.h"

// Data type codes of property values.
enum QMPropertyDataType {
    QM_PT_UNDEFINED = 0,
    QM_PT_INT = 1,
    QM_PT_FLOAT = 2,
    QM_PT_BOOL = 3,
    QM_PT_VECTOR = 4,
    QM_PT_MATRIX4 = 5,
    QM_PT_STRING = 6,
    QM_PT_BYTE_COLOR = 7,
    QM_PT_RESULT_ID = 8,
    QM_PT_REF_POINTER = 9,
    QM_PT_RAW = 10,
    QM_PT_RGBA_COLOR = 11,
    QM_PT_PART_ITEM = 12
};

class QMPropertyValue {
public:
    // Type QM_PT_UNDEFINED, no bytes; the ID is not checked.
    explicit QMPropertyValue(int iPropertyID);
    QMPropertyValue(const QMPropertyValue& other);
    // Releases a held reference.
    virtual ~QMPropertyValue();

    // Copies ID, type and bytes; a pointer value takes its own reference on
    // the object and releases the one it held before.
    QMPropertyValue& operator=(const QMPropertyValue& other);
    // Same ID, same type and the same bytes.
    bool operator==(const QMPropertyValue& other) const;
    bool operator!=(const QMPropertyValue& other) const { return !(*this == other); }

    // Reports "iID >= 0", then sets the ID all the same.
    void SetID(int iID);
    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    int GetDataType() const { return m_dataType; }
    int GetNumDataBytes() const { return m_aubData.GetNumItems(); }

    // The stored bytes (owned by the value, valid until its content changes);
    // their count into *piNumDataBytes when that is not null.
    const unsigned char* GetRawData(int* piNumDataBytes = nullptr) const;
    // Replaces type and bytes by dataType and a copy of iNumDataBytes bytes.
    // Reports "pubData", "iNumDataBytes > 0" and
    // "dataType != QM_PT_REF_POINTER" (outside bytes never become a pointer
    // the value would reference or free); after any of them nothing changes.
    void SetRawData(const unsigned char* pubData, int iNumDataBytes, int dataType);

    // Typed setters: release a held reference, replace the bytes, set the
    // type. Always true.
    bool SetInt(QMint iValue);
    bool SetFloat(QMfloat fValue);
    bool SetBool(QMbool bValue);
    bool SetVector(const QMVector& vValue);
    bool SetMatrix(const QMMatrix4& mValue);
    // A null or empty string stores one zero character. A text whose bytes
    // would pass INT_MAX is reported ("llNumBytes <= INT_MAX"), not stored,
    // and gives false.
    bool SetString(const QMString& sValue);
    bool SetByteColor(const QMByteColor& color);
    bool SetResultID(const QMResultID& resultID);
    bool SetRGBAColor(const QMRGBAColor& color);
    bool SetPartItem(const QMPartItem& partItem);
    // The same pointer again changes nothing; otherwise the old object is
    // released, the pointer stored and the new object referenced (null-safe).
    bool SetRefPointer(QMRefCountClass* pObject);

    // Typed getters: report "m_dataType == QM_PT_<TYPE>" and
    // "m_aubData.GetNumItems() == sizeof(<type>)"; a zero value then.
    QMint GetInt() const;
    QMfloat GetFloat() const;
    QMbool GetBool() const;  // true for any stored byte but 0
    QMVector GetVector() const;
    QMMatrix4 GetMatrix() const;
    QMByteColor GetByteColor() const;
    QMResultID GetResultID() const;
    // The stored pointer; no reference is taken.
    QMRefCountClass* GetRefPointer() const;
    QMRGBAColor GetRGBAColor() const;
    QMPartItem GetPartItem() const;
    // Reports "m_dataType == QM_PT_STRING" (a null string then). The
    // characters up to the first zero one or the end of the bytes (whole
    // characters only); null when no bytes are stored.
    QMString GetString() const;

    // The text form of any type ("Unknown datatype" for an unknown code).
    QMString GetValueAsText() const;
    // Sets the value from text by the rules of dataType; tokens are separated
    // by single spaces. True for the codes 0 to 12, false (and a trace line
    // "Unknown property type") for others; QM_PT_RAW is refused with the
    // trace line "Property QM_PT_RAW not supported in Xml." and gives true.
    bool SetValueFromText(QMString sValue, int dataType);

private:
    int m_iID;
    int m_dataType;
    QMUbyteArray m_aubData;

    // The referenced object of a pointer value, else null.
    QMRefCountClass* HeldPointer() const;
    // Releases a held reference and frees the bytes.
    void ClearContent();
    // ClearContent, then n bytes from p and the type.
    bool StoreBytes(const void* p, int n, int dataType);
    // The type and size checks of the typed getters; true when both hold.
    bool CheckTyped(int dataType, int iNumBytes, const char* szTypeExpr, const char* szSizeExpr) const;
    // The stored bytes as a T after CheckTyped; all bytes zero when it fails.
    template <class T>
    T GetTyped(int dataType, const char* szTypeExpr, const char* szSizeExpr) const;
};

// The values of a property group: the array owns and deletes them.
class QMPropertyValueIPArray : public QMTemplateIPArray_NRP<QMPropertyValue*> {
public:
    QMPropertyValueIPArray() {}
};
