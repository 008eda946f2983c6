/*
 * Creates a database in a file's container or opens a stored one, registers it with the file,
 * writes blocks into it and completes it with a table of contents. Public Database calls hold the
 * file's mutex and forward to DatabasePrivate, where the borrowed container access and the owned
 * internal database together decide whether anything can be written. A new database goes from
 * construction through writeBlock to doFinalWrite; a stored one needs parse after construction.
 * Losing the access ends writing but leaves id and name readable.
 */
#include "zekqmfxDatabase.h"

#include "QMFxAccess.h"
#include "QMFxBlock.h"
#include "QMFxBlockTypes.h"
#include "QMFxDatabase.h"
#include "qdlAssert.h"
#include "zekqmfxBlockPrivate.h"
#include "zekqmfxConvert.h"
#include "zekqmfxDatabasePrivate.h"
#include "zekqmfxFile.h"
#include "zekqmfxFilePrivate.h"
#include "zekqmfxLog.h"

#include <vector>

namespace zek {
namespace qmfx {

// ---------------------------------------------------------------------------
// Database

Database::Database(File* file, const zek::Str& databaseName, int databaseId, Database::SimulationType simulationType,
                   Database::SolutionType solutionType, const zek::Str& description)
    : m_private(nullptr)
{
    // Taken before the private part exists, so that creation and registration happen under one
    // hold of the mutex and no other call on the file comes between them.
    const CallMutex calls = FilePrivate::callsOf(file);
    const CallLock callLock = lockCalls(calls);
    m_private = new DatabasePrivate(file, databaseName, databaseId, simulationType, solutionType, description);
    // Set before the early returns below, because id, name and the destructor lock through m_calls
    // even on a database that failed or has no file.
    m_private->m_calls = calls;
    if (!file) return;
    // A database that could not be created is not registered: it could never
    // be written, and its final write would make every close fail.
    if (!m_private->isCreated()) {
        // An internal database that exists but was not created means Create failed, so a taken id
        // may be the cause and is named. Earlier failures, such as a negative id, leave the
        // pointer null and have logged their own reason.
        if (m_private->m_qmfxDatabase && file->internal_private()->databaseIdRegistered(databaseId))
            QMFX_API_ERROR(qdl::String("Could not register database instance. (Database id %1).").arg(databaseId));
        m_private->detachAccess();
        return;
    }
    // A refusal here comes after a successful Create: isCreated() stays true, and it is the
    // dropped access that makes isOpen() false and later writes fail.
    if (!file->internal_private()->addDatabase(this)) {
        QMFX_API_ERROR(qdl::String("Could not register database instance. (Database id %1).").arg(databaseId));
        m_private->detachAccess();
    }
}

Database::Database(File* file, int databaseId) : m_private(nullptr)
{
    const CallMutex calls = FilePrivate::callsOf(file);
    const CallLock callLock = lockCalls(calls);
    m_private = new DatabasePrivate(file, databaseId);
    m_private->m_calls = calls;
    // Nothing is read yet: the object is only registered, and internal_parse has to follow before
    // its blocks can be found.
    if (!file || !m_private->isCreated()) return;
    if (!file->internal_private()->addDatabase(this)) {
        QMFX_API_ERROR(qdl::String("Could not register database instance."));
        m_private->detachAccess();
    }
}

Database::~Database()
{
    // The mutex outlives the lock: the private part may hold its last reference.
    const CallMutex calls = m_private->m_calls;
    const CallLock callLock = lockCalls(calls);
    // Still registered: the file keeps the private part for its close.
    const std::shared_ptr<FileLink> link = m_private->m_fileLink;
    // When keepDatabase returns true the file goes on using the private part, so deleting it here
    // would leave the file a dangling pointer. Without a link, or with a link whose file is gone,
    // it is deleted here.
    if (link && link->file && link->file->keepDatabase(this)) return;
    delete m_private;
}

int Database::id() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->id();
}

zek::Str Database::name() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->name();
}

bool Database::writeBlock(const Block* block)
{
    // Takes the block's mutex with the file's (DatabasePrivate::writeBlock).
    return m_private->writeBlock(block);
}

// Returns without locking, since a caller may want the mutex just to learn whether it would have
// to wait. The reference points into the private part; copy it to keep the mutex longer than the
// database.
const CallMutex& Database::internal_callMutex() const
{
    return m_private->m_calls;
}

bool Database::internal_parse()
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->parse();
}

// ---------------------------------------------------------------------------
// DatabasePrivate

DatabasePrivate::DatabasePrivate(File* file, const zek::Str& databaseName, int databaseId,
                                 Database::SimulationType simulationType, Database::SolutionType solutionType,
                                 const zek::Str& description)
    : m_access(nullptr),
      m_qmfxDatabase(nullptr),
      m_databaseId(-1),
      m_readFromFile(false),
      m_stateInfoWritten(false),
      m_geometryWritten(false),
      m_created(false)
{
    // The checks stop at the first failure, so an empty name together with id -3 logs the empty
    // name alone. Until they have all passed, m_access and m_qmfxDatabase stay null and id() gives
    // -1.
    if (!file) {
        QMFX_API_ERROR(qdl::String("Given file pointer name was NULL. (Database id %1).").arg(databaseId));
        return;
    }
    if (databaseName.isEmpty()) {
        QMFX_API_ERROR(qdl::String("Given database name was empty. (Database id %1).").arg(databaseId));
        return;
    }
    if (databaseId < 0) {
        QMFX_API_ERROR(qdl::String("Given database id was negative. (Database id %1).").arg(databaseId));
        return;
    }
    if (!file->internal_access()) {
        QMFX_API_ERROR(qdl::String("Given file was in invalid state. File must be created or opened for append "
                                   "before adding a database. (Database id %1).")
                           .arg(databaseId));
        return;
    }
    // Borrowed before Create runs, so after a failed Create isOpen() would still be true. The
    // Database constructor therefore has to call detachAccess when isCreated() is false.
    m_access = file->internal_access();
    m_qmfxDatabase = new QMFxDatabase(m_access);
    if (!m_qmfxDatabase) {
        QMFX_API_ERROR(qdl::String("Could not allocate database instance. (Database id %1).").arg(databaseId));
        return;
    }
    m_qmfxDatabase->SetAscii(!file->settings()->binary);
    const int internalSimulationType = Convert::simulationTypeFromBinaryId(simulationType);
    const int internalSolutionType = Convert::solutionTypeFromBinaryId(solutionType);
    if (!m_qmfxDatabase->Create(QMFromStr(databaseName), databaseId, QMString(L""), internalSimulationType,
                                internalSolutionType, QMFromStr(description))) {
        QMFX_API_ERROR(qdl::String("Error creating database."));
        return;
    }
    // Reached only when Create succeeded; each earlier return leaves the flag false, which keeps
    // the database from being registered.
    m_created = true;
}

DatabasePrivate::DatabasePrivate(File* file, int databaseId)
    : m_access(nullptr),
      m_qmfxDatabase(nullptr),
      m_databaseId(databaseId),
      m_readFromFile(true),
      m_stateInfoWritten(false),
      m_geometryWritten(false),
      m_created(false)
{
    if (!file) {
        QMFX_API_ERROR(qdl::String("Given file pointer was NULL."));
        return;
    }
    if (databaseId < 0) {
        QMFX_API_ERROR(qdl::String("Given database id was negative."));
        return;
    }
    if (!file->internal_access()) {
        QMFX_API_ERROR(qdl::String(
            "Given file was in invalid state. File must be created or opened for append before adding a database."));
        return;
    }
    m_access = file->internal_access();
    m_qmfxDatabase = new QMFxDatabase(m_access);
    QDL_ASSERT(m_qmfxDatabase);
    if (!m_qmfxDatabase) return;
    m_qmfxDatabase->SetAscii(!file->settings()->binary);
    // Create is not called for a stored database, so here the flag means just that the internal
    // object exists, not that its content was parsed.
    m_created = true;
}

DatabasePrivate::~DatabasePrivate()
{
    // m_access belongs to the file and is left alone.
    delete m_qmfxDatabase;
}

int DatabasePrivate::id() const
{
    // Depends on the internal database and not on the access, so the id can still be given in
    // messages after the file has closed.
    return m_qmfxDatabase ? m_qmfxDatabase->GetID() : -1;
}

zek::Str DatabasePrivate::name() const
{
    return m_qmfxDatabase ? QMToStr(m_qmfxDatabase->GetName()) : zek::Str();
}

bool DatabasePrivate::writeBlock(const Block* block)
{
    // The block's mutex too, taken with the file's at once: a block one file
    // handed out may be written into another while a block of that one is
    // written into the first.
    const CallLocks callLocks(m_calls, block ? block->m_private->m_calls : CallMutex());
    // Tested after locking, which is why the lock above passes an empty CallMutex for a null block
    // instead of reading its private part.
    if (!block) {
        QMFX_API_ERROR(qdl::String("Given block pointer was NULL. (Block id %1).").arg(-1));
        QDL_ASSERT(block);
        return false;
    }
    if (!block->checkValidity()) {
        QMFX_API_ERROR(qdl::String("Cannot write block, weak validity check failed. (block id %1).").arg(block->blockId()));
        return false;
    }
    QMFxBlock* internalBlock = block->internal_qmfxBlock();
    QDL_ASSERT(internalBlock);
    if (!internalBlock) return false;
    // Tested before the container is touched. Two messages follow: the reason, then the block and
    // database concerned.
    if (!isOpen()) {
        QMFX_API_ERROR(qdl::String("Database (id %1) is not open for writing: it was not created, or its file is "
                                   "closed.")
                           .arg(id()));
        QMFX_API_ERROR(qdl::String("Error writing block to database. (block id %1, database id %2).")
                           .arg(internalBlock->GetID())
                           .arg(id()));
        return false;
    }
    // Content that the reader would refuse is refused here, before anything
    // is written, with the reason naming the block and its first bad item.
    qdl::String refusal;
    // The refusal text is filled when the content is rejected; for a failure that gives no text,
    // just the general message is logged.
    if (!internalBlock->WriteToDatabase(m_qmfxDatabase, &refusal)) {
        if (!refusal.isEmpty()) QMFX_API_ERROR(refusal);
        QMFX_API_ERROR(qdl::String("Error writing block to database. (block id %1, database id %2).")
                           .arg(internalBlock->GetID())
                           .arg(id()));
        return false;
    }
    // Set only after a successful write, so a refused geometry or state info block does not
    // satisfy doFinalWrite. Nothing here clears the flags again.
    if (internalBlock->GetBlockType() == QMFX_GEOMETRY) m_geometryWritten = true;
    if (internalBlock->GetBlockType() == QMFX_STATE_INFO) m_stateInfoWritten = true;
    return true;
}

bool DatabasePrivate::parse()
{
    QDL_ASSERT(m_qmfxDatabase);
    if (!m_qmfxDatabase || !m_access) return false;
    QMFxInfoDatabase info;
    // Looks the database up by the id given to the constructor; the entry found supplies the file
    // name that Parse reads from.
    if (!m_access->GetDatabaseByID(m_databaseId, &info)) {
        QMFX_API_ERROR(qdl::String("Given database index was in invalid."));
        return false;
    }
    if (!m_qmfxDatabase->Parse(info.sFilename, nullptr)) {
        QMFX_API_ERROR(qdl::String("Could not parse database in file."));
        return false;
    }
    return true;
}

bool DatabasePrivate::doFinalWrite()
{
    // A database read from a file skips both demands. For a new one that lacks both blocks, the
    // first attempt reports the state info block, and the geometry block is reported once that one
    // is written. Either return comes before the table of contents is written.
    if (!m_readFromFile) {
        if (!m_stateInfoWritten) {
            QMFX_API_ERROR(qdl::String("No state info block had been written to database (database id %1).").arg(id()));
            return false;
        }
        if (!m_geometryWritten) {
            QMFX_API_ERROR(qdl::String("No geometry block had been written to database (database id %1).").arg(id()));
            return false;
        }
    }
    // The blocks of a session may come in any order: the states of its
    // results and transformation results are judged here, against the state
    // info block the file will hold. A close that fails so keeps the session,
    // whose missing blocks can still be written; what the file held wrong
    // before the session, and keeps, is only named.
    qdl::String refusal;
    std::vector<qdl::String> heldBefore;
    if (isOpen() &&
        !m_qmfxDatabase->GetWrittenBlocks().CheckStatesListed(*m_qmfxDatabase, &refusal, &heldBefore)) {
        QMFX_API_ERROR(refusal);
        return false;
    }
    // Reached only if the state check passed or was skipped, so these warnings are not logged
    // beside a refusal and do not change the result.
    for (const qdl::String& warning : heldBefore) QDL_LOG_WARNING(apiLogger(), warning);
    if (isOpen()) warnUnreferencedValues();
    // A table of contents that says what the stored one says stays as it is.
    if (!isOpen() || (m_qmfxDatabase->IsTOCChanged() && !m_qmfxDatabase->WriteTOC())) {
        QMFX_API_ERROR(qdl::String("Error writing database TOC. (database id %1).").arg(id()));
        return false;
    }
    return true;
}

void DatabasePrivate::warnUnreferencedValues()
{
    // Uses m_qmfxDatabase without a test, so the caller must have checked isOpen() first, as
    // doFinalWrite does.
    const std::vector<int> ids = m_qmfxDatabase->GetWrittenBlocks().UnreferencedValues(*m_qmfxDatabase);
    if (ids.empty()) return;
    qdl::String list;
    // The separator is added only once the list has content: ids 4, 7 and 9 give "4", then "4, 7",
    // then "4, 7, 9".
    for (int id : ids) list += (list.isEmpty() ? qdl::String() : qdl::String(", ")) + qdl::String(id);
    QDL_LOG_WARNING(apiLogger(),
                    qdl::String(ids.size() == 1 ? "Database %1: no result block refers to result values block %2 any "
                                                  "more, but it stays in the file."
                                                : "Database %1: no result block refers to result values blocks %2 any "
                                                  "more, but they stay in the file.")
                        .arg(id())
                        .arg(list));
}

} // namespace qmfx
} // namespace zek
