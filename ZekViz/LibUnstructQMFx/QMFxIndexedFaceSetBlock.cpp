// QMFxIndexedFaceSetBlock: polygons encoded, written and read.
#include "QMFxIndexedFaceSetBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMOIFS.h"

// Keeps polygons as one flat list of zero-based node indices plus the position where each polygon
// starts, with optional polygon IDs, and moves them to and from the database. Data comes in
// through the setters, through Allocate followed by AddPolygon, or from ReadBlock, which CreateIFS
// calls before it builds a QMIFS. On disk the start array is not stored: EncodeConnects marks
// polygon ends by sign in a copy of the connects, and DecodeConnects rebuilds the starts from
// those signs. The flag m_bRead ties these together, as it lets ReadBlock return at once until
// ReleaseData clears it.
QMFX_REGISTER_BLOCK_CLASS(QMFxIndexedFaceSetBlock, QMFX_INDEXED_FACE_SET)

namespace {
using qmfxblock::Q;
} // namespace

// A null m_paiIDs, as opposed to an empty array, means that the polygons carry no IDs; AddPolygon
// and WriteBlock both decide by that pointer.
QMFxIndexedFaceSetBlock::QMFxIndexedFaceSetBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iNodeBlockID(-1), m_paiIDs(nullptr), m_bMapToNodeIDs(false)
{
    m_iBlockType = QMFX_INDEXED_FACE_SET;
}

QMFxIndexedFaceSetBlock::~QMFxIndexedFaceSetBlock() { ReleaseData(); }

void QMFxIndexedFaceSetBlock::ReleaseData()
{
    m_aiConnects.Free();
    m_aiPolygonStart.Free();
    delete m_paiIDs;
    m_paiIDs = nullptr;
    // Lets the next ReadBlock load the arrays again; the node block ID and the mapping flag keep
    // their values.
    m_bRead = false;
}

// Answers from the member once the block is read, or when there is no file or database to ask.
// Otherwise it looks up the attribute in the root element alone, without loading the connects and
// without storing the result in the member.
int QMFxIndexedFaceSetBlock::ReadNodeBlockID()
{
    if (m_bRead || m_sFileName.IsEmpty() || !m_pDatabase)
        return m_iNodeBlockID;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    return pRoot ? pRoot->getAttributeInt(Q("NodeBlock"), -1) : -1;
}

bool QMFxIndexedFaceSetBlock::GetMapToNodeIDs() const
{
    QDL_ASSERT(m_bRead);
    return m_bMapToNodeIDs;
}

void QMFxIndexedFaceSetBlock::SetConnects(const int* paiConnects, int iNumConnects)
{
    QDL_ASSERT(paiConnects);
    QDL_ASSERT(iNumConnects >= 0);
    if (!paiConnects || iNumConnects < 0)
        return;
    m_aiConnects.Free();
    if (iNumConnects > 0)
        m_aiConnects.SetData(paiConnects, iNumConnects, 0);
}

void QMFxIndexedFaceSetBlock::SetPolygonStart(const int* paiPolygonStart, int iNumPolys)
{
    QDL_ASSERT(paiPolygonStart);
    QDL_ASSERT(iNumPolys >= 0);
    if (!paiPolygonStart || iNumPolys < 0)
        return;
    m_aiPolygonStart.Free();
    if (iNumPolys > 0)
        m_aiPolygonStart.SetData(paiPolygonStart, iNumPolys, 0);
}

bool QMFxIndexedFaceSetBlock::SetIDs(const QMIntArray& aiIDs)
{
    if (!m_paiIDs)
        m_paiIDs = new QMIntArray;
    // The caller may pass the block's own ID array, in which case there is nothing to copy.
    if (&aiIDs != m_paiIDs)
        *m_paiIDs = aiIDs;
    return true;
}

// Sets the room that AddPolygon fills and does not exceed: one start per polygon, the total of
// node indices over all polygons, and one ID per polygon if wanted.
bool QMFxIndexedFaceSetBlock::Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs)
{
    if (iNumPolygons < 1 || iNumConnects < 1)
        return false;
    m_aiPolygonStart.Alloc(iNumPolygons);
    m_aiConnects.Alloc(iNumConnects);
    if (bWithIDs) {
        if (!m_paiIDs)
            m_paiIDs = new QMIntArray;
        m_paiIDs->Alloc(iNumPolygons);
    }
    return true;
}

bool QMFxIndexedFaceSetBlock::AddPolygon(const int* piNodes, int iNumNodes, int iID)
{
    QDL_ASSERT(piNodes);
    if (!piNodes || iNumNodes < 0)
        return false;
    // Everything is checked before the first Add, so a refused polygon leaves the arrays in step.
    // The sum is taken in 64 bits to avoid overflow, and an ID must be given exactly when the
    // block has an ID array.
    if (m_aiPolygonStart.GetNumItems() >= m_aiPolygonStart.GetNumAllocated() ||
        static_cast<long long>(m_aiConnects.GetNumItems()) + iNumNodes > m_aiConnects.GetNumAllocated() ||
        (iID >= 0) != (m_paiIDs != nullptr) ||
        (m_paiIDs && m_paiIDs->GetNumItems() >= m_paiIDs->GetNumAllocated()))
        return false;
    // The start is the connect count before this polygon's nodes go in, so this must precede
    // adding them. A triangle followed by a quad gives starts 0 and 3.
    m_aiPolygonStart.Add(m_aiConnects.GetNumItems());
    if (iID >= 0)
        m_paiIDs->Add(iID);
    if (iNumNodes > 0)
        m_aiConnects.Add(piNodes, iNumNodes);
    return true;
}

// Works on a copy, so the block's connects stay zero-based. Connects 0 1 2 2 1 3 with starts 0 and
// 3 become 1 2 -3 3 2 -4.
bool QMFxIndexedFaceSetBlock::EncodeConnects(QMIntArray* paiEncoded) const
{
    const int iNumConnects = m_aiConnects.GetNumItems();
    const int iNumPolygons = m_aiPolygonStart.GetNumItems();
    *paiEncoded = m_aiConnects;
    int* piValues = paiEncoded->GetDataPointer();
    // The shift by one is needed because index 0 could not carry a minus sign.
    for (int i = 0; i < iNumConnects; ++i)
        piValues[i] += 1;
    for (int p = 0; p < iNumPolygons; ++p) {
        const int iStart = m_aiPolygonStart[p];
        // A polygon ends where the next one starts, and the last one ends with the connects. The
        // test below thus refuses empty polygons, descending starts and starts outside the list.
        const int iEnd = p + 1 < iNumPolygons ? m_aiPolygonStart[p + 1] : iNumConnects;
        if (iStart < 0 || iEnd <= iStart || iEnd > iNumConnects)
            return false;
        piValues[iEnd - 1] = -piValues[iEnd - 1];
    }
    return true;
}

// Reverses EncodeConnects in place on m_aiConnects and rebuilds m_aiPolygonStart. The polygon
// count must be positive: matching it against the ends found then proves that the array is not
// empty before its last value is looked at.
bool QMFxIndexedFaceSetBlock::DecodeConnects(int iNumPolygons)
{
    const int iNumConnects = m_aiConnects.GetNumItems();
    int* piValues = m_aiConnects.GetDataPointer();
    // Exactly one polygon end per polygon, the last value ending the last.
    int iNumEnds = 0;
    for (int i = 0; i < iNumConnects; ++i)
        if (piValues[i] < 0)
            ++iNumEnds;
    if (iNumEnds != iNumPolygons || piValues[iNumConnects - 1] >= 0)
        return false;
    m_aiPolygonStart.Free();
    m_aiPolygonStart.Alloc(iNumPolygons);
    int iBegin = 0;
    for (int i = 0; i < iNumConnects; ++i) {
        // Zero would decode to index -1, and INT_MIN has no positive counterpart to negate to.
        if (piValues[i] == 0 || piValues[i] == INT_MIN)
            return false;
        if (piValues[i] < 0) {
            // The sign is removed before the shift is undone, so -3 becomes 3 and then index 2;
            // the next polygon begins just after this value.
            piValues[i] = -piValues[i];
            m_aiPolygonStart.Add(iBegin);
            iBegin = i + 1;
        }
        piValues[i] -= 1;
    }
    return true;
}

// Puts the attributes on the root element, writes the connects and any IDs as separate data, then
// links them by a file element. A failure on the way returns before FinishWriteBlock is reached.
bool QMFxIndexedFaceSetBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("NodeBlock"), m_iNodeBlockID);
    pRoot->setAttributeBool(Q("MapToNodeIDs"), m_bMapToNodeIDs);
    pRoot->setAttributeBool(Q("WithID"), m_paiIDs != nullptr);
    pRoot->setAttributeInt(Q("NumPolygons"), m_aiPolygonStart.GetNumItems());
    if (m_aiConnects.GetNumItems() > 0) {
        QMIntArray aiEncoded;
        if (!EncodeConnects(&aiEncoded)) {
            QDL_LOG_ERROR(m_logger.p(), Q("Polygon starts do not match the connects (IFS block ID %1)").arg(m_iID));
            return false;
        }
        const QMString sBaseName = GetBaseName();
        QMString sIDsName;
        if (!m_pDatabase->WriteDataInt(sBaseName, aiEncoded, 1))
            return false;
        if (m_paiIDs) {
            sIDsName = sBaseName + QMString(L"-IDs");
            if (!m_pDatabase->WriteDataInt(sIDsName, *m_paiIDs, 1))
                return false;
        }
        // Without IDs, sIDsName is still empty here. The item count recorded is the one ReadBlock
        // later asks for when it reads the connects.
        m_pDatabase->AddFileElement(pRoot, sBaseName, aiEncoded.GetNumItems(), sIDsName);
    }
    return FinishWriteBlock(*doc);
}

bool QMFxIndexedFaceSetBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot)
        return false;
    m_iNodeBlockID = pRoot->getAttributeInt(Q("NodeBlock"), -1);
    m_bMapToNodeIDs = pRoot->getAttributeBool(Q("MapToNodeIDs"), false);
    const bool bWithID = pRoot->getAttributeBool(Q("WithID"), false);
    const int iNumPolygons = pRoot->getAttributeInt(Q("NumPolygons"), 0);
    QMString sFilename, sIDsName;
    int iNumItems = -1;
    // If no file element is found, the block still counts as read, with just its attributes taken
    // over.
    if (m_pDatabase->ReadFileElement(pRoot, &sFilename, &iNumItems, &sIDsName)) {
        const qdl::String sConnectsError = Q("Error reading IFS connects (IFS block ID %1)").arg(m_iID);
        if (!m_pDatabase->ReadDataInt(sFilename, &m_aiConnects, iNumItems)) {
            QDL_LOG_ERROR(m_logger.p(), sConnectsError);
            return false;
        }
        // Until this succeeds, m_aiConnects holds the shifted and signed values from disk.
        if (iNumItems > 0 && iNumPolygons > 0 && !DecodeConnects(iNumPolygons)) {
            QDL_LOG_ERROR(m_logger.p(), sConnectsError);
            return false;
        }
        // IDs are loaded only if the attribute announces them and the file element names their
        // data; one per polygon is requested.
        if (bWithID && !sIDsName.IsBlank()) {
            if (!m_paiIDs)
                m_paiIDs = new QMIntArray;
            if (!m_pDatabase->ReadDataInt(sIDsName, m_paiIDs, iNumPolygons)) {
                QDL_LOG_ERROR(m_logger.p(), Q("Error reading IFS IDs"));
                return false;
            }
        }
    }
    // Reached only when no step failed, so after an error the next call tries the whole read
    // again.
    m_bRead = true;
    return true;
}

// Builds a new QMIFS on each call and keeps no pointer to it. The starts are handed over as a
// fresh copy, separate from the block's own array, and the vertex counts are computed last, once
// connects and starts are both set.
QMIFS* QMFxIndexedFaceSetBlock::CreateIFS()
{
    if (!ReadBlock())
        return nullptr;
    QMIFS* pIFS = new QMIFS;
    pIFS->SetConnects(m_aiConnects);
    pIFS->SetPolygonStart(new QMIntArray(m_aiPolygonStart));
    pIFS->ComputeNumVerticesInPolygon();
    return pIFS;
}
