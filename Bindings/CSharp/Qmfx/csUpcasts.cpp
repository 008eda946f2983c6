/*
 * Converts native pointers to their base class for managed code, which cannot do so itself. Each
 * body relies on the implicit derived-to-base conversion, so a class that stops deriving from the
 * stated base fails to compile here instead of yielding a wrong pointer.
 */
#include "csUpcasts.h"

// No reference is taken: the result is another view of the same object and shares its count.
CS_EXPORT zek::RefCountedObject* CS_QMFX(Block_SWIGUpcast)(zek::qmfx::Block* self)
{
    return self;
}

CS_EXPORT zek::RefCountedObject* CS_QMFX(File_SWIGUpcast)(zek::qmfx::File* self)
{
    return self;
}

CS_EXPORT zek::RefCountedObject* CS_QMFX(Database_SWIGUpcast)(zek::qmfx::Database* self)
{
    return self;
}

CS_EXPORT zek::RefCountedObject* CS_QMFX(Case_SWIGUpcast)(zek::qmfx::Case* self)
{
    return self;
}

// Block classes convert one level at a time; reaching RefCountedObject takes Block_SWIGUpcast on
// this result.
CS_EXPORT zek::qmfx::Block* CS_QMFX(ElementBlock_SWIGUpcast)(zek::qmfx::ElementBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(GeometryBlock_SWIGUpcast)(zek::qmfx::GeometryBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(GeometryInfoBlock_SWIGUpcast)(zek::qmfx::GeometryInfoBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(NodeBlock_SWIGUpcast)(zek::qmfx::NodeBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(ResultBlock_SWIGUpcast)(zek::qmfx::ResultBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(ResultValuesBlock_SWIGUpcast)(zek::qmfx::ResultValuesBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(StateInfoBlock_SWIGUpcast)(zek::qmfx::StateInfoBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(TransformationResultBlock_SWIGUpcast)(zek::qmfx::TransformationResultBlock* self)
{
    return self;
}

CS_EXPORT zek::qmfx::Block* CS_QMFX(TransformationResultValuesBlock_SWIGUpcast)(
    zek::qmfx::TransformationResultValuesBlock* self)
{
    return self;
}
