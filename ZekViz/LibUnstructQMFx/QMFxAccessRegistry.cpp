// QMFxAccess: the registry of databases and cases in the main document, and
// the snapshot and description that a case document names.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "QMOImage.h"

namespace {

// The names of one registry: its element in "QMF.xml", the root of its
// documents, the document's entry name, its messages and assertion texts.
struct Registry {
    qdl::XmlElement* (*getList)(qdl::XmlDocument&);
    const char* szRoot;
    const wchar_t* szDocument;
    const char* szListMissing;
    const char* szRootMissing;
    const char* szListMissingOnAdd;
    const char* szOverwriteFailed;
    const char* szCountOutput;
    const char* szListAsserted;
    const char* szInfoAsserted;
};

const Registry kDatabases = {&QMFxAccess::GetDatabasesElement,
                             "Database",
                             L"Database.xml",
                             "Databases root not found in main document",
                             "<Database> not found in database Xml document.",
                             "Database root not found in main document",
                             "Could not overwrite main document with new database info",
                             "piNumDatabases",
                             "pDatabaseRoot",
                             "pDBInfo"};

const Registry kCases = {&QMFxAccess::GetCasesElement,
                         "Case",
                         L"Case.xml",
                         "Cases root not found in main document",
                         "<Case> not found in case Xml document.",
                         "Could not find case root element in main document",
                         "Could not overwrite main document with new case info",
                         "piNumCases",
                         "pCaseRoot",
                         "pCaseInfo"};

QMString Text(const qdl::XmlElement& element, const char* szName, const char* szDefault = "")
{
    return QMFromQdlString(element.getAttributeString(qdl::String(szName), qdl::String(szDefault)));
}

int Int(const qdl::XmlElement& element, const char* szName)
{
    return element.getAttributeInt(qdl::String(szName), -1);
}

QMString DocumentPath(const QMString& sFolder, const wchar_t* szDocument)
{
    return sFolder + QMFxAccess::PathSeparator() + QMString(szDocument);
}

void FillDatabase(const qdl::XmlElement& child, QMFxInfoDatabase* pInfo)
{
    pInfo->iID = Int(child, "ID");
    pInfo->sName = Text(child, "Name");
    pInfo->sFolder = Text(child, "Folder");
    pInfo->sFilename = DocumentPath(pInfo->sFolder, kDatabases.szDocument);
}

// All fields but the full-database flag.
void FillCase(const qdl::XmlElement& child, QMFxInfoCase* pInfo)
{
    pInfo->iID = Int(child, "ID");
    pInfo->sName = Text(child, "Name");
    pInfo->sFolder = Text(child, "Folder");
    pInfo->sFilename = DocumentPath(pInfo->sFolder, kCases.szDocument);
    pInfo->iDatabaseID = Int(child, "DatabaseID");
}

bool ReadFullDatabase(const qdl::XmlElement& child)
{
    return Text(child, "FullDatabase", "False").Lower() == QMString(L"true");
}

} // namespace

// ---------------------------------------------------------------------------
// Counting and looking up

namespace {

// The main document read anew and the list of one registry in it.
struct RegistryList {
    qdl::ref<qdl::XmlDocument> doc;
    qdl::XmlElement* pList = nullptr;

    // False when the main document cannot be read (the reader has logged);
    // pList is null when the document has no such list.
    bool Read(QMFxAccess& access, const Registry& registry)
    {
        doc = qdl::XmlDocument::create();
        if (doc.isNull() || !access.ReadAndValidateMainDocumentFile(doc.p()))
            return false;
        pList = registry.getList(*doc);
        return true;
    }

    // Read, and the list is there (logged when not).
    bool ReadPresent(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry)
    {
        if (!Read(access, registry))
            return false;
        if (!pList)
            QDL_LOG_ERROR(pLogger, qdl::String(registry.szListMissing));
        return pList != nullptr;
    }

    int Count() const
    {
        int n = 0;
        for (const qdl::XmlElement* p = pList->firstChildElement(); p; p = p->nextSiblingElement())
            ++n;
        return n;
    }

    // The child at iIdx. The caller keeps the index below the count: a missing
    // list or child is asserted ("pChild") and gives null.
    const qdl::XmlElement* ChildAt(const Registry& registry, int iIdx) const
    {
        QDL_ASSERT_EXPR(pList, registry.szListAsserted);
        const qdl::XmlElement* pChild = pList ? pList->firstChildElement() : nullptr;
        for (int i = 0; pChild && i < iIdx; ++i)
            pChild = pChild->nextSiblingElement();
        QDL_ASSERT(pChild);
        return pChild;
    }

    const qdl::XmlElement* ChildWithID(int iID) const
    {
        for (const qdl::XmlElement* p = pList->firstChildElement(); p; p = p->nextSiblingElement()) {
            if (Int(*p, "ID") == iID)
                return p;
        }
        return nullptr;
    }
};

bool CountRegistry(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, int* piCount)
{
    QDL_ASSERT_EXPR(piCount, registry.szCountOutput);
    if (!piCount)
        return false;
    *piCount = 0;
    RegistryList list;
    if (!list.ReadPresent(access, pLogger, registry))
        return false;
    *piCount = list.Count();
    return true;
}

// fill(child, pInfo) with the child at iIdx; pInfo untouched on failure.
template <class INFO, class FILL>
bool InfoByIndex(QMFxAccess& access, const Registry& registry, int iIdx, INFO* pInfo, FILL fill)
{
    QDL_ASSERT(iIdx >= 0);
    QDL_ASSERT_EXPR(pInfo, registry.szInfoAsserted);
    RegistryList list;
    if (iIdx < 0 || !pInfo || !list.Read(access, registry))
        return false;
    const qdl::XmlElement* pChild = list.ChildAt(registry, iIdx);
    if (!pChild)
        return false;
    fill(*pChild, pInfo);
    return true;
}

// fill(child, pInfo) with the first child of that ID; pInfo->iID -1 when none.
template <class INFO, class FILL>
bool InfoByID(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, int iID, INFO* pInfo, FILL fill)
{
    QDL_ASSERT_EXPR(pInfo, registry.szInfoAsserted);
    if (!pInfo)
        return false;
    pInfo->iID = -1;
    RegistryList list;
    if (!list.ReadPresent(access, pLogger, registry))
        return false;
    if (const qdl::XmlElement* pChild = list.ChildWithID(iID))
        fill(*pChild, pInfo);
    return true;
}

} // namespace

bool QMFxAccess::GetNumDatabases(int* piNumDatabases)
{
    return CountRegistry(*this, m_pLogger.p(), kDatabases, piNumDatabases);
}

bool QMFxAccess::GetNumCases(int* piNumCases) { return CountRegistry(*this, m_pLogger.p(), kCases, piNumCases); }

bool QMFxAccess::GetDatabaseByIndex(int iIdx, QMFxInfoDatabase* pDBInfo)
{
    return InfoByIndex(*this, kDatabases, iIdx, pDBInfo, FillDatabase);
}

bool QMFxAccess::GetCaseByIndex(int iIdx, QMFxInfoCase* pCaseInfo)
{
    return InfoByIndex(*this, kCases, iIdx, pCaseInfo, [](const qdl::XmlElement& child, QMFxInfoCase* pInfo) {
        FillCase(child, pInfo);
        pInfo->bFullDatabase = ReadFullDatabase(child);
    });
}

bool QMFxAccess::GetDatabaseByID(int iID, QMFxInfoDatabase* pDBInfo)
{
    return InfoByID(*this, m_pLogger.p(), kDatabases, iID, pDBInfo, FillDatabase);
}

bool QMFxAccess::GetCaseByID(int iID, QMFxInfoCase* pCaseInfo)
{
    return InfoByID(*this, m_pLogger.p(), kCases, iID, pCaseInfo, FillCase);
}

// ---------------------------------------------------------------------------
// Registering

namespace {

// Writes the document into its folder and appends its registry child, with
// the attributes (name, default) copied as text in this order.
bool Register(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, qdl::XmlDocument* pDoc,
              bool bOverwrite, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    QDL_ASSERT(pDoc);
    if (!pDoc)
        return false;
    qdl::ref<qdl::XmlDocument> mainDoc = qdl::XmlDocument::create();
    if (mainDoc.isNull() || !access.ReadAndValidateMainDocumentFile(mainDoc.p()))
        return false;
    const qdl::XmlElement* pRoot = pDoc->getRootElement(qdl::String(registry.szRoot));
    if (!pRoot) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szRootMissing));
        return false;
    }
    if (!access.WriteXmlFile(DocumentPath(Text(*pRoot, "Folder"), registry.szDocument), *pDoc, bOverwrite)) {
        QDL_LOG_ERROR(pLogger, qdl::String("Error writing Xml file."));
        return false;
    }
    qdl::XmlElement* pList = registry.getList(*mainDoc);
    if (!pList) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szListMissingOnAdd));
        return false;
    }
    qdl::XmlElement* pChild = pList->addChildElement(pRoot->name(), qdl::String());
    if (!pChild) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szOverwriteFailed));
        return false;
    }
    for (const auto& attribute : attributes) {
        const qdl::String sName(attribute.first);
        pChild->setAttributeString(sName, pRoot->getAttributeString(sName, qdl::String(attribute.second)));
    }
    if (!access.StoreMainDocument(*mainDoc)) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szOverwriteFailed));
        return false;
    }
    return true;
}

} // namespace

bool QMFxAccess::AddDatabase(qdl::XmlDocument* pDoc, bool bOverwrite)
{
    return Register(*this, m_pLogger.p(), kDatabases, pDoc, bOverwrite, {{"ID", ""}, {"Name", ""}, {"Folder", ""}});
}

bool QMFxAccess::AddCase(qdl::XmlDocument* pDoc, bool bOverwrite)
{
    return Register(*this, m_pLogger.p(), kCases, pDoc, bOverwrite,
                    {{"ID", ""}, {"Name", ""}, {"DatabaseID", ""}, {"Folder", ""}, {"FullDatabase", "False"}});
}

// ---------------------------------------------------------------------------
// What a case document names

namespace {

// The messages of one entry a case document names.
struct CaseEntry {
    const char* szElement;
    const char* szNotFound;
    const char* szReadError;
};

const CaseEntry kSnapshot = {"Snapshot", "Cannot find snapshot (case ID %1)", "Error reading snapshot (case ID %1)"};
const CaseEntry kDescription = {"Description", "Cannot find description (case ID %1)",
                                "Error reading description(case ID %1)"};

// The entry that the case document's element names, below the case folder;
// empty when it names none. False (logged) when the case, its document or the
// entry is missing.
bool FindCaseEntry(QMFxAccess& access, qdl::Logger* pLogger, int iCaseID, const CaseEntry& entry, QMString* psEntry)
{
    *psEntry = QMString(L"");
    QMFxInfoCase info;
    if (!access.GetCaseByID(iCaseID, &info))
        return false;
    if (info.iID == -1) {
        QDL_LOG_ERROR(pLogger, qdl::String("The specified case does not exist (case ID %1)").arg(iCaseID));
        return false;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !access.ReadXmlFile(info.sFilename, doc.p())) {
        QDL_LOG_ERROR(pLogger, qdl::String("Cannot read Case.xml (case ID %1)").arg(iCaseID));
        return false;
    }
    const qdl::XmlElement* pRoot = doc->getRootElement(qdl::String("Case"));
    if (!pRoot) {
        QDL_LOG_ERROR(pLogger, qdl::String("Invalid Case.xml file (case ID %1)").arg(iCaseID));
        return false;
    }
    const qdl::XmlElement* pElement = pRoot->firstChildElement(qdl::String(entry.szElement));
    const QMString sName = pElement ? QMFromQdlString(pElement->valueText()) : QMString(L"");
    if (sName.IsEmpty())
        return true;  // the case has none
    // The name comes from the container: it must stay inside the case folder.
    if (!QMFxAccessNames::IsSafeEntryName(sName)) {
        QDL_LOG_ERROR(pLogger, qdl::String("Entry name '%1' leaves its folder.").arg(QMToQdlString(sName)));
        return false;
    }
    const QMString sEntry = info.sFolder + QMFxAccess::PathSeparator() + sName;
    if (access.InternalFindFile(sEntry, QMFxAccess::LOG_SILENT) < 0) {
        QDL_LOG_ERROR(pLogger, qdl::String(entry.szNotFound).arg(iCaseID));
        return false;
    }
    *psEntry = sEntry;
    return true;
}

} // namespace

bool QMFxAccess::GetCaseSnapshot(int iCaseID, QMRGBImage* pImage)
{
    QDL_ASSERT(pImage);
    if (!pImage)
        return false;
    pImage->Clear();
    QMString sEntry;
    if (!FindCaseEntry(*this, m_pLogger.p(), iCaseID, kSnapshot, &sEntry))
        return false;
    if (!sEntry.IsEmpty() && !ReadImage(sEntry, pImage)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(kSnapshot.szReadError).arg(iCaseID));
        return false;
    }
    return true;
}

bool QMFxAccess::GetCaseDescription(int iCaseID, QMString* psDescription)
{
    QDL_ASSERT(psDescription);
    if (!psDescription)
        return false;
    *psDescription = QMString(L"");
    QMString sEntry;
    if (!FindCaseEntry(*this, m_pLogger.p(), iCaseID, kDescription, &sEntry))
        return false;
    if (!sEntry.IsEmpty() && !ReadDataString(sEntry, psDescription)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(kDescription.szReadError).arg(iCaseID));
        return false;
    }
    return true;
}
