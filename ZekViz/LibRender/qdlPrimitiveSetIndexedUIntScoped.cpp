/*
 * Only passes the primitive type on; the template base does the rest.
 */
#include "qdlPrimitiveSetIndexedUIntScoped.h"

namespace qdl {

PrimitiveSetIndexedUIntScoped::PrimitiveSetIndexedUIntScoped(PrimitiveType primitiveType)
    : PrimitiveSetIndexedScoped<unsigned int>(primitiveType)
{
}

} // namespace qdl
