#pragma once
// The implementation behind Database: the link to the file's container and
// the internal database.
//
// The container access is borrowed from the file and dropped (detachAccess)
// when the file's close or destruction ends the registration; every
// operation that reaches the container checks isOpen() first. Every call
// holds the file's mutex (m_calls), also once the file is gone.

#include "zekqmfxBlock.h"
#include "zekqmfxCallLock.h"
#include "zekqmfxDatabase.h"
#include "zekPtrRef.h"
#include "zekStr.h"

#include <cstddef>
#include <memory>

class QMFxAccess;
class QMFxDatabase;

namespace zek {
namespace qmfx {

class File;
struct FileLink;

class DatabasePrivate {
public:
    // A database for writing: the checks, then the internal database created
    // in the container. isCreated() tells whether all of it succeeded.
    DatabasePrivate(File* file, const zek::Str& databaseName, int databaseId, Database::SimulationType simulationType,
                    Database::SolutionType solutionType, const zek::Str& description);
    // A database of an opened file, to be parsed.
    DatabasePrivate(File* file, int databaseId);
    virtual ~DatabasePrivate();
    DatabasePrivate(const DatabasePrivate&) = delete;
    DatabasePrivate& operator=(const DatabasePrivate&) = delete;

    int id() const;
    zek::Str name() const;
    bool writeBlock(const Block* block);
    bool parse();
    bool doFinalWrite();
    // Logs, as a warning, the values blocks that result blocks written in
    // this session stopped listing and that no result block lists now.
    void warnUnreferencedValues();
    bool isReadFromFile() const { return m_readFromFile; }

    // Defined with the reading of blocks.
    size_t blockCount(Block::BlockType blockType) const;
    zek::PtrRef<Block> blockByIndex(Block::BlockType blockType, size_t blockIndex);
    zek::PtrRef<Block> blockById(Block::BlockType blockType, int blockId);
    // Reads the listed block and wraps it in its public class; null when it
    // cannot be read.
    zek::PtrRef<Block> readAndWrap(Block::BlockType blockType, QMFxBlock* block);
    // A new public block of the type over the read internal block, whose
    // calls hold the mutex calls; null for another type or an internal block
    // of another class.
    static zek::PtrRef<Block> wrap(Block::BlockType blockType, QMFxBlock* block, const CallMutex& calls);

    // The internal database exists and (for a database made for writing) was
    // created in the container: only such a database is registered.
    bool isCreated() const { return m_created; }
    // The container can be reached: registered and its file still open.
    bool isOpen() const { return m_access && m_qmfxDatabase; }
    // The file's container is gone (closed or given up).
    void detachAccess() { m_access = nullptr; }

    QMFxAccess* m_access;            // borrowed from the file
    QMFxDatabase* m_qmfxDatabase;    // owned
    int m_databaseId;                // the id to parse; -1 for a database made for writing
    bool m_readFromFile;
    bool m_stateInfoWritten;
    bool m_geometryWritten;
    bool m_created;
    std::shared_ptr<FileLink> m_fileLink;  // set while registered
    CallMutex m_calls;                     // never null
};

} // namespace qmfx
} // namespace zek
