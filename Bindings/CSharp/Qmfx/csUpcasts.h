/*
 * Declares the pointer conversions that let managed code pass a derived object to an export
 * expecting its base. The class headers are included in full because the compiler must see the
 * inheritance to convert; forward declarations would not be enough.
 */
#pragma once
// The upcasts: each returns its argument as a pointer to the class's single direct
// base, the same address (null stays null). They call nothing and cannot fail.

#include "csQmfx.h"

#include "zekqmfxBlock.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

// This is the last step to the counted base, where RefCountedObject_addRef and
// RefCountedObject_release apply. A values block gets there in two calls: its own upcast to Block,
// then this one.
CS_EXPORT zek::RefCountedObject* CS_QMFX(Block_SWIGUpcast)(zek::qmfx::Block* self);
CS_EXPORT zek::RefCountedObject* CS_QMFX(File_SWIGUpcast)(zek::qmfx::File* self);
CS_EXPORT zek::RefCountedObject* CS_QMFX(Database_SWIGUpcast)(zek::qmfx::Database* self);
CS_EXPORT zek::RefCountedObject* CS_QMFX(Case_SWIGUpcast)(zek::qmfx::Case* self);
// From here on the base is Block, so the result also suits exports that take a block of
// unspecified class.
CS_EXPORT zek::qmfx::Block* CS_QMFX(ElementBlock_SWIGUpcast)(zek::qmfx::ElementBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(GeometryBlock_SWIGUpcast)(zek::qmfx::GeometryBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(GeometryInfoBlock_SWIGUpcast)(zek::qmfx::GeometryInfoBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(NodeBlock_SWIGUpcast)(zek::qmfx::NodeBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(ResultBlock_SWIGUpcast)(zek::qmfx::ResultBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(ResultValuesBlock_SWIGUpcast)(zek::qmfx::ResultValuesBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(StateInfoBlock_SWIGUpcast)(zek::qmfx::StateInfoBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(TransformationResultBlock_SWIGUpcast)(zek::qmfx::TransformationResultBlock* self);
CS_EXPORT zek::qmfx::Block* CS_QMFX(TransformationResultValuesBlock_SWIGUpcast)(
    zek::qmfx::TransformationResultValuesBlock* self);
