// The enumeration texts of block documents.

#include "QMFxBlockTypes.h"

namespace {

// One row: the number, its display word and up to two upper-case keywords
// that read as the number (null when absent).
struct EnumText {
    // The number is the key in both directions: FromText returns it and ToText searches for it.
    // The position of a row has no meaning, so numbers may have gaps, such as the jump to 99.
    int iValue;
    const wchar_t* szWritten;
    // Must be upper case, because FromText compares it with upper-cased text. A row with two null
    // keywords can be written but is never matched when reading.
    const wchar_t* szKeyword1;
    const wchar_t* szKeyword2;
};

// N is deduced from the array, so a table can gain rows without a count to maintain. Null keywords
// are tested before the comparison. With kResultMappings, "polygon" becomes "POLYGON" and gives 2,
// while " polygon" with a leading space gives the default.
template <size_t N>
int FromText(const EnumText (&table)[N], const QMString& sText, int iDefault)
{
    const QMString sUpper = sText.Upper();
    for (const EnumText& row : table) {
        if ((row.szKeyword1 && sUpper == row.szKeyword1) || (row.szKeyword2 && sUpper == row.szKeyword2))
            return row.iValue;
    }
    return iDefault;
}

template <size_t N>
QMString ToText(const EnumText (&table)[N], int iValue, const wchar_t* szOther)
{
    // A number without a row gives szOther and is lost in the text: result type 9 is written as
    // "Unknown" and reads back as 1, the default of ResultTypeFromText.
    for (const EnumText& row : table) {
        if (row.iValue == iValue)
            return QMString(row.szWritten);
    }
    return QMString(szOther);
}

const EnumText kResultTypes[] = {
    {0, L"None", nullptr, nullptr},
    {1, L"Scalar", L"SCALAR", nullptr},
    {2, L"Vector", L"VECTOR", nullptr},
    {3, L"Displacement", L"DISPLACEMENT", nullptr},
    {4, L"Visibility", L"VISIBILITY", nullptr},
    {5, L"Tensor", L"TENSOR", nullptr},
    {6, L"Element", L"ELEMENT", nullptr},
};

// "None" needs no keyword here, because StrainTypeFromText falls back to 0, the same number.
const EnumText kStrainTypes[] = {
    {0, L"None", nullptr, nullptr},
    {1, L"Engineering", L"ENGINEERING", nullptr},
    {2, L"Standard", L"STANDARD", nullptr},
};

// The second keywords are accepted for reading only. "PolygonNode" reads as 3 and is written again
// as "ElementNode". "SurfaceNode" reads as 99 and is written as "Unknown", which matches no
// keyword but returns to 99 through the default.
const EnumText kResultMappings[] = {
    {1, L"Node", L"NODE", nullptr},
    {2, L"Element", L"ELEMENT", L"POLYGON"},
    {3, L"ElementNode", L"ELEMENTNODE", L"POLYGONNODE"},
    {4, L"Surface", L"SURFACE", nullptr},
    {99, L"Unknown", L"SURFACENODE", nullptr},
};

// "NONE" has to be a keyword in this table, since the default of DeriveOperationFromText is 99:
// without it, a written "None" would read back as unknown. Spaces are part of the keywords, so
// "XComponent" also gives 99.
const EnumText kDeriveOperations[] = {
    {0, L"None", L"NONE", nullptr},
    {1, L"X Component", L"X COMPONENT", nullptr},
    {2, L"Y Component", L"Y COMPONENT", nullptr},
    {3, L"Z Component", L"Z COMPONENT", nullptr},
    {4, L"Magnitude", L"MAGNITUDE", nullptr},
    {5, L"XX Component", L"XX COMPONENT", nullptr},
    {6, L"YY Component", L"YY COMPONENT", nullptr},
    {7, L"ZZ Component", L"ZZ COMPONENT", nullptr},
    {8, L"XY Component", L"XY COMPONENT", nullptr},
    {9, L"YZ Component", L"YZ COMPONENT", nullptr},
    {10, L"ZX Component", L"ZX COMPONENT", nullptr},
    {11, L"Von Mises", L"VON MISES", nullptr},
    {12, L"1st Principal", L"1ST PRINCIPAL", nullptr},
    {13, L"2nd Principal", L"2ND PRINCIPAL", nullptr},
    {14, L"3rd Principal", L"3RD PRINCIPAL", nullptr},
    {15, L"1st Principal Vector", L"1ST PRINCIPAL VECTOR", nullptr},
    {16, L"2nd Principal Vector", L"2ND PRINCIPAL VECTOR", nullptr},
    {17, L"3rd Principal Vector", L"3RD PRINCIPAL VECTOR", nullptr},
    {18, L"Displacement Vector", L"DISPLACEMENT VECTOR", nullptr},
    {99, L"Unknown", L"UNKNOWN", nullptr},
};

} // namespace

QMFEMResultType ResultTypeFromText(const QMString& sText)
{
    return static_cast<QMFEMResultType>(FromText(kResultTypes, sText, QM_RESTYPE_SCALAR));
}

QMString ResultTypeToText(int iResultType) { return ToText(kResultTypes, iResultType, L"Unknown"); }

QMFEMStrainType StrainTypeFromText(const QMString& sText) { return FromText(kStrainTypes, sText, 0); }

QMString StrainTypeToText(int iStrainType) { return ToText(kStrainTypes, iStrainType, L"None"); }

QMFEMResultMappingType ResultMappingFromText(const QMString& sText)
{
    return static_cast<QMFEMResultMappingType>(FromText(kResultMappings, sText, QMFEM_RESMAPPING_UNKNOWN));
}

QMString ResultMappingToText(int iResultMapping) { return ToText(kResultMappings, iResultMapping, L"Unknown"); }

int DeriveOperationFromText(const QMString& sText) { return FromText(kDeriveOperations, sText, 99); }

QMString DeriveOperationToText(int iDeriveOperation) { return ToText(kDeriveOperations, iDeriveOperation, L"Unknown"); }
