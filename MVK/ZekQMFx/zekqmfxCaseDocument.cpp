// The case document "Case.xml", its entry in the main document and the
// description, snapshot and properties entries of the case folder.

#include "zekqmfxCasePrivate.h"

#include "QMFxAccess.h"
#include "QMOImage.h"
#include "qdlAssert.h"
#include "qdlPropertySetCollection.h"
#include "zekConvert.h"
#include "zekPropertyConvert.h"
#include "zekqmfxEntryName.h"
#include "zekqmfxLog.h"

namespace zek {
namespace qmfx {

namespace {

// Creating, writing and reading all find the root by this name, so changing it makes documents
// already stored fail with "Invalid Case.xml file."
const char* const kCaseRoot = "Case";
const char* const kDescriptionEntry = "Description.html";
const char* const kSnapshotEntry = "Snapshot.jpeg";
// Unlike the description, whose entry name is read back from the case document, the properties are
// looked up under this fixed name when a case is read.
const char* const kPropertiesEntry = "QMFxProperties.xml";

} // namespace

// Sets up only the root element and its id. Name, folder and the other attributes wait for
// writeToFile, so values changed up to the close still reach the document.
bool CasePrivate::createCaseDocument()
{
    m_caseDocument = qdl::XmlDocument::create();
    if (m_caseDocument.isNull()) {
        QMFX_API_ERROR(qdl::String("Failed to create case document"));
        return false;
    }
    return m_caseDocument->createRootElement(qdl::String(kCaseRoot), m_id, qdl::XmlDocument::namespaceUri()) !=
           nullptr;
}

// Brings the case document up to date from the members and writes the entries beside it. It needs
// the document made by createCaseDocument or readFromFile. The first failure ends it with false
// and does not undo what was written before.
bool CasePrivate::writeToFile()
{
    if (m_caseDocument.isNull()) {
        QMFX_API_ERROR(qdl::String("Case document did not exist, call create() before if using delayed writing."));
        return false;
    }
    qdl::XmlElement* root = m_caseDocument->getRootElement(qdl::String(kCaseRoot));
    if (!root) {
        QMFX_API_ERROR(qdl::String("Could not find root element for case."));
        return false;
    }
    QDL_ASSERT(m_access);
    if (!m_access) return false;

    // For id 3 the folder is "Case3", and each entry path below is this folder, the separator and
    // one of the fixed entry names.
    const QMString folder = folderName();
    const QMString separator = QMFxAccess::PathSeparator();
    // The default goes into the document only: with id 3 and no name the attribute reads "Case 3",
    // while name() stays empty.
    root->setAttributeString(qdl::String("Name"), m_name.isEmpty() ? qdl::String("Case %1").arg(m_id)
                                                                   : zek::Convert::toQdlString(m_name));
    root->setAttributeInt(qdl::String("DatabaseID"), m_databaseId);
    root->setAttributeString(qdl::String("Folder"), QMToQdlString(folder));
    // Set even when the case has no properties, so the attribute does not prove that the entry
    // exists; readFromFile asks the container instead.
    root->setAttributeString(qdl::String("QMFxProperties"), qdl::String(kPropertiesEntry));
    // The document stores the opposite sense of the member: disabled derived results give "false"
    // here, and readFromFile negates the flag again.
    root->setAttributeString(qdl::String("FullDatabase"),
                             qdl::String(m_derivedResultsDisabled ? "false" : "true"));

    // An empty description adds neither child nor entry. The child is added only if missing,
    // because a document that was read may already hold one.
    if (!m_description.isEmpty()) {
        if (!root->firstChildElement(qdl::String("Description")) &&
            !root->addChildElement(qdl::String("Description"), qdl::String(kDescriptionEntry)))
            return false;
        if (!m_access->WriteDataString(folder + separator + QMString(kDescriptionEntry), QMFromStr(m_description))) {
            QMFX_API_ERROR(qdl::String("Error writing the case description image to the QMFx file."));
            return false;
        }
    }

    if (m_snapshot.notNull()) {
        // One "Snapshot" child, also when a close is tried again.
        if (!root->firstChildElement(qdl::String("Snapshot")))
            root->addChildElement(qdl::String("Snapshot"), qdl::String(kSnapshotEntry));
        QMRGBImage rgb;
        CasePrivate::toRgbImage(*m_snapshot, &rgb);
        if (!m_access->WriteImage(folder + separator + QMString(kSnapshotEntry), rgb)) {
            QMFX_API_ERROR(qdl::String("Error writing the snapshot image to the QMFx file."));
            return false;
        }
    }

    // The document is handed over after its attributes and children are set. A case that was read
    // is left out, as it came from an entry the main document already has.
    if (!m_readFromFile && !m_access->AddCase(m_caseDocument.p(), true)) {
        QMFX_API_ERROR(qdl::String("Error adding the case document to the QMFx file."));
        return false;
    }

    if (m_properties.notNull()) {
        qdl::ref<qdl::PropertySetCollection> properties =
            zek::PropertyConvert::toQdlPropertySetCollection(*m_properties);
        // A failed conversion or write has no message of its own here; doFinalWrite logs the
        // general one.
        if (properties.isNull() ||
            !m_access->WriteProperties(folder + separator + QMString(kPropertiesEntry), *properties))
            return false;
    }
    return true;
}

// Fills the members from the main document's entry first, then from the case document, then from
// the entries it leads to. A missing description or properties entry is no error. The changed
// flags are not touched, so loading alone gives doFinalWrite no reason to write.
bool CasePrivate::readFromFile(int caseIndex)
{
    QDL_ASSERT(m_access);
    if (!m_access) return false;
    int caseCount = 0;
    // With two cases, indexes 0 and 1 pass; any other index returns false without a log message.
    if (!m_access->GetNumCases(&caseCount) || caseIndex < 0 || caseIndex >= caseCount) return false;

    QMFxInfoCase info;
    if (!m_access->GetCaseByIndex(caseIndex, &info)) {
        QMFX_API_ERROR(qdl::String("Could not find case at index %1.").arg(caseIndex));
        return false;
    }
    m_id = info.iID;
    m_databaseId = info.iDatabaseID;
    m_name = QMToStr(info.sName);
    m_derivedResultsDisabled = !info.bFullDatabase;

    // A case is loaded once, into an object that holds no document yet. The document is kept
    // afterwards because writeToFile looks for its root at the close.
    QDL_ASSERT(m_caseDocument.isNull());
    m_caseDocument = qdl::XmlDocument::create();
    if (m_caseDocument.isNull() || !m_access->ReadXmlFile(info.sFilename, m_caseDocument.p())) {
        QMFX_API_ERROR(qdl::String("Could not extract case document for case at index %1.").arg(caseIndex));
        return false;
    }
    const qdl::XmlElement* root = m_caseDocument->getRootElement(qdl::String(kCaseRoot));
    if (!root) {
        QMFX_API_ERROR(qdl::String("Invalid Case.xml file."));
        return false;
    }

    const QMString separator = QMFxAccess::PathSeparator();
    m_description = zek::Str();
    const qdl::XmlElement* description = root->firstChildElement(qdl::String("Description"));
    // The name comes from the file: one that could leave the case folder is skipped.
    if (description && !isSafeEntryNamePart(QMToStr(QMFromQdlString(description->valueText())))) {
        QDL_LOG_WARNING(apiLogger(), qdl::String("Case description '%1' skipped: its name holds folder separators, "
                                                 "'..', a drive or control characters.")
                                         .arg(description->valueText()));
        // Dropping the pointer skips the description only; the rest of the case still loads and
        // the description stays empty.
        description = nullptr;
    }
    if (description) {
        const QMString entry = info.sFolder + separator + QMFromQdlString(description->valueText());
        if (m_access->FileExists(entry)) {
            qdl::String text;
            // An entry that exists but cannot be read fails the whole case, whereas unreadable
            // properties further down are passed over.
            if (!m_access->ReadDataText(entry, &text)) {
                QMFX_API_ERROR(qdl::String("Could not read case description specified in Case.xml."));
                return false;
            }
            m_description = zek::Str(text.toStdU16String().c_str());
        }
    }

    const QMString propertiesEntry = folderName() + separator + QMString(kPropertiesEntry);
    if (m_access->FileExists(propertiesEntry)) {
        qdl::ref<qdl::PropertySetCollection> properties = new qdl::PropertySetCollection;
        if (m_access->ReadProperties(propertiesEntry, properties.p())) {
            // Created only once the entry has been read, so a case without readable properties
            // does not gain an empty collection here.
            if (m_properties.isNull()) m_properties = new zek::PropertySetCollection;
            for (size_t i = 0; i < properties->count(); ++i) {
                const qdl::PropertySet* set = properties->propertySet(i);
                if (!set) continue;
                zek::PtrRef<zek::PropertySet> converted = zek::PropertyConvert::toPropertySet(*set);
                m_properties->addPropertySet(converted.get());
            }
        }
    }
    return true;
}

// A new case is written in every case, as nothing of its document is stored before. A case that
// was read is written only when its description or properties changed; otherwise this succeeds
// without touching the container.
bool CasePrivate::doFinalWrite()
{
    if (!m_readFromFile) {
        if (writeToFile()) return true;
        QMFX_API_ERROR(qdl::String("Eror writing case."));
        return false;
    }
    if (!m_descriptionChanged && !m_propertiesChanged) return true;
    if (writeToFile()) return true;
    QMFX_API_ERROR(qdl::String("Error writing case."));
    return false;
}

} // namespace qmfx
} // namespace zek
