#include "zekqmfxFile.h"

#include "QMFxAccess.h"
#include "qdlAssert.h"
#include "zekqmfxCase.h"
#include "zekqmfxCasePrivate.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxDatabasePrivate.h"
#include "zekqmfxFilePrivate.h"
#include "zekqmfxLog.h"
#include "zekqmfxQMFxComponent.h"

#include <algorithm>
#include <new>

namespace zek {
namespace qmfx {

namespace {

// The settings' copy of a password goes with its container: overwritten in
// place first, so the text does not linger in freed memory.
void forgetPassword(FileSettings& settings)
{
    if (settings.password.isEmpty()) return;
    settings.password = zek::Str(std::wstring(settings.password.size(), L'*').c_str());
    settings.password = zek::Str();
}

int clampedLevel(int level)
{
    return std::min(9, std::max(0, level));
}

template <class T>
T* entryAt(const std::vector<T*>& entries, size_t index)
{
    return index < entries.size() ? entries[index] : nullptr;
}

// Whether an object of the id is registered, found in constant time: the
// slot its id was last registered at must still hold an object of that id.
template <class T>
bool registeredWithId(const std::vector<T*>& entries, const std::unordered_map<int, size_t>& slotById, int id)
{
    const auto it = slotById.find(id);
    const T* entry = it == slotById.end() ? nullptr : entryAt(entries, it->second);
    return entry && entry->id() == id;
}

// Empties the slot of the object: found through its id where it was
// registered last, else searched.
template <class T>
void takeOffList(std::vector<T*>& entries, const std::unordered_map<int, size_t>& slotById, const T* object)
{
    if (!object) return;
    const auto it = slotById.find(object->id());
    if (it != slotById.end() && entryAt(entries, it->second) == object) {
        entries[it->second] = nullptr;
        return;
    }
    for (T*& entry : entries)
        if (entry == object) entry = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// File

File::File() : m_private(new FilePrivate(this)) {}

File::~File()
{
    // The mutex outlives the lock: what the file handed out may hold it too.
    const CallMutex calls = m_private->calls();
    const CallLock callLock = lockCalls(calls);
    // A forked child lets go of its parent's file without writing it; a
    // container that an error ended said so when it ended.
    QMFxAccess* access = m_private->m_qmfxAccess;
    if (access && !access->IsOpenInAnotherProcess() && !access->IsClosed() && !m_private->close())
        m_private->abandon();
    delete m_private;
}

bool File::create(const zek::Str& filename, const FileSettings& fileSettings)
{
    const CallLock callLock = lockCalls(m_private->calls());
    m_private->close();
    return m_private->create(filename, fileSettings);
}

bool File::close()
{
    const CallLock callLock = lockCalls(m_private->calls());
    if (!m_private->m_qmfxAccess && !m_private->m_closedFile.isEmpty()) {
        QMFX_API_ERROR(qdl::String("The file '%1' is already closed.").arg(m_private->m_closedFile));
        return false;
    }
    return m_private->close();
}

size_t File::databaseCount() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return m_private->m_databases.size();
}

Database* File::database(size_t databaseIndex)
{
    const CallLock callLock = lockCalls(m_private->calls());
    return entryAt(m_private->m_databases, databaseIndex);
}

int File::unusedDatabaseId() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return m_private->unusedDatabaseId();
}

size_t File::fileCaseCount() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return m_private->m_cases.size();
}

Case* File::fileCase(size_t caseIndex)
{
    const CallLock callLock = lockCalls(m_private->calls());
    return entryAt(m_private->m_cases, caseIndex);
}

const Case* File::fileCase(size_t caseIndex) const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return entryAt(m_private->m_cases, caseIndex);
}

int File::unusedFileCaseId() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return m_private->unusedFileCaseId();
}

const FileSettings* File::settings() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return &m_private->m_settings;
}

bool File::isQMFxFile(const zek::Str& filename)
{
    return QMFxAccess::IsQMFxFile(QMFromStr(filename));
}

QMFxAccess* File::internal_access()
{
    return m_private->m_qmfxAccess;
}

FilePrivate* File::internal_private()
{
    return m_private;
}

const CallMutex& File::internal_callMutex() const
{
    return m_private->calls();
}

// ---------------------------------------------------------------------------
// FilePrivate

FilePrivate::FilePrivate(File* owner)
    : m_qmfxAccess(nullptr), m_openedForRead(false), m_owner(owner), m_link(std::make_shared<FileLink>(FileLink{this}))
{
}

FilePrivate::~FilePrivate()
{
    endRegistrations();
    m_link->file = nullptr;
    delete m_qmfxAccess;
    forgetPassword(m_settings);
}

CallMutex FilePrivate::callsOf(File* file)
{
    return file ? file->internal_private()->calls() : newCallMutex();
}

bool FilePrivate::create(const zek::Str& filename, const FileSettings& fileSettings)
{
    if (!QMFxComponent::isInitialized()) {
        QDL_FAIL_MSG("QMFx Component has not been properly initialized.");
        QMFX_API_ERROR(qdl::String("QMFx Component has not been properly initialized."));
        return false;
    }
    if (filename.isEmpty()) {
        QMFX_API_ERROR(qdl::String("File name string is NULL."));
        QDL_ASSERT(!filename.isEmpty());
        return false;
    }
    // A container whose close failed is given up rather than lost with its
    // storage object; what a closed one left is forgotten.
    abandon();

    m_settings = fileSettings;
    m_openedForRead = false;

    m_qmfxAccess = new (std::nothrow) QMFxAccess;
    if (!m_qmfxAccess) {
        QMFX_API_ERROR(qdl::String("Error creating file."));
        return false;
    }

    if (!m_qmfxAccess->Open(QMFromStr(filename), QM_ZIP_CREATE)) {
        m_qmfxAccess->Close();
        QMFX_API_ERROR(qdl::String("Error creating file."));
        return false;
    }
    if (m_qmfxAccess->IsClosed()) {
        QMFX_API_ERROR(qdl::String("Unknown error while creating the QMFx file."));
        return false;
    }
    m_qmfxAccess->SetCompression(clampedLevel(m_settings.compressionLevel), 7, 65536, 65536);
    if (!m_settings.password.isEmpty() && !m_qmfxAccess->SetPassword(QMFromStr(m_settings.password))) {
        m_qmfxAccess->Close();
        QMFX_API_ERROR(qdl::String("Error creating file."));
        return false;
    }
    m_qmfxAccess->SetCreateDigitalSignature(m_settings.createDigitalSignature);

    const qdl::ref<qdl::XmlDocument> mainDocument = QMFxAccess::CreateMainDocument(
        QMFromStr(m_settings.applicationName), QMFromStr(m_settings.vendorName), QMFX_VENDOR_ID, nullptr);
    if (mainDocument.isNull()) {
        QMFX_API_ERROR(qdl::String("Error creating file."));
        return false;
    }
    if (!m_qmfxAccess->WriteXmlFile(QMString(L"QMF.xml"), *mainDocument.p(), false)) {
        m_qmfxAccess->Close();
        QMFX_API_ERROR(qdl::String("Error creating file."));
        return false;
    }
    return true;
}

bool FilePrivate::close()
{
    if (!m_qmfxAccess) return false;
    if (m_qmfxAccess->IsOpenInAnotherProcess()) {
        // A forked child: the parent goes on writing the file.
        QMFX_API_ERROR(qdl::String("The file '%1' was opened for writing by another process; this process does not "
                                   "write to it.")
                           .arg(QMToQdlString(m_qmfxAccess->GetFileName())));
        abandon();
        return false;
    }

    // A container that an error ended has nothing left to write: its close
    // says again why it ended.
    if (!m_openedForRead && !m_qmfxAccess->IsClosed()) {
        for (size_t i = 0; i < m_databaseParts.size(); ++i) {
            DatabasePrivate* part = m_databaseParts[i];
            if (!part) continue;
            if (!part->doFinalWrite()) {
                if (!m_databases[i])
                    QMFX_API_ERROR(qdl::String("Database (id %1) was destroyed before the file was closed.")
                                       .arg(part->id()));
                QMFX_API_ERROR(qdl::String("Could not write database (id %1) to file.").arg(part->id()));
                return false;
            }
        }
        for (Case* fileCase : m_cases) {
            if (!fileCase) continue;
            if (!fileCase->m_private->doFinalWrite()) {
                QMFX_API_ERROR(qdl::String("Could not write case (id %1) to file.").arg(fileCase->id()));
                return false;
            }
        }
    }

    // What was read stays while the container stays open, for a close tried again.
    if (!m_qmfxAccess->Close()) {
        QMFX_API_ERROR(qdl::String("Error writing file."));
        return false;
    }
    releaseObjectsMadeByReading();
    m_closedFile = QMToQdlString(m_qmfxAccess->GetFileName());
    delete m_qmfxAccess;
    m_qmfxAccess = nullptr;
    endRegistrations();
    forgetPassword(m_settings);
    return true;
}

void FilePrivate::abandon()
{
    if (m_qmfxAccess) {
        m_openMetChange = m_qmfxAccess->FileChangedSinceOpen();
        endRegistrations();
        // Nothing of a session whose close failed is written: an append's
        // file keeps its last good state; a created one is left as a killed
        // create leaves it, without a zip directory, so that no reader takes
        // it for whole (a forked child leaves its parent's file alone).
        const bool givesUpCreated = m_qmfxAccess->IsCreated() && !m_qmfxAccess->IsClosed() &&
                                    !m_qmfxAccess->IsOpenInAnotherProcess();
        m_qmfxAccess->GiveUp();
        if (givesUpCreated)
            QMFX_API_ERROR(qdl::String("The file '%1' is given up: its close failed, so it holds no zip directory "
                                       "and no reader opens it.")
                               .arg(QMToQdlString(m_qmfxAccess->GetFileName())));
        delete m_qmfxAccess;
        m_qmfxAccess = nullptr;
    }
    forgetPassword(m_settings);
    m_closedFile = qdl::String();
    // The empty entries a closed container left go before the next one.
    m_databases.clear();
    m_databaseParts.clear();
    m_cases.clear();
}

bool FilePrivate::databaseIdRegistered(int databaseId) const
{
    // A destroyed database keeps its id: its part stays registered until close.
    if (!registeredWithId(m_databaseParts, m_databaseSlotById, databaseId)) return false;
    QMFX_API_ERROR(qdl::String("Database with id %1 already registered.").arg(databaseId));
    return true;
}

bool FilePrivate::addDatabase(Database* database)
{
    if (!database || databaseIdRegistered(database->id())) return false;
    m_databaseSlotById[database->id()] = m_databases.size();
    m_databases.push_back(database);
    m_databaseParts.push_back(database->m_private);
    database->m_private->m_fileLink = m_link;
    if (database->m_private->isReadFromFile()) database->addRef();
    return true;
}

bool FilePrivate::addCase(Case* fileCase)
{
    if (!fileCase) return false;
    if (registeredWithId(m_cases, m_caseSlotById, fileCase->id())) {
        QMFX_API_ERROR(qdl::String("Case with id %1 already registered.").arg(fileCase->id()));
        return false;
    }
    m_caseSlotById[fileCase->id()] = m_cases.size();
    m_cases.push_back(fileCase);
    if (fileCase->m_private->isReadFromFile()) fileCase->addRef();
    return true;
}

bool FilePrivate::keepDatabase(const Database* database)
{
    for (size_t i = 0; i < m_databases.size(); ++i) {
        if (m_databases[i] != database) continue;
        m_databases[i] = nullptr;
        m_keptDatabaseParts.emplace_back(m_databaseParts[i]);
        return true;
    }
    return false;
}

void FilePrivate::removeCase(const Case* fileCase)
{
    takeOffList(m_cases, m_caseSlotById, fileCase);
}

int FilePrivate::unusedDatabaseId() const
{
    if (!m_qmfxAccess) {
        QDL_ASSERT(m_qmfxAccess);
        QMFX_API_ERROR(qdl::String("Error writing file."));
        return -1;
    }
    int largest = -1;
    for (const DatabasePrivate* database : m_databaseParts)
        if (database) largest = std::max(largest, database->id());
    return largest + 1;
}

int FilePrivate::unusedFileCaseId() const
{
    if (!m_qmfxAccess) {
        QDL_ASSERT(m_qmfxAccess);
        return 0;
    }
    int largest = -1;
    for (const Case* fileCase : m_cases)
        if (fileCase) largest = std::max(largest, fileCase->id());
    return largest + 1;
}

void FilePrivate::releaseObjectsMadeByReading()
{
    // Each entry is emptied before its reference goes, so that a destructor
    // taking itself off the list finds nothing.
    for (size_t i = 0; i < m_databases.size(); ++i) {
        Database*& entry = m_databases[i];
        if (!entry || !entry->m_private->isReadFromFile()) continue;
        Database* database = entry;
        entry = nullptr;
        m_databaseParts[i] = nullptr;
        database->m_private->detachAccess();
        database->m_private->m_fileLink.reset();
        database->release();
    }
    for (Case*& entry : m_cases) {
        if (!entry || !entry->m_private->isReadFromFile()) continue;
        Case* fileCase = entry;
        entry = nullptr;
        fileCase->m_private->detachAccess();
        fileCase->release();
    }
}

void FilePrivate::endRegistrations()
{
    releaseObjectsMadeByReading();
    for (DatabasePrivate*& part : m_databaseParts) {
        if (!part) continue;
        part->detachAccess();
        part->m_fileLink.reset();
        part = nullptr;
    }
    m_keptDatabaseParts.clear();
    for (Case*& entry : m_cases) {
        if (entry) entry->m_private->detachAccess();
        entry = nullptr;
    }
    for (Database*& entry : m_databases) entry = nullptr;
}

} // namespace qmfx
} // namespace zek
