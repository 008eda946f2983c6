#pragma once
// Exports of zek::qmfx::Block, the abstract base of the block classes: they take a
// block of any class (the Block pointer of its upcast, or one read back).

#include "csQmfx.h"

CS_EXPORT void CS_QMFX(delete_Block)(zek::qmfx::Block* self);
CS_EXPORT int CS_QMFX(Block_blockId)(const zek::qmfx::Block* self);
CS_EXPORT int CS_QMFX(Block_blockType)(const zek::qmfx::Block* self);
// The verdict of the block's own class.
CS_EXPORT unsigned int CS_QMFX(Block_checkValidity)(const zek::qmfx::Block* self);
