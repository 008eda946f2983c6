/*
 * Carries result block calls from C# to the native class. Each member export gives cs::run a list
 * of the pointers it received and a lambda; the lambda reaches the object through csqmfx::block
 * and makes one native call, whose answer goes back in the export's return type. A block starts in
 * new_ResultBlock, is filled through the setters and add calls, and is let go in
 * delete_ResultBlock. Nothing is kept here between calls.
 */
#include "csResultBlock.h"

using zek::qmfx::ResultBlock;

CS_EXPORT ResultBlock* CS_QMFX(new_ResultBlock)(int blockId, int resultType, int resultMapping)
{
    return cs::run({}, [&] {
        // cs::counted has to wrap the new block, because delete_ResultBlock ends in cs::release:
        // without it a reference would be dropped that was never taken. Both ints are cast as they
        // come, so a number outside the enumeration reaches the constructor.
        return cs::counted(new ResultBlock(blockId, static_cast<ResultBlock::ResultType>(resultType),
                                           static_cast<ResultBlock::ResultMapping>(resultMapping)));
    });
}

CS_EXPORT void CS_QMFX(delete_ResultBlock)(ResultBlock* self)
{
    // Drops one reference rather than deleting, so a block still referenced elsewhere outlives
    // this call.
    cs::release(self);
}

CS_EXPORT zek::Str* CS_QMFX(ResultBlock_Name_get)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).name(); });
}

CS_EXPORT void CS_QMFX(ResultBlock_Name_set)(ResultBlock* self, const zek::Str* resultName)
{
    // The native setter gets the string itself, not a pointer, so *resultName needs a real string;
    // that is why the pointer is listed with cs::cref ahead of the lambda.
    cs::run({cs::self(self), cs::cref(resultName)}, [&] { csqmfx::block(self).setName(*resultName); });
}

CS_EXPORT int CS_QMFX(ResultBlock_ResultId_get)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultId(); });
}

CS_EXPORT void CS_QMFX(ResultBlock_ResultId_set)(ResultBlock* self, int resultId)
{
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setResultId(resultId); });
}

CS_EXPORT std::vector<int>* CS_QMFX(ResultBlock_resultValuesBlocks)(const ResultBlock* self, unsigned int stateIndex)
{
    // Asks by state index, while the set and add exports below take a state id. Passing 1 here
    // means index 1, not the state whose id is 1; ResultBlock_stateIndex turns an id into an
    // index.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultValuesBlocks(stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_0)(ResultBlock* self,
                                                                          const std::vector<int>* resultValuesBlockIds,
                                                                          int stateId)
{
    // The list stays the caller's: it is handed on as a const reference and not freed here.
    return cs::run({cs::self(self), cs::cref(resultValuesBlockIds)},
                   [&] { return csqmfx::block(self).setResultValuesBlocks(*resultValuesBlockIds, stateId); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_setResultValuesBlocks__SWIG_1)(ResultBlock* self,
                                                                          const std::vector<int>* resultValuesBlockIds)
{
    // C# binds an export by its name, so each overload needs one of its own. This one leaves the
    // state id to the native default: the list {4, 5} given here acts like {4, 5} with state id 1
    // in the __SWIG_0 form.
    return cs::run({cs::self(self), cs::cref(resultValuesBlockIds)},
                   [&] { return csqmfx::block(self).setResultValuesBlocks(*resultValuesBlockIds); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_0)(ResultBlock* self, int resultValuesBlockId,
                                                                         int stateId)
{
    // Only the id of the values block crosses, not the block, so this export takes no reference to
    // it.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).addResultValuesBlock(resultValuesBlockId, stateId); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_addResultValuesBlock__SWIG_1)(ResultBlock* self, int resultValuesBlockId)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).addResultValuesBlock(resultValuesBlockId); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_RelativeDisplacementResults_get)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).relativeDisplacementResults(); });
}

CS_EXPORT void CS_QMFX(ResultBlock_RelativeDisplacementResults_set)(ResultBlock* self, unsigned int relative)
{
    // The flag arrives as an unsigned int, and cs::flag turns it into what the native setter
    // takes.
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setRelativeDisplacementResults(cs::flag(relative)); });
}

CS_EXPORT void CS_QMFX(ResultBlock_setDefaultDisplacementScaleFactor)(ResultBlock* self, float scale)
{
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setDefaultDisplacementScaleFactor(scale); });
}

CS_EXPORT float CS_QMFX(ResultBlock_defaultDisplacementScaleFactor)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).defaultDisplacementScaleFactor(); });
}

CS_EXPORT int CS_QMFX(ResultBlock_strainType)(const ResultBlock* self)
{
    // The enumeration leaves as its int value, the same number that ResultBlock_setStrainType
    // casts back.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).strainType(); });
}

CS_EXPORT void CS_QMFX(ResultBlock_setStrainType)(ResultBlock* self, int type)
{
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setStrainType(static_cast<ResultBlock::StrainType>(type)); });
}

CS_EXPORT void CS_QMFX(ResultBlock_addAttribute)(ResultBlock* self, const zek::Str* attributeName,
                                                 const zek::Str* attributeValue)
{
    // Name and value are both dereferenced in the lambda, so both stand in the list; a further
    // pointer parameter would need its own entry.
    cs::run({cs::self(self), cs::cref(attributeName), cs::cref(attributeValue)},
            [&] { csqmfx::block(self).addAttribute(*attributeName, *attributeValue); });
}

CS_EXPORT zek::Str* CS_QMFX(ResultBlock_attribute)(const ResultBlock* self, const zek::Str* attributeName)
{
    return cs::run({cs::self(self), cs::cref(attributeName)},
                   [&] { return csqmfx::block(self).attribute(*attributeName); });
}

CS_EXPORT std::vector<zek::Str>* CS_QMFX(ResultBlock_attributeNames)(const ResultBlock* self)
{
    // Gives the names to pass one by one to ResultBlock_attribute, which looks up a single value.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).attributeNames(); });
}

CS_EXPORT int CS_QMFX(ResultBlock_Type_get)(const ResultBlock* self)
{
    // Type and mapping have getters only: from C# they are chosen once, in new_ResultBlock.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultType(); });
}

CS_EXPORT int CS_QMFX(ResultBlock_Mapping_get)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).resultMapping(); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_StateCount_get)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateCount(); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_stateIndex)(const ResultBlock* self, int stateId)
{
    // The result is unsigned, so a missing state shows as the largest 32-bit value, not as -1.
    // Test for it before using the result as an index.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateIndex(stateId); });
}

CS_EXPORT int CS_QMFX(ResultBlock_stateId)(const ResultBlock* self, unsigned int stateIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateId(stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(ResultBlock_checkValidity)(const ResultBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}
