// QMFxTransformationResultValuesBlock: a transformation matrix as four rows.
#include "QMFxTransformationResultValuesBlock.h"
#include "QMFxAccess.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

// Holds one 4x4 matrix with the ID and type of its target block, and carries all three to and from
// the attributes of an XML root element. The target type travels as a name: WriteBlock looks the
// name up from the number and ReadBlock turns it back, so the document does not depend on the
// numeric value.
QMFX_REGISTER_BLOCK_CLASS(QMFxTransformationResultValuesBlock, QMFX_TRANSFORMATION_RESULT_VALUES)

namespace {
using qmfxblock::Q;
} // namespace

QMFxTransformationResultValuesBlock::QMFxTransformationResultValuesBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iMapToBlockID(-1), m_iMapToBlockType(QMFX_INVALID_BLOCK_TYPE)
{
    m_iBlockType = QMFX_TRANSFORMATION_RESULT_VALUES;
    m_matrix.SetIdentity();
}

QMFxTransformationResultValuesBlock::~QMFxTransformationResultValuesBlock() {}

void QMFxTransformationResultValuesBlock::ReleaseData() { m_bRead = false; }

bool QMFxTransformationResultValuesBlock::GetMatrixPointer(QMMatrix4** ppMatrix)
{
    // The caller gets the address of the member itself, so changes through it are what the next
    // WriteBlock stores, and the pointer is good only while this block lives.
    if (!ppMatrix)
        return false;
    *ppMatrix = &m_matrix;
    return true;
}

bool QMFxTransformationResultValuesBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeString(Q("MapToBlockType"), Q(QMFxDatabase::GetBlockTypeName(m_iMapToBlockType)));
    QMFxAccess::WriteMatrix(pRoot, m_matrix);
    return FinishWriteBlock(*doc);
}

bool QMFxTransformationResultValuesBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // A second read returns here and keeps values set since the first; after ReleaseData the
    // document is parsed again and overwrites them.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    m_iMapToBlockID = pRoot->getAttributeInt(Q("MapToBlockID"), -1);
    m_iMapToBlockType = QMFxDatabase::GetBlockTypeFromName(
        QMFromQdlString(pRoot->getAttributeString(Q("MapToBlockType"), qdl::String())));
    QMFxAccess::ReadMatrix(pRoot, &m_matrix);
    m_bRead = true;
    return true;
}
