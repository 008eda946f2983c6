/*
 * Managed access to a GeometryBlock, which assigns element blocks and part ids to geometries,
 * either in general or for a given state. A member call is checked in two steps: cs::run tests the
 * pointers, then csqmfx::block confirms inside the lambda that the object really is a
 * GeometryBlock before the call is forwarded. The second step matters because a block read back
 * from a database may be handed in under the wrong class.
 */
#include "csGeometryBlock.h"

using zek::qmfx::GeometryBlock;

CS_EXPORT GeometryBlock* CS_QMFX(new_GeometryBlock)(unsigned int geometryCountPerState)
{
    // The count is fixed at construction; the exports here can read it back but offer no way to
    // change it.
    return cs::run({}, [&] { return cs::counted(new GeometryBlock(geometryCountPerState)); });
}

CS_EXPORT void CS_QMFX(delete_GeometryBlock)(GeometryBlock* self)
{
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_partCount)(const GeometryBlock* self, unsigned int geometryIndex,
                                                        unsigned int stateIndex)
{
    // csqmfx::block throws std::invalid_argument for another class, so it must stay inside the
    // lambda, where the guard catches it before it can cross into managed code. The null check
    // comes first because dynamic_cast of a null pointer also yields null and would be reported as
    // a wrong class.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).partCount(geometryIndex, stateIndex); });
}

CS_EXPORT std::vector<int>* CS_QMFX(GeometryBlock_elementBlockIds)(const GeometryBlock* self,
                                                                   unsigned int geometryIndex,
                                                                   unsigned int stateIndex)
{
    // Both arguments are positions, whereas the ForState setters take a state id; the two are not
    // interchangeable.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementBlockIds(geometryIndex, stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_setElementBlocks)(GeometryBlock* self, unsigned int geometryIndex,
                                                               const std::vector<int>* elementBlockIds,
                                                               const std::vector<int>* partIds)
{
    return cs::run({cs::self(self), cs::cref(elementBlockIds), cs::cref(partIds)}, [&] {
        // Both lists have the same type, so swapping element block ids and part ids would compile
        // without complaint; keep the order.
        return csqmfx::block(self).setElementBlocks(geometryIndex, *elementBlockIds, *partIds);
    });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_addElementBlock)(GeometryBlock* self, unsigned int geometryIndex,
                                                              int elementBlockId, int partId)
{
    // Takes two plain ints by value, so self is the only pointer to check; element block id comes
    // first, part id second.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).addElementBlock(geometryIndex, elementBlockId, partId); });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_setElementBlocksForState)(GeometryBlock* self,
                                                                       unsigned int geometryIndex,
                                                                       const std::vector<int>* elementBlockIds,
                                                                       int stateId, const std::vector<int>* partIds)
{
    return cs::run({cs::self(self), cs::cref(elementBlockIds), cs::cref(partIds)}, [&] {
        // The state id sits between the two lists here, unlike in setElementBlocks, and the
        // managed declaration must keep that position.
        return csqmfx::block(self).setElementBlocksForState(geometryIndex, *elementBlockIds, stateId, *partIds);
    });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_addElementBlockForState)(GeometryBlock* self, unsigned int geometryIndex,
                                                                      int elementBlockId, int stateId, int partId)
{
    return cs::run({cs::self(self)}, [&] {
        // Three ints in a row: element block, state, part. The compiler cannot catch a wrong
        // order.
        return csqmfx::block(self).addElementBlockForState(geometryIndex, elementBlockId, stateId, partId);
    });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_checkValidity)(const GeometryBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_GeometryCountPerState_get)(const GeometryBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).geometryCountPerState(); });
}

CS_EXPORT unsigned int CS_QMFX(GeometryBlock_StateCount_get)(const GeometryBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateCount(); });
}
