// QMFxGeometryInfoBlock: part descriptions per geometry, in the block document.
#include "QMFxGeometryInfoBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

// Stores the part descriptions of a fixed number of geometries and moves them between memory and
// the block's XML document. The count is set first, either by the caller or from the document,
// because it sizes the list that later accesses are checked against. Writing emits one "Geometry"
// element per list entry with a "Part" child for each part, and reading rebuilds the list from
// them. The inherited m_bRead flag records that the list came from the document, so a repeated
// read keeps what is in memory until the data is released.
QMFX_REGISTER_BLOCK_CLASS(QMFxGeometryInfoBlock, QMFX_GEOMETRY_INFO)

namespace {
using qmfxblock::Q;

// Geometry indices a document may declare beyond its "Geometry" children: the
// list is sized from the count before any child is read.
const int kMaxUndescribedGeometryIndices = 65536;
} // namespace

// Replaces a slot that already exists and never grows the list; slots come from the sizing
// constructor or from AddPartInfo.
void QMFxGeometryInfo::SetPartInfo(int iIndex, const QMFxPartInfo& partInfo)
{
    QDL_ASSERT_EXPR(iIndex >= 0 && iIndex < static_cast<int>(m_partInfos.size()),
                    "iIndex >= 0 && iIndex < static_cast<QMint>(m_partInfos.size())");
    if (iIndex >= 0 && iIndex < static_cast<int>(m_partInfos.size()))
        m_partInfos[static_cast<size_t>(iIndex)] = partInfo;
}

QMFxPartInfo QMFxGeometryInfo::GetPartInfo(int iIndex) const
{
    QDL_ASSERT_EXPR(iIndex >= 0 && iIndex < static_cast<int>(m_partInfos.size()),
                    "iIndex >= 0 && iIndex < static_cast<QMint>(m_partInfos.size())");
    if (iIndex < 0 || iIndex >= static_cast<int>(m_partInfos.size()))
        return QMFxPartInfo();
    return m_partInfos[static_cast<size_t>(iIndex)];
}

QMFxGeometryInfoBlock::QMFxGeometryInfoBlock(QMFxDatabase* pDatabase, int iID) : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_GEOMETRY_INFO;
}

QMFxGeometryInfoBlock::~QMFxGeometryInfoBlock() { ReleaseData(); }

void QMFxGeometryInfoBlock::ReleaseData()
{
    m_geometryInfos.clear();
    // With the flag cleared, the next ReadBlock parses the document again instead of returning
    // early with an empty list.
    m_bRead = false;
}

void QMFxGeometryInfoBlock::SetGeometryCountPerState(int iCount)
{
    QDL_ASSERT(iCount >= 0);
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    m_geometryInfos.resize(iCount > 0 ? static_cast<size_t>(iCount) : 0);
}

// Returns a copy, so a caller that edits it has to hand it back through SetGeometryInfo.
QMFxGeometryInfo QMFxGeometryInfoBlock::GetGeometryInfo(int iGeometryIndex) const
{
    QDL_ASSERT_EXPR(iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState(),
                    "iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState()");
    if (iGeometryIndex < 0 || iGeometryIndex >= GetGeometryCountPerState())
        return QMFxGeometryInfo();
    return m_geometryInfos[static_cast<size_t>(iGeometryIndex)];
}

void QMFxGeometryInfoBlock::SetGeometryInfo(int iGeometryIndex, const QMFxGeometryInfo& geometryInfo)
{
    QDL_ASSERT_EXPR(iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState(),
                    "iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState()");
    if (iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState())
        m_geometryInfos[static_cast<size_t>(iGeometryIndex)] = geometryInfo;
}

bool QMFxGeometryInfoBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("GeometryCountPerState"), GetGeometryCountPerState());
    for (int i = 0; i < GetGeometryCountPerState(); ++i) {
        qdl::XmlElement* pGeometry = pRoot->addChildElement(Q("Geometry"), qdl::String());
        if (!pGeometry)
            return false;
        // The reader places a geometry by this attribute, not by the order of the elements.
        pGeometry->setAttributeInt(Q("Index"), i);
        for (const QMFxPartInfo& part : m_geometryInfos[static_cast<size_t>(i)].m_partInfos) {
            qdl::XmlElement* pPart = pGeometry->addChildElement(Q("Part"), qdl::String());
            if (!pPart)
                return false;
            pPart->setAttributeInt(Q("PartID"), part.iPartID);
            pPart->setAttributeInt(Q("ParentPartID"), part.iParentPartID);
            pPart->setAttributeString(Q("PartName"), QMToQdlString(part.sPartName));
            pPart->setAttributeBool(Q("BoundaryCondition"), part.bBoundaryCondition);
        }
    }
    return FinishWriteBlock(*doc);
}

bool QMFxGeometryInfoBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    // A missing attribute yields -1, which the check below rejects.
    const int iCount = pRoot->getAttributeInt(Q("GeometryCountPerState"), -1);
    int iNumChildren = 0;
    for (const qdl::XmlElement* p = pRoot->firstChildElement(Q("Geometry")); p; p = p->nextSiblingElement(Q("Geometry")))
        ++iNumChildren;
    // Bounds the allocation by what the document really contains. With 5000 "Geometry" children a
    // count of 70000 leaves 65000 undescribed and passes; with 4000 children it leaves 66000 and
    // fails.
    if (iCount < 0 || (iCount > iNumChildren && iCount - iNumChildren > kMaxUndescribedGeometryIndices)) {
        QDL_LOG_ERROR(m_logger.p(), Q("GeometryInfo::GeometryCountPerState invalid"));
        return false;
    }
    // Clearing first matters because resize alone keeps existing entries, and the parts read below
    // would be appended to their old ones.
    m_geometryInfos.clear();
    m_geometryInfos.resize(static_cast<size_t>(iCount));
    for (const qdl::XmlElement* pGeometry = pRoot->firstChildElement(Q("Geometry")); pGeometry;
         pGeometry = pGeometry->nextSiblingElement(Q("Geometry"))) {
        // Indices may come in any order or leave gaps, which stay as empty geometries. Two
        // elements with the same index add their parts to one geometry.
        const int iIndex = pGeometry->getAttributeInt(Q("Index"), -1);
        if (iIndex < 0 || iIndex >= iCount) {
            QDL_LOG_ERROR(m_logger.p(), Q("GeometryInfo::Geometry::Index invalid"));
            return false;
        }
        QMFxGeometryInfo& info = m_geometryInfos[static_cast<size_t>(iIndex)];
        // Absent attributes do not fail the read: the IDs become -1, the name empty and the flag
        // false.
        for (const qdl::XmlElement* pPart = pGeometry->firstChildElement(Q("Part")); pPart;
             pPart = pPart->nextSiblingElement(Q("Part")))
            info.AddPartInfo(pPart->getAttributeInt(Q("PartID"), -1), pPart->getAttributeInt(Q("ParentPartID"), -1),
                             QMFromQdlString(pPart->getAttributeString(Q("PartName"), qdl::String())),
                             pPart->getAttributeBool(Q("BoundaryCondition"), false));
    }
    // Set only after every element was accepted, so a read that failed midway is started afresh by
    // the next call.
    m_bRead = true;
    return true;
}
