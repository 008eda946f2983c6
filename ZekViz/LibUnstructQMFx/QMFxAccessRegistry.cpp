// QMFxAccess: the registry of databases and cases in the main document, and
// the snapshot and description that a case document names.

#include "QMFxAccess.h"

#include "QMFxAccessNames.h"
#include "QMOImage.h"

namespace {

// The names of one registry: its element in "QMF.xml", the root of its
// documents, the document's entry name, its messages and assertion texts.
struct Registry {
    // The two tables below fill these members by position. Most are plain texts of one type, so
    // the compiler would not notice a swap: a change of the order here has to be made in both
    // tables.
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

// Ties the generic functions below to the databases. Whatever differs between databases and cases
// in looking up and registering comes from this table and the next one.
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
    // A missing attribute reads as -1, the same value that InfoByID uses for "no such record".
    return element.getAttributeInt(qdl::String(szName), -1);
}

QMString DocumentPath(const QMString& sFolder, const wchar_t* szDocument)
{
    // Register writes a document to the path built here, and FillDatabase and FillCase build the
    // path of a record with it too. This is what makes a record's sFilename lead to the document
    // that was stored.
    return sFolder + QMFxAccess::PathSeparator() + QMString(szDocument);
}

void FillDatabase(const qdl::XmlElement& child, QMFxInfoDatabase* pInfo)
{
    pInfo->iID = Int(child, "ID");
    pInfo->sName = Text(child, "Name");
    pInfo->sFolder = Text(child, "Folder");
    // The file name is not an attribute of the registry; it follows from the folder and the fixed
    // document name.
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
    // Letter case is ignored, so "True" and "TRUE" count. Other texts, and a missing attribute
    // through its default, mean false.
    return Text(child, "FullDatabase", "False").Lower() == QMString(L"true");
}

} // namespace

// ---------------------------------------------------------------------------
// Counting and looking up

namespace {

// The lists of one registry in the parsed main document.
template <class INFO>
struct RegistryView {
    // The two vectors run in parallel: abRefused[i] belongs to aInfos[i]. The view holds
    // references, so the lists it was made from must outlive it; the functions below keep their
    // shared pointer for that long.
    bool bListed;
    const std::vector<INFO>& aInfos;
    const std::vector<bool>& abRefused;
};

RegistryView<QMFxInfoDatabase> View(const QMFxRegistryLists& lists, const QMFxInfoDatabase*)
{
    // The second parameter just selects the overload by its type and is not read, which is why
    // CountRegistry can pass a null pointer.
    return {lists.bDatabasesListed, lists.aDatabases, lists.abDatabaseRefused};
}

RegistryView<QMFxInfoCase> View(const QMFxRegistryLists& lists, const QMFxInfoCase*)
{
    return {lists.bCasesListed, lists.aCases, lists.abCaseRefused};
}

// A folder read from the file that could leave the archive's folders is
// refused where it is looked up.
template <class INFO>
bool RefusedFolder(qdl::Logger* pLogger, const RegistryView<INFO>& view, size_t i)
{
    // A refused record stays in the lists instead of being dropped. It keeps its index and is
    // counted, so the indices below the count stay in step with the children of the list, and the
    // error appears when that record is asked for.
    if (!view.abRefused[i])
        return false;
    QDL_LOG_ERROR(pLogger, qdl::String("Invalid folder '%1' of ID %2 in the main document.")
                               .arg(QMToQdlString(view.aInfos[i].sFolder))
                               .arg(view.aInfos[i].iID));
    return true;
}

template <class INFO>
bool CountRegistry(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, int* piCount)
{
    // INFO does not occur in the parameters, so callers have to name it; the two look-ups below
    // deduce it from pInfo.
    QDL_ASSERT_EXPR(piCount, registry.szCountOutput);
    if (!piCount)
        return false;
    *piCount = 0;
    const std::shared_ptr<const QMFxRegistryLists> lists = access.ReadRegistryLists();
    if (!lists)
        return false;
    const RegistryView<INFO> view = View(*lists, static_cast<const INFO*>(nullptr));
    // A missing list is an error, while a list without children is a valid count of 0.
    if (!view.bListed) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szListMissing));
        return false;
    }
    *piCount = static_cast<int>(view.aInfos.size());
    return true;
}

// The record at iIdx; pInfo untouched on failure. The caller keeps the index
// below the count: a missing list or child is asserted.
template <class INFO>
bool InfoByIndex(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, int iIdx, INFO* pInfo)
{
    // A negative index is turned away here, before the cast to size_t below would make a huge
    // number of it.
    QDL_ASSERT(iIdx >= 0);
    QDL_ASSERT_EXPR(pInfo, registry.szInfoAsserted);
    if (iIdx < 0 || !pInfo)
        return false;
    const std::shared_ptr<const QMFxRegistryLists> lists = access.ReadRegistryLists();
    if (!lists)
        return false;
    const RegistryView<INFO> view = View(*lists, pInfo);
    QDL_ASSERT_EXPR(view.bListed, registry.szListAsserted);
    const bool bThere = view.bListed && static_cast<size_t>(iIdx) < view.aInfos.size();
    QDL_ASSERT_EXPR(bThere, "pChild");
    // The range test has to come first, as RefusedFolder indexes the vector without a check of its
    // own.
    if (!bThere || RefusedFolder(pLogger, view, static_cast<size_t>(iIdx)))
        return false;
    *pInfo = view.aInfos[static_cast<size_t>(iIdx)];
    return true;
}

// The first record of that ID; pInfo->iID -1 when none.
template <class INFO>
bool InfoByID(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, int iID, INFO* pInfo)
{
    // True with pInfo->iID at -1 means that the registry was read and has no such ID, so callers
    // must test the result and the ID. False stands for a registry that could not be used or a
    // refused folder.
    QDL_ASSERT_EXPR(pInfo, registry.szInfoAsserted);
    if (!pInfo)
        return false;
    // Just the ID is reset; the other fields keep the caller's values unless a record is found.
    pInfo->iID = -1;
    const std::shared_ptr<const QMFxRegistryLists> lists = access.ReadRegistryLists();
    if (!lists)
        return false;
    const RegistryView<INFO> view = View(*lists, pInfo);
    if (!view.bListed) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szListMissing));
        return false;
    }
    for (size_t i = 0; i < view.aInfos.size(); ++i) {
        if (view.aInfos[i].iID != iID)
            continue;
        // The first record of the ID decides. When its folder is refused the search ends, and a
        // later record with the same ID is not tried.
        if (RefusedFolder(pLogger, view, i))
            return false;
        *pInfo = view.aInfos[i];
        return true;
    }
    return true;
}

} // namespace

// Parses the main document once and hands out the same lists while the stamp of the entries is
// unchanged. Counting the cases and then fetching them one by one thus needs a single read. The
// lists are const and shared: a caller that still holds an older set keeps it intact when the
// cache is replaced.
std::shared_ptr<const QMFxRegistryLists> QMFxAccess::ReadRegistryLists()
{
    if (m_pRegistryLists && m_uRegistryStamp == m_uEntriesStamp)
        return m_pRegistryLists;
    // Outdated lists are dropped before the read, so a failure leaves no cache behind and the next
    // call tries again.
    m_pRegistryLists.reset();
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadAndValidateMainDocumentFile(doc.p()))
        return nullptr;
    auto lists = std::make_shared<QMFxRegistryLists>();
    // The flag records that the element was found, which lets the look-ups tell a missing list
    // from an empty one.
    if (const qdl::XmlElement* pList = kDatabases.getList(*doc)) {
        lists->bDatabasesListed = true;
        // Children are taken whatever their element name is, so each of them uses up an index.
        for (const qdl::XmlElement* p = pList->firstChildElement(); p; p = p->nextSiblingElement()) {
            QMFxInfoDatabase info;
            FillDatabase(*p, &info);
            // The folder has to be tested before the record is moved from in the next statement.
            // One flag and one record are added per child, which keeps the two vectors parallel.
            lists->abDatabaseRefused.push_back(!QMFxAccessNames::IsSafeEntryName(info.sFolder));
            lists->aDatabases.push_back(std::move(info));
        }
    }
    if (const qdl::XmlElement* pList = kCases.getList(*doc)) {
        lists->bCasesListed = true;
        for (const qdl::XmlElement* p = pList->firstChildElement(); p; p = p->nextSiblingElement()) {
            QMFxInfoCase info;
            FillCase(*p, &info);
            info.bFullDatabase = ReadFullDatabase(*p);
            lists->abCaseRefused.push_back(!QMFxAccessNames::IsSafeEntryName(info.sFolder));
            lists->aCases.push_back(std::move(info));
        }
    }
    m_pRegistryLists = lists;
    // Remembers for which state of the entries the lists hold; once m_uEntriesStamp differs, the
    // next call reads anew.
    m_uRegistryStamp = m_uEntriesStamp;
    return m_pRegistryLists;
}

bool QMFxAccess::GetNumDatabases(int* piNumDatabases)
{
    return CountRegistry<QMFxInfoDatabase>(*this, m_pLogger.p(), kDatabases, piNumDatabases);
}

bool QMFxAccess::GetNumCases(int* piNumCases)
{
    return CountRegistry<QMFxInfoCase>(*this, m_pLogger.p(), kCases, piNumCases);
}

bool QMFxAccess::GetDatabaseByIndex(int iIdx, QMFxInfoDatabase* pDBInfo)
{
    return InfoByIndex(*this, m_pLogger.p(), kDatabases, iIdx, pDBInfo);
}

// Unlike GetCaseByID, this delivers the full-database flag along with the other fields.
bool QMFxAccess::GetCaseByIndex(int iIdx, QMFxInfoCase* pCaseInfo)
{
    return InfoByIndex(*this, m_pLogger.p(), kCases, iIdx, pCaseInfo);
}

bool QMFxAccess::GetDatabaseByID(int iID, QMFxInfoDatabase* pDBInfo)
{
    return InfoByID(*this, m_pLogger.p(), kDatabases, iID, pDBInfo);
}

bool QMFxAccess::GetCaseByID(int iID, QMFxInfoCase* pCaseInfo)
{
    // The full-database flag is not filled.
    const bool bFullDatabase = pCaseInfo ? pCaseInfo->bFullDatabase : false;
    // On a hit InfoByID copies the whole cached record, flag included. The value saved above is
    // therefore put back afterwards, whether the look-up succeeded or not.
    const bool bOk = InfoByID(*this, m_pLogger.p(), kCases, iID, pCaseInfo);
    if (pCaseInfo)
        pCaseInfo->bFullDatabase = bFullDatabase;
    return bOk;
}

// ---------------------------------------------------------------------------
// Registering

namespace {

// Writes the document into its folder and appends its registry child, with
// the attributes (name, default) copied as text in this order.
bool Register(QMFxAccess& access, qdl::Logger* pLogger, const Registry& registry, qdl::XmlDocument* pDoc,
              bool bOverwrite, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    // The steps run from reading to writing: the main document is checked before anything is
    // stored, the document goes into its folder, and the main document is stored last. When a step
    // after WriteXmlFile fails, the document is already in the archive but the stored registry
    // does not mention it.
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
    // The Folder attribute of the document's own root decides where it is stored. If an entry is
    // there already, bOverwrite settles what happens, and a failed write ends the call before the
    // registry is changed.
    if (!access.WriteXmlFile(DocumentPath(Text(*pRoot, "Folder"), registry.szDocument), *pDoc, bOverwrite)) {
        QDL_LOG_ERROR(pLogger, qdl::String("Error writing Xml file."));
        return false;
    }
    qdl::XmlElement* pList = registry.getList(*mainDoc);
    if (!pList) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szListMissingOnAdd));
        return false;
    }
    // The child takes the name of the document's root, which is "Database" or "Case" here. It
    // exists in the parsed copy alone until StoreMainDocument writes it back.
    qdl::XmlElement* pChild = pList->addChildElement(pRoot->name(), qdl::String());
    if (!pChild) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szOverwriteFailed));
        return false;
    }
    for (const auto& attribute : attributes) {
        const qdl::String sName(attribute.first);
        // An attribute missing from the document is still written, with its default, so the child
        // carries the full set. A case that says nothing about FullDatabase is registered with
        // "False".
        pChild->setAttributeString(sName, pRoot->getAttributeString(sName, qdl::String(attribute.second)));
    }
    if (!access.StoreMainDocument(*mainDoc)) {
        QDL_LOG_ERROR(pLogger, qdl::String(registry.szOverwriteFailed));
        return false;
    }
    return true;
}

} // namespace

// The names listed here are those that FillDatabase reads back. An attribute added to the registry
// needs a change in both places.
bool QMFxAccess::AddDatabase(qdl::XmlDocument* pDoc, bool bOverwrite)
{
    return Register(*this, m_pLogger.p(), kDatabases, pDoc, bOverwrite, {{"ID", ""}, {"Name", ""}, {"Folder", ""}});
}

// FillCase and ReadFullDatabase read these attributes back; DatabaseID links the case to the ID of
// a database, and nothing here checks that this database is registered.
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
    // Names the child of <Case> whose text is the entry's name; in the two messages %1 stands for
    // the case ID.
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
    // This test is needed besides the one above, because GetCaseByID also succeeds for an unknown
    // ID and shows it just by the -1.
    if (info.iID == -1) {
        QDL_LOG_ERROR(pLogger, qdl::String("The specified case does not exist (case ID %1)").arg(iCaseID));
        return false;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    // The path comes from the registry record, so a case whose folder was refused does not get
    // this far: GetCaseByID has already returned false.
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
    // A missing element and an empty one are treated alike: the call succeeds and *psEntry stays
    // empty.
    const QMString sName = pElement ? QMFromQdlString(pElement->valueText()) : QMString(L"");
    if (sName.IsEmpty())
        return true;  // the case has none
    // The name comes from the container: it must stay inside the case folder.
    if (!QMFxAccessNames::IsSafeEntryName(sName)) {
        QDL_LOG_ERROR(pLogger, qdl::String("Entry name '%1' leaves its folder.").arg(QMFxShownEntryName(sName)));
        return false;
    }
    // With the folder "Cases\1" and the text "view.png" this is the entry "view.png" inside
    // "Cases\1". The name was tested just above and the folder when the registry was read, so both
    // halves have passed IsSafeEntryName.
    const QMString sEntry = info.sFolder + QMFxAccess::PathSeparator() + sName;
    // The search is silent because the message logged here says more, as it gives the case ID.
    // *psEntry is set after this test, so it does not name an entry that was not found.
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
    // Clearing comes first, so that the image of an earlier call is not mistaken for this case's
    // snapshot when the look-up fails or the case has none.
    pImage->Clear();
    QMString sEntry;
    if (!FindCaseEntry(*this, m_pLogger.p(), iCaseID, kSnapshot, &sEntry))
        return false;
    // An empty entry name means a case without a snapshot: nothing is read, and the caller gets
    // true with the cleared image. Callers that need a picture have to test the image as well as
    // the result.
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
    // Takes the same path as the snapshot, with the element and messages of kDescription.
    if (!FindCaseEntry(*this, m_pLogger.p(), iCaseID, kDescription, &sEntry))
        return false;
    // A case without a description gives true and an empty text, so an empty text alone is no sign
    // of an error. False means that the case, its document or the entry could not be found or
    // read.
    if (!sEntry.IsEmpty() && !ReadDataString(sEntry, psDescription)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(kDescription.szReadError).arg(iCaseID));
        return false;
    }
    return true;
}
