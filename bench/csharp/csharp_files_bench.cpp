// Times the file exports of libMorvaneCore_impl against the libraries they wrap, on the
// same files in the same run: ImageIoPng_saveImage and ImageIoPng_loadImage of a
// 4096 x 4096 RGBA image against libpng's simplified API (same format, same default
// compression), and FileSystem_fileContentsCrc of 256 MiB against fread plus zlib's
// crc32 in 1 MiB blocks. A load gives a new image, so both sides of the load allocate
// the pixels they decode into (on this machine the first touch of 64 MiB of fresh
// memory costs about as much as the decoding). Each figure is the best of several runs of the process's CPU
// time (system time included), the two sides of a ratio taken in turn.
// Usage: csharp_files_bench [folder=/tmp] [image edge=4096] [MiB=256] [runs=5]
// Exit code 1 when a ratio passes 1.3, 2 when an export fails.

#include "csBenchSupport.h"
#include "csFileSystem.h"
#include "csImage.h"
#include "csImageIo.h"
#include "csRefCountedObject.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        csbench::failed() = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const unsigned edge = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 4096;
    const size_t mib = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 256;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    csbench::registerCoreCallbacks();

    const std::string tag = std::to_string(getpid());
    const std::string pngPath = folder + "/csharp-files-bench-" + tag + ".png";
    const std::string libpngPath = folder + "/csharp-files-bench-" + tag + "-libpng.png";
    const std::string dataPath = folder + "/csharp-files-bench-" + tag + ".bin";
    const zek::Str pngStr(pngPath.c_str());
    const zek::Str dataStr(dataPath.c_str());

    // A picture with smooth areas and noise, so that the compressor has work of both kinds.
    const size_t imageBytes = size_t(edge) * edge * 4;
    std::vector<unsigned char> pixels(imageBytes);
    unsigned int noise = 12345;
    for (size_t p = 0; p < size_t(edge) * edge; ++p) {
        noise = noise * 1103515245u + 12345u;
        const size_t x = p % edge, y = p / edge;
        pixels[4 * p] = static_cast<unsigned char>(x * 255 / edge);
        pixels[4 * p + 1] = static_cast<unsigned char>(y * 255 / edge);
        pixels[4 * p + 2] = static_cast<unsigned char>((x / 64 + y / 64) % 2 ? noise >> 24 : 128);
        pixels[4 * p + 3] = 255;
    }
    zek::Image* image = CS_CORE(new_Image__SWIG_0)();
    CS_CORE(Image_setFromRgba)(image, pixels.data(), edge, edge);

    {
        std::vector<unsigned char> block(size_t(1) << 20);
        FILE* f = std::fopen(dataPath.c_str(), "wb");
        check(f != nullptr, "the data file opens");
        for (size_t i = 0; f && i < mib; ++i) {
            for (size_t j = 0; j < block.size(); ++j) block[j] = static_cast<unsigned char>((i * 131 + j * 7) >> 2);
            check(std::fwrite(block.data(), 1, block.size(), f) == block.size(), "the data file is written");
        }
        if (f) std::fclose(f);
    }
    const uint64_t dataBytes = uint64_t(mib) << 20;

    volatile unsigned int sink = 0;
    std::vector<unsigned char> block(size_t(1) << 20);
    unsigned int exportCrc = 0, plainCrc = 0;
    csbench::Pair pairs[] = {
        {"ImageIoPng_saveImage",
         [&] { check(CS_CORE(ImageIoPng_saveImage)(image, &pngStr) == 1, "ImageIoPng_saveImage"); },
         [&] {
             png_image png;
             std::memset(&png, 0, sizeof png);
             png.version = PNG_IMAGE_VERSION;
             png.width = edge;
             png.height = edge;
             png.format = PNG_FORMAT_RGBA;
             check(png_image_write_to_file(&png, libpngPath.c_str(), 0, pixels.data(), 0, nullptr) != 0,
                   "png_image_write_to_file");
             png_image_free(&png);
         }},
        {"ImageIoPng_loadImage",
         [&] {
             zek::Image* read = CS_CORE(ImageIoPng_loadImage)(&pngStr);
             check(read != nullptr, "ImageIoPng_loadImage");
             if (!read) return;
             zek::RefCountedObject* counted = CS_CORE(Image_SWIGUpcast)(read);
             CS_CORE(RefCountedObject_addRef)(counted);
             sink = sink + CS_CORE(Image_Width_get)(read);
             CS_CORE(RefCountedObject_release)(counted);
         },
         [&] {
             png_image png;
             std::memset(&png, 0, sizeof png);
             png.version = PNG_IMAGE_VERSION;
             check(png_image_begin_read_from_file(&png, pngPath.c_str()) != 0, "png_image_begin_read_from_file");
             png.format = PNG_FORMAT_RGBA;
             std::vector<unsigned char> loaded(size_t(png.width) * png.height * 4);
             check(png_image_finish_read(&png, nullptr, loaded.data(), 0, nullptr) != 0, "png_image_finish_read");
             png_image_free(&png);
             sink = sink + loaded.back();
         }},
        {"FileSystem_fileContentsCrc",
         [&] { exportCrc = CS_CORE(FileSystem_fileContentsCrc)(&dataStr, &dataBytes); },
         [&] {
             FILE* f = std::fopen(dataPath.c_str(), "rb");
             uLong crc = crc32(0L, Z_NULL, 0);
             for (size_t n; f && (n = std::fread(block.data(), 1, block.size(), f)) > 0;)
                 crc = crc32(crc, block.data(), static_cast<uInt>(n));
             if (f) std::fclose(f);
             plainCrc = static_cast<unsigned int>(crc);
         }},
    };

    csbench::timePairs(pairs, runs);
    check(exportCrc == plainCrc, "both checksums agree");
    CS_CORE(delete_Image)(image);
    std::remove(pngPath.c_str());
    std::remove(libpngPath.c_str());
    std::remove(dataPath.c_str());
    if (csbench::failed()) return 2;

    std::printf("a %u x %u RGBA image, %zu MiB, best of %d runs (CPU seconds)\n", edge, edge, mib, runs);
    return csbench::reportPairs(pairs, 1.3) ? 1 : 0;
}
