/*
 * Saves and loads JPEG and PNG images for managed code, with the same pair of calls for each
 * format. Image and path are dereferenced inside the lambdas, so both stand in the check lists.
 */
#include "csImageIo.h"
#include "csExtensions.h"

CS_EXPORT unsigned int CS_CORE(ImageIoJpeg_saveImage)(const zek::Image* image, const zek::Str* path)
{
    return cs::run({cs::cref(image), cs::cref(path)}, [&] { return zek::ImageIoJpeg::saveImage(*image, *path); });
}

// Unlike new_Image, nothing here passes through cs::counted. A receiver that calls delete_Image
// without first taking a reference would give back one it never had.
CS_EXPORT zek::Image* CS_CORE(ImageIoJpeg_loadImage)(const zek::Str* path)
{
    return cs::run({cs::cref(path)}, [&] { return cscore::zek_ImageIoJpeg_loadImage(*path); });
}

CS_EXPORT void CS_CORE(delete_ImageIoJpeg)(zek::ImageIoJpeg* self)
{
    cs::destroy(self);
}

CS_EXPORT unsigned int CS_CORE(ImageIoPng_saveImage)(const zek::Image* image, const zek::Str* path)
{
    return cs::run({cs::cref(image), cs::cref(path)}, [&] { return zek::ImageIoPng::saveImage(*image, *path); });
}

CS_EXPORT zek::Image* CS_CORE(ImageIoPng_loadImage)(const zek::Str* path)
{
    return cs::run({cs::cref(path)}, [&] { return cscore::zek_ImageIoPng_loadImage(*path); });
}

CS_EXPORT void CS_CORE(delete_ImageIoPng)(zek::ImageIoPng* self)
{
    cs::destroy(self);
}
