#pragma once
// JPEG files of images: saved as baseline RGB of quality 90 (the alpha samples are not
// stored); grey and colour files load as opaque RGBA.

#include "zekImage.h"
#include "zekPtrRef.h"
#include "zekStr.h"

namespace zek {

class ImageIoJpeg {
public:
    // False when the image is empty or the file cannot be written (a partly written file
    // is removed).
    static bool saveImage(const Image& image, const Str& path);
    // Null for a missing, damaged, cut off or unsupported file (libjpeg's warnings of a
    // premature end of the data count as damage), or one of more pixels than the core
    // accepts (2^26; checked before the pixels are allocated).
    static PtrRef<Image> loadImage(const Str& path);
};

} // namespace zek
