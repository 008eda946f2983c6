/*
 * Writes and reads PNG files through libpng's simplified API, with a C file handle opened by the
 * shared helper. Loading reads the header first, checks the size it states, and only then
 * allocates and decodes; the finished pixels move into a new image without a copy.
 */
#include "zekImageIoPng.h"
#include "zekImageIoInternal.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace zek {

bool ImageIoPng::saveImage(const Image& image, const Str& path)
{
    if (image.width() == 0 || image.height() == 0) return false;
    std::FILE* file = internal::imageIoOpen(path, "wb");
    if (!file) return false;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width();
    png.height = image.height();
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, which is how the image holds them.
    bool ok = png_image_write_to_stdio(&png, file, 0, internal::ImageAccess::rgba(image), 0, nullptr) != 0;
    png_image_free(&png);
    // Closing flushes buffered data, so it can fail after a good write. It stands first so that
    // the file is closed even when writing failed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.toUtf8().c_str());
    return ok;
}

PtrRef<Image> ImageIoPng::loadImage(const Str& path)
{
    std::FILE* file = internal::imageIoOpen(path, "rb");
    if (!file) return PtrRef<Image>();
    PtrRef<Image> result;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&png, file) != 0) {
        png.format = PNG_FORMAT_RGBA;
        png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        if (internal::imageIoSizeAllowed(png.width, png.height)) {
            std::vector<unsigned char> rgba(size_t(png.width) * png.height * 4);
            if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0) {
                result = new Image();
                internal::ImageAccess::adopt(*result, std::move(rgba), png.width, png.height);
            }
        }
    }
    png_image_free(&png);
    std::fclose(file);
    return result;
}

} // namespace zek
