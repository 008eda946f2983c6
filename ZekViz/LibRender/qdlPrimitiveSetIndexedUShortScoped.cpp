/*
 * Only a constructor, which leaves windowing and drawing to the template base.
 */
#include "qdlPrimitiveSetIndexedUShortScoped.h"

namespace qdl {

PrimitiveSetIndexedUShortScoped::PrimitiveSetIndexedUShortScoped(PrimitiveType primitiveType)
    : PrimitiveSetIndexedScoped<unsigned short>(primitiveType)
{
}

} // namespace qdl
