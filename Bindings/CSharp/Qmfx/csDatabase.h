#pragma once
// Exports of zek::qmfx::Database. The four constructors are one export each, the
// shorter ones passing the defaults (solution type SOLUTION_TYPE_OTHER 11, simulation
// type SIMULATION_TYPE_OTHER 7, an empty description); each takes one reference for the
// caller and returns the database even when its own checks failed (they are logged).
// A database registers itself with its file: keep it until the file is closed.
//
// Blocks read back (blockByIndex, blockById) come as Block pointers whatever their class,
// with the count 0: the receiver takes its reference at once (csQmfx.h). Null when no
// block is read.

#include "csQmfx.h"

#include "zekqmfxDatabase.h"

CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_0)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType, int solutionType,
                                                             const zek::Str* description);
CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_1)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType, int solutionType);
CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_2)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId, int simulationType);
CS_EXPORT zek::qmfx::Database* CS_QMFX(new_Database__SWIG_3)(zek::qmfx::File* file, const zek::Str* databaseName,
                                                             int databaseId);
CS_EXPORT void CS_QMFX(delete_Database)(zek::qmfx::Database* self);
// A null block reaches the operation, which refuses it.
CS_EXPORT unsigned int CS_QMFX(Database_writeBlock)(zek::qmfx::Database* self, const zek::qmfx::Block* block);
CS_EXPORT unsigned int CS_QMFX(Database_blockCount)(const zek::qmfx::Database* self, int blockType);
CS_EXPORT zek::qmfx::Block* CS_QMFX(Database_blockByIndex)(zek::qmfx::Database* self, int blockType,
                                                           unsigned int blockIndex);
CS_EXPORT zek::qmfx::Block* CS_QMFX(Database_blockById)(zek::qmfx::Database* self, int blockType, int blockId);
CS_EXPORT int CS_QMFX(Database_Id_get)(const zek::qmfx::Database* self);
CS_EXPORT zek::Str* CS_QMFX(Database_Name_get)(const zek::qmfx::Database* self);

namespace csqmfx {

// The extensions the binding adds to Database: the block the operation read, taken out
// of its holder without a release and handed over with the count 0; null stays null.
zek::qmfx::Block* databaseBlockByIndex(zek::qmfx::Database& database, zek::qmfx::Block::BlockType blockType,
                                       size_t blockIndex);
zek::qmfx::Block* databaseBlockById(zek::qmfx::Database& database, zek::qmfx::Block::BlockType blockType,
                                    int blockId);

} // namespace csqmfx
