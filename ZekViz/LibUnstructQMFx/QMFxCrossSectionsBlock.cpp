// QMFxCrossSectionsBlock: cross sections as attributes of the block document.
#include "QMFxCrossSectionsBlock.h"
#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>
#include <vector>

// Holds a model's cross sections in memory and converts them to and from the block document, with
// one element for each section. The shape type is the first attribute of that element and the
// parameters follow, and this order is what ties writing to reading. The block owns the sections
// added or read, and ReleaseData deletes them and marks the block unread, so that ReadBlock can
// load it again.
QMFX_REGISTER_BLOCK_CLASS(QMFxCrossSectionsBlock, QMFX_CROSS_SECTIONS)

namespace {
using qmfxblock::Q;

// The code has its own row in the table, so it converts both ways without the assertion or the
// logged error: -999 is written as "UNKNOWN" and reads back as -999.
const int kUnknownType = -999;

const struct {
    int iType;
    const wchar_t* szText;
} kTypes[] = {{0, L"IORH"},          {1, L"PIPE"}, {2, L"BOX"},           {3, L"CYLINDER"}, {4, L"L"},
              {5, L"CHANNEL"},       {6, L"BAR"},  {7, L"UNSYMMETRIC_I"}, {8, L"CONE"},     {kUnknownType, L"UNKNOWN"}};

bool IsNameStart(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c > 0x7f; }

// Whether the text can stand as an attribute name of a document that the XML
// parser reads back.
bool IsXmlName(const QMString& sName)
{
    // The empty name is refused before sName[0] is looked at. Digits, '-', '.' and ':' may follow
    // but not lead: "A1" passes, "1A" does not.
    const int n = sName.Length();
    if (n == 0 || !IsNameStart(sName[0]))
        return false;
    for (int i = 1; i < n; ++i) {
        const wchar_t c = sName[i];
        if (!IsNameStart(c) && !(c >= L'0' && c <= L'9') && c != L'-' && c != L'.' && c != L':')
            return false;
    }
    return true;
}
} // namespace

QMString CrossSectionTypeToText(int iType)
{
    for (const auto& t : kTypes) {
        if (t.iType == iType)
            return QMString(t.szText);
    }
    // Reached for a code without a row, such as 9; the caller still gets a text that can be
    // written.
    QDL_FAIL_MSG("Unhandled cross section type");
    return QMString(L"UNKNOWN");
}

int CrossSectionTypeFromText(const QMString& sText)
{
    // The table texts are upper case, so " pipe " becomes "PIPE" and gives 1.
    const QMString sKey = sText.Trimmed().Upper();
    for (const auto& t : kTypes) {
        if (sKey == QMString(t.szText))
            return t.iType;
    }
    // The text comes from a file: an error of its data, not a failed assertion.
    qdl::LogManager* pManager = qdl::LogManager::instance();
    QDL_LOG_ERROR(pManager ? pManager->logger(qdl::String("zek.qdl.unstruct.qmfx")) : nullptr,
                  qdl::String("Unhandled cross section '%1'").arg(QMToQdlString(sText)));
    return kUnknownType;
}

QMFxCrossSectionsBlock::QMFxCrossSectionsBlock(QMFxDatabase* pDatabase, int iID) : QMFxBlock(pDatabase, iID)
{
    m_iBlockType = QMFX_CROSS_SECTIONS;
}

QMFxCrossSectionsBlock::~QMFxCrossSectionsBlock() { ReleaseData(); }

// Pointers handed out by GetCrossSection dangle after this call.
void QMFxCrossSectionsBlock::ReleaseData()
{
    for (int i = 0; i < m_apCrossSections.GetSize(); ++i)
        delete m_apCrossSections[i];
    m_apCrossSections.RemoveAll();
    m_bRead = false;
}

// The section must come from new and be added once, since ReleaseData deletes every entry. A null
// entry makes WriteBlock fail.
int QMFxCrossSectionsBlock::AddCrossSection(QMFxCrossSectionData* pCrossSection)
{
    return m_apCrossSections.Add(pCrossSection);
}

bool QMFxCrossSectionsBlock::WriteParameters(const QMFxCrossSectionData* pCSData, qdl::XmlElement* pXmlElt)
{
    QDL_ASSERT_EXPR(pCSData && pXmlElt, "pCSData && pXmlElt");
    if (!pCSData || !pXmlElt)
        return false;
    QDL_ASSERT_EXPR(pCSData->afParameters.GetNumItems() == pCSData->asParameterNames.GetNumItems(),
                    "afParameters.GetNumItems() == asParameterNames.GetNumItems()");
    // With unequal counts, just the leading pairs that have both a name and a value are used.
    const int n = std::min(pCSData->afParameters.GetNumItems(), pCSData->asParameterNames.GetNumItems());
    // A name that is no XML name makes the document unreadable, and "Type" or
    // a repeated name would overwrite an attribute: such a section is refused.
    std::set<std::wstring> names{L"Type"};
    // All names are checked before the first attribute is set, so a refused section leaves the
    // element without parameters. For the names "A", "B", "A" the third insert fails. The
    // comparison is by case: "type" passes beside "Type".
    for (int i = 0; i < n; ++i) {
        const QMString& sName = pCSData->asParameterNames[i];
        if (!IsXmlName(sName) || !names.insert(sName.CStr()).second) {
            QDL_LOG_ERROR(m_logger.p(),
                          Q("Illegal cross section parameter name '%1'").arg(QMToQdlString(sName)));
            return false;
        }
    }
    for (int i = 0; i < n; ++i)
        pXmlElt->setAttributeFloat(QMToQdlString(pCSData->asParameterNames[i]), pCSData->afParameters[i]);
    return true;
}

bool QMFxCrossSectionsBlock::ReadParameters(QMFxCrossSectionData* pCSData, const qdl::XmlElement* pXmlElt)
{
    QDL_ASSERT_EXPR(pCSData && pXmlElt, "pCSData && pXmlElt");
    if (!pCSData || !pXmlElt)
        return false;
    std::vector<qdl::String> names, values;
    // The attributes must come in the order they were written: for Type="PIPE" R="2.5" T="0.1" the
    // loop starts at R and appends two parameters.
    pXmlElt->getAttributes(&names, &values);
    QDL_ASSERT_EXPR(names.size() == values.size(), "names.size() == values.size()");
    // The first attribute is the type.
    for (size_t i = 1; i < names.size() && i < values.size(); ++i) {
        pCSData->asParameterNames.Append(QMFromQdlString(names[i]));
        pCSData->afParameters.Append(values[i].toFloat(FLT_MAX));
    }
    return true;
}

bool QMFxCrossSectionsBlock::WriteBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot)
        return false;
    for (int i = 0; i < m_apCrossSections.GetSize(); ++i) {
        const QMFxCrossSectionData* pCrossSectionData = m_apCrossSections[i];
        QDL_ASSERT(pCrossSectionData);
        if (!pCrossSectionData)
            return false;
        qdl::XmlElement* pSection = pRoot->addChildElement(Q("CrossSection"), qdl::String());
        if (!pSection)
            return false;
        // Type has to be set before the parameters, because ReadParameters skips whichever
        // attribute comes first.
        pSection->setAttributeString(Q("Type"), QMToQdlString(CrossSectionTypeToText(pCrossSectionData->iType)));
        // A refused section ends the write before FinishWriteBlock, so a document with part of the
        // sections is not finished.
        if (!WriteParameters(pCrossSectionData, pSection))
            return false;
    }
    return FinishWriteBlock(*doc);
}

bool QMFxCrossSectionsBlock::ReadBlock()
{
    QDL_ASSERT(m_pDatabase);
    if (!m_pDatabase)
        return false;
    // Without this a second call would append the same sections again.
    if (m_bRead)
        return true;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    const qdl::XmlElement* pRoot = ReadRootElement(doc.p());
    if (!pRoot)
        return false;
    for (const qdl::XmlElement* pSection = pRoot->firstChildElement(Q("CrossSection")); pSection;
         pSection = pSection->nextSiblingElement(Q("CrossSection"))) {
        QMFxCrossSectionData* pData = new QMFxCrossSectionData;
        // A missing Type attribute gives the empty default, which matches no table text: an error
        // is logged and the section gets -999.
        pData->iType = CrossSectionTypeFromText(QMFromQdlString(pSection->getAttributeString(Q("Type"), qdl::String())));
        ReadParameters(pData, pSection);
        m_apCrossSections.Add(pData);
    }
    // Set last, so that after a failed root the next call tries again.
    m_bRead = true;
    return true;
}
