/*
 * Implements the managed entry points of the transformation result values block. Calls on an
 * existing object go through cs::run, which checks the pointers first and turns exceptions into
 * pending managed ones, and then through csqmfx::block, which yields the object the operation is
 * called on. The block type that mapToBlockId reports needs an extra step, because the operation
 * writes an enumeration while the caller supplies an int.
 */
#include "csTransformationResultValuesBlock.h"

using zek::qmfx::TransformationResultValuesBlock;

namespace {

// The block type the operation writes, held in its own type and copied to the caller's
// int when the call ends (also when it throws); the caller's value is the start value.
class TransformationTypeOut {
public:
    // With a null address the type starts as ILLEGAL, a placeholder that is never copied out.
    explicit TransformationTypeOut(int* out)
        : m_out(out), m_type(out ? static_cast<zek::qmfx::Block::BlockType>(*out) : zek::qmfx::Block::ILLEGAL)
    {
    }
    ~TransformationTypeOut()
    {
        if (m_out) *m_out = m_type;
    }
    // A copy would write to the same caller address a second time when it is destroyed.
    TransformationTypeOut(const TransformationTypeOut&) = delete;
    TransformationTypeOut& operator=(const TransformationTypeOut&) = delete;

    // What the operation is given: null for a null address.
    zek::qmfx::Block::BlockType* target() { return m_out ? &m_type : nullptr; }

private:
    int* m_out;
    zek::qmfx::Block::BlockType m_type;
};

} // namespace

CS_EXPORT TransformationResultValuesBlock* CS_QMFX(new_TransformationResultValuesBlock)(int blockId)
{
    // Construction runs under the guard, so a throwing constructor gives null and a pending
    // exception.
    return cs::run({}, [&] { return cs::counted(new TransformationResultValuesBlock(blockId)); });
}

CS_EXPORT void CS_QMFX(delete_TransformationResultValuesBlock)(TransformationResultValuesBlock* self)
{
    cs::release(self);
}

CS_EXPORT int CS_QMFX(TransformationResultValuesBlock_mapToBlockId)(const TransformationResultValuesBlock* self,
                                                                    int* blockType)
{
    return cs::run({cs::self(self)}, [&] {
        // Lives inside the body: its destructor writes the caller's int before the export returns,
        // and a null self leaves that int untouched because the body never runs.
        TransformationTypeOut type(blockType);
        return csqmfx::block(self).mapToBlockId(type.target());
    });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultValuesBlock_setMapToBlockId)(TransformationResultValuesBlock* self,
                                                                                int blockId, int blockType)
{
    return cs::run({cs::self(self)}, [&] {
        return csqmfx::block(self).setMapToBlockId(blockId, static_cast<zek::qmfx::Block::BlockType>(blockType));
    });
}

CS_EXPORT zek::Mat4d* CS_QMFX(TransformationResultValuesBlock_Matrix_get)(const TransformationResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).matrix(); });
}

CS_EXPORT void CS_QMFX(TransformationResultValuesBlock_Matrix_set)(TransformationResultValuesBlock* self,
                                                                   const zek::Mat4d* matrix)
{
    // The cref check has to come first, since the body dereferences matrix.
    cs::run({cs::self(self), cs::cref(matrix)}, [&] { csqmfx::block(self).setMatrix(*matrix); });
}

CS_EXPORT unsigned int CS_QMFX(TransformationResultValuesBlock_checkValidity)(
    const TransformationResultValuesBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}
