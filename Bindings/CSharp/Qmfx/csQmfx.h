#pragma once
// libMorvaneQMFx_impl: the native half of the C# binding of the container API
// zek::qmfx. Flat exports named "CSharp_VarnokfMorvanefQMFx_" + member + "___"
// (CS_QMFX), in the form of csEntry.h and with the ownership rules of the core binding
// (csCore.h): strings, vectors, matrices and images are the core binding's objects, made
// and freed through libMorvaneCore_impl on the same heap. The managed side calls the four
// registration exports once, before any other; the string callbacks are never called.
//
// Ownership, for the managed side: zekqmfxCSharpOwnership.h (installed with the public
// headers).

#include "zekqmfxCSharpOwnership.h"
#include "csEntry.h"

#include "zekqmfxBlock.h"
#include "zekqmfxElementBlock.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#define CS_QMFX(member) CSharp_VarnokfMorvanefQMFx_##member##___

CS_DECLARE_REGISTRATION(qmfx)

namespace zek {
class PropertySetCollection;
namespace qmfx {
class Case;
class Database;
class File;
class FileSettings;
class GeometryBlock;
class GeometryInfoBlock;
class NodeBlock;
class QMFxComponent;
class ResultBlock;
class ResultValuesBlock;
class StateInfoBlock;
class TransformationResultBlock;
class TransformationResultValuesBlock;
} // namespace qmfx
} // namespace zek

namespace cs {
CS_TYPE_NAME("zek::qmfx::Block", zek::qmfx::Block);
CS_TYPE_NAME("zek::qmfx::Case", zek::qmfx::Case);
CS_TYPE_NAME("zek::qmfx::Database", zek::qmfx::Database);
CS_TYPE_NAME("zek::qmfx::ElementBlock", zek::qmfx::ElementBlock);
CS_TYPE_NAME("zek::qmfx::File", zek::qmfx::File);
CS_TYPE_NAME("zek::qmfx::FileSettings", zek::qmfx::FileSettings);
CS_TYPE_NAME("zek::qmfx::GeometryBlock", zek::qmfx::GeometryBlock);
CS_TYPE_NAME("zek::qmfx::GeometryInfoBlock", zek::qmfx::GeometryInfoBlock);
CS_TYPE_NAME("zek::qmfx::NodeBlock", zek::qmfx::NodeBlock);
CS_TYPE_NAME("zek::qmfx::ResultBlock", zek::qmfx::ResultBlock);
CS_TYPE_NAME("zek::qmfx::ResultValuesBlock", zek::qmfx::ResultValuesBlock);
CS_TYPE_NAME("zek::qmfx::StateInfoBlock", zek::qmfx::StateInfoBlock);
CS_TYPE_NAME("zek::qmfx::TransformationResultBlock", zek::qmfx::TransformationResultBlock);
CS_TYPE_NAME("zek::qmfx::TransformationResultValuesBlock", zek::qmfx::TransformationResultValuesBlock);
CS_TYPE_NAME("std::vector< zek::qmfx::ElementBlock::ElementType >",
             std::vector<zek::qmfx::ElementBlock::ElementType>);
} // namespace cs

namespace csqmfx {

// The block a member export was given, as the export's class. Every block class has
// Block as its single base at the same address (the upcasts return their argument), so
// the address is read as a Block and its class tested; another class is refused.
template <typename T>
T& block(T* self)
{
    using Base = std::conditional_t<std::is_const<T>::value, const zek::qmfx::Block, zek::qmfx::Block>;
    using Address = std::conditional_t<std::is_const<T>::value, const void, void>;
    Base* base = static_cast<Base*>(static_cast<Address*>(self));
    if (!dynamic_cast<T*>(base))
        throw std::invalid_argument(std::string("The block is not a ") + cs::TypeName<std::remove_const_t<T>>::value);
    return *self;
}

} // namespace csqmfx
