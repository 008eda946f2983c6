/*
 * Carries result values block calls from C# to the native class, which holds the numbers and, if
 * wanted, the item ids they belong to. Member exports list their pointers for cs::run, then make
 * one native call in a lambda on the object that csqmfx::block yields. Values go in either as
 * whole lists or one at a time, and the block can be tied to another block by id. The export layer
 * itself holds no state.
 */
#include "csResultValuesBlock.h"

using zek::qmfx::ResultValuesBlock;

CS_EXPORT ResultValuesBlock* CS_QMFX(new_ResultValuesBlock)(int blockId, int dimension, unsigned int mapToItemIds)
{
    return cs::run({}, [&] {
        // cs::counted takes the reference that delete_ResultValuesBlock later drops. The dimension
        // is cast without a range check, and cs::flag turns the unsigned int into the
        // constructor's flag.
        return cs::counted(new ResultValuesBlock(blockId, static_cast<ResultValuesBlock::ResultValueDimension>(dimension),
                                                 cs::flag(mapToItemIds)));
    });
}

CS_EXPORT void CS_QMFX(delete_ResultValuesBlock)(ResultValuesBlock* self)
{
    // Ends the caller's share only; other holders of a reference keep the block alive.
    cs::release(self);
}

CS_EXPORT int CS_QMFX(ResultValuesBlock_mapToBlockId)(const ResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).mapToBlockId(); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setMapToBlockId)(ResultValuesBlock* self, int blockId, int blockType)
{
    return cs::run({cs::self(self)}, [&] {
        // The type enumeration belongs to zek::qmfx::Block, not to this class, hence the full name
        // in the cast. The target is named by id and type alone, so this export neither looks it
        // up nor references it.
        return csqmfx::block(self).setMapToBlockId(blockId, static_cast<zek::qmfx::Block::BlockType>(blockType));
    });
}

CS_EXPORT std::vector<int>* CS_QMFX(ResultValuesBlock_mapToItemIds)(const ResultValuesBlock* self)
{
    // The ids come back as a separate list, so changing it in C# leaves the block as it was; new
    // ids go in through the set or add exports.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).mapToItemIds(); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_HasMapToItemIds_get)(const ResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).hasMapToItemIds(); });
}

CS_EXPORT int CS_QMFX(ResultValuesBlock_Dimension_get)(const ResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).dimension(); });
}

CS_EXPORT std::vector<float>* CS_QMFX(ResultValuesBlock_resultValues)(const ResultValuesBlock* self)
{
    // Returns the values in one new list of floats, so reading many of them costs one call across
    // the language border, and edits to the list do not reach the block.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultValues(); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setResultValues__SWIG_0)(ResultValuesBlock* self,
                                                                          const std::vector<float>* resultValues,
                                                                          const std::vector<int>* mapToItemIds)
{
    // Both lists are dereferenced, so both pointers are listed. Their lengths are not compared
    // here; the native method receives the two lists as they are. A caller without item ids uses
    // the __SWIG_1 form instead of a null second list.
    return cs::run({cs::self(self), cs::cref(resultValues), cs::cref(mapToItemIds)},
                   [&] { return csqmfx::block(self).setResultValues(*resultValues, *mapToItemIds); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(ResultValuesBlock* self,
                                                                          const std::vector<float>* resultValues)
{
    return cs::run({cs::self(self), cs::cref(resultValues)},
                   [&] { return csqmfx::block(self).setResultValues(*resultValues); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_allocateResultValues)(ResultValuesBlock* self, int numResultValues)
{
    // The count is a signed int and is passed on unchanged, so a negative number reaches the
    // native method too.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).allocateResultValues(numResultValues); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_0)(ResultValuesBlock* self,
                                                                           float scalarResultValue, int mapToItemId)
{
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).addResultValue1d(scalarResultValue, mapToItemId); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue1d__SWIG_1)(ResultValuesBlock* self,
                                                                           float scalarResultValue)
{
    // Leaves the item id to the native default: 2.5 given here acts like 2.5 with item id -1 in
    // the __SWIG_0 form.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).addResultValue1d(scalarResultValue); });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_0)(ResultValuesBlock* self,
                                                                           float vectorResultValueX,
                                                                           float vectorResultValueY,
                                                                           float vectorResultValueZ, int mapToItemId)
{
    return cs::run({cs::self(self)}, [&] {
        // The vector crosses as three plain floats, so self is the only pointer to list. Their
        // order is x, y, z, and swapping two would still compile.
        return csqmfx::block(self).addResultValue3d(vectorResultValueX, vectorResultValueY, vectorResultValueZ,
                                                    mapToItemId);
    });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_addResultValue3d__SWIG_1)(ResultValuesBlock* self,
                                                                           float vectorResultValueX,
                                                                           float vectorResultValueY,
                                                                           float vectorResultValueZ)
{
    return cs::run({cs::self(self)}, [&] {
        // As with the scalar form, (1, 0, 0) given here acts like (1, 0, 0) with item id -1.
        return csqmfx::block(self).addResultValue3d(vectorResultValueX, vectorResultValueY, vectorResultValueZ);
    });
}

CS_EXPORT unsigned int CS_QMFX(ResultValuesBlock_checkValidity)(const ResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}
