/*
 * Creates databases, writes blocks to them and reads blocks back for C# callers. The four
 * constructor exports fill in the missing arguments and meet in one helper, which casts the enum
 * values and takes the caller's reference. Both block readers go through the csqmfx functions,
 * which move a block out of its holder uncounted, so the caller must take a reference before doing
 * anything else with it.
 */
#include "csDatabase.h"

#include "zekqmfxFile.h"

namespace {

zek::qmfx::Database* newDatabase(zek::qmfx::File* file, const zek::Str& name, int id, int simulationType,
                                 int solutionType, const zek::Str& description)
{
    // The casts check no range, so a simulation or solution type outside the enum is passed on as
    // it is. cs::counted takes the reference that delete_Database later gives back.
    return cs::counted(new zek::qmfx::Database(file, name, id,
                                               static_cast<zek::qmfx::Database::SimulationType>(simulationType),
                                               static_cast<zek::qmfx::Database::SolutionType>(solutionType),
                                               description));
}

} // namespace

namespace csqmfx {

zek::qmfx::Block* databaseBlockByIndex(zek::qmfx::Database& database, zek::qmfx::Block::BlockType blockType,
                                       size_t blockIndex)
{
    // The operation returns the block in a holder that would release it at the end of this
    // statement, and releasing the only reference deletes the block. handOver takes the pointer
    // out without that release.
    return cs::handOver(database.blockByIndex(blockType, blockIndex));
}

zek::qmfx::Block* databaseBlockById(zek::qmfx::Database& database, zek::qmfx::Block::BlockType blockType,
                                    int blockId)
{
    return cs::handOver(database.blockById(blockType, blockId));
}

} // namespace csqmfx

CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_0)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType, int solutionType,
                                                             const zek::Str* description)
{
    return cs::run({cs::cref(databaseName), cs::cref(description)}, [&] {
        return newDatabase(file, *databaseName, databaseId, simulationType, solutionType, *description);
    });
}

CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_1)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType, int solutionType)
{
    return cs::run({cs::cref(databaseName)}, [&] {
        // The temporary empty string lives until the whole return expression is done, so the
        // reference newDatabase passes on stays valid through the constructor.
        return newDatabase(file, *databaseName, databaseId, simulationType, solutionType, zek::Str());
    });
}

CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_2)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType)
{
    return cs::run({cs::cref(databaseName)}, [&] {
        return newDatabase(file, *databaseName, databaseId, simulationType,
                           zek::qmfx::Database::SOLUTION_TYPE_OTHER, zek::Str());
    });
}

CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_3)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId)
{
    return cs::run({cs::cref(databaseName)}, [&] {
        // Both enumerators pass through int parameters and are cast back in the helper: with only
        // an id given, 7 and 11 arrive just as if the caller had sent them.
        return newDatabase(file, *databaseName, databaseId, zek::qmfx::Database::SIMULATION_TYPE_OTHER,
                           zek::qmfx::Database::SOLUTION_TYPE_OTHER, zek::Str());
    });
}

CS_EXPORT void CS_QMFX(delete_Database)(zek::qmfx::Database* self)
{
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(Database_writeBlock)(zek::qmfx::Database* self, const zek::qmfx::Block* block)
{
    // Only self is checked, so a null block yields the operation's own refusal as the result.
    return cs::run({cs::self(self)}, [&] { return self->writeBlock(block); });
}

CS_EXPORT unsigned int CS_QMFX(Database_blockCount)(const zek::qmfx::Database* self, int blockType)
{
    return cs::run({cs::self(self)},
                   [&] { return self->blockCount(static_cast<zek::qmfx::Block::BlockType>(blockType)); });
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(Database_blockByIndex)(zek::qmfx::Database* self, int blockType,
                                                           unsigned int blockIndex)
{
    return cs::run({cs::self(self)}, [&] {
        return csqmfx::databaseBlockByIndex(*self, static_cast<zek::qmfx::Block::BlockType>(blockType), blockIndex);
    });
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(Database_blockById)(zek::qmfx::Database* self, int blockType, int blockId)
{
    return cs::run({cs::self(self)}, [&] {
        return csqmfx::databaseBlockById(*self, static_cast<zek::qmfx::Block::BlockType>(blockType), blockId);
    });
}

CS_EXPORT int CS_QMFX(Database_Id_get)(const zek::qmfx::Database* self)
{
    return cs::run({cs::self(self)}, [&] { return self->id(); });
}

CS_EXPORT zek::Str* CS_QMFX(Database_Name_get)(const zek::qmfx::Database* self)
{
    return cs::run({cs::self(self)}, [&] { return self->name(); });
}
