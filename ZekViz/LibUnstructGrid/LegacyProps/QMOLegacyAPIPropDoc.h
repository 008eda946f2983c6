#pragma once
// QMLegacyAPIPropDoc: the documentation table of the older viewer API's 593
// properties (ID, name, data type, default text, description), built once on
// first use and only read afterwards; beside it the constant table of the 27
// documented property class types (QMLegacyAPIClassTypeDoc).
//
// Property names read QM_P<t>_<cc>_<NAME>: the type letters P<t> give the
// data type (PI int, PF float, PB bool, PV vector, PM matrix, PS string, PC
// byte colour, PR result ID, PP/PN/PG pointer, PT RGBA colour, PA part item),
// <cc> is the class type's abbreviation.
//
// Threads: Instance builds the table under the thread-safe initialisation of
// a function-local static; lookups only read and may run on any thread.

#include "QMOString.h"
#include "QMOTemplateArray.h"

// One documented property; owned by the table.
struct QMLegacyAPIPropDocEntry {
    int iPropertyID;
    int iDataType;  // a QM_PT_* code, derived from the name's type letters
    QMString sName;
    QMString sDefault;
    QMString sDescription;
    unsigned int uiNameHash;  // QMStringHash of the name

    QMLegacyAPIPropDocEntry() : iPropertyID(0), iDataType(0), uiNameHash(0) {}
};

// One row of the class-type table (constant data).
struct QMLegacyAPIClassTypeDoc {
    int iClassType;
    wchar_t szName[41];
    wchar_t szAbbreviation[41];
    // One line per context value, lines separated by "<br>".
    wchar_t szContextDescription[401];
    wchar_t szDescription[501];
};

class QMLegacyAPIPropDoc {
public:
    typedef QMOArray<QMLegacyAPIPropDocEntry*, QMLegacyAPIPropDocEntry*> EntryArray;

    // The one table, built on the first call.
    static QMLegacyAPIPropDoc* Instance();
    // The name of the property, "N/A" when the table has no such ID.
    static QMString PropertyName(int iPropertyID);
    // The class type's name, "N/A" when the class-type table has none.
    static QMString ClassTypeName(int iClassType);
    // The 27 rows of the class-type table.
    static int GetNumClassTypes();
    // Reports "iIndex >= 0 && iIndex < GetNumClassTypes()" and gives an empty row then.
    static const QMLegacyAPIClassTypeDoc& GetClassTypeDoc(int iIndex);

    // The entry of that name (the table keeps it), or null. The name hash
    // narrows the scan; the name itself decides.
    const QMLegacyAPIPropDocEntry* FindByName(const QMString& sName) const;
    // "Int", "Float", "Bool", "Vector", "Matrix", "String", "Color",
    // "ResultID", "Pointer", "Raw data", "Color", "PartItem" for the codes 1
    // to 12; "N/A" for any other.
    QMString GetDataTypeName(int dataType) const;
    const EntryArray& GetProperties() const { return m_aProperties; }
    int GetNumProperties() const { return m_aProperties.GetSize(); }

    QMLegacyAPIPropDoc(const QMLegacyAPIPropDoc&) = delete;
    QMLegacyAPIPropDoc& operator=(const QMLegacyAPIPropDoc&) = delete;

private:
    // Builds the table: every row in table order, then the data types.
    QMLegacyAPIPropDoc();
    // Deletes the entries.
    ~QMLegacyAPIPropDoc();

    // Appends one entry.
    void AddProperty(int iPropertyID, int dataType, QMString sName, QMString sDefault, QMString sDescription);
    // Adds the 593 rows in table order.
    void FillPropertyDocs();
    // Sets every entry's data type (from its name's second token; reports
    // "iType != QM_PT_UNDEFINED" for unknown letters) and name hash.
    void DeriveDataTypes();

    EntryArray m_aProperties;
};
