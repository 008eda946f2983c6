/*
 * Carries transformation result calls from C# to the native block, which records for each state
 * the ids of its transformation values blocks. Values blocks are set or added by state id and read
 * back by state index, with stateIndex and stateId to change between the two. The member exports
 * share one path: pointers listed for cs::run, then one native call in a lambda on the object from
 * csqmfx::block.
 */
#include "csTransformationResultBlock.h"

using zek::qmfx::TransformationResultBlock;

CS_EXPORT TransformationResultBlock* CS_QMFX(new_TransformationResultBlock)(int blockId)
{
    // Needs only a block id, with no type or mapping to cast. cs::counted pairs with the
    // cs::release in the delete export, so neither can be changed alone.
    return cs::run({}, [&] { return cs::counted(new TransformationResultBlock(blockId)); });
}

CS_EXPORT void CS_QMFX(delete_TransformationResultBlock)(TransformationResultBlock* self)
{
    cs::release(self);
}

CS_EXPORT zek::Str* CS_QMFX(TransformationResultBlock_Name_get)(const TransformationResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).name(); });
}

CS_EXPORT void CS_QMFX(TransformationResultBlock_Name_set)(TransformationResultBlock* self, const zek::Str* name)
{
    // The name is passed as a string reference, so its pointer is listed before the lambda
    // dereferences it.
    cs::run({cs::self(self), cs::cref(name)}, [&] { csqmfx::block(self).setName(*name); });
}

CS_EXPORT int CS_QMFX(TransformationResultBlock_ResultId_get)(const TransformationResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultId(); });
}

CS_EXPORT void CS_QMFX(TransformationResultBlock_ResultId_set)(TransformationResultBlock* self, int resultId)
{
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setResultId(resultId); });
}

CS_EXPORT std::vector<int>* CS_QMFX(TransformationResultBlock_transformationResultValuesBlocks)(
    const TransformationResultBlock* self, unsigned int stateIndex)
{
    // Takes an index, not an id: for the state with id 5, call stateIndex with 5 first and pass
    // its answer here.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).transformationResultValuesBlocks(stateIndex); });
}

CS_EXPORT int CS_QMFX(TransformationResultBlock_transformationResultValuesBlockCount)(
    const TransformationResultBlock* self, unsigned int stateIndex)
{
    // Answers how many blocks a state has without building a list the caller would have to free.
    // The count is a signed int, unlike StateCount.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).transformationResultValuesBlockCount(stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_0)(
    TransformationResultBlock* self, int transformationResultValuesBlockId, int stateId)
{
    return cs::run({cs::self(self)}, [&] {
        // Hands over the id of the values block and the id of the state; this export does not look
        // up the values block.
        return csqmfx::block(self).addTransformationResultValuesBlock(transformationResultValuesBlockId, stateId);
    });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_addTransformationResultValuesBlock__SWIG_1)(
    TransformationResultBlock* self, int transformationResultValuesBlockId)
{
    return cs::run({cs::self(self)}, [&] {
        // Omits the state id, so the native default argument decides which state receives the
        // block.
        return csqmfx::block(self).addTransformationResultValuesBlock(transformationResultValuesBlockId);
    });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_0)(
    TransformationResultBlock* self, const std::vector<int>* transformationResultValuesBlockIds, int stateId)
{
    return cs::run({cs::self(self), cs::cref(transformationResultValuesBlockIds)}, [&] {
        // Hands over a whole list for one state in a single call; the list is passed as const and
        // remains the caller's to free.
        return csqmfx::block(self).setTransformationResultValuesBlocks(*transformationResultValuesBlockIds, stateId);
    });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_setTransformationResultValuesBlocks__SWIG_1)(
    TransformationResultBlock* self, const std::vector<int>* transformationResultValuesBlockIds)
{
    return cs::run({cs::self(self), cs::cref(transformationResultValuesBlockIds)}, [&] {
        // Same list call with the state id left to the native default. The pointer is still
        // dereferenced, so it stays in the list above.
        return csqmfx::block(self).setTransformationResultValuesBlocks(*transformationResultValuesBlockIds);
    });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_StateCount_get)(const TransformationResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateCount(); });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_stateIndex)(const TransformationResultBlock* self, int stateId)
{
    // Turns an id, as used by the set and add exports, into the index that the two readers of
    // values blocks expect.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateIndex(stateId); });
}

CS_EXPORT int CS_QMFX(TransformationResultBlock_stateId)(const TransformationResultBlock* self,
                                                         unsigned int stateIndex)
{
    // Goes the other way, from index to id; walking the indexes below StateCount lists the ids in
    // use.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateId(stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultBlock_checkValidity)(const TransformationResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}
