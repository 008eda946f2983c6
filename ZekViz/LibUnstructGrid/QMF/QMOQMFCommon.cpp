// The code tables of the older block format.

#include "QMOQMFCommon.h"

#include "qdlAssert.h"

namespace {

// Translates between the codes stored in files and the values used in memory, for block types,
// element types, node mappings and cross sections. Block keywords and element types go through
// constant tables indexed by value, while binary block IDs are a fixed offset from the type. The
// functions share no changing state, so they can be called in any order. The order of the entries
// is the mapping itself: moving one changes how files are read and written.
const char* const s_apszQMFKeywords[QMF_NUM_BLOCK_TYPES] = {
    "*NODES",               "*DUMMY1",         "*COLORS",          "*MATERIALS",
    "*DESCRIPTION",         "*INDEXEDFACESET", "*ELEMENTS",        "*TARVINGEOMETRY",
    "*RESULTS",             "*TARVINSCALAR",   "*TARVINVECTOR",    "*TARVINVISIBILITY",
    "*TRANSFORMATIONS",     "*VIEWPOINTS",     "*TARVINCOMMANDS",  "*2DPLOTSERIES",
    "*PARTATTRIBUTES",      "*SETTINGS",       "*ITEMS",           "*TEXTURES",
    "*USER",                "*INTERNALSTRING", "*POSITIONRESULTS", "*TARVINPOSITIONRESULT",
    "*DUMMY2",              "*TRANSFORMATIONRESULT", "*TARVINTRANSFORMATION", "*CROSSECTIONS",
    "*DIRECTIONS",          "*PROPERTIES",     "*TARVINSTATEINFO", "*TARVINDISPLACEMENT",
    "*SET",                 "*2DPLOTDATA",     "*ELEMENTPROPERTIES", "*PROPERTIES_NEW",
    "*UNKNOWN"};

// Element types of the file codes 0 to 21 (0 has none).
const QMFEMElementType s_aQMFElementTypeOfFileCode[22] = {
    QMFEM_UNKNOWN,      QMFEM_BEAMS,         QMFEM_BEAMS_3,         QMFEM_TRIANGLES,    QMFEM_TRIANGLES_6,
    QMFEM_QUADS,        QMFEM_QUADS_8,       QMFEM_TETRAHEDRONS,    QMFEM_TETRAHEDRONS_10,
    QMFEM_HEXAHEDRONS,  QMFEM_HEXAHEDRONS_20, QMFEM_PENTAHEDRONS,   QMFEM_PENTAHEDRONS_15,
    QMFEM_BRICK,        QMFEM_THICKSHELL,    QMFEM_SHELL,           QMFEM_RIGIDSHELL,   QMFEM_BEAMS,
    QMFEM_POINTS,       QMFEM_QUADS_9,       QMFEM_PYRAMIDS,        QMFEM_PYRAMIDS_13};

// File codes of the element types 0 to 20.
const int s_aiQMFFileCodeOfElementType[21] = {1,  2,  3,  4,  5,  6,  19, 7,  8,  9, 10,
                                              11, 12, 13, 14, 15, 16, 18, 20, 21, 22};

const int QMF_UNKNOWN_ELEMENT_FILE_CODE = 999;

// Whether the wide text equals the narrow ASCII keyword exactly.
bool QMFEqualsKeyword(const wchar_t* pText, const char* pszKeyword)
{
    // A text shorter than the keyword differs at its terminator, so the loop stops there and never
    // reads past it.
    for (; *pszKeyword; ++pText, ++pszKeyword)
        if (*pText != static_cast<wchar_t>(static_cast<unsigned char>(*pszKeyword))) return false;
    // Rejects a longer text that merely starts with the keyword, such as "*SETTINGS" compared with
    // "*SET".
    return *pText == L'\0';
}

bool QMFIsKnownCrossSectionCode(int iCode)
{
    // Both cross-section lookups use this one test, as file code and memory value are the same
    // number.
    return (iCode >= 0 && iCode <= 8) || iCode == QMF_NO_CROSS_SECTION;
}

} // namespace

QMFBlockType QMFBlockTypeFromKeyword(const QMString& sKeyword)
{
    for (int i = 0; i < QMF_NUM_BLOCK_TYPES; ++i)
        if (QMFEqualsKeyword(sKeyword.CStr(), s_apszQMFKeywords[i])) return static_cast<QMFBlockType>(i);
    return QMF_UNKNOWN;
}

const char* QMFKeywordText(int blockType)
{
    if (blockType < 0 || blockType >= QMF_NUM_BLOCK_TYPES) return s_apszQMFKeywords[QMF_UNKNOWN];
    return s_apszQMFKeywords[blockType];
}

QMString QMFKeywordFromBlockType(int blockType) { return QMString(QMFKeywordText(blockType)); }

QMFBlockType QMFBlockTypeFromBinaryID(int iBinaryID)
{
    // For example 1028 gives 1028 - 1001 = 27, the cross sections. The upper bound is 1037,
    // exclusive, so this branch yields 0 to 35.
    if (iBinaryID >= QMF_FIRST_BINARY_ID && iBinaryID < QMF_FIRST_BINARY_ID + QMF_UNKNOWN)
        return static_cast<QMFBlockType>(iBinaryID - QMF_FIRST_BINARY_ID);
    if (iBinaryID >= QMF_FIRST_BINARY_ID + QMF_UNKNOWN && iBinaryID <= QMF_LAST_BINARY_ID) return QMF_UNKNOWN;
    return QMF_NO_BLOCK_TYPE;
}

int QMFBinaryIDFromBlockType(int blockType)
{
    // Wraps like the int arithmetic of the format instead of overflowing.
    return static_cast<int>(static_cast<unsigned>(blockType) + static_cast<unsigned>(QMF_FIRST_BINARY_ID));
}

QMFEMElementType QMFElementTypeFromFileCode(int iFileCode)
{
    // Code 17 gives the same type as code 1, and writing that type back yields 1, so 17 does not
    // survive a round trip.
    if (iFileCode >= 1 && iFileCode <= 21) return s_aQMFElementTypeOfFileCode[iFileCode];
    return QMFEM_UNKNOWN;
}

int QMFFileCodeFromElementType(QMFEMElementType type)
{
    const int iType = static_cast<int>(type);
    // The bound is the enum's last accepted value, not the array size, so the table must gain an
    // entry whenever a type is added below it.
    if (iType >= 0 && iType <= static_cast<int>(QMFEM_POLYHEDRONS)) return s_aiQMFFileCodeOfElementType[iType];
    return QMF_UNKNOWN_ELEMENT_FILE_CODE;
}

int QMFNodeMappingFromFileCode(int iFileCode)
{
    if (iFileCode == 0) return QMF_NODE_MAPPING_INDICES;
    if (iFileCode == 1) return QMF_NODE_MAPPING_IDS;
    return QMF_NODE_MAPPING_AUTO;
}

int QMFFileCodeFromNodeMapping(int iMapping)
{
    if (iMapping == QMF_NODE_MAPPING_INDICES) return 0;
    if (iMapping == QMF_NODE_MAPPING_IDS) return 1;
    // Reading 255 gives the automatic mode again, so this mode survives a round trip too.
    return 255;
}

int QMFCrossSectionTypeFromBinaryID(int iBinaryID)
{
    if (QMFIsKnownCrossSectionCode(iBinaryID)) return iBinaryID;
    QDL_FAIL_MSG("Unhandled cross section binary id");
    return QMF_NO_CROSS_SECTION;
}

int QMFBinaryIDFromCrossSectionType(int iType)
{
    if (QMFIsKnownCrossSectionCode(iType)) return iType;
    QDL_FAIL_MSG("Unhandled cross section type");
    return QMF_NO_CROSS_SECTION;
}
