// QMFxPositionResultValuesBlock: positions, element indices, results and
// vector types as data entries named by the block document.
#include "QMFxPositionResultValuesBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMOConvert.h"

QMFX_REGISTER_BLOCK_CLASS(QMFxPositionResultValuesBlock, QMFX_POSITION_RESULT_VALUES)

namespace {
using qmfxblock::Q;

const char* const kReadError = "Error reading position data";

// The array's Set reports an index outside its items and stores nothing.
template <class ARRAY, class VALUE>
bool StoreAt(ARRAY* pArray, int iIndex, const VALUE& value)
{
    // Set is called even for a bad index so that it gets reported; the test below only turns the
    // outcome into a return value.
    pArray->Set(iIndex, value);
    return iIndex >= 0 && iIndex < pArray->GetNumItems();
}

// The typed reader of the array's type.
bool ReadTyped(QMFxDatabase* pDatabase, const QMString& sName, QMIntArray* pArray, int iNumItems)
{
    return pDatabase->ReadDataInt(sName, pArray, iNumItems);
}
bool ReadTyped(QMFxDatabase* pDatabase, const QMString& sName, QMFloatArray* pArray, int iNumItems)
{
    return pDatabase->ReadDataFloat(sName, pArray, iNumItems);
}
bool ReadTyped(QMFxDatabase* pDatabase, const QMString& sName, QMVectorFloatArray* pArray, int iNumItems)
{
    return pDatabase->ReadDataVector(sName, pArray, iNumItems);
}
} // namespace

// The map id starts at -1, which WriteBlock refuses, so SetMapToBlockID has to be called before a
// block built in memory can be written.
QMFxPositionResultValuesBlock::QMFxPositionResultValuesBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID),
      m_iDimension(1),
      m_iMapToBlockID(-1),
      m_bGlobalPositions(true),
      m_bGlobalResults(true),
      m_vectorColor(255, 255, 255),
      m_fScalingFactor(1.0f)
{
    m_iBlockType = QMFX_POSITION_RESULT_VALUES;
}

QMFxPositionResultValuesBlock::~QMFxPositionResultValuesBlock() { ReleaseData(); }

// Only the arrays and the read flag go. Dimension, map id and display settings stay until the next
// ReadBlock replaces them.
void QMFxPositionResultValuesBlock::ReleaseData()
{
    m_aiElementIndices.Free();
    m_avPositions.Free();
    m_afScalarResults.Free();
    m_avVectorResults.Free();
    m_aiVectorTypes.Free();
    m_bRead = false;
}

// Call this before SetNumItems, which chooses the result arrays by the dimension. A value other
// than 1 or 3 is refused later by WriteBlock.
void QMFxPositionResultValuesBlock::SetDimension(int iDimension)
{
    QDL_ASSERT_EXPR(iDimension == 1 || iDimension == 3, "iDimension == 1 || iDimension == 3");
    m_iDimension = iDimension;
}

// Dimension 1 makes room for scalars, any other for vectors and their types; the arrays of the
// other kind are left as they are.
void QMFxPositionResultValuesBlock::SetNumItems(int iCount)
{
    if (iCount < 1)
        return;
    if (m_iDimension == 1) {
        // The items have to be counted at once, not just reserved, because StoreAt accepts only
        // indices below the item count.
        m_afScalarResults.Alloc(iCount, -1, true);
    } else {
        m_avVectorResults.Alloc(iCount, -1, true);
        m_aiVectorTypes.Alloc(iCount, -1, true);
    }
    m_aiElementIndices.Alloc(iCount, -1, true);
    m_avPositions.Alloc(iCount, -1, true);
}

// All four setters write the same element index array, so the last call for an index wins:
// SetPosition(2, p, 7) followed by SetScalarResult(2, f, 9) leaves 9 at index 2. Callers should
// pass the same element index each time.
bool QMFxPositionResultValuesBlock::SetPosition(int iIndex, const QMVectorFloat& vPosition, int iElementIndex)
{
    return StoreAt(&m_avPositions, iIndex, vPosition) && StoreAt(&m_aiElementIndices, iIndex, iElementIndex);
}

// The element index is stored only after the value was, so a call without room for scalars leaves
// the index as it was.
bool QMFxPositionResultValuesBlock::SetScalarResult(int iIndex, float fValue, int iElementIndex)
{
    return StoreAt(&m_afScalarResults, iIndex, fValue) && StoreAt(&m_aiElementIndices, iIndex, iElementIndex);
}

bool QMFxPositionResultValuesBlock::SetVectorResult(int iIndex, const QMVectorFloat& vValue, int iElementIndex)
{
    return StoreAt(&m_avVectorResults, iIndex, vValue) && StoreAt(&m_aiElementIndices, iIndex, iElementIndex);
}

bool QMFxPositionResultValuesBlock::SetVectorType(int iIndex, int iVectorType, int iElementIndex)
{
    return StoreAt(&m_aiVectorTypes, iIndex, iVectorType) && StoreAt(&m_aiElementIndices, iIndex, iElementIndex);
}

int QMFxPositionResultValuesBlock::VectorTypeFromText(const QMString& sText)
{
    // Case does not matter, but the whole text has to match: "symmetric_arrow" gives 101, while
    // "arrow" gives 1 without a report.
    const QMString sKey = sText.Upper();
    if (sKey == QMString(L"SYMMETRIC_ARROW"))
        return SYMMETRIC_ARROW;
    if (sKey == QMString(L"SYMMETRIC_REVERSE_ARROW"))
        return SYMMETRIC_REVERSE_ARROW;
    return NORMAL_ARROW;
}

// The three known texts lead back to their codes through VectorTypeFromText, whereas "UNKNOWN"
// comes back as NORMAL_ARROW.
QMString QMFxPositionResultValuesBlock::VectorTypeToText(int iVectorType)
{
    switch (iVectorType) {
    case NORMAL_ARROW:
        return QMString(L"NORMAL_ARROW");
    case SYMMETRIC_ARROW:
        return QMString(L"SYMMETRIC_ARROW");
    case SYMMETRIC_REVERSE_ARROW:
        return QMString(L"SYMMETRIC_REVERSE_ARROW");
    default:
        QDL_FAIL_MSG("Unknown vector type");
        return QMString(L"UNKNOWN");
    }
}

bool QMFxPositionResultValuesBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // Dimension and map id are checked before the document is created, so a block refused for
    // either has written no entry.
    if (m_iDimension != 1 && m_iDimension != 3) {
        QDL_LOG_ERROR(m_logger.p(), Q("Result has illegal dimension."));
        return false;
    }
    // The dimension decides which array gives the result count; the element indices are measured
    // against it below.
    const int iNumResults = m_iDimension == 1 ? m_afScalarResults.GetNumItems() : m_avVectorResults.GetNumItems();
    if (m_iMapToBlockID < 0) {
        QDL_LOG_ERROR(m_logger.p(), Q("No map to block ID (element) specified."));
        return false;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("Dimension"), m_iDimension);
    pRoot->setAttributeInt(Q("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeBool(Q("GlobalPositions"), m_bGlobalPositions);
    pRoot->setAttributeBool(Q("GlobalResults"), m_bGlobalResults);
    pRoot->setAttributeColor3f(Q("VectorColor"), QMToQdlColor3f(m_vectorColor));
    pRoot->setAttributeFloat(Q("ScalingFactor"), m_fScalingFactor);

    const QMString sBaseName = GetBaseName();
    const QMString sPositions = sBaseName + QMString(L"-Positions");
    if (!m_pDatabase->WriteDataVector(sPositions, m_avPositions) ||
        !m_pDatabase->AddNamedFileElement(pRoot, QMString(L"Positions"), sPositions, m_avPositions.GetNumItems()))
        return false;
    // Written also when empty, so that the block reads back.
    const int iNumIndices = m_aiElementIndices.GetNumItems();
    // Having no indices at all is allowed; otherwise there must be one per result, so 5 results
    // with 4 indices are refused.
    if (iNumIndices > 0 && iNumIndices != iNumResults) {
        QDL_LOG_ERROR(m_logger.p(), Q("Num IDs differs from num. results"));
        return false;
    }
    const QMString sIndices = sBaseName + QMString(L"-PositionIDs");
    if (!m_pDatabase->WriteDataInt(sIndices, m_aiElementIndices, 1) ||
        !m_pDatabase->AddNamedFileElement(pRoot, QMString(L"ElementIndices"), sIndices, iNumIndices))
        return false;
    if (m_iDimension == 1) {
        const QMString sScalars = sBaseName + QMString(L"-ScalarResult");
        if (!m_pDatabase->WriteDataFloat(sScalars, m_afScalarResults) ||
            !m_pDatabase->AddNamedFileElement(pRoot, QMString(L"ScalarResult"), sScalars, iNumResults))
            return false;
    } else {
        // The types are listed with their own count, not with that of the results, so each entry
        // is read back by the number of items it really has.
        const QMString sVectors = sBaseName + QMString(L"-VectorResult");
        const QMString sTypes = sBaseName + QMString(L"-VectorTypes");
        if (!m_pDatabase->WriteDataVector(sVectors, m_avVectorResults) ||
            !m_pDatabase->AddNamedFileElement(pRoot, QMString(L"VectorResult"), sVectors, iNumResults) ||
            !m_pDatabase->WriteDataInt(sTypes, m_aiVectorTypes, 1) ||
            !m_pDatabase->AddNamedFileElement(pRoot, QMString(L"VectorTypes"), sTypes, m_aiVectorTypes.GetNumItems()))
            return false;
    }
    // Comes last, so that the finished document names only entries whose writes have succeeded.
    return FinishWriteBlock(*doc);
}

template <class ARRAY>
bool QMFxPositionResultValuesBlock::ReadItems(const qdl::XmlElement* pRoot, const char* szElement,
                                              const char* szMissing, ARRAY* pArray)
{
    QMString sFilename;
    int iNumItems = -1;
    // A missing child is an error even when there would be no items. This is why WriteBlock names
    // its entries for empty arrays too.
    if (!m_pDatabase->ReadNamedFileElement(pRoot, QMString(szElement), &sFilename, &iNumItems)) {
        QDL_LOG_ERROR(m_logger.p(), Q(szMissing));
        return false;
    }
    // An empty text entry holds no line to read.
    if (iNumItems == 0) {
        // Freed so that items held from before do not stay in an array that is stored as empty.
        pArray->Free();
        return true;
    }
    // The type of the array picks the ReadTyped overload at compile time, so an array of another
    // type needs an overload of its own.
    if (!ReadTyped(m_pDatabase, sFilename, pArray, iNumItems)) {
        QDL_LOG_ERROR(m_logger.p(), Q(kReadError));
        return false;
    }
    return true;
}

bool QMFxPositionResultValuesBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // A repeated call returns before the attributes are read, so settings changed since the first
    // read are kept.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    // A missing dimension becomes -1, not the 1 of a new block, and WriteBlock refuses that value.
    // The fallbacks for the global flags, the color and the scaling factor match the constructor.
    m_iDimension = pRoot->getAttributeInt(Q("Dimension"), -1);
    m_iMapToBlockID = pRoot->getAttributeInt(Q("MapToBlockID"), -1);
    m_bGlobalPositions = pRoot->getAttributeBool(Q("GlobalPositions"), true);
    m_bGlobalResults = pRoot->getAttributeBool(Q("GlobalResults"), true);
    m_vectorColor =
        QMFromQdlColor3f(pRoot->getAttributeColor3f(Q("VectorColor"), qdl::Color3f(1.0f, 1.0f, 1.0f)));
    m_fScalingFactor = pRoot->getAttributeFloat(Q("ScalingFactor"), 1.0f);
    // The child names have to stay the same as those WriteBlock passes to AddNamedFileElement, or
    // stored blocks no longer read back.
    if (!ReadItems(pRoot, "ElementIndices", "No element indices specified for position result values",
                   &m_aiElementIndices) ||
        !ReadItems(pRoot, "Positions", "No positions specified for position result values", &m_avPositions))
        return false;
    // Follows the split in WriteBlock: dimension 1 has one result entry, while vectors need a
    // second one for their types.
    if (m_iDimension == 1) {
        if (!ReadItems(pRoot, "ScalarResult", "No scalar values specified for position result values",
                       &m_afScalarResults))
            return false;
    } else if (!ReadItems(pRoot, "VectorResult", "No vector values specified for position result values",
                          &m_avVectorResults) ||
               !ReadItems(pRoot, "VectorTypes", "No vector types specified for position result values",
                          &m_aiVectorTypes)) {
        return false;
    }
    // After a failure the arrays read so far stay filled, but the flag is still false, so the next
    // call reads everything again.
    m_bRead = true;
    return true;
}
