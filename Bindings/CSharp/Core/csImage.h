#pragma once
// Exports of zek::Image, a counted image of 8-bit pixels. new_Image takes one reference
// for the caller and delete_Image gives it back (null does nothing); the image goes with
// its last reference.
//
// Pixel buffers are the caller's. Image_getAsRgb and Image_getAsRgba take the buffer's
// true size in bytes and write width x height x 3 (or 4) bytes; a buffer smaller than
// that is reported by the core and nothing is written. The set forms get no size: the
// managed caller must pass a buffer of width x height x 3 bytes (Image_setFromRgb) or
// width x height x 4 bytes (Image_setFromRgba). A null buffer for a non-empty size, or a
// size whose bytes do not fit in memory, is reported and the image stays as it was.

#include "csCore.h"

#include "zekImage.h"

CS_EXPORT zek::Image* CS_CORE(new_Image__SWIG_0)();
// A separate image with the same pixels and a reference of its own.
CS_EXPORT zek::Image* CS_CORE(new_Image__SWIG_1)(const zek::Image* other);
CS_EXPORT void CS_CORE(delete_Image)(zek::Image* self);
// The size widens without sign: 4294967295 reaches the core as 4294967295.
CS_EXPORT void CS_CORE(Image_getAsRgb)(const zek::Image* self, unsigned char* buffer, unsigned int byteCount);
CS_EXPORT void CS_CORE(Image_setFromRgb)(zek::Image* self, const unsigned char* buffer, unsigned int width,
                                         unsigned int height);
CS_EXPORT void CS_CORE(Image_getAsRgba)(const zek::Image* self, unsigned char* buffer, unsigned int byteCount);
CS_EXPORT void CS_CORE(Image_setFromRgba)(zek::Image* self, const unsigned char* buffer, unsigned int width,
                                          unsigned int height);
CS_EXPORT void CS_CORE(Image_clear)(zek::Image* self);
CS_EXPORT unsigned int CS_CORE(Image_Width_get)(const zek::Image* self);
CS_EXPORT unsigned int CS_CORE(Image_Height_get)(const zek::Image* self);
// The low 32 bits of the byte count.
CS_EXPORT unsigned int CS_CORE(Image_ByteCount_get)(const zek::Image* self);
CS_EXPORT unsigned int CS_CORE(Image_Version_get)(const zek::Image* self);
CS_EXPORT unsigned int CS_CORE(Image_HasTransparentPixels_get)(const zek::Image* self);
CS_EXPORT zek::RefCountedObject* CS_CORE(Image_SWIGUpcast)(zek::Image* self);
