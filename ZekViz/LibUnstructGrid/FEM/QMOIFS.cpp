// The indexed face set QMIFS.
#include "QMOIFS.h"

#include "QMOBoundingBox.h"
#include "QMOGeometryMathConnects.h"
#include "QMONodes.h"
#include "QMOOwnedPointer.h"
#include "qdlAssert.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const char* const kUnhandledType = "Unhandled polygon type";
// Sub-index of a polygon that has none.
constexpr unsigned char kNoSubIndex = 255;

// Grows the allocation of a present array to at least iCapacity items,
// keeping items and count.
template <class ARRAY>
void EnsureAllocated(ARRAY* pArray, int iCapacity)
{
    // A null array stays null, since a missing optional array means the set does not carry that
    // data. A capacity at or below the present allocation changes nothing, so this does not shrink
    // an array.
    if (pArray && iCapacity > 0 && pArray->GetNumAllocated() < iCapacity) pArray->Resize(iCapacity, -1, false);
}

template <class ARRAY>
bool HasItemRoom(const ARRAY* pArray)
{
    // A missing array counts as having room because AppendPolygonEntries skips it and so needs no
    // space there.
    return !pArray || pArray->GetNumItems() < pArray->GetNumAllocated();
}

// For the types in this range the value is itself the vertex count. That is why the code
// multiplies by m_polygonType to find a start and compares it directly with a number of vertices.
bool IsFixedType(int iType) { return iType >= QM_POLYTYPE_POINTS && iType <= QM_POLYTYPE_QUADS; }

// Removes up to iCount items from iStart of a per-polygon array that may be
// shorter than the polygon count.
template <class ARRAY>
void RemoveRun(ARRAY* pArray, int iStart, int iCount)
{
    // The run is clipped to what the array holds: with 10 items, start 8 and count 5, two items
    // go. An array that ends before iStart is left as it is.
    if (!pArray || iStart >= pArray->GetNumItems()) return;
    const int iAvailable = pArray->GetNumItems() - iStart;
    pArray->Remove(iStart, iCount < iAvailable ? iCount : iAvailable);
}

} // namespace

// ===========================================================================
// QMPolygon
// ===========================================================================

QMPolygon::QMPolygon(const QMPolygon& other) : QMPolygon() { *this = other; }

QMPolygon& QMPolygon::operator=(const QMPolygon& other)
{
    // Clear would destroy the source's own data if an object were assigned to itself.
    if (this == &other) return *this;
    Clear();
    m_iSourceIndex = other.m_iSourceIndex;
    // The cast selects the overload that copies the records. With the plain pointer the adopting
    // overload would be chosen, and two polygons would then delete the same array.
    if (other.m_paiConnects) SetConnects(*other.m_paiConnects);
    else if (other.m_pNodes) SetNodes(static_cast<const QMNode*>(other.m_pNodes), other.m_ubNumNodes);
    return *this;
}

QMPolygon::~QMPolygon() { Clear(); }

// Releases both forms of vertex data but leaves the source index as it was.
void QMPolygon::Clear()
{
    QMDeleteAndNull(m_paiConnects);
    FreeNodes();
}

void QMPolygon::FreeNodes()
{
    delete[] m_pNodes;
    m_pNodes = nullptr;
    m_ubNumNodes = 0;
}

// Node records and connects exclude each other: each setter below releases the other form, so the
// order of these two tests does not change the answer. A polygon with neither has 0 vertices.
unsigned char QMPolygon::GetNumVertices() const
{
    if (m_pNodes) return m_ubNumNodes;
    if (m_paiConnects) return static_cast<unsigned char>(m_paiConnects->GetNumItems());
    return 0;
}

void QMPolygon::SetConnects(const QMIntArray& connects)
{
    QDL_ASSERT(connects.GetNumItems() <= 255);
    // The refusal comes before anything is released, so a list that is too long leaves the polygon
    // unchanged. The limit keeps the count within the unsigned char that GetNumVertices returns.
    if (connects.GetNumItems() > 255) return;
    FreeNodes();
    if (!m_paiConnects) m_paiConnects = new QMIntArray;
    // Passing the polygon's own list is allowed and leaves it as it is.
    if (&connects != m_paiConnects) *m_paiConnects = connects;
}

void QMPolygon::SetConnects(const int* piConnects, unsigned char ubNumConnects)
{
    FreeNodes();
    if (!m_paiConnects) m_paiConnects = new QMIntArray;
    if (!piConnects || ubNumConnects == 0) {
        // A null pointer or a zero count leaves an empty list in place rather than no list, so the
        // polygon still counts as one given by connects.
        m_paiConnects->Free();
        return;
    }
    m_paiConnects->SetData(piConnects, ubNumConnects, 0);
    // Exactly these connects: a longer list held before is cut.
    m_paiConnects->SetNumItems(ubNumConnects);
}

void QMPolygon::Set(int i0, int i1, int i2, int i3, int i4, int i5)
{
    int aiConnects[6] = {i0, 0, 0, 0, 0, 0};
    unsigned char ubNum = 1;
    for (int iValue : {i1, i2, i3, i4, i5}) {
        // Negative values are skipped wherever they stand and do not end the list: Set(4, 7, -1,
        // 9, -1, -1) gives 4, 7, 9. The first value is taken without this test, so the result has
        // one to six connects.
        if (iValue >= 0) aiConnects[ubNum++] = iValue;
    }
    SetConnects(aiConnects, ubNum);
}

// Adopts the array: FreeNodes later releases it with delete[], so it must come from new[] and the
// caller must not free it.
void QMPolygon::SetNodes(QMNode* pNodes, unsigned char ubNumNodes)
{
    QMDeleteAndNull(m_paiConnects);
    // Handing in the array already held must not free it, because the same pointer is stored again
    // just below.
    if (pNodes != m_pNodes) FreeNodes();
    m_pNodes = pNodes;
    m_ubNumNodes = pNodes ? ubNumNodes : 0;
}

void QMPolygon::SetNodes(const QMNode* pNodes, unsigned char ubNumNodes)
{
    QMDeleteAndNull(m_paiConnects);
    QMNode* pCopy = nullptr;
    if (pNodes && ubNumNodes > 0) {
        pCopy = new QMNode[ubNumNodes];
        for (int i = 0; i < ubNumNodes; ++i) pCopy[i] = pNodes[i];
    }
    // pNodes may be this polygon's own records: release them after the copy.
    FreeNodes();
    m_pNodes = pCopy;
    m_ubNumNodes = pCopy ? ubNumNodes : 0;
}

// ===========================================================================
// QMIFS: construction and storage
// ===========================================================================

QMIFS::QMIFS()
    : m_iNumPolygons(0), m_polygonType(QM_POLYTYPE_UNKNOWN), m_paiPolygonStart(nullptr),
      m_paubNumVerticesInPolygon(nullptr), m_paiSourceIndices(nullptr), m_paubSourceSubIndices(nullptr),
      m_paubSourceFlags(nullptr)
{
}

// Delegating to the default constructor first sets the optional pointers to null, which CopyFrom
// needs because it begins by deleting them.
QMIFS::QMIFS(const QMIFS& other) : QMIFS() { CopyFrom(other); }

QMIFS::~QMIFS() { DeleteOptionalArrays(); }

void QMIFS::DeleteOptionalArrays()
{
    QMDeleteAndNull(m_paiPolygonStart);
    QMDeleteAndNull(m_paubNumVerticesInPolygon);
    QMDeleteAndNull(m_paiSourceIndices);
    QMDeleteAndNull(m_paubSourceSubIndices);
    QMDeleteAndNull(m_paubSourceFlags);
}

// Makes a deep copy, so the two sets share no arrays afterwards. Vertex counts are copied together
// with starts, and sub-indices together with source indices. Data that the other set lacks is
// dropped here too.
bool QMIFS::CopyFrom(const QMIFS& other)
{
    if (this == &other) return true;
    DeleteOptionalArrays();
    m_aiConnects.Free();
    m_aiConnects = other.m_aiConnects;
    if (other.m_paiPolygonStart) {
        m_paiPolygonStart = QMCopyOrNull(other.m_paiPolygonStart);
        m_paubNumVerticesInPolygon = QMCopyOrNull(other.m_paubNumVerticesInPolygon);
    }
    if (other.m_paiSourceIndices) {
        m_paiSourceIndices = QMCopyOrNull(other.m_paiSourceIndices);
        m_paubSourceSubIndices = QMCopyOrNull(other.m_paubSourceSubIndices);
    }
    m_paubSourceFlags = QMCopyOrNull(other.m_paubSourceFlags);
    m_polygonType = other.m_polygonType;
    m_iNumPolygons = other.m_iNumPolygons;
    return true;
}

// Drops the polygons and every optional array but keeps m_polygonType, so the set can be filled
// again with the same type.
void QMIFS::Clear()
{
    m_aiConnects.Free();
    DeleteOptionalArrays();
    m_iNumPolygons = 0;
}

// Prepares storage for a new fill and discards the connects held. Non-positive sizes are refused
// before anything changes. m_polygonType is left alone, so the fixed form, which stores no starts
// or counts, relies on a type set elsewhere.
bool QMIFS::Allocate(int iNumPolygons, int iNumConnects, bool bWithSourceIndices, int iNumSourceFlags,
                     bool bWithSourceSubIndices, bool bFixedPolygonSize, bool bSetNumPolygons)
{
    QDL_ASSERT(iNumPolygons > 0);
    QDL_ASSERT(iNumConnects > 0);
    QDL_ASSERT(!bWithSourceSubIndices || bWithSourceIndices);
    if (iNumPolygons <= 0 || iNumConnects <= 0) return false;

    // With bSetNumPolygons the count is set at once, for callers that fill the arrays themselves.
    // Otherwise it starts at 0 and rises with each polygon added.
    m_iNumPolygons = bSetNumPolygons ? iNumPolygons : 0;
    if (bFixedPolygonSize) {
        QMDeleteAndNull(m_paiPolygonStart);
        QMDeleteAndNull(m_paubNumVerticesInPolygon);
    } else {
        if (!m_paiPolygonStart) m_paiPolygonStart = new QMIntArray;
        if (!m_paubNumVerticesInPolygon) m_paubNumVerticesInPolygon = new QMUbyteArray;
        m_paiPolygonStart->Alloc(iNumPolygons, -1, false);
        m_paubNumVerticesInPolygon->Alloc(iNumPolygons, -1, false);
    }
    if (bWithSourceIndices) {
        if (!m_paiSourceIndices) m_paiSourceIndices = new QMIntArray;
        m_paiSourceIndices->Alloc(iNumPolygons, -1, false);
    } else {
        QMDeleteAndNull(m_paiSourceIndices);
    }
    // Sub-indices exist only together with source indices, and then exactly
    // when asked for, so that they never describe polygons of an earlier fill.
    QMDeleteAndNull(m_paubSourceSubIndices);
    if (bWithSourceSubIndices && bWithSourceIndices) {
        m_paubSourceSubIndices = new QMUbyteArray;
        m_paubSourceSubIndices->Alloc(iNumPolygons, -1, false);
    }
    m_aiConnects.Free();
    m_aiConnects.Alloc(iNumConnects, -1, false);
    // A positive count replaces any flags held by a zeroed array of that size. With zero or less,
    // flags from before stay in place, unlike the source indices, which are deleted when not asked
    // for.
    if (iNumSourceFlags > 0) {
        QMUbyteArray* paubFlags = new QMUbyteArray;
        paubFlags->Alloc(iNumSourceFlags, -1, true);
        paubFlags->SetAll(0);
        delete m_paubSourceFlags;
        m_paubSourceFlags = paubFlags;
    }
    return true;
}

// Writes out the starts and counts that a fixed type implies: three triangles get starts 0, 3, 6
// and counts 3, 3, 3. The connects need no change, as they already lie in that order. It reads
// m_polygonType, so callers must run it before they switch the type to mixed.
void QMIFS::MakeVariableForm(int iCapacity)
{
    const int iNum = m_iNumPolygons > 0 ? m_iNumPolygons : 0;
    // The capacity is raised to at least the polygons held, so that the loop below has room for
    // all of them.
    if (iCapacity < iNum) iCapacity = iNum;
    int iType = m_polygonType;
    if (iNum > 0 && !IsFixedType(iType)) {
        QDL_FAIL_MSG(kUnhandledType);
        iType = 0;
    }
    QMIntArray* paiStart = new QMIntArray;
    QMUbyteArray* paubCounts = new QMUbyteArray;
    if (iCapacity > 0) {
        paiStart->Alloc(iCapacity, -1, false);
        paubCounts->Alloc(iCapacity, -1, false);
    }
    for (int i = 0; i < iNum; ++i) {
        // The product is formed in 64 bits because polygon index times vertex count could overflow
        // int in the multiplication itself.
        paiStart->Add(static_cast<int>(static_cast<std::int64_t>(i) * iType));
        paubCounts->Add(static_cast<unsigned char>(iType));
    }
    delete m_paiPolygonStart;
    delete m_paubNumVerticesInPolygon;
    m_paiPolygonStart = paiStart;
    m_paubNumVerticesInPolygon = paubCounts;
}

void QMIFS::ReservePolygonArrays(int iCapacity)
{
    EnsureAllocated(m_paiPolygonStart, iCapacity);
    EnsureAllocated(m_paubNumVerticesInPolygon, iCapacity);
    EnsureAllocated(m_paiSourceIndices, iCapacity);
    EnsureAllocated(m_paubSourceSubIndices, iCapacity);
}

// Makes room in the per-polygon arrays only. Room for connects is a separate step, which both
// Append overloads take right after calling this.
void QMIFS::Reserve(int iNumPolygons)
{
    QDL_ASSERT(iNumPolygons > 0);
    QDL_ASSERT(iNumPolygons >= m_iNumPolygons);
    if (iNumPolygons <= 0 || iNumPolygons < m_iNumPolygons) return;
    if (iNumPolygons == m_iNumPolygons) return;
    // A fixed-form set gets starts and counts for the polygons it has, so
    // that polygons added later do not shift the layout.
    if (IsFixedForm()) MakeVariableForm(iNumPolygons);
    ReservePolygonArrays(iNumPolygons);
}

void QMIFS::SetConnects(const QMIntArray& aiConnects)
{
    // Freeing the own array first would empty the source when a set is given its own connects.
    if (&aiConnects == &m_aiConnects) return;
    m_aiConnects.Free();
    m_aiConnects = aiConnects;
}

// Takes ownership of the array and derives the polygon count from its length; null sets that count
// to 0. Vertex counts are not refreshed here. That is the work of ComputeNumVerticesInPolygon,
// which needs the connects in place to size the last polygon.
void QMIFS::SetPolygonStart(QMIntArray* paiPolygonStart)
{
    QDL_ASSERT(paiPolygonStart != m_paiPolygonStart);
    if (paiPolygonStart && paiPolygonStart == m_paiPolygonStart) return;
    delete m_paiPolygonStart;
    m_paiPolygonStart = paiPolygonStart;
    m_iNumPolygons = paiPolygonStart ? paiPolygonStart->GetNumItems() : 0;
}

bool QMIFS::ComputeNumVerticesInPolygon()
{
    QDL_ASSERT(m_paiPolygonStart);
    if (!m_paiPolygonStart) return false;
    if (m_iNumPolygons <= 0) return true;
    QMUbyteArray* paubCounts = new QMUbyteArray;
    paubCounts->Alloc(m_iNumPolygons, -1, true);
    for (int i = 0; i < m_iNumPolygons; ++i) {
        // A polygon ends where the next one starts, and the last one ends with the connects:
        // starts 0, 3, 7 and 12 connects give counts 3, 4, 5. This holds only if the polygons lie
        // in order and without gaps.
        const int iNext = (i + 1 < m_iNumPolygons) ? m_paiPolygonStart->Get(i + 1) : GetNumConnects();
        const std::int64_t llNumVerts = static_cast<std::int64_t>(iNext) - m_paiPolygonStart->Get(i);
        const bool bValid = llNumVerts >= 0 && llNumVerts < 256;
        QDL_ASSERT_EXPR(bValid, "iNumVerts >= 0 && iNumVerts <256");
        // A difference outside 0 to 255 does not fit the count type, so it is stored as 0 and the
        // polygon reads as empty instead of with a truncated count.
        paubCounts->Set(i, bValid ? static_cast<unsigned char>(llNumVerts) : 0);
    }
    delete m_paubNumVerticesInPolygon;
    m_paubNumVerticesInPolygon = paubCounts;
    return true;
}

// The reverse of ComputeNumVerticesInPolygon: a running sum turns counts 3, 4, 5 into starts 0, 3,
// 7. Without a count array the type serves as the size of each polygon, which is why a mixed set
// without counts is refused.
bool QMIFS::ComputePolygonStart()
{
    QDL_ASSERT(m_paubNumVerticesInPolygon || (m_polygonType != QM_POLYTYPE_MIXED));
    if (!m_paubNumVerticesInPolygon && m_polygonType == QM_POLYTYPE_MIXED) return false;
    if (!m_paiPolygonStart) m_paiPolygonStart = new QMIntArray;
    if (m_iNumPolygons <= 0) {
        m_paiPolygonStart->Free();
        return true;
    }
    m_paiPolygonStart->Alloc(m_iNumPolygons, -1, true);
    std::int64_t llStart = 0;
    for (int i = 0; i < m_iNumPolygons; ++i) {
        // The sum runs in 64 bits and is capped on storing, so a start cannot wrap to a negative
        // value. GetPolygonConnects then finds a polygon with vertices at the cap out of range and
        // returns null.
        m_paiPolygonStart->Set(i, static_cast<int>(llStart < INT_MAX ? llStart : INT_MAX));
        llStart += m_paubNumVerticesInPolygon ? m_paubNumVerticesInPolygon->Get(i) : m_polygonType;
    }
    return true;
}

// Takes ownership of the array. Passing null also drops the sub-indices, which refine a source
// index and have no meaning without one.
void QMIFS::SetSourceIndices(QMIntArray* paiSourceIndices)
{
    if (paiSourceIndices == m_paiSourceIndices) return;
    delete m_paiSourceIndices;
    m_paiSourceIndices = paiSourceIndices;
    if (!m_paiSourceIndices) QMDeleteAndNull(m_paubSourceSubIndices);
}

void QMIFS::AttachSourceFlags(unsigned char* pubData, int iNumItems)
{
    if (!m_paubSourceFlags) m_paubSourceFlags = new QMUbyteArray;
    m_paubSourceFlags->AttachData(pubData, iNumItems);
}

void QMIFS::SetSourceFlag(int iIndex, unsigned char ubFlag)
{
    QDL_ASSERT(m_paubSourceFlags);
    if (m_paubSourceFlags) m_paubSourceFlags->Set(iIndex, ubFlag);
}

// ===========================================================================
// QMIFS: reading
// ===========================================================================

bool QMIFS::PolygonIndexValid(int iPolyIndex) const
{
    QDL_ASSERT(iPolyIndex >= 0);
    QDL_ASSERT(iPolyIndex < m_iNumPolygons);
    return iPolyIndex >= 0 && iPolyIndex < m_iNumPolygons;
}

// Stored starts win over the type; without them the start is computed, so polygon 5 of a triangle
// set starts at 15. An invalid index returns 0, which is also the start of the first polygon, so
// callers cannot detect the error from the result.
int QMIFS::GetPolygonStart(int iPolyIndex) const
{
    if (!PolygonIndexValid(iPolyIndex)) return 0;
    if (m_paiPolygonStart) return m_paiPolygonStart->Get(iPolyIndex);
    QDL_ASSERT(m_polygonType != QM_POLYTYPE_MIXED);
    if (m_polygonType == QM_POLYTYPE_MIXED) return 0;
    if (!IsFixedType(m_polygonType)) {
        QDL_FAIL_MSG(kUnhandledType);
        return 0;
    }
    const std::int64_t llStart = static_cast<std::int64_t>(iPolyIndex) * m_polygonType;
    return llStart < INT_MAX ? static_cast<int>(llStart) : INT_MAX;
}

int QMIFS::GetNumPolygonVertices(int iPolyIndex) const
{
    if (!PolygonIndexValid(iPolyIndex)) return 0;
    // The count array is asked before the type, so a mixed set gets its sizes from here. The type
    // decides when no counts are stored.
    if (m_paubNumVerticesInPolygon) return m_paubNumVerticesInPolygon->Get(iPolyIndex);
    if (IsFixedType(m_polygonType)) return m_polygonType;
    QDL_ASSERT(m_polygonType != QM_POLYTYPE_MIXED);
    QDL_ASSERT(m_polygonType != QM_POLYTYPE_UNKNOWN);
    if (m_polygonType != QM_POLYTYPE_MIXED && m_polygonType != QM_POLYTYPE_UNKNOWN) QDL_FAIL_MSG(kUnhandledType);
    return 0;
}

// Returns a pointer into the set's own buffer, valid until the connects are next changed. Null
// means a bad index, a polygon not wholly inside the connects or no data, so callers must test it
// before reading.
const int* QMIFS::GetPolygonConnects(int iPolyIndex) const
{
    if (!PolygonIndexValid(iPolyIndex)) return nullptr;
    const int iStart = GetPolygonStart(iPolyIndex);
    const int iNumVerts = GetNumPolygonVertices(iPolyIndex);
    // The end is computed in 64 bits because a start capped at INT_MAX plus a vertex count would
    // overflow int.
    const bool bInside = iStart >= 0 && static_cast<std::int64_t>(iStart) + iNumVerts <= GetNumConnects();
    QDL_ASSERT_EXPR(bInside, "iStart >= 0 && iStart + iNumVerts <= GetNumConnects()");
    const int* piData = m_aiConnects.GetDataPointer();
    return (bInside && piData) ? piData + iStart : nullptr;
}

int* QMIFS::GetPolygonConnects(int iPolyIndex)
{
    // Casting the const away is sound because this overload runs on a non-const set, which owns
    // the buffer.
    return const_cast<int*>(static_cast<const QMIFS*>(this)->GetPolygonConnects(iPolyIndex));
}

int QMIFS::GetSourceIndex(int iPolyIndex) const
{
    // The array may be missing or shorter than the polygon count, and both cases read as -1, no
    // source.
    if (!m_paiSourceIndices || !m_paiSourceIndices->IsValidIndex(iPolyIndex)) return -1;
    return m_paiSourceIndices->Get(iPolyIndex);
}

unsigned char QMIFS::GetSourceSubIndex(int iPolyIndex) const
{
    if (!m_paubSourceSubIndices || !m_paubSourceSubIndices->IsValidIndex(iPolyIndex)) return 255;
    return m_paubSourceSubIndices->Get(iPolyIndex);
}

const unsigned char* QMIFS::GetSourceSubIndexPointer() const
{
    return m_paubSourceSubIndices ? m_paubSourceSubIndices->GetDataPointer() : nullptr;
}

int QMIFS::GetNumSourceFlags() const { return m_paubSourceFlags ? m_paubSourceFlags->GetNumItems() : 0; }

const unsigned char* QMIFS::GetSourceFlagsPointer() const
{
    return m_paubSourceFlags ? m_paubSourceFlags->GetDataPointer() : nullptr;
}

// Copies the polygon out, so later edits of either side do not affect the other. A bad index
// leaves the target untouched, while a polygon whose connects cannot be read gives it an empty
// list. The sub-index is not carried over.
void QMIFS::GetPolygon(int iIndex, QMPolygon* pPolygon) const
{
    QDL_ASSERT(pPolygon);
    const bool bValid = (iIndex >= 0) && (iIndex < m_iNumPolygons);
    QDL_ASSERT_EXPR(bValid, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
    if (!pPolygon || !bValid) return;
    QMIntArray aiConnects;
    const int* piConnects = GetPolygonConnects(iIndex);
    const int iNumVerts = GetNumPolygonVertices(iIndex);
    if (piConnects && iNumVerts > 0) aiConnects.SetData(piConnects, iNumVerts, 0);
    pPolygon->SetConnects(aiConnects);
    pPolygon->SetSourceIndex(GetSourceIndex(iIndex));
}

// ===========================================================================
// QMIFS: adding polygons
// ===========================================================================

bool QMIFS::HasRoom(int iNumVerts, const char* szConnectText) const
{
    // Tests the space but does not grow anything, so AddPolygonChecked and AddPolygonIndirect
    // depend on an earlier allocation. With 12 connects allocated and 10 in use, a quad would need
    // 14 and is refused.
    const bool bConnects = static_cast<std::int64_t>(m_aiConnects.GetNumAllocated()) >=
                           static_cast<std::int64_t>(GetNumConnects()) + iNumVerts;
    QDL_ASSERT_EXPR(bConnects, szConnectText);
    const bool bItems = HasItemRoom(m_paiPolygonStart) && HasItemRoom(m_paubNumVerticesInPolygon) &&
                        HasItemRoom(m_paiSourceIndices) && HasItemRoom(m_paubSourceSubIndices);
    QDL_ASSERT_EXPR(bItems, "m_iNumItems < m_iNumAllocated");
    return bConnects && bItems;
}

// Adds one entry to each array the set has, which keeps them parallel. The connects and
// m_iNumPolygons are left to the caller, and iStart must be the position where this polygon's
// connects will begin.
void QMIFS::AppendPolygonEntries(int iStart, int iNumVerts, int iSourceIndex, unsigned char ubSubIndex)
{
    if (m_paiPolygonStart) m_paiPolygonStart->Append(iStart);
    if (m_paubNumVerticesInPolygon) m_paubNumVerticesInPolygon->Append(static_cast<unsigned char>(iNumVerts));
    if (m_paiSourceIndices) m_paiSourceIndices->Append(iSourceIndex);
    if (m_paubSourceSubIndices) m_paubSourceSubIndices->Append(ubSubIndex);
}

// Unlike AddPolygonChecked and AddPolygonIndirect, this one needs no prior allocation and takes
// the vertices as given, repeated ones included. A sub-index array, if there is one, receives 255.
bool QMIFS::AddPolygon(const int* piConnects, unsigned char ubNumVertices, int iSourceIndex)
{
    QDL_ASSERT(piConnects);
    QDL_ASSERT(ubNumVertices > 0);
    if (!piConnects || ubNumVertices == 0) return false;
    // The connects may lie in this set's own buffer, which may move.
    int aiCopy[255];
    // The count is an unsigned char, so it cannot exceed the 255 places of the local buffer.
    std::memcpy(aiCopy, piConnects, ubNumVertices * sizeof(int));

    // The first polygon brings starts and counts into being, so a set built up from empty can take
    // polygons of differing sizes.
    if (m_iNumPolygons == 0) {
        if (!m_paiPolygonStart) m_paiPolygonStart = new QMIntArray;
        if (!m_paubNumVerticesInPolygon) m_paubNumVerticesInPolygon = new QMUbyteArray;
    } else if (IsFixedForm() && ubNumVertices != m_polygonType) {
        // A polygon of another size ends the fixed form. Three triangles and then a quad become
        // starts 0, 3, 6 here, and the append below adds start 9 and count 4. The conversion must
        // come before the type is set to mixed, because it reads the old vertex count.
        MakeVariableForm(m_iNumPolygons + 1);
        m_polygonType = QM_POLYTYPE_MIXED;
    }
    AppendPolygonEntries(GetNumConnects(), ubNumVertices, iSourceIndex, kNoSubIndex);
    m_aiConnects.Append(aiCopy, ubNumVertices);
    ++m_iNumPolygons;
    return true;
}

bool QMIFS::AddPolygonChecked(bool bRemoveRepeated, bool bKeepLines, const int* piConnects,
                              unsigned char ubNumVerticesInPolygon, int iSourceIndex)
{
    QDL_ASSERT(piConnects);
    QDL_ASSERT(ubNumVerticesInPolygon > 0);
    if (!piConnects || ubNumVerticesInPolygon == 0) return false;
    // The room is checked for the full input, before repeated vertices are dropped, because the
    // final count is not yet known.
    if (!HasRoom(ubNumVerticesInPolygon, "m_aiConnects.GetNumAllocated() >= GetNumConnects() + ubNumVerticesInPolygon"))
        return false;

    const int iStart = GetNumConnects();
    // The vertices are written behind the used part of the buffer. They become part of the set
    // only through SetNumItems further down, so each rejection in between leaves the set as it
    // was.
    int* piDst = m_aiConnects.GetDataPointer() + iStart;
    // The input is copied first: it may overlap the room written to.
    int aiInput[255];
    std::memcpy(aiInput, piConnects, ubNumVerticesInPolygon * sizeof(int));
    const int iNumVerts = QMRemoveRepeatedConnects(aiInput, ubNumVerticesInPolygon, bRemoveRepeated, piDst);
    // False is also the normal answer for a degenerate polygon, not just for bad input. Fewer than
    // two remaining vertices are refused outright. A triangle reduced to two is kept as a line
    // only with bKeepLines, while an input of two vertices passes either way.
    if (iNumVerts < 2) return false;
    if (!bKeepLines && ubNumVerticesInPolygon > 2 && iNumVerts == 2) return false;
    // Dropping vertices can change the size, and a set without starts can hold only one size, so
    // such a polygon is refused here rather than converting the set as AddPolygon does.
    if (IsFixedForm() && iNumVerts != m_polygonType) {
        QDL_ASSERT_EXPR(false, "iNumVerts == m_polygonType");
        return false;
    }
    AppendPolygonEntries(iStart, iNumVerts, iSourceIndex, kNoSubIndex);
    m_aiConnects.SetNumItems(iStart + iNumVerts);
    ++m_iNumPolygons;
    return true;
}

bool QMIFS::AddPolygonIndirect(const int* piNodes, const unsigned char* piVertices,
                               unsigned char iNumVerticesInPolygon, int iSourceIndex, unsigned char ubSourceSubIndex)
{
    QDL_ASSERT(piNodes);
    QDL_ASSERT(piVertices);
    QDL_ASSERT(iNumVerticesInPolygon > 0);
    if (!piNodes || !piVertices || iNumVerticesInPolygon == 0) return false;
    if (!HasRoom(iNumVerticesInPolygon, "m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon"))
        return false;
    if (IsFixedForm() && iNumVerticesInPolygon != m_polygonType) {
        QDL_ASSERT_EXPR(false, "iNumVerticesInPolygon == m_polygonType");
        return false;
    }
    AppendPolygonEntries(GetNumConnects(), iNumVerticesInPolygon, iSourceIndex, ubSourceSubIndex);
    // piVertices holds positions within piNodes, as in a face table of an element: nodes 10, 20,
    // 30, 40 with vertices 0, 2, 3 add connects 10, 30, 40. Repeated nodes are not removed.
    for (int k = 0; k < iNumVerticesInPolygon; ++k) m_aiConnects.Add(piNodes[piVertices[k]]);
    ++m_iNumPolygons;
    return true;
}

bool QMIFS::AddPolygons(const QMPolygon* pPolygons, int iNumPolygons)
{
    QDL_ASSERT(pPolygons && (iNumPolygons > 0));
    if (!pPolygons || iNumPolygons <= 0) return false;
    // The first pass checks all polygons and sums their connects, so that a refusal leaves the set
    // unchanged and the buffers need to be enlarged once instead of per polygon.
    std::int64_t llNumConnects = GetNumConnects();
    for (int i = 0; i < iNumPolygons; ++i) {
        // Polygons given by node records only are refused, before anything changes.
        QDL_ASSERT(pPolygons[i].GetConnects());
        if (!pPolygons[i].GetConnects()) return false;
        llNumConnects += pPolygons[i].GetConnects()->GetNumItems();
    }
    if (llNumConnects > INT_MAX || static_cast<std::int64_t>(m_iNumPolygons) + iNumPolygons > INT_MAX) return false;

    const int iCapacity = m_iNumPolygons + iNumPolygons;
    // The fixed form is left even if the new polygons have the same size, and this has to happen
    // while m_polygonType still holds the old vertex count.
    if (IsFixedForm()) MakeVariableForm(iCapacity);
    if (m_aiConnects.GetNumAllocated() < llNumConnects) m_aiConnects.Resize(static_cast<int>(llNumConnects), -1, false);
    // The first polygon decides for the whole call whether a missing source index array is
    // created.
    if (!m_paiSourceIndices && pPolygons[0].GetSourceIndex() >= 0) {
        // Created for the polygons already held too, so it stays one per polygon.
        m_paiSourceIndices = new QMIntArray;
        m_paiSourceIndices->Alloc(iCapacity, -1, false);
        for (int i = 0; i < m_iNumPolygons; ++i) m_paiSourceIndices->Add(-1);
    }
    ReservePolygonArrays(iCapacity);

    for (int i = 0; i < iNumPolygons; ++i) {
        const QMIntArray& aiConnects = *pPolygons[i].GetConnects();
        const int iNumVerts = aiConnects.GetNumItems();
        AppendPolygonEntries(GetNumConnects(), iNumVerts, pPolygons[i].GetSourceIndex(), kNoSubIndex);
        if (iNumVerts > 0) m_aiConnects.Append(aiConnects.GetDataPointer(), iNumVerts);
        // One polygon of a different size is enough to make the set mixed, and later ones do not
        // turn it back. ComputePolygonType is the method that finds a common size again.
        if (iNumVerts != m_polygonType) m_polygonType = QM_POLYTYPE_MIXED;
    }
    m_iNumPolygons += iNumPolygons;
    return true;
}

// ===========================================================================
// QMIFS: editing
// ===========================================================================

bool QMIFS::SetPolygon(int iIndex, const QMPolygon& polygon)
{
    const bool bValid = (iIndex >= 0) && (iIndex < m_iNumPolygons);
    QDL_ASSERT_EXPR(bValid, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
    QDL_ASSERT(polygon.GetConnects());
    if (!bValid || !polygon.GetConnects()) return false;
    // Copied first: the polygon's connects are read after this set changes.
    const QMIntArray aiNew(*polygon.GetConnects());
    // Old size and position are read now, while the starts and counts still describe the old
    // polygon.
    const int iOld = GetNumPolygonVertices(iIndex);
    const int iNew = aiNew.GetNumItems();
    const int iStart = GetPolygonStart(iIndex);
    // Null here means the old connects are not a valid range, so the edit is refused before
    // anything has changed.
    if (!GetPolygonConnects(iIndex)) return false;

    // In the fixed form later starts are computed from the type, so a single polygon of another
    // size would misplace all that follow. Explicit starts are therefore written first.
    if (iOld != iNew && IsFixedForm()) MakeVariableForm(m_iNumPolygons);
    if (m_paiPolygonStart && iOld != iNew) {
        // Later polygons move by the change in size: with starts 0, 3, 7, replacing the first
        // triangle by a quad gives 0, 4, 8. The polygon's own start does not change.
        for (int i = iIndex + 1; i < m_paiPolygonStart->GetNumItems(); ++i)
            m_paiPolygonStart->Set(i, m_paiPolygonStart->Get(i) + (iNew - iOld));
    }
    // Removing and then inserting at the same position keeps the connects in polygon order, which
    // the size computations from neighbouring starts rely on.
    if (iOld > 0) m_aiConnects.Remove(iStart, iOld);
    if (iNew > 0) m_aiConnects.Insert(iStart, aiNew);
    if (m_paubNumVerticesInPolygon && m_paubNumVerticesInPolygon->IsValidIndex(iIndex))
        m_paubNumVerticesInPolygon->Set(iIndex, static_cast<unsigned char>(iNew));
    if (m_paiSourceIndices && m_paiSourceIndices->IsValidIndex(iIndex))
        m_paiSourceIndices->Set(iIndex, polygon.GetSourceIndex());
    if (iNew != m_polygonType) m_polygonType = QM_POLYTYPE_MIXED;
    return true;
}

bool QMIFS::RemovePolygon(int iIndex)
{
    const bool bValid = (iIndex >= 0) && (iIndex < m_iNumPolygons);
    QDL_ASSERT_EXPR(bValid, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
    if (!bValid) return false;
    return RemovePolygons(iIndex, 1);
}

bool QMIFS::RemovePolygons(int iStartIndex, int iNumPolygons)
{
    const bool bValid = (iStartIndex >= 0) && (iNumPolygons >= 0) &&
                        (static_cast<std::int64_t>(iStartIndex) + iNumPolygons <= m_iNumPolygons);
    QDL_ASSERT_EXPR(bValid, "(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)");
    if (!bValid) return false;
    // An empty run succeeds without touching anything, even at iStartIndex == m_iNumPolygons,
    // where GetPolygonStart would reject the index.
    if (iNumPolygons == 0) return true;

    // The position and length of the connects to cut are measured before any array is edited,
    // since both getters read those arrays. The run is treated as one block, which requires
    // polygons stored in order and without gaps.
    const int iFirstConnect = GetPolygonStart(iStartIndex);
    std::int64_t llNumConnects = 0;
    for (int i = iStartIndex; i < iStartIndex + iNumPolygons; ++i) llNumConnects += GetNumPolygonVertices(i);
    // The whole block must lie inside the connects; otherwise the call fails with the set still
    // unchanged.
    if (iFirstConnect < 0 || iFirstConnect + llNumConnects > GetNumConnects()) {
        QDL_ASSERT_EXPR(false, "iStart >= 0 && iStart + iNumVerts <= GetNumConnects()");
        return false;
    }
    const int iNumConnects = static_cast<int>(llNumConnects);
    if (iNumConnects > 0) m_aiConnects.Remove(iFirstConnect, iNumConnects);
    RemoveRun(m_paubNumVerticesInPolygon, iStartIndex, iNumPolygons);
    if (m_paiPolygonStart) {
        RemoveRun(m_paiPolygonStart, iStartIndex, iNumPolygons);
        // After the removal iStartIndex is the first polygon behind the gap, and from there all
        // starts move down. Removing the middle one of starts 0, 3, 7 with counts 3, 4, 5 leaves
        // 0, 7, which becomes 0, 3.
        for (int i = iStartIndex; i < m_paiPolygonStart->GetNumItems(); ++i)
            m_paiPolygonStart->Set(i, m_paiPolygonStart->Get(i) - iNumConnects);
    }
    RemoveRun(m_paiSourceIndices, iStartIndex, iNumPolygons);
    RemoveRun(m_paubSourceSubIndices, iStartIndex, iNumPolygons);
    // The type is left as it is: a fixed set stays fixed, and a mixed one stays mixed even if the
    // remaining polygons are all of one size. The source flags are not touched either.
    m_iNumPolygons -= iNumPolygons;
    return true;
}

// Callers make the room first and pass a set other than this one, because the other's arrays are
// read while this set's arrays grow.
void QMIFS::AppendOne(const QMIFS& other, int iNodeOffset)
{
    const int iNumOther = other.GetNumPolygons();
    // The start is tracked separately because the connects follow only after this loop;
    // GetNumConnects() would return the same value for each polygon until then.
    int iPos = GetNumConnects();
    for (int i = 0; i < iNumOther; ++i) {
        const int iNumVerts = other.GetNumPolygonVertices(i);
        const unsigned char ubSub = other.m_paubSourceSubIndices ? other.GetSourceSubIndex(i) : kNoSubIndex;
        AppendPolygonEntries(iPos, iNumVerts, other.GetSourceIndex(i), ubSub);
        iPos += iNumVerts;
    }
    const int iNumConnects = other.GetNumConnects();
    const int* piOther = other.m_aiConnects.GetDataPointer();
    // The offset maps the other set's node numbers into a joint node list: with 100 nodes in
    // front, connects 0, 1, 2 become 100, 101, 102. Copying them in one run keeps the starts above
    // correct, as the other's connects are in polygon order.
    for (int k = 0; k < iNumConnects; ++k) m_aiConnects.Append(piOther[k] + iNodeOffset);
    m_iNumPolygons += iNumOther;
}

bool QMIFS::Append(const QMIFS& other, int iNodeOffset)
{
    // Nothing to append counts as success and leaves the set, its type included, unchanged.
    if (other.GetNumPolygons() == 0 || other.GetNumConnects() == 0) return true;
    if (&other == this) {
        const QMIFS copy(other);
        // A set appended to itself is read from a copy, since its own arrays would grow during the
        // loop. The inner call sees a different object, so it does not recurse again.
        return Append(copy, iNodeOffset);
    }
    const std::int64_t llPolygons = static_cast<std::int64_t>(m_iNumPolygons) + other.GetNumPolygons();
    const std::int64_t llConnects = static_cast<std::int64_t>(GetNumConnects()) + other.GetNumConnects();
    if (llPolygons > INT_MAX || llConnects > INT_MAX) return false;
    // The other set has polygons, so the target count exceeds the present one and a fixed-form set
    // is converted before the first entry is added.
    Reserve(static_cast<int>(llPolygons));
    if (m_aiConnects.GetNumAllocated() < llConnects) m_aiConnects.Resize(static_cast<int>(llConnects), -1, false);
    AppendOne(other, iNodeOffset);
    // The type is derived again from the joined starts: triangles appended to triangles stay a
    // triangle set, while quads added to them make it mixed.
    ComputePolygonType();
    return true;
}

bool QMIFS::Append(const QMOArray<QMIFS*, QMIFS*>& apIFS, const QMIntArray& aiNodeOffsets)
{
    const int iNumSets = apIFS.GetSize();
    // Each set needs its own offset, and null entries count too, so that offsets and sets keep the
    // same positions.
    if (iNumSets == 0 || aiNodeOffsets.GetNumItems() != iNumSets) return false;
    std::int64_t llPolygons = 0;
    std::int64_t llConnects = 0;
    bool bHoldsThis = false;
    for (int j = 0; j < iNumSets; ++j) {
        const QMIFS* pIFS = apIFS.GetAt(j);
        if (!pIFS) continue;
        llPolygons += pIFS->GetNumPolygons();
        llConnects += pIFS->GetNumConnects();
        bHoldsThis = bHoldsThis || pIFS == this;
    }
    if (llPolygons == 0 || llConnects == 0) return true;
    if (llPolygons + m_iNumPolygons > INT_MAX || llConnects + GetNumConnects() > INT_MAX) return false;
    // This set among the sources is appended as it was before the call.
    std::unique_ptr<QMIFS> pSelf(bHoldsThis ? new QMIFS(*this) : nullptr);

    // Space for all sets is made in one step before the loop, using the totals already checked
    // against INT_MAX.
    Reserve(static_cast<int>(llPolygons + m_iNumPolygons));
    const std::int64_t llTotal = llConnects + GetNumConnects();
    if (m_aiConnects.GetNumAllocated() < llTotal) m_aiConnects.Resize(static_cast<int>(llTotal), -1, false);
    for (int j = 0; j < iNumSets; ++j) {
        const QMIFS* pIFS = apIFS.GetAt(j);
        if (!pIFS) continue;
        if (pIFS->GetNumPolygons() == 0 || pIFS->GetNumConnects() == 0) continue;
        AppendOne(pIFS == this ? *pSelf : *pIFS, aiNodeOffsets.Get(j));
    }
    ComputePolygonType();
    return true;
}

bool QMIFS::ComputePolygonType()
{
    // Mixed is the result unless the scan below shows one common size, so the early returns leave
    // it in place.
    m_polygonType = QM_POLYTYPE_MIXED;
    if (m_iNumPolygons <= 0) return true;
    if (!m_paiPolygonStart) return false;
    const int n = m_iNumPolygons;
    // The last polygon has no following start, so its size comes from the end of the connects. It
    // then serves as the measure for the others: starts 0, 3, 6 with 9 connects give 3 each time.
    const std::int64_t llLast = static_cast<std::int64_t>(GetNumConnects()) - m_paiPolygonStart->Get(n - 1);
    const bool bLastValid = llLast >= 0 && llLast < 256;
    QDL_ASSERT_EXPR(bLastValid, "iNumVertsLastPoly >= 0 && iNumVertsLastPoly <256");
    for (int i = 0; i + 1 < n; ++i) {
        const std::int64_t llNumVerts =
            static_cast<std::int64_t>(m_paiPolygonStart->Get(i + 1)) - m_paiPolygonStart->Get(i);
        QDL_ASSERT_EXPR(llNumVerts >= 0 && llNumVerts < 256, "iNumVerts >= 0 && iNumVerts <256");
        if (llNumVerts != llLast) return true;
    }
    // A common size becomes the type only within the fixed range. A set made up of pentagons alone
    // therefore stays mixed and keeps depending on its starts.
    if (llLast >= QM_POLYTYPE_POINTS && llLast <= QM_POLYTYPE_QUADS) m_polygonType = static_cast<int>(llLast);
    return true;
}

bool QMIFS::UpdatePolygonType()
{
    // Only an unknown type triggers the scan. Mixed counts as known and is not examined again, so
    // call ComputePolygonType directly after edits that may have made the sizes equal.
    if (m_polygonType == QM_POLYTYPE_UNKNOWN) ComputePolygonType();
    return true;
}

// ===========================================================================
// QMIFS: measuring
// ===========================================================================

bool QMIFS::ComputeBoundingBox(const QMNodes* pNodes, QMBoundingBox* pBox) const
{
    QDL_ASSERT(pNodes && pBox);
    if (!pNodes || !pBox) return false;
    // The box is started afresh and then covers just the nodes that polygons refer to; other nodes
    // in the list do not widen it. A node shared by several polygons is added repeatedly without
    // changing the result.
    pBox->Reset();
    const int* piConnects = m_aiConnects.GetDataPointer();
    const int iNumConnects = GetNumConnects();
    for (int k = 0; k < iNumConnects; ++k) {
        const int iNode = piConnects[k];
        if (QDL_CHECK(pNodes->IsValidNodeIndex(iNode))) pBox->Add(pNodes->Get(iNode));
    }
    pBox->SetDirty(false);
    return true;
}

bool QMIFS::ComputePolygonBoundingBox(int iPolyIndex, const QMNodes* pNodes, QMBoundingBox* pBox) const
{
    QDL_ASSERT(pNodes);
    QDL_ASSERT(pBox);
    const bool bValid = (iPolyIndex >= 0) && (iPolyIndex < GetNumPolygons());
    QDL_ASSERT_EXPR(bValid, "(iPolyIndex >= 0) && (iPolyIndex < GetNumPolygons())");
    if (!pNodes || !pBox || !bValid) return false;
    const int* piNodes = GetPolygonConnects(iPolyIndex);
    const QMVector* pNodesPtr = pNodes->GetNodePointer();
    QDL_ASSERT(piNodes);
    QDL_ASSERT(pNodesPtr);
    if (!piNodes || !pNodesPtr) return false;
    // The box is not reset here, so calling this for several polygons gathers their common extent.
    // The result says whether the box changed; false can therefore mean a failed call or a polygon
    // that already lay inside.
    bool bChanged = false;
    const int iNumVerts = GetNumPolygonVertices(iPolyIndex);
    for (int k = 0; k < iNumVerts; ++k) {
        if (!QDL_CHECK(pNodes->IsValidNodeIndex(piNodes[k]))) continue;
        if (pBox->Add(pNodesPtr[piNodes[k]])) bChanged = true;
    }
    return bChanged;
}

void QMIFS::GetPolygonCounts(QMIntArray* paiPolyCounts) const
{
    QDL_ASSERT(paiPolyCounts);
    if (!paiPolyCounts) return;
    paiPolyCounts->Free();
    // Entry 0 exists from the start, so even an empty set returns one item, and the loop has a
    // valid array to extend.
    paiPolyCounts->Alloc(1, -1, true);
    paiPolyCounts->Set(0, 0);
    if (m_iNumPolygons <= 0) return;
    QDL_ASSERT(m_paiPolygonStart);
    for (int i = 0; i < m_iNumPolygons; ++i) {
        const int iNumVerts = GetNumPolygonVertices(i);
        const int iOldCount = paiPolyCounts->GetNumItems();
        if (iNumVerts >= iOldCount) {
            QDL_ASSERT(iOldCount > 0);
            // The list is indexed by vertex count and grows to the largest one met: polygons with
            // 3, 4 and 3 vertices give 0, 0, 0, 2, 1. The added entries are set to 0 before they
            // are counted up.
            paiPolyCounts->Resize(iNumVerts + 1, -1, true);
            for (int k = iOldCount; k <= iNumVerts; ++k) paiPolyCounts->Set(k, 0);
        }
        (*paiPolyCounts)[iNumVerts] += 1;
    }
}
