#pragma once
// Exports of zek::ImageResources, a counted store of images under names. new_ takes one
// reference for the caller, delete_ gives it back. Images go in and out as borrowed
// pointers: the store takes its own reference on what it is given (null removes the
// name); allImageResources gives a new StrImageMap (csStrImageMap.h) of borrowed images.

#include "csCore.h"
#include "csStrImageMap.h"

#include "zekImageResources.h"

namespace cs {
CS_TYPE_NAME("zek::ImageResources", zek::ImageResources);
} // namespace cs

CS_EXPORT zek::ImageResources* CS_CORE(new_ImageResources)();
CS_EXPORT void CS_CORE(delete_ImageResources)(zek::ImageResources* self);
CS_EXPORT zek::Image* CS_CORE(ImageResources_imageResource)(const zek::ImageResources* self, const zek::Str* name);
CS_EXPORT void CS_CORE(ImageResources_addImageResource)(zek::ImageResources* self, const zek::Str* name,
                                                        zek::Image* image);
CS_EXPORT std::map<zek::Str, const zek::Image*>* CS_CORE(ImageResources_allImageResources)(
    const zek::ImageResources* self);
CS_EXPORT zek::RefCountedObject* CS_CORE(ImageResources_SWIGUpcast)(zek::ImageResources* self);
