#pragma once
// PNG files of images. Every colour type and bit depth loads as 8-bit RGBA (16-bit
// samples without a gamma chunk taken as sRGB, so scaled); images save as 8-bit RGBA.

#include "zekImage.h"
#include "zekPtrRef.h"
#include "zekStr.h"

namespace zek {

class ImageIoPng {
public:
    // False when the image is empty or the file cannot be written (a partly written file
    // is removed).
    static bool saveImage(const Image& image, const Str& path);
    // Null for a missing, damaged or unsupported file, or one of more pixels than the
    // core accepts (2^26; checked before the pixels are allocated).
    static PtrRef<Image> loadImage(const Str& path);
};

} // namespace zek
