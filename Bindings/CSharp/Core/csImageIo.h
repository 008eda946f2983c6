#pragma once
// Exports of zek::ImageIoJpeg and zek::ImageIoPng (static members; their delete_ frees
// an object of the class, which holds nothing). A loaded image is handed over with the
// count 0 (csCore.h): the receiver takes its reference at once. Null for a file that
// cannot be read, with nothing reported.

#include "csCore.h"

#include "zekImageIoJpeg.h"
#include "zekImageIoPng.h"

namespace cs {
CS_TYPE_NAME("zek::ImageIoJpeg", zek::ImageIoJpeg);
CS_TYPE_NAME("zek::ImageIoPng", zek::ImageIoPng);
} // namespace cs

CS_EXPORT unsigned int CS_CORE(ImageIoJpeg_saveImage)(const zek::Image* image, const zek::Str* path);
CS_EXPORT zek::Image* CS_CORE(ImageIoJpeg_loadImage)(const zek::Str* path);
CS_EXPORT void CS_CORE(delete_ImageIoJpeg)(zek::ImageIoJpeg* self);
CS_EXPORT unsigned int CS_CORE(ImageIoPng_saveImage)(const zek::Image* image, const zek::Str* path);
CS_EXPORT zek::Image* CS_CORE(ImageIoPng_loadImage)(const zek::Str* path);
CS_EXPORT void CS_CORE(delete_ImageIoPng)(zek::ImageIoPng* self);
