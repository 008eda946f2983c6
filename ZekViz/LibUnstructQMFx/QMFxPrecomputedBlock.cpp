// What the precomputed blocks share: parts, grids, surface settings and the
// read and write steps of their block documents.
#include "QMFxPrecomputedBlock.h"
#include "QMFxDatabase.h"
#include "QMOConvert.h"
#include "qdlCodeLocation.h"

using namespace QMFxPrecomputedXml;

namespace {
using qmfxblock::Q;
} // namespace

// Moves precomputed visualisation blocks between memory and their XML block documents. ReadBlock
// and WriteDocument open or create the document and hand its root to the derived class's ReadRoot
// or WriteRoot, which call the part, grid and surface helpers here for the pieces they share.
// Reader and writer have to use the same element and attribute names, since a name that is not
// found yields the default instead of an error. Block IDs travel as plain integers, with -1 as the
// default for an absent one.
qdl::XmlElement* QMFxPrecomputedXml::AddChild(qdl::XmlElement* pParent, const char* szName)
{
    return pParent->addChildElement(Q(szName), qdl::String());
}

const qdl::XmlElement* QMFxPrecomputedXml::FirstChild(const qdl::XmlElement* pParent, const char* szName)
{
    return pParent->firstChildElement(Q(szName));
}

const qdl::XmlElement* QMFxPrecomputedXml::NextSibling(const qdl::XmlElement* pElement, const char* szName)
{
    return pElement->nextSiblingElement(Q(szName));
}

int QMFxPrecomputedXml::GetInt(const qdl::XmlElement* pElement, const char* szName, int iDefault)
{
    return pElement->getAttributeInt(Q(szName), iDefault);
}

void QMFxPrecomputedXml::SetInt(qdl::XmlElement* pElement, const char* szName, int iValue)
{
    pElement->setAttributeInt(Q(szName), iValue);
}

// The array holds raw pointers, so the parts are deleted one by one. The destructor is not
// virtual: a derived state has to be deleted through its own type, as QMFxPrecomputedStatesBlock
// does with STATE.
QMFxPrecomputedPartsState::~QMFxPrecomputedPartsState()
{
    for (int i = 0; i < apParts.GetSize(); ++i)
        delete apParts[i];
}

// ---------------------------------------------------------------------------

QMFxPrecomputedBlock::QMFxPrecomputedBlock(QMFxDatabase* pDatabase, int iID, int iBlockType)
    : QMFxBlock(pDatabase, iID)
{
    // The member belongs to a base class, so it cannot stand in the initialiser list and is
    // assigned in the body.
    m_iBlockType = iBlockType;
}

bool QMFxPrecomputedBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // ReadRoot appends states without clearing the list, so a second pass over a document with 3
    // states would leave 6. ReleaseData empties the list and resets the flag together, which makes
    // a new read possible.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = GetRootElement(doc.p());
    // The flag stays false here, so a later call tries the document again.
    if (!pRoot)
        return false;
    ReadRoot(pRoot);
    m_bRead = true;
    return true;
}

bool QMFxPrecomputedBlock::WriteDocument(const qdl::CodeLocation& location)
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    // A null state or part, or a child element that cannot be created, ends the write before
    // WriteBlockXml, so a half-built document is not handed on. This path logs nothing itself,
    // unlike the one below.
    if (!pRoot || !WriteRoot(pRoot))
        return false;
    if (!WriteBlockXml(*doc)) {
        if (m_logger->isErrorEnabled())
            m_logger->error(Q("File write error"), location);
        return false;
    }
    return true;
}

QMByteColor QMFxPrecomputedBlock::ReadColor(const qdl::XmlElement* pElement, const char* szName,
                                            const QMByteColor& defaultColor)
{
    // The document side works with Color3f and the records with QMByteColor, so the default is
    // converted on the way in and the result on the way out.
    return QMFromQdlColor3f(pElement->getAttributeColor3f(Q(szName), QMToQdlColor3f(defaultColor)));
}

// Appends to the record without clearing it, so the caller passes a fresh one, as ReadStates does.
void QMFxPrecomputedBlock::ReadParts(const qdl::XmlElement* pState, QMFxPrecomputedPartsState* pRecord,
                                     const QMByteColor* pDefaultColor)
{
    for (const qdl::XmlElement* pElement = FirstChild(pState, "Part"); pElement;
         pElement = NextSibling(pElement, "Part")) {
        QMFxPrecomputedPart* pPart = new QMFxPrecomputedPart;
        pPart->iIFSBlockID = GetInt(pElement, "IFSBlockID", -1);
        pPart->iNodeBlockID = GetInt(pElement, "NodeBlockID", -1);
        pPart->iFringesResultBlockID = GetInt(pElement, "FringesResultBlockID", -1);
        // The mapping is stored as text, written by ResultMappingToText in WriteParts. A part
        // without the attribute is read as if it said "Node".
        pPart->fringesResultMapping =
            ResultMappingFromText(QMFromQdlString(pElement->getAttributeString(Q("FringesResultMapping"), Q("Node"))));
        pPart->iVectorResultBlockID = GetInt(pElement, "VectorResultBlockID", -1);
        // Without a default colour the part keeps the white of its initialiser, even if the
        // element has a "SurfaceColor".
        if (pDefaultColor)
            pPart->surfaceColor = ReadColor(pElement, "SurfaceColor", *pDefaultColor);
        // From here on the record owns the part and deletes it in its destructor.
        pRecord->apParts.Add(pPart);
    }
}

// Stops at the first null part or failed child. Elements added before that stay in the tree, so on
// false the caller has to drop the whole document.
bool QMFxPrecomputedBlock::WriteParts(qdl::XmlElement* pState, const QMFxPrecomputedPartsState& record,
                                      bool bWithColor)
{
    for (int i = 0; i < record.apParts.GetSize(); ++i) {
        const QMFxPrecomputedPart* pPart = record.apParts[i];
        QDL_ASSERT(pPart);
        qdl::XmlElement* pElement = pPart ? AddChild(pState, "Part") : nullptr;
        if (!pElement)
            return false;
        SetInt(pElement, "IFSBlockID", pPart->iIFSBlockID);
        SetInt(pElement, "NodeBlockID", pPart->iNodeBlockID);
        SetInt(pElement, "FringesResultBlockID", pPart->iFringesResultBlockID);
        pElement->setAttributeString(Q("FringesResultMapping"),
                                     QMToQdlString(ResultMappingToText(pPart->fringesResultMapping)));
        SetInt(pElement, "VectorResultBlockID", pPart->iVectorResultBlockID);
        // The flag has to match the pointer given to ReadParts: the cutting plane passes true and
        // a default colour, the other blocks false and null.
        if (bWithColor)
            pElement->setAttributeColor3f(Q("SurfaceColor"), QMToQdlColor3f(pPart->surfaceColor));
    }
    return true;
}

void QMFxPrecomputedBlock::ReadGrid(const qdl::XmlElement* pState, QMFxPrecomputedGridState* pRecord)
{
    const qdl::XmlElement* pGrid = FirstChild(pState, "Grid");
    // The grid members keep their initial -1, which WriteGrid takes as "no grid", so a state
    // without one stays so when written again.
    if (!pGrid)
        return;
    pRecord->iGridNodeBlockID = GetInt(pGrid, "NodeBlockID", -1);
    pRecord->iGridNumI = GetInt(pGrid, "NumI", -1);
    pRecord->iGridNumJ = GetInt(pGrid, "NumJ", -1);
    pRecord->iGridComputedResultBlockID = GetInt(pGrid, "ComputedResultBlockID", -1);
    pRecord->iGridScalarResultBlockID = GetInt(pGrid, "ScalarResultBlockID", -1);
    pRecord->iGridVectorResultBlockID = GetInt(pGrid, "VectorResultBlockID", -1);
}

bool QMFxPrecomputedBlock::WriteGrid(qdl::XmlElement* pState, const QMFxPrecomputedGridState& record)
{
    // Only the node block ID decides: with -1 nothing is written even if NumI is 10, while ID 0
    // gives a full element. The result is true because a missing grid is normal, and false would
    // end the whole write.
    if (record.iGridNodeBlockID < 0)
        return true;
    qdl::XmlElement* pGrid = AddChild(pState, "Grid");
    if (!pGrid)
        return false;
    SetInt(pGrid, "NodeBlockID", record.iGridNodeBlockID);
    SetInt(pGrid, "NumI", record.iGridNumI);
    SetInt(pGrid, "NumJ", record.iGridNumJ);
    SetInt(pGrid, "ComputedResultBlockID", record.iGridComputedResultBlockID);
    SetInt(pGrid, "ScalarResultBlockID", record.iGridScalarResultBlockID);
    SetInt(pGrid, "VectorResultBlockID", record.iGridVectorResultBlockID);
    return true;
}

// ---------------------------------------------------------------------------

void QMFxPrecomputedSurface::Read(const qdl::XmlElement* pRoot)
{
    // The defaults repeat the member initialisers in the header and should change together with
    // them. An absent attribute sets its member to the default; it does not keep the earlier
    // value.
    bSurfaceVisible = pRoot->getAttributeBool(Q("SurfaceVisible"), true);
    surfaceColor = QMFromQdlColor3f(pRoot->getAttributeColor3f(Q("SurfaceColor"), qdl::Color3f(1.0f, 1.0f, 1.0f)));
    fOpacity = pRoot->getAttributeFloat(Q("Opacity"), 1.0f);
    fSpecularIntensity = pRoot->getAttributeFloat(Q("SpecularIntensity"), 0.5f);
}

void QMFxPrecomputedSurface::Write(qdl::XmlElement* pRoot) const
{
    pRoot->setAttributeBool(Q("SurfaceVisible"), bSurfaceVisible);
    pRoot->setAttributeColor3f(Q("SurfaceColor"), QMToQdlColor3f(surfaceColor));
    pRoot->setAttributeFloat(Q("Opacity"), fOpacity);
    pRoot->setAttributeFloat(Q("SpecularIntensity"), fSpecularIntensity);
}

void QMFxPrecomputedSurface::ReadDrawStyle(const qdl::XmlElement* pRoot)
{
    // The style is kept as free text and not checked against a list of known styles.
    sDrawStyle = QMFromQdlString(pRoot->getAttributeString(Q("DrawStyle"), Q("surface")));
}

void QMFxPrecomputedSurface::WriteDrawStyle(qdl::XmlElement* pRoot) const
{
    pRoot->setAttributeString(Q("DrawStyle"), QMToQdlString(sDrawStyle));
}

// Takes pointers to the members because its caller is the template QMFxPrecomputedIsoBlock; being
// no template itself, it serves each instantiation from one place. The pointers are used unchecked
// and must not be null.
void QMFxPrecomputedIsoAttributes::Read(const qdl::XmlElement* pRoot, int* piIsoScalarResultId,
                                        int* piMapScalarResultId, int* piMapVectorResultId,
                                        QMFxPrecomputedSurface* pSurface)
{
    *piIsoScalarResultId = GetInt(pRoot, "IsoScalarResultId", -1);
    *piMapScalarResultId = GetInt(pRoot, "MapScalarResultId", -1);
    *piMapVectorResultId = GetInt(pRoot, "MapVectorResultId", -1);
    pSurface->Read(pRoot);
    pSurface->ReadDrawStyle(pRoot);
}

void QMFxPrecomputedIsoAttributes::Write(qdl::XmlElement* pRoot, int iIsoScalarResultId, int iMapScalarResultId,
                                         int iMapVectorResultId, const QMFxPrecomputedSurface& surface)
{
    SetInt(pRoot, "IsoScalarResultId", iIsoScalarResultId);
    SetInt(pRoot, "MapScalarResultId", iMapScalarResultId);
    SetInt(pRoot, "MapVectorResultId", iMapVectorResultId);
    surface.Write(pRoot);
    surface.WriteDrawStyle(pRoot);
}
