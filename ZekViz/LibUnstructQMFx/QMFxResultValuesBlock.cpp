// QMFxResultValuesBlock: result values and their ids, written and read.
#include "QMFxResultValuesBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <cfloat>
#include <cmath>

QMFX_REGISTER_BLOCK_CLASS(QMFxResultValuesBlock, QMFX_RESULT_VALUES)

namespace {
using qmfxblock::Q;
} // namespace

QMFxResultValuesBlock::QMFxResultValuesBlock(QMFxDatabase* pDatabase, int iID)
    : QMFxBlock(pDatabase, iID), m_iMapToBlockID(-1), m_iNumDimensions(1)
{
    m_iBlockType = QMFX_RESULT_VALUES;
}

QMFxResultValuesBlock::~QMFxResultValuesBlock() { ReleaseData(); }

// Values and IDs go together, since each ID belongs to an item by position. The dimension count
// and the target block ID stay.
void QMFxResultValuesBlock::ReleaseData()
{
    m_afValues.Free();
    m_avValues.Free();
    m_ids.Delete();
    m_bRead = false;
}

// An item is one scalar, one vector or one group of six floats. Six-component items lie flat in
// the float array, so 12 floats are 2 items.
int QMFxResultValuesBlock::GetNumItems() const
{
    switch (m_iNumDimensions) {
    case 1:
        return m_afValues.GetNumItems();
    case 3:
        return m_avValues.GetNumItems();
    case 6:
        return m_afValues.GetNumItems() / 6;
    default:
        return 0;
    }
}

QMFloatArray* QMFxResultValuesBlock::GetFloatValues()
{
    // Scalars and six-component items share the float array. Null for other dimensions keeps a
    // caller from filling an array that GetNumItems and WriteBlock would not look at.
    return (m_iNumDimensions == 1 || m_iNumDimensions == 6) ? &m_afValues : nullptr;
}

QMVectorFloatArray* QMFxResultValuesBlock::GetVectorValues() { return m_iNumDimensions == 3 ? &m_avValues : nullptr; }

// Replaces the target's content. The values are passed as plain floats, which relies on
// QMVectorFloat being three floats without padding; the count is in vectors, not floats.
void QMFxResultValuesBlock::GetVectorValues(QMVectorArray* pVectorArray) const
{
    QDL_ASSERT(pVectorArray);
    if (!pVectorArray)
        return;
    if (m_avValues.GetNumItems() == 0) {
        pVectorArray->Free();
        return;
    }
    pVectorArray->Free();
    pVectorArray->SetData(reinterpret_cast<const float*>(m_avValues.GetDataPointer()), m_avValues.GetNumItems(), 0);
}

// Without stored IDs the items count as numbered from 1: with 5 items, ID 5 gives index 4, and IDs
// 0 and 6 give -1.
int QMFxResultValuesBlock::GetIndexOfID(int iID)
{
    QDL_ASSERT(iID >= 0);
    if (!m_ids.Get())
        return (iID >= 1 && iID <= GetNumItems()) ? iID - 1 : -1;
    // Built on the first lookup, so that blocks built in memory answer too.
    return m_ids.Find(iID);
}

// iNumValues counts floats, not items: 12 floats are 12 scalars, 4 vectors or 2 six-component
// items, and piIDs goes with that item count. The dimension count must therefore be right before
// the call.
bool QMFxResultValuesBlock::SetValues(const float* pfResult, int iNumValues, const int* piIDs)
{
    QDL_ASSERT(pfResult);
    if (!pfResult || iNumValues <= 0)
        return false;
    if (m_iNumDimensions == 1 || m_iNumDimensions == 6) {
        m_afValues.Free();
        m_afValues.SetData(pfResult, iNumValues, 0);
    } else {
        QDL_ASSERT(m_iNumDimensions == 3);
        if (m_iNumDimensions != 3)
            return false;
        m_avValues.Free();
        // Whole vectors only: 7 floats give 2 vectors and the last float is dropped; fewer than 3
        // leave the array empty.
        if (iNumValues / 3 > 0)
            m_avValues.SetData(pfResult, iNumValues / 3, 0);
    }
    m_ids.Set(piIDs, iNumValues / m_iNumDimensions);
    return true;
}

// The caller may have edited the array obtained from GetFloatValues and pass it back; the address
// comparisons then skip copying an array onto itself. The same holds for the IDs.
bool QMFxResultValuesBlock::SetFloatValues(const QMFloatArray& afValues, const QMIntArray* paiIDs)
{
    if (m_iNumDimensions != 1 && m_iNumDimensions != 6)
        return false;
    if (&afValues != &m_afValues)
        m_afValues = afValues;
    if (paiIDs != m_ids.Get())
        m_ids.Set(paiIDs ? paiIDs->GetDataPointer() : nullptr, paiIDs ? paiIDs->GetNumItems() : 0);
    return true;
}

bool QMFxResultValuesBlock::SetVectorValues(const QMVectorFloatArray& avValues, const QMIntArray* paiIDs)
{
    if (m_iNumDimensions != 3)
        return false;
    if (&avValues != &m_avValues)
        m_avValues = avValues;
    if (paiIDs != m_ids.Get())
        m_ids.Set(paiIDs ? paiIDs->GetDataPointer() : nullptr, paiIDs ? paiIDs->GetNumItems() : 0);
    return true;
}

bool QMFxResultValuesBlock::SetVectorValues(const QMVectorArray& avValues, const QMIntArray* paiIDs)
{
    // Tested before the conversion, so that no temporary array is built for a call that would be
    // refused anyway.
    if (m_iNumDimensions != 3)
        return false;
    return SetVectorValues(QMVectorFloatArray(avValues), paiIDs);
}

// Makes room for items, not floats, and the ID list gets the same item count. The AddValue
// overloads depend on this room, as they refuse to grow the arrays.
bool QMFxResultValuesBlock::Allocate(int iNumItems, bool bWithIDs, bool bSetCount)
{
    if (iNumItems < 1)
        return false;
    if (m_iNumDimensions == 1) {
        m_afValues.Alloc(iNumItems, -1, bSetCount);
    } else if (m_iNumDimensions == 6) {
        // Keeps the product below within int: 357913941 items need 2147483646 floats, and one item
        // more would overflow.
        if (iNumItems > INT_MAX / 6)
            return false;
        m_afValues.Alloc(6 * iNumItems, -1, bSetCount);
    } else {
        m_avValues.Alloc(iNumItems, -1, bSetCount);
    }
    if (bWithIDs)
        m_ids.Allocate(iNumItems, bSetCount);
    return true;
}

// Fills room made beforehand and returns false when it is used up. A negative iID means that the
// item has no ID; then the ID list is left alone. Six-component items cannot be added this way.
bool QMFxResultValuesBlock::AddValue(float fValue, int iID)
{
    if (m_iNumDimensions != 1 || m_afValues.GetNumItems() >= m_afValues.GetNumAllocated())
        return false;
    m_afValues.Add(fValue);
    if (iID < 0)
        return true;
    return m_ids.Append(iID);
}

bool QMFxResultValuesBlock::AddValue(const QMVectorFloat& vValue, int iID)
{
    if (m_iNumDimensions != 3 || m_avValues.GetNumItems() >= m_avValues.GetNumAllocated())
        return false;
    m_avValues.Add(vValue);
    if (iID < 0)
        return true;
    return m_ids.Append(iID);
}

// iIndex addresses a float, not an item. With six dimensions, index 13 is the second component of
// item 2, and the division puts the ID at 13 / 6 = 2.
bool QMFxResultValuesBlock::SetValue(int iIndex, float fValue, int iID)
{
    if ((m_iNumDimensions != 1 && m_iNumDimensions != 6) || iIndex < 0 || iIndex >= m_afValues.GetNumItems())
        return false;
    m_afValues.Set(iIndex, fValue);
    if (iID < 0)
        return true;
    return m_ids.SetAt(iIndex / m_iNumDimensions, iID);
}

// Here the index is that of the item, so it serves for both the vector and the ID.
bool QMFxResultValuesBlock::SetValue(int iIndex, const QMVectorFloat& vValue, int iID)
{
    if (m_iNumDimensions != 3 || iIndex < 0 || iIndex >= m_avValues.GetNumItems())
        return false;
    m_avValues.Set(iIndex, vValue);
    if (iID < 0)
        return true;
    return m_ids.SetAt(iIndex, iID);
}

// Maps the range linearly to 0 to 1: with minimum 10 and length 20, the value 15 becomes 0.25.
// Values outside are not clamped, so 40 becomes 1.5. A range of practically no length would divide
// by zero; all values become FLT_MAX instead. Vector values are not touched.
void QMFxResultValuesBlock::NormalizeValues(const QMFloatMinMax& range)
{
    const float fLength = range.GetRange();
    float* pfValues = m_afValues.GetDataPointer();
    for (int i = 0; i < m_afValues.GetNumItems(); ++i)
        pfValues[i] = std::fabs(fLength) < 1e-30f ? FLT_MAX : (pfValues[i] - range.min) / fLength;
}

// Writes the values, then the IDs, and finishes the document naming them last, so a failed data
// write returns before the document is finished.
bool QMFxResultValuesBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    pRoot->setAttributeInt(Q("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeInt(Q("NumDimensions"), m_iNumDimensions);
    pRoot->setAttributeBool(Q("WithID"), m_ids.Get() != nullptr);
    const QMString sBaseName = GetBaseName();
    bool bWritten = true;
    if (m_iNumDimensions == 1)
        bWritten = m_pDatabase->WriteDataFloat(sBaseName, m_afValues);
    else if (m_iNumDimensions == 3)
        bWritten = m_pDatabase->WriteDataVector(sBaseName, m_avValues);
    else if (m_iNumDimensions == 6)
        bWritten = m_pDatabase->WriteDataTensor(sBaseName, m_afValues);
    if (!bWritten)
        return false;
    QMString sIDsName;
    if (m_ids.Get()) {
        sIDsName = sBaseName + QMString(L"-IDs");
        if (!m_pDatabase->WriteDataInt(sIDsName, *m_ids.Get(), 1))
            return false;
    }
    // sIDsName is still empty when the block has no IDs; together with "WithID" this tells
    // ReadBlock whether there are IDs to load.
    m_pDatabase->AddFileElement(pRoot, sBaseName, GetNumItems(), sIDsName);
    if (!FinishWriteBlock(*doc))
        return false;
    // Noted only after a successful write. QMFxResultBlock::CheckForWrite finds this entry when
    // the result block comes later.
    m_pDatabase->GetWrittenBlocks().NoteValuesBlock(m_iID, {m_iMapToBlockID, GetNumItems(), m_ids.Get() != nullptr});
    return true;
}

// Checks the item count against the result block that lists this block. Without a listing there is
// no mapping to judge by, so it passes, and the result block makes the check when it is written.
// m_pDatabase must be set.
bool QMFxResultValuesBlock::CheckForWrite(qdl::String* psReason)
{
    QMFxWrittenBlocks& written = m_pDatabase->GetWrittenBlocks();
    const QMFxWrittenBlocks::Listing* pListing = written.FindListing(m_iID);
    return !pListing || written.CheckValuesCount(*m_pDatabase, m_iID,
                                                 {m_iMapToBlockID, GetNumItems(), m_ids.Get() != nullptr}, *pListing,
                                                 m_ids.Get(), false, psReason);
}

// Reads the IDs through a temporary block, without loading the values. True with an empty array
// means that the stored block has no IDs; false means that the document or the IDs could not be
// read.
bool QMFxResultValuesBlock::ReadStoredIDs(QMFxDatabase& database, int iID, QMIntArray* paiIDs)
{
    QMFxResultValuesBlock stored(&database, iID);
    stored.SetFileName(stored.GetBaseName() + QMString(L".xml"));
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = stored.GetRootElement(doc.p());
    QMString sFilename, sIDsName;
    int iNumItems = -1;
    paiIDs->Free();
    if (!pRoot || !database.ReadFileElement(pRoot, &sFilename, &iNumItems, &sIDsName))
        return false;
    // The first three conditions are the cases with nothing to load, and they count as success;
    // only otherwise does the data read decide.
    return !pRoot->getAttributeBool(Q("WithID"), false) || sIDsName.IsBlank() || iNumItems <= 0 ||
           database.ReadDataInt(sIDsName, paiIDs, iNumItems);
}

bool QMFxResultValuesBlock::ReadBlock()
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
    m_iMapToBlockID = pRoot->getAttributeInt(Q("MapToBlockID"), -1);
    m_iNumDimensions = pRoot->getAttributeInt(Q("NumDimensions"), 1);
    const bool bWithID = pRoot->getAttributeBool(Q("WithID"), false);
    QMString sFilename, sIDsName;
    int iNumItems = -1;
    if (!m_pDatabase->ReadFileElement(pRoot, &sFilename, &iNumItems, &sIDsName)) {
        QDL_LOG_ERROR(m_logger.p(), Q("Cannot get info from Xml (Result values block ID %1)").arg(m_iID));
        return false;
    }
    // A block without items is complete at this point; no data entry is looked for and the
    // dimension count is not judged.
    if (iNumItems <= 0) {
        m_bRead = true;
        return true;
    }
    bool bRead = false;
    if (m_iNumDimensions == 1)
        bRead = m_pDatabase->ReadDataFloat(sFilename, &m_afValues, iNumItems);
    else if (m_iNumDimensions == 3)
        bRead = m_pDatabase->ReadDataVector(sFilename, &m_avValues, iNumItems);
    else if (m_iNumDimensions == 6)
        bRead = m_pDatabase->ReadDataTensor(sFilename, &m_afValues, iNumItems);
    else {
        QDL_LOG_ERROR(m_logger.p(), Q("Illegal number of dimensions for result values"));
        return false;
    }
    if (!bRead) {
        QDL_LOG_ERROR(m_logger.p(), Q("Error reading node data"));
        return false;
    }
    // The IDs are read with the item count of the values, so that position i means the same item
    // in both.
    if (bWithID && !sIDsName.IsBlank()) {
        if (!m_pDatabase->ReadDataInt(sIDsName, m_ids.Renew(), iNumItems)) {
            QDL_LOG_ERROR(m_logger.p(), Q("Error reading result IDs"));
            // Items and ids keep one count: the unread ids are dropped.
            m_ids.Delete();
            return false;
        }
        m_ids.BuildFinder();
    }
    // Reached only when values and IDs are both in place; after an earlier return the next call
    // reads again.
    m_bRead = true;
    return true;
}
