#pragma once
// Database: one database of a container file, a named and numbered collection
// of blocks. A database made on a created (or appended) file registers with
// it; blocks handed to writeBlock are written at once, and the file's close
// writes the table of contents.
//
// Such a database needs a state info block and a geometry block, written at
// any point before File::close: without them close fails, logging "No state
// info block had been written to database (database id N)." (checked first)
// or "No geometry block had been written to database (database id N).", and
// leaves the container open, so that the missing block can still be written
// and close called again. The examples write nodes, element blocks, geometry,
// geometry info, state info, then results and their values blocks.
//
// Threads: every call holds the lock of the file the database was made on
// (see File); writeBlock takes the block's lock with it. Kept past its file's
// close (see File), a database keeps its id, name and block counts; its
// reads give null and its writes false, logged.

#include "zekqmfxBlock.h"
#include "zekqmfxExport.h"
#include "zekPtrRef.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

#include <cstddef>
#include <memory>
#include <mutex>

namespace zek {
namespace qmfx {

class DatabasePrivate;
class File;
class FilePrivate;

class ZEKQMFX_EXPORT Database : public zek::RefCountedObject {
public:
    enum SimulationType : int {
        SIMULATION_TYPE_STRUCTURAL = 0,
        SIMULATION_TYPE_THERMAL = 1,
        SIMULATION_TYPE_ELECTRIC = 2,
        SIMULATION_TYPE_MAGNETIC = 3,
        SIMULATION_TYPE_FLUID = 4,
        SIMULATION_TYPE_ACOUSTIC = 5,
        SIMULATION_TYPE_DIFFUSION = 6,
        SIMULATION_TYPE_OTHER = 7
    };
    enum SolutionType : int {
        SOLUTION_TYPE_STATIC = 0,
        SOLUTION_TYPE_STEADY_STATE = 1,
        SOLUTION_TYPE_VIBRATION = 2,
        SOLUTION_TYPE_BUCKLING = 3,
        SOLUTION_TYPE_TRANSIENT = 4,
        SOLUTION_TYPE_SUPERELEMENT = 5,
        SOLUTION_TYPE_FREQRESPONSE = 6,
        SOLUTION_TYPE_COMPLEXEIGEN = 7,
        SOLUTION_TYPE_QUASISTATIC = 8,
        SOLUTION_TYPE_OUTPUT = 9,
        SOLUTION_TYPE_SINGULAR = 10,
        SOLUTION_TYPE_OTHER = 11
    };

    // Creates the database in the file's container and registers it with the
    // file, which does not own it. A failed check or creation is logged and
    // leaves a database that is not registered and writes nothing.
    Database(File* file, const zek::Str& databaseName, int databaseId,
             Database::SimulationType simulationType = SIMULATION_TYPE_OTHER,
             Database::SolutionType solutionType = SOLUTION_TYPE_OTHER, const zek::Str& description = "");
    // Takes the database off its file's list when it is still registered.
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The internal database's id and name (-1 and empty when none was made).
    int id() const;
    zek::Str name() const;

    // Checks the block (checkValidity) and writes it at once; false, logged,
    // when the block is null, not valid, the database cannot be written or
    // the container refuses it (content a reader could not use, judged
    // against the blocks already written or stored: a node reference naming
    // no node, values whose count does not match their target, a set group
    // of another block type than ELEMENTS; then nothing is written). What a
    // later block of the session can make right is taken: the states that
    // result and transformation result blocks name are judged by the file's
    // close against the state info block (see ResultBlock). A block of a type
    // and id written before, in this session or stored in an appended file,
    // is replaced whole.
    bool writeBlock(const Block* block);

    // Blocks of a database read from a file, as parsing listed them; 0 for a
    // database made for writing.
    size_t blockCount(Block::BlockType blockType) const;
    // Each call reads the block and wraps it in a new object of its class;
    // null when there is no such block or it cannot be read.
    zek::PtrRef<Block> blockByIndex(Block::BlockType blockType, size_t blockIndex);
    zek::PtrRef<Block> blockById(Block::BlockType blockType, int blockId);

    // The mutex that every call of the database holds (its file's; its own
    // without a file), for a binding that takes it first to learn whether a
    // call would wait for it.
    const std::shared_ptr<std::recursive_mutex>& internal_callMutex() const;

private:
    friend class FilePrivate;
    // A database of an opened file, registered with it; parsed by internal_parse.
    Database(File* file, int databaseId);
    bool internal_parse();

    DatabasePrivate* m_private;
};

} // namespace qmfx
} // namespace zek
