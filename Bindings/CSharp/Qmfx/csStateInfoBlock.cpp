/*
 * Carries state info calls from C# to the native block that names states and groups them. States
 * and groups are added by id but read by index, so a reader takes the count, walks the indexes and
 * asks for each part in turn. Every member export lists its pointers for cs::run and makes one
 * native call on the object that csqmfx::block yields.
 */
#include "csStateInfoBlock.h"

using zek::qmfx::StateInfoBlock;

CS_EXPORT StateInfoBlock* CS_QMFX(new_StateInfoBlock)()
{
    // Takes no block id, unlike the constructors of the other blocks; the counted reference is the
    // one delete_StateInfoBlock drops.
    return cs::run({}, [] { return cs::counted(new StateInfoBlock()); });
}

CS_EXPORT void CS_QMFX(delete_StateInfoBlock)(StateInfoBlock* self)
{
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_addStateInfo)(StateInfoBlock* self, int stateId,
                                                            const zek::Str* stateName, float stateReferenceValue,
                                                            int referenceValueType)
{
    return cs::run({cs::self(self), cs::cref(stateName)}, [&] {
        // The value type tells how the reference value is meant and is cast unchecked from int.
        // The name is dereferenced here, so it is listed above.
        return csqmfx::block(self).addStateInfo(stateId, *stateName, stateReferenceValue,
                                                static_cast<StateInfoBlock::ReferenceValueType>(referenceValueType));
    });
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_stateIndex)(const StateInfoBlock* self, int stateId)
{
    // An id with no state gives 4294967295, which must not be passed on as an index to the readers
    // below.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateIndex(stateId); });
}

CS_EXPORT int CS_QMFX(StateInfoBlock_stateId)(const StateInfoBlock* self, unsigned int stateIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateId(stateIndex); });
}

CS_EXPORT zek::Str* CS_QMFX(StateInfoBlock_stateName)(const StateInfoBlock* self, unsigned int stateIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateName(stateIndex); });
}

CS_EXPORT float CS_QMFX(StateInfoBlock_stateReferenceValue)(const StateInfoBlock* self, unsigned int stateIndex)
{
    // Read together with stateReferenceValueType at the same index, since the number alone does
    // not say what kind of value it is.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateReferenceValue(stateIndex); });
}

CS_EXPORT int CS_QMFX(StateInfoBlock_stateReferenceValueType)(const StateInfoBlock* self, unsigned int stateIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateReferenceValueType(stateIndex); });
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_addGroupInfo)(StateInfoBlock* self, int groupId,
                                                            const zek::Str* groupName,
                                                            const std::vector<int>* stateIds)
{
    // A group refers to its states by id, not by index. The name and the list are both
    // dereferenced, so both are listed beside self.
    return cs::run({cs::self(self), cs::cref(groupName), cs::cref(stateIds)},
                   [&] { return csqmfx::block(self).addGroupInfo(groupId, *groupName, *stateIds); });
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_groupCount)(const StateInfoBlock* self)
{
    // Bounds the group index taken by groupId, groupName and groupStateIds; the state count is a
    // separate number.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).groupCount(); });
}

CS_EXPORT int CS_QMFX(StateInfoBlock_groupId)(const StateInfoBlock* self, unsigned int groupIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).groupId(groupIndex); });
}

CS_EXPORT zek::Str* CS_QMFX(StateInfoBlock_groupName)(const StateInfoBlock* self, unsigned int groupIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).groupName(groupIndex); });
}

CS_EXPORT std::vector<int>* CS_QMFX(StateInfoBlock_groupStateIds)(const StateInfoBlock* self, unsigned int groupIndex)
{
    // The result holds state ids: pass one through stateIndex before asking for its name or
    // reference value.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).groupStateIds(groupIndex); });
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_checkValidity)(const StateInfoBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}

CS_EXPORT unsigned int CS_QMFX(StateInfoBlock_StateCount_get)(const StateInfoBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).stateCount(); });
}
