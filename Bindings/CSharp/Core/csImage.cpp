/*
 * Creates, fills, reads and releases images for managed code by passing each call on to
 * zek::Image. Most exports go through cs::run, which takes the pointer checks as a list and the
 * work as a lambda; a lambda may dereference self or other only because that pointer is in its
 * list. Pixel buffers are not listed, so a null one reaches the image's own members, which decide
 * on it.
 */
#include "csImage.h"

CS_EXPORT zek::Image* CS_CORE(new_Image__SWIG_0)()
{
    return cs::run({}, [] { return cs::counted(new zek::Image()); });
}

CS_EXPORT zek::Image* CS_CORE(new_Image__SWIG_1)(const zek::Image* other)
{
    return cs::run({cs::cref(other)}, [&] { return cs::counted(new zek::Image(*other)); });
}

// Gives back a reference instead of deleting, because another holder such as a zek::ImageResources
// store may still use the image.
CS_EXPORT void CS_CORE(delete_Image)(zek::Image* self)
{
    cs::release(self);
}

// For a 4 x 2 image the buffer needs 4 x 2 x 3 = 24 bytes; with a byteCount of 23 nothing is
// written.
CS_EXPORT void CS_CORE(Image_getAsRgb)(const zek::Image* self, unsigned char* buffer, unsigned int byteCount)
{
    cs::run({cs::self(self)}, [&] { self->getAsRgb(buffer, byteCount); });
}

// Swapped dimensions go unnoticed here: 4 x 2 and 2 x 4 both read 24 bytes.
CS_EXPORT void CS_CORE(Image_setFromRgb)(zek::Image* self, const unsigned char* buffer, unsigned int width,
                                         unsigned int height)
{
    cs::run({cs::self(self)}, [&] { self->setFromRgb(buffer, width, height); });
}

CS_EXPORT void CS_CORE(Image_getAsRgba)(const zek::Image* self, unsigned char* buffer, unsigned int byteCount)
{
    cs::run({cs::self(self)}, [&] { self->getAsRgba(buffer, byteCount); });
}

CS_EXPORT void CS_CORE(Image_setFromRgba)(zek::Image* self, const unsigned char* buffer, unsigned int width,
                                          unsigned int height)
{
    cs::run({cs::self(self)}, [&] { self->setFromRgba(buffer, width, height); });
}

CS_EXPORT void CS_CORE(Image_clear)(zek::Image* self)
{
    cs::run({cs::self(self)}, [&] { self->clear(); });
}

CS_EXPORT unsigned int CS_CORE(Image_Width_get)(const zek::Image* self)
{
    return cs::run({cs::self(self)}, [&] { return self->width(); });
}

CS_EXPORT unsigned int CS_CORE(Image_Height_get)(const zek::Image* self)
{
    return cs::run({cs::self(self)}, [&] { return self->height(); });
}

// A count of 4294967300 comes back as 4, since the return type keeps 32 bits.
CS_EXPORT unsigned int CS_CORE(Image_ByteCount_get)(const zek::Image* self)
{
    return cs::run({cs::self(self)}, [&] { return self->byteCount(); });
}

CS_EXPORT unsigned int CS_CORE(Image_Version_get)(const zek::Image* self)
{
    return cs::run({cs::self(self)}, [&] { return self->version(); });
}

CS_EXPORT unsigned int CS_CORE(Image_HasTransparentPixels_get)(const zek::Image* self)
{
    return cs::run({cs::self(self)}, [&] { return self->hasTransparentPixels(); });
}

// The implicit conversion lets the compiler adjust the address if the base does not lie at the
// start of the object. Null stays null, and no reference is taken.
CS_EXPORT zek::RefCountedObject* CS_CORE(Image_SWIGUpcast)(zek::Image* self)
{
    return self;
}
