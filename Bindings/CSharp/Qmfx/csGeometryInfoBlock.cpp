/*
 * Managed access to a GeometryInfoBlock, which keeps part ids and names for each geometry. Parts
 * are added with addPartInfo and read back by geometry index and part index, and the member
 * exports confirm the block's class inside the guarded lambda first.
 */
#include "csGeometryInfoBlock.h"

using zek::qmfx::GeometryInfoBlock;

CS_EXPORT GeometryInfoBlock* CS_QMFX(new_GeometryInfoBlock)(unsigned int geometryCountPerState)
{
    return cs::run({}, [&] { return cs::counted(new GeometryInfoBlock(geometryCountPerState)); });
}

CS_EXPORT void CS_QMFX(delete_GeometryInfoBlock)(GeometryInfoBlock* self)
{
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(GeometryInfoBlock_partCount)(const GeometryInfoBlock* self, unsigned int geometryIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).partCount(geometryIndex); });
}

CS_EXPORT int CS_QMFX(GeometryInfoBlock_partId)(const GeometryInfoBlock* self, unsigned int geometryIndex,
                                                unsigned int partIndex)
{
    // The part index is a position within the geometry; the result is the id given to addPartInfo.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).partId(geometryIndex, partIndex); });
}

CS_EXPORT zek::Str* CS_QMFX(GeometryInfoBlock_partName)(const GeometryInfoBlock* self, unsigned int geometryIndex,
                                                        unsigned int partIndex)
{
    // Unlike the string getters of FileSettings, this result is a separate string that does not
    // point into the block.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).partName(geometryIndex, partIndex); });
}

CS_EXPORT void CS_QMFX(GeometryInfoBlock_addPartInfo)(GeometryInfoBlock* self, unsigned int geometryIndex, int id,
                                                      const zek::Str* name)
{
    // There is no status to return, so a caller cannot tell from a result that the add was
    // refused. If the class test throws, addPartInfo is not reached.
    cs::run({cs::self(self), cs::cref(name)}, [&] { csqmfx::block(self).addPartInfo(geometryIndex, id, *name); });
}

CS_EXPORT unsigned int CS_QMFX(GeometryInfoBlock_GeometryCountPerState_get)(const GeometryInfoBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).geometryCountPerState(); });
}
