#pragma once
// The code tables of the older block format QMF: block types with their
// keywords and binary block IDs, element type codes, node mapping modes and
// cross-section types, and the constants of the file layout.
//
// The lookups read constant tables only; they never fail (the cross-section
// ones report an unhandled code through the framework's assertion).

#include "QMOFEMElementTypes.h"
#include "QMOString.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

// The 37 block types; the value indexes the keyword table.
enum QMFBlockType : int {
    QMF_NODES = 0,
    QMF_DUMMY1 = 1,
    QMF_COLORS = 2,
    QMF_MATERIALS = 3,
    QMF_DESCRIPTION = 4,
    QMF_INDEXEDFACESET = 5,
    QMF_ELEMENTS = 6,
    QMF_TARVINGEOMETRY = 7,
    QMF_RESULTS = 8,
    QMF_TARVINSCALAR = 9,
    QMF_TARVINVECTOR = 10,
    QMF_TARVINVISIBILITY = 11,
    QMF_TRANSFORMATIONS = 12,
    QMF_VIEWPOINTS = 13,
    QMF_TARVINCOMMANDS = 14,
    QMF_2DPLOTSERIES = 15,
    QMF_PARTATTRIBUTES = 16,
    QMF_SETTINGS = 17,
    QMF_ITEMS = 18,
    QMF_TEXTURES = 19,
    QMF_USER = 20,
    QMF_INTERNALSTRING = 21,
    QMF_POSITIONRESULTS = 22,
    QMF_TARVINPOSITIONRESULT = 23,
    QMF_DUMMY2 = 24,
    QMF_TRANSFORMATIONRESULT = 25,
    QMF_TARVINTRANSFORMATION = 26,
    QMF_CROSSECTIONS = 27,
    QMF_DIRECTIONS = 28,
    QMF_PROPERTIES = 29,
    QMF_TARVINSTATEINFO = 30,
    QMF_TARVINDISPLACEMENT = 31,
    QMF_SET = 32,
    QMF_2DPLOTDATA = 33,
    QMF_ELEMENTPROPERTIES = 34,
    QMF_PROPERTIES_NEW = 35,
    QMF_UNKNOWN = 36,
    // No block type at all (the binary ID lookup of a value outside 1001 to 1500).
    QMF_NO_BLOCK_TYPE = 500
};

constexpr int QMF_NUM_BLOCK_TYPES = 37;

// Binary file header: three magic numbers, then the format version.
constexpr int QMF_MAGIC_1 = 231272;
constexpr int QMF_MAGIC_2 = -160871;
constexpr int QMF_MAGIC_3 = 251271;
constexpr int QMF_VERSION_PLAIN = 1;       // no extended header
constexpr int QMF_VERSION_COMPRESSED = 2;  // extended header with the compression flag
constexpr int QMF_FIRST_UNREADABLE_VERSION = 3;

// The int that ends every binary block.
constexpr int QMF_END_MARKER = -999;
// Binary block IDs: 1001 + type; 1037 to 1500 are unknown blocks.
constexpr int QMF_FIRST_BINARY_ID = 1001;
constexpr int QMF_LAST_BINARY_ID = 1500;
// Header records hold at least their two size ints and at most 1024 bytes.
constexpr int QMF_MIN_HEADER_SIZE = 8;
constexpr int QMF_MAX_HEADER_SIZE = 1024;
// Sections of at most this many bytes are stored uncompressed in a
// compressed file (uncompressed size -1).
constexpr int QMF_MAX_STORED_SECTION = 4096;
constexpr int QMF_STORED_SECTION = -1;
// Fixed text fields ("C80"), and the bytes a name may take in one so that a
// terminator always follows it.
constexpr int QMF_C80_BYTES = 80;
constexpr int QMF_C80_NAME_BYTES = 79;
// ASCII lines: at most this many characters, the line feed included.
constexpr int QMF_MAX_LINE_CHARS = 8191;

// Node mapping modes in memory.
constexpr int QMF_NODE_MAPPING_AUTO = 0;
constexpr int QMF_NODE_MAPPING_IDS = 1;
constexpr int QMF_NODE_MAPPING_INDICES = 2;

// Cross-section type "none".
constexpr int QMF_NO_CROSS_SECTION = -999;

// The type whose keyword equals the text exactly (case-sensitive); 36 when none does.
QMFBlockType QMFBlockTypeFromKeyword(const QMString& sKeyword);
// The keyword of the type; "*UNKNOWN" outside 0 to 36.
QMString QMFKeywordFromBlockType(int blockType);
// The same as a static narrow text.
const char* QMFKeywordText(int blockType);
// 1001 to 1036 give 0 to 35, 1037 to 1500 give 36, other values 500.
QMFBlockType QMFBlockTypeFromBinaryID(int iBinaryID);
// 1001 + type, for any value.
int QMFBinaryIDFromBlockType(int blockType);

// File element codes to element types and back (17 is a second code for beams;
// 999 stands for Unknown).
QMFEMElementType QMFElementTypeFromFileCode(int iFileCode);
int QMFFileCodeFromElementType(QMFEMElementType type);

// Node mapping: file 0 (indices) -> 2, 1 (IDs) -> 1, other -> 0 (automatic);
// and back: 2 -> 0, 1 -> 1, other -> 255.
int QMFNodeMappingFromFileCode(int iFileCode);
int QMFFileCodeFromNodeMapping(int iMapping);

// 0 to 8 and -999 unchanged; other values fail the assertion
// "Unhandled cross section binary id" / "Unhandled cross section type" and give -999.
int QMFCrossSectionTypeFromBinaryID(int iBinaryID);
int QMFBinaryIDFromCrossSectionType(int iType);

// The 4-byte word at p of a file's data, in this platform's order when
// bSwap says the file has the other one.
inline std::uint32_t QMFWordAt(const unsigned char* p, bool bSwap)
{
    std::uint32_t u;
    std::memcpy(&u, p, 4);
    return bSwap ? __builtin_bswap32(u) : u;
}
inline int QMFIntAt(const unsigned char* p, bool bSwap) { return static_cast<int>(QMFWordAt(p, bSwap)); }
inline float QMFFloatAt(const unsigned char* p, bool bSwap)
{
    const std::uint32_t u = QMFWordAt(p, bSwap);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The float a file stores for a double: IEEE rounding, with values beyond the
// float range as infinities (a plain conversion would be undefined there).
inline float QMFToFileFloat(double dValue)
{
    if (dValue > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (dValue < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(dValue);
}
