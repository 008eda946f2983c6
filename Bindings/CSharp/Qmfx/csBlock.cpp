/*
 * Forwards identity, type and validity queries to a block through its base class, once the object
 * is checked; deleting gives back one reference, not the block outright.
 */
#include "csBlock.h"

CS_EXPORT void CS_QMFX(delete_Block)(zek::qmfx::Block* self)
{
    cs::release(self);
}

CS_EXPORT int CS_QMFX(Block_blockId)(const zek::qmfx::Block* self)
{
    return cs::run({cs::self(self)}, [&] { return self->blockId(); });
}

CS_EXPORT int CS_QMFX(Block_blockType)(const zek::qmfx::Block* self)
{
    return cs::run({cs::self(self)}, [&] { return self->blockType(); });
}

CS_EXPORT unsigned int CS_QMFX(Block_checkValidity)(const zek::qmfx::Block* self)
{
    return cs::run({cs::self(self)}, [&] { return self->checkValidity(); });
}
