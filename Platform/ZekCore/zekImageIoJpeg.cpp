#include "zekImageIoJpeg.h"
#include "zekImageIoInternal.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace zek {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: ours
// jumps back to the setjmp of the C-style function driving the coder. Nothing with a
// destructor lives in those functions; the pixels are reached through plain pointers.
struct JpegErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    // Set by a warning that the data ended before the image did.
    bool cutShort;
};

void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

void jpegNoMessage(j_common_ptr) {}

// Counts warnings, and notes one of data that end too early (the file cut off, or a
// marker amid the entropy-coded data).
void jpegWarning(j_common_ptr info, int level)
{
    if (level >= 0) return;
    ++info->err->num_warnings;
    if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<JpegErrorJump*>(info->err)->cutShort = true;
}

// Where a decode puts its pixels: the size first, then the buffer the caller allocates.
struct JpegDecodeTarget {
    unsigned int width;
    unsigned int height;
    std::vector<unsigned char>* rgba;
    std::vector<unsigned char>* row;
};

bool jpegAllocate(JpegDecodeTarget* target, unsigned int width, unsigned int height)
{
    if (!internal::imageIoSizeAllowed(width, height)) return false;
    try {
        target->rgba->resize(size_t(width) * height * 4);
        target->row->resize(size_t(width) * 3);
    } catch (...) {
        return false;
    }
    target->width = width;
    target->height = height;
    return true;
}

bool jpegDecode(std::FILE* file, JpegDecodeTarget* target)
{
    jpeg_decompress_struct info;
    JpegErrorJump error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.output_message = jpegNoMessage;
    error.pub.emit_message = jpegWarning;
    error.cutShort = false;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (!jpegAllocate(target, info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_width != target->width || info.output_height != target->height ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    unsigned char* rgb = target->row->data();
    while (info.output_scanline < info.output_height) {
        unsigned char* out = target->rgba->data() + size_t(info.output_scanline) * target->width * 4;
        JSAMPROW rows[1] = {rgb};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        for (unsigned int x = 0; x < target->width; ++x) {
            out[4 * x] = rgb[3 * x];
            out[4 * x + 1] = rgb[3 * x + 1];
            out[4 * x + 2] = rgb[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    const bool complete = info.output_scanline == info.output_height;
    if (complete) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Data that end early give made-up rows (or, short of the end marker alone, a file
    // cut off): no image.
    return complete && !error.cutShort;
}

bool jpegEncode(std::FILE* file, const unsigned char* rgba, unsigned int width, unsigned int height,
                unsigned char* row)
{
    jpeg_compress_struct info;
    JpegErrorJump error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.output_message = jpegNoMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned char* in = rgba + size_t(info.next_scanline) * width * 4;
        for (unsigned int x = 0; x < width; ++x) {
            row[3 * x] = in[4 * x];
            row[3 * x + 1] = in[4 * x + 1];
            row[3 * x + 2] = in[4 * x + 2];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool ImageIoJpeg::saveImage(const Image& image, const Str& path)
{
    if (image.width() == 0 || image.height() == 0) return false;
    std::vector<unsigned char> row(size_t(image.width()) * 3);
    std::FILE* file = internal::imageIoOpen(path, "wb");
    if (!file) return false;
    bool ok = jpegEncode(file, internal::ImageAccess::rgba(image), image.width(), image.height(), row.data());
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.toUtf8().c_str());
    return ok;
}

PtrRef<Image> ImageIoJpeg::loadImage(const Str& path)
{
    std::FILE* file = internal::imageIoOpen(path, "rb");
    if (!file) return PtrRef<Image>();
    std::vector<unsigned char> rgba;
    std::vector<unsigned char> row;
    JpegDecodeTarget target = {0, 0, &rgba, &row};
    const bool ok = jpegDecode(file, &target);
    std::fclose(file);
    if (!ok) return PtrRef<Image>();
    PtrRef<Image> image(new Image());
    internal::ImageAccess::adopt(*image, std::move(rgba), target.width, target.height);
    return image;
}

} // namespace zek
