/*
 * Serves two lookup tables about viewer properties: a constant one for class types, and one of
 * heap entries for single properties. The first call to Instance fills the property entries from
 * an included rows file and then works out each entry's data type and name hash from its name.
 * PropertyName goes through that instance and so can trigger the build, while the class-type
 * functions read only the constant array. Lookups scan linearly and report a miss by "N/A", an
 * empty row or null.
 */
#include "QMOLegacyAPIPropDoc.h"

#include "QMOPropertyValue.h"
#include "QMOUtils.h"
#include "qdlAssert.h"

namespace {

// The rows are not sorted by number (127 follows 102), so a lookup by class type has to scan, and
// a row index says nothing about the class type. The context lines are numbered from 0 like the
// context indices of a property group: the row for QM_CT_COLOR_LEGEND_LEVEL lists 0 to 4, matching
// the five values the group class allots to that type.
const QMLegacyAPIClassTypeDoc kPropDocClassTypes[] = {
    {101, L"QM_CT_VIEW_SETTINGS", L"VS",
     L"0: View ID",
     L"Properties for a view. View title, projection, move as type, info box, axis cross, etc."},
    {102, L"QM_CT_BACKGROUND", L"BG",
     L"0: View ID",
     L"Properties defining the background mode and the background color(s)"},
    {127, L"QM_CT_NAVIGATION_CUBE", L"NC",
     L"0: View ID",
     L"Properties for the navigation cube. Specify if it should be enabled or not as well as configure the appearance."},
    {103, L"QM_CT_ANIMATION_CONTROL", L"AC",
     L"0: View ID",
     L"Properties for animation control of a view. Start animation when opening file, animation settings, animation speed, etc."},
    {104, L"QM_CT_ANIMATION_FRAME", L"AF",
     L"0: View ID<br>1: Frame Index\t(Index in Animation Control Object)",
     L"Properties for a single animation frame in an animation sequence"},
    {105, L"QM_CT_NAVIGATION_SETUP", L"NS",
     L"0: View ID",
     L"Properties for the navigation and view point within a view. Default view point, limitations of user navigation, etc."},
    {128, L"QM_CT_LIGHTING", L"LT",
     L"0: View ID",
     L"Properties for controlling the lighting mode in the view. Three config types are available: Basic Headlight, Sun+Headlight and Advanced Headlight"},
    {107, L"QM_CT_FRAME_SET_ATTRIBUTES", L"FS",
     L"0: Frame Set ID",
     L"Global properties for a frame set. Show undeformed model, show bounding box, etc."},
    {108, L"QM_CT_SCALAR_SETTINGS", L"SA",
     L"0: Frame Set ID<br>1: Result ID<br>2: Result Section",
     L"Properties for a scalar result within one frame set. Scalar filtering, show min/max, number of contour levels, etc."},
    {109, L"QM_CT_VECTOR_SETTINGS", L"VA",
     L"0: Frame Set ID<br>1: Result ID<br>2: Result Section",
     L"Properties for a vector result within one frame set. Show vectors, vector appearance, clamping, filtering, etc."},
    {110, L"QM_CT_COLOR_LEGEND_SETTINGS", L"CL",
     L"0: Frame Set ID<br>1: Legend type (0: SCALAR, 1: SETS, 2: PARTS)<br>2: Legend type ID (only SCALAR)<br>3: Legend type Section (only SCALAR)",
     L"Properties for the color legend (scalar, part and set legend). Scalar range, number of levels, description, etc."},
    {111, L"QM_CT_COLOR_LEGEND_LEVEL", L"LL",
     L"0: Frame Set ID<br>1: Legend type (0: SCALAR, 1: SETS, 2: PARTS)<br>2: Legend type ID (only SCALAR)<br>3: Legend type Section (only SCALAR)<br>4: Level index",
     L"Properties for one level in the color legend (only when the legend is in levels mode)."},
    {112, L"QM_CT_CLIPPING_SETTINGS", L"CS",
     L"0: Frame Set ID<br>1: Plane ID",
     L"A clip plane used to do clipping in the 3D model. Clip planes can be used to clip away all drawing on one side of a user specified plane"},
    {113, L"QM_CT_SET_ATTRIBUTES", L"SE",
     L"0: Frame Set ID<br>1: Set ID",
     L"Properties controlling the appearance of a set. Set color."},
    {114, L"QM_CT_FRAME_GENERATOR_SETTINGS", L"FG",
     L"0: Frame Set ID",
     L"Properties describing which result and states to show. State IDs, fringe result, contour line result, displacement result, visible sets etc."},
    {115, L"QM_CT_CUTPLANE", L"CP",
     L"0: Frame Set ID<br>1: Cutplane ID",
     L"Properties for a cutting plane. Position, normal, scalar results to show on plane, vectors to show, regular grid settings."},
    {121, L"QM_CT_CUT_SURFACE", L"CU",
     L"0: Frame Set ID<br>1: Cut surface ID",
     L"Properties for a cut surface. IFS, Nodes, optional transformation matrix as well as scalar, vector and countour lines result mappings can be specified."},
    {116, L"QM_CT_ISO_SURFACE", L"IS",
     L"0: Frame Set ID<br>1: Iso Surface ID",
     L"Properties for an iso surface. Iso value, scalar result to compute iso from, scalar result to map on iso surface, vector result to show, etc"},
    {117, L"QM_CT_PARTICLE_TRACE", L"PT",
     L"0: Frame Set ID<br>1: Particle Trace ID",
     L"Properties for a a single particle trace (one particle). Method, direction, start position, etc."},
    {118, L"QM_CT_PARTICLE_TRACE_ATTRIBUTES", L"TA",
     L"0: Frame Set ID<br>1: Particle Trace ID",
     L"Attributes for a single particle trace (one particle). Trace display attributes."},
    {124, L"QM_CT_PARTICLE_TRACE_METHOD", L"TM",
     L"0: Frame Set ID<br>1: Particle Trace ID<br>2: Method ID",
     L"Attributes for the method of a single particle trace (one particle). The type of parameters depends on the method type."},
    {119, L"QM_CT_PART_ATTRIBUTES", L"PA",
     L"0: Frame Set ID<br>1: Part Type (0: NORMAL_PART, 1: ISO_SURFACE_PART,   2: CUTPLANE_PART, 3: CUT_SURFACE_PART) <br>2: Model ID<br>3: Part ID or ID of the cutting plane, iso surface, etc. QMF: The part ID is either the ID specified with the QMFAElementBlock::SetPartID() method or the one based index of the part.",
     L"Part attributes for one part. Visible, draw style, mesh, color fringes, lighting, material settings, texture mapping options, etc."},
    {120, L"QM_CT_MIRROR_SETTINGS", L"MI",
     L"0: Frame Set ID",
     L"Properties describing the mirror settings for one frame set. Mirror planes, mirror type, show mirror planes, etc."},
    {122, L"QM_CT_VIEW_TEXT", L"QM",
     L"0: View ID<br>1: View Text Item ID",
     L"Properties for view text item. View text items are text labels positioned in 2D and attached to a view"},
    {123, L"QM_CT_ANNOTATION", L"AN",
     L"0: Frame Set ID<br>1: Annotation ID<br>2: Annotation Type (1: NOTE, 2: DISTANCE, 3: LINE)",
     L"Properties for an annotation. The annotations are stored in an annotation manager owned by the frame set. Different types of annotations exists."},
    {125, L"QM_CT_EMBEDDED_2D_PLOT", L"EP",
     L"0: View ID<br>1: Plot ID<br>",
     L"Properties for an embedded 2D plot (a 2D plot shown within a 3D view)."},
    {126, L"QM_CT_EMBEDDED_2D_PLOT_CURVE", L"EC",
     L"0: View ID<br>1: Plot ID<br>2: Curve ID",
     L"Properties for plot curve in an embedded 2D plot (a 2D plot shown within a 3D view). The property group define the curve object, but the curve data must be stored in the corresponding database of the QMFx file."},
};

const int kPropDocNumClassTypes = static_cast<int>(sizeof(kPropDocClassTypes) / sizeof(kPropDocClassTypes[0]));
// Adding or removing a row stops the build here until the number is changed too, a reminder that
// the header's comments state the same count.
static_assert(sizeof(kPropDocClassTypes) / sizeof(kPropDocClassTypes[0]) == 27, "27 documented class types");

// One row of the property table as written in the rows file.
struct QMPropDocRow {
    int iPropertyID;
    const char* pszName;
    const char* pszDefault;
    const char* pszDescription;
};

// Turns each row of the included file into one brace initialiser with its trailing comma, so the
// file may hold nothing but such rows and comments. The macro must be defined before the include
// and is dropped right after it.
#define QM_LEGACY_PROPDOC_ROW(ID, NAME, DEFAULT, DESCRIPTION) {ID, NAME, DEFAULT, DESCRIPTION},
const QMPropDocRow kPropDocRows[] = {
#include "QMOLegacyAPIPropDocRows.inc"
};
#undef QM_LEGACY_PROPDOC_ROW

// Type letters of property names and their data types, in the order they are tried.
struct QMPropDocTypeLetters {
    // Compared with a whole name token, leading P included; "I" alone would match nothing.
    const wchar_t* pszLetters;
    int iDataType;
};

// No two rows share their letters, so the order does not affect the result. Three of them, PP, PN
// and PG, lead to the same pointer type, so the letters cannot be recovered from the data type.
const QMPropDocTypeLetters kPropDocTypeLetters[] = {
    {L"PI", QM_PT_INT},        {L"PF", QM_PT_FLOAT},       {L"PB", QM_PT_BOOL},
    {L"PS", QM_PT_STRING},     {L"PV", QM_PT_VECTOR},      {L"PM", QM_PT_MATRIX4},
    {L"PR", QM_PT_RESULT_ID},  {L"PC", QM_PT_BYTE_COLOR},  {L"PT", QM_PT_RGBA_COLOR},
    {L"PA", QM_PT_PART_ITEM},  {L"PP", QM_PT_REF_POINTER}, {L"PN", QM_PT_REF_POINTER},
    {L"PG", QM_PT_REF_POINTER},
};

} // namespace

QMLegacyAPIPropDoc* QMLegacyAPIPropDoc::Instance()
{
    // Lives until the program ends, when its destructor frees the entries; pointers to entries
    // obtained from the table must not be used after that.
    static QMLegacyAPIPropDoc s_propDoc;
    return &s_propDoc;
}

QMLegacyAPIPropDoc::QMLegacyAPIPropDoc()
{
    // The order matters: DeriveDataTypes walks the entries that FillPropertyDocs adds. Before it
    // has run, every entry has an undefined type and a hash of 0, so FindByName could not be
    // relied on.
    FillPropertyDocs();
    DeriveDataTypes();
}

QMLegacyAPIPropDoc::~QMLegacyAPIPropDoc()
{
    for (int i = 0; i < m_aProperties.GetSize(); ++i) {
        // The table owns its entries through plain pointers, so each is deleted by hand; the slot
        // is cleared at once so that the array holds no dangling pointer while the loop runs.
        delete m_aProperties[i];
        m_aProperties.SetAt(i, nullptr);
    }
    m_aProperties.RemoveAll();
}

void QMLegacyAPIPropDoc::AddProperty(int iPropertyID, int dataType, QMString sName, QMString sDefault,
                                     QMString sDescription)
{
    QMLegacyAPIPropDocEntry* pEntry = new QMLegacyAPIPropDocEntry;
    pEntry->iPropertyID = iPropertyID;
    pEntry->iDataType = dataType;
    pEntry->sName = sName;
    pEntry->sDefault = sDefault;
    pEntry->sDescription = sDescription;
    // Add answers -1 when it could not store the pointer. Nobody else would own the entry then, so
    // it is deleted, and the property is simply absent from the table.
    if (m_aProperties.Add(pEntry) == -1) delete pEntry;
}

void QMLegacyAPIPropDoc::FillPropertyDocs()
{
    for (const QMPropDocRow& row : kPropDocRows)
        AddProperty(row.iPropertyID, QM_PT_UNDEFINED, QMString(row.pszName), QMString(row.pszDefault),
                    QMString(row.pszDescription));
}

void QMLegacyAPIPropDoc::DeriveDataTypes()
{
    const QMString sUnderscore(L"_");
    for (int i = 0; i < m_aProperties.GetSize(); ++i) {
        QMLegacyAPIPropDocEntry* pEntry = m_aProperties[i];
        // The name is split on a copy, which leaves the entry's own name whole for the hash below.
        // For a name of the form QM_PF_AC_X, the first token "QM" is thrown away and the second,
        // "PF", selects QM_PT_FLOAT.
        QMString sName = pEntry->sName;
        sName.GetFirstToken(sUnderscore);
        const QMString sLetters = sName.GetNextToken(sUnderscore);
        int iType = QM_PT_UNDEFINED;
        for (const QMPropDocTypeLetters& letters : kPropDocTypeLetters) {
            if (sLetters == letters.pszLetters) {
                iType = letters.iDataType;
                break;
            }
        }
        // Unknown letters are reported but do not drop the entry: it keeps the undefined type,
        // still gets its hash and can still be found by name or ID.
        QDL_ASSERT(iType != QM_PT_UNDEFINED);
        pEntry->iDataType = iType;
        // Must be the same hash function that FindByName applies to the name it is given,
        // otherwise no lookup would match.
        pEntry->uiNameHash = QMStringHash(pEntry->sName);
    }
}

QMString QMLegacyAPIPropDoc::PropertyName(int iPropertyID)
{
    const QMLegacyAPIPropDoc* pDoc = Instance();
    for (int i = 0; i < pDoc->m_aProperties.GetSize(); ++i) {
        const QMLegacyAPIPropDocEntry* pEntry = pDoc->m_aProperties[i];
        // The first entry in table order wins if an ID occurs twice. The name is returned by
        // value, so the caller holds no reference into the table.
        if (pEntry->iPropertyID == iPropertyID) return pEntry->sName;
    }
    return QMString(L"N/A");
}

QMString QMLegacyAPIPropDoc::ClassTypeName(int iClassType)
{
    // Reads only the constant rows, so calling this does not build the property table.
    for (const QMLegacyAPIClassTypeDoc& row : kPropDocClassTypes)
        if (row.iClassType == iClassType) return QMString(row.szName);
    return QMString(L"N/A");
}

int QMLegacyAPIPropDoc::GetNumClassTypes() { return kPropDocNumClassTypes; }

const QMLegacyAPIClassTypeDoc& QMLegacyAPIPropDoc::GetClassTypeDoc(int iIndex)
{
    // The function returns a reference, so the fallback row has to be static to outlive the call.
    // Its class type is 0, a number no documented row uses.
    static const QMLegacyAPIClassTypeDoc s_emptyRow = {0, L"", L"", L"", L""};
    QDL_ASSERT(iIndex >= 0 && iIndex < GetNumClassTypes());
    // The range is tested again after the assertion, so a bad index never reaches the array even
    // if the run continues past the report.
    if (iIndex < 0 || iIndex >= kPropDocNumClassTypes) return s_emptyRow;
    return kPropDocClassTypes[iIndex];
}

const QMLegacyAPIPropDocEntry* QMLegacyAPIPropDoc::FindByName(const QMString& sName) const
{
    // Computed once before the scan, so most entries can be passed over by comparing integers
    // instead of strings.
    const unsigned int uiHash = QMStringHash(sName);
    for (int i = 0; i < m_aProperties.GetSize(); ++i) {
        const QMLegacyAPIPropDocEntry* pEntry = m_aProperties[i];
        // A hash match alone could be another name.
        if (pEntry->uiNameHash == uiHash && pEntry->sName == sName) return pEntry;
    }
    return nullptr;
}

QMString QMLegacyAPIPropDoc::GetDataTypeName(int dataType) const
{
    // Byte colours and RGBA colours both give "Color", so the text cannot be turned back into one
    // code. An entry whose type stayed undefined has no case of its own and ends up at "N/A".
    switch (dataType) {
    case QM_PT_INT: return QMString(L"Int");
    case QM_PT_FLOAT: return QMString(L"Float");
    case QM_PT_BOOL: return QMString(L"Bool");
    case QM_PT_VECTOR: return QMString(L"Vector");
    case QM_PT_MATRIX4: return QMString(L"Matrix");
    case QM_PT_STRING: return QMString(L"String");
    case QM_PT_BYTE_COLOR: return QMString(L"Color");
    case QM_PT_RESULT_ID: return QMString(L"ResultID");
    case QM_PT_REF_POINTER: return QMString(L"Pointer");
    case QM_PT_RAW: return QMString(L"Raw data");
    case QM_PT_RGBA_COLOR: return QMString(L"Color");
    case QM_PT_PART_ITEM: return QMString(L"PartItem");
    default: return QMString(L"N/A");
    }
}
