// QMFxAccess: the main document "QMF.xml": creating, reading, validating and
// storing it, its file information, and the signature stored in it.

#include "QMFxAccess.h"

#include "QMFxDataEntriesText.h"
#include "QMODateTime.h"

#include <string>

namespace {

// There is no folder part: the main document lies at the top level of the archive.
const wchar_t* const kMainDocumentName = L"QMF.xml";

} // namespace

// The common way in for what works on the main document: it must parse and have <QMF> as its root.
// Deeper elements are not checked, so callers test for those themselves. On failure pDoc may
// already hold a parsed document with another root and should not be used.
bool QMFxAccess::ReadAndValidateMainDocumentFile(qdl::XmlDocument* pDoc)
{
    QDL_ASSERT(pDoc);
    if (!pDoc)
        return false;
    if (!ReadXmlFile(QMString(kMainDocumentName), pDoc)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading main document (QMF.xml) file."));
        return false;
    }
    if (!pDoc->getRootElement(qdl::String("QMF"))) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error validating main document file, <QMF> missing"));
        return false;
    }
    return true;
}

// Null when the root, <FileInfo> or the named child is missing, so callers need a single test. The
// result points into doc, which has to stay alive while the element is used.
qdl::XmlElement* QMFxAccess::GetFileInfoChild(qdl::XmlDocument& doc, const qdl::String& sName)
{
    qdl::XmlElement* pRoot = doc.getRootElement(qdl::String("QMF"));
    qdl::XmlElement* pFileInfo = pRoot ? pRoot->firstChildElement(qdl::String("FileInfo")) : nullptr;
    return pFileInfo ? pFileInfo->firstChildElement(sName) : nullptr;
}

// True says that the main document was valid, not that a signature is there: a missing element and
// an empty one both leave the text empty. Callers that want to know whether the archive is signed
// must look at the text too.
bool QMFxAccess::ReadDigitalSignature(QMString* psSignature)
{
    if (psSignature)
        *psSignature = QMString(L"");
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return false;
    const qdl::XmlElement* pSignature = GetFileInfoChild(*doc, qdl::String("DigitalSignature"));
    if (pSignature && psSignature)
        *psSignature = QMFromQdlString(pSignature->valueText());
    return true;
}

bool QMFxAccess::SignArchive()
{
    QMString sSignature;
    // The order of the chain matters: the new signature is made first, then compared with the
    // rules for replacing a stored one, and written last. A failure in the first two steps means
    // that StoreDigitalSignature is not called.
    return CreateDigitalSignature(&sSignature) && MayReplaceStoredSignature(sSignature) &&
           StoreDigitalSignature(sSignature);
}

// ---------------------------------------------------------------------------
// Creating and storing

namespace {

// Appends an element with the text (none when empty); false when it cannot be
// created.
bool AddChild(qdl::XmlElement* pParent, const char* szName, const QMString& sText)
{
    return pParent && pParent->addChildElement(qdl::String(szName), QMToQdlString(sText)) != nullptr;
}

qdl::XmlElement* GetRootChild(qdl::XmlDocument& doc, const char* szName)
{
    qdl::XmlElement* pRoot = doc.getRootElement(qdl::String("QMF"));
    return pRoot ? pRoot->firstChildElement(qdl::String(szName)) : nullptr;
}

QMString ChildText(qdl::XmlDocument& doc, const char* szName)
{
    const qdl::XmlElement* pChild = QMFxAccess::GetFileInfoChild(doc, qdl::String(szName));
    return pChild ? QMFromQdlString(pChild->valueText()) : QMString(L"");
}

// scanf of "%d<c>%d<c>%d" over the text: the number of fields converted.
int ScanTriple(const QMString& sText, char cSeparator, int* piA, int* piB, int* piC)
{
    // The text is kept in a named string because p and pEnd point into it throughout the scan.
    const std::string s = QMToQdlString(sText).toStdString();
    const char* p = s.c_str();
    const char* pEnd = p + s.size();
    int* apiFields[3] = {piA, piB, piC};
    int n = 0;
    // The separator is asked for before the second and third field but not before the first. With
    // '-', "2024-05-01" gives 3, "2024-05" gives 2 and "2024/05/01" gives 1. Fields converted
    // before a stop keep their values, and text behind the third field is not looked at.
    while (n < 3 && (n == 0 || QMFxDataText::ScanLiteral(&p, pEnd, cSeparator)) &&
           QMFxDataText::ScanInt(&p, pEnd, apiFields[n]))
        ++n;
    return n;
}

} // namespace

qdl::ref<qdl::XmlDocument> QMFxAccess::CreateMainDocument(const QMString& sExportApplication,
                                                          const QMString& sVendorName, int iVendorID,
                                                          const QMDateTime* pDateTime)
{
    // Declared outside the if, because pDateTime may point to it until the date and time have been
    // formatted.
    QMDateTime now{};
    if (!pDateTime) {
        QMGetCurrentDateTime(&now, true);
        pDateTime = &now;
    }
    // The precision pads with zeros, so 5 March 2024 becomes "2024-03-05". GetExportDateTime scans
    // the same separators back, so the two formats have to change together.
    const QMString sDate = QMString::Format("%.4d-%.2d-%.2d", pDateTime->iYear, pDateTime->iMonth, pDateTime->iDay);
    const QMString sTime =
        QMString::Format("%.2d:%.2d:%.2d", pDateTime->iHour, pDateTime->iMinute, pDateTime->iSecond);

    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    QDL_ASSERT(doc.notNull());
    if (doc.isNull())
        return nullptr;
    // The document is built in memory here; the archive is not touched until it is passed to
    // StoreMainDocument.
    qdl::XmlElement* pRoot = doc->createRootElement(qdl::String("QMF"), -1, qdl::XmlDocument::namespaceUri());
    qdl::XmlElement* pFileInfo = pRoot ? pRoot->addChildElement(qdl::String("FileInfo"), qdl::String()) : nullptr;
    // The chain stops at the first element that cannot be created, and the caller then gets null
    // instead of an incomplete document. The empty elements are needed: registering a database or
    // case fails without its list, and SetVendorInfo changes the vendor elements but does not
    // create them.
    const bool bBuilt = pFileInfo && AddChild(pFileInfo, "ExportDate", sDate) &&
                        AddChild(pFileInfo, "ExportTime", sTime) &&
                        AddChild(pFileInfo, "ExportApplication", sExportApplication) &&
                        AddChild(pFileInfo, "VendorName", sVendorName) &&
                        AddChild(pFileInfo, "VendorID", QMString(iVendorID)) &&
                        AddChild(pFileInfo, "DigitalSignature", QMString(L"")) && AddChild(pRoot, "Cases", QMString(L"")) &&
                        AddChild(pRoot, "Databases", QMString(L""));
    return bBuilt ? doc : nullptr;
}

bool QMFxAccess::StoreMainDocument(const qdl::XmlDocument& doc)
{
    // The last argument allows overwriting, so a main document that is already stored is replaced.
    return WriteXmlFile(QMString(kMainDocumentName), doc, true);
}

// Asks for more than the presence of the entry, as it has to be readable as XML. The root element
// is not checked, so ReadAndValidateMainDocumentFile can still refuse a document that is found
// here. The read is silent because a missing document is an expected answer.
bool QMFxAccess::MainDocumentExists()
{
    if (IsClosed())
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    return doc.notNull() && InternalReadXmlFile(QMString(kMainDocumentName), LOG_SILENT, doc.p());
}

// Like GetCasesElement, returns null when the root or the list is missing. Both have the same
// signature because the registry tables hold them as function pointers.
qdl::XmlElement* QMFxAccess::GetDatabasesElement(qdl::XmlDocument& doc) { return GetRootChild(doc, "Databases"); }

qdl::XmlElement* QMFxAccess::GetCasesElement(qdl::XmlDocument& doc) { return GetRootChild(doc, "Cases"); }

// ---------------------------------------------------------------------------
// File information

bool QMFxAccess::SetVendorInfo(int iVendorID, const QMString& sVendorName, const QMString& sExportApplication)
{
    // The elements are changed in the parsed copy, and the archive is written once all of them
    // have been found. A missing one therefore ends the call with the stored document as it was.
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p())) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Main document file (QMF.xml) is either missing or invalid"));
        return false;
    }
    qdl::XmlElement* pRoot = doc->getRootElement(qdl::String("QMF"));
    if (!pRoot) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading main document file, <QMF> missing"));
        return false;
    }
    qdl::XmlElement* pFileInfo = pRoot->firstChildElement(qdl::String("FileInfo"));
    if (!pFileInfo) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading main document file, <FileInfo> missing"));
        return false;
    }
    const struct {
        const char* szName;
        QMString sText;
    } aFields[] = {{"VendorID", QMString(iVendorID)},
                   {"VendorName", sVendorName},
                   {"ExportApplication", sExportApplication}};
    for (const auto& field : aFields) {
        qdl::XmlElement* pElement = pFileInfo->firstChildElement(qdl::String(field.szName));
        if (!pElement) {
            QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading main document file, <%1> missing")
                                             .arg(qdl::String(field.szName)));
            return false;
        }
        pElement->setValueText(QMToQdlString(field.sText));
    }
    return WriteXmlFile(QMString(kMainDocumentName), *doc, true);
}

// The defaults, -1 and empty texts, are set before anything is read, so they also stand after a
// failure. An element missing from a valid document leaves its default in place and the result is
// still true.
bool QMFxAccess::GetVendorInfo(int* piVendorID, QMString* psVendorName, QMString* psExportApplication)
{
    if (piVendorID)
        *piVendorID = -1;
    if (psVendorName)
        *psVendorName = QMString(L"");
    if (psExportApplication)
        *psExportApplication = QMString(L"");
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return false;
    const qdl::XmlElement* pVendorID = GetFileInfoChild(*doc, qdl::String("VendorID"));
    const qdl::XmlElement* pVendorName = GetFileInfoChild(*doc, qdl::String("VendorName"));
    const qdl::XmlElement* pApplication = GetFileInfoChild(*doc, qdl::String("ExportApplication"));
    if (piVendorID && pVendorID)
        *piVendorID = pVendorID->valueText().toInt();
    if (psVendorName && pVendorName)
        *psVendorName = QMFromQdlString(pVendorName->valueText());
    if (psExportApplication && pApplication)
        *psExportApplication = QMFromQdlString(pApplication->valueText());
    return true;
}

// The result and *pbValid answer different questions: the first says that the main document was
// read, the second that both texts gave three fields each. A document with a blank date therefore
// returns true with *pbValid false.
bool QMFxAccess::GetExportDateTime(QMDateTime* pDateTime, bool* pbValid)
{
    if (pDateTime)
        *pDateTime = QMDateTime{};
    if (pbValid)
        *pbValid = false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return false;
    const QMString sDate = ChildText(*doc, "ExportDate");
    const QMString sTime = ChildText(*doc, "ExportTime");
    // The fields are scanned straight into *pDateTime, so without it nothing is scanned and
    // *pbValid stays false.
    if (!sDate.IsBlank() && !sTime.IsBlank() && pDateTime) {
        const int nDate = ScanTriple(sDate, '-', &pDateTime->iYear, &pDateTime->iMonth, &pDateTime->iDay);
        const int nTime = ScanTriple(sTime, ':', &pDateTime->iHour, &pDateTime->iMinute, &pDateTime->iSecond);
        // Fields are counted, their ranges are not examined. When the count falls short, the
        // fields converted so far stay in *pDateTime.
        if (pbValid)
            *pbValid = nDate == 3 && nTime == 3;
    }
    return true;
}

bool QMFxAccess::IsDisplayModelOnly(bool* pbAnswer)
{
    QDL_ASSERT(pbAnswer);
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (!pbAnswer || doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return false;
    // CreateMainDocument writes no ExportType, so a document fresh from it makes this call return
    // false. In that case *pbAnswer is left untouched, and callers have to test the result before
    // they use it.
    const qdl::XmlElement* pExportType = GetFileInfoChild(*doc, qdl::String("ExportType"));
    if (!pExportType)
        return false;
    *pbAnswer = pExportType->valueText() == qdl::String("DisplayModelOnly");
    return true;
}
