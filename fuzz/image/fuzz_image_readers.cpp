// libFuzzer target over the image readers. The first input byte picks the
// road, the rest is the image data:
//   0: the JPEG decoder on a byte vector; a decoded image is encoded and
//      decoded again and keeps its size;
//   1: the JPEG decoder through the memory-file table;
//   2: a raw image entry (".raw") read through the container; a read image
//      written back gives the bytes it was read from;
//   3: a JPEG entry read through the container;
//   4: the core's PNG loader on the data as a file; a loaded image is saved and
//      loaded again to the same pixels;
//   5: the core's JPEG loader on the data as a file.

#include "QMFxAccess.h"
#include "QMFxImageJpeg.h"
#include "QMOImage.h"
#include "fuzzSupport.h"
#include "zekImageIoJpeg.h"
#include "zekImageIoPng.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void CheckDecoded(const QMRGBImage& image)
{
    const QMIntSize2D size = image.GetSize();
    if (image.GetNumComponents() != 3 || size.x < 1 || size.y < 1 ||
        static_cast<int64_t>(image.GetDataSize()) != int64_t(size.x) * size.y * 3 || !image.GetData())
        abort();
}

void DecodeVector(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    QMRGBImage image;
    if (!QMJpegDecodeBuffer(&image, bytes))
        return;
    CheckDecoded(image);
    std::vector<unsigned char> encoded;
    QMRGBImage again;
    if (!QMJpegEncodeBuffer(image, &encoded) || !QMJpegDecodeBuffer(&again, encoded))
        abort();
    if (again.GetSize() != image.GetSize())
        abort();
}

void DecodeMemoryFile(const uint8_t* data, size_t size)
{
    QMJpegIoFunctions io;
    QMJpegInitMemoryFunctions(&io);
    QMJpegMemoryFile file = QMJpegMemoryFileOpen(data, size);
    if (!file)
        return;
    QMRGBImage image;
    if (QMJpegDecode(&io, file, &image))
        CheckDecoded(image);
    QMJpegMemoryFileClose(file);
}

void ReadEntry(const wchar_t* szName, const uint8_t* data, size_t size, bool bRaw)
{
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    QMFxAccess access;
    access.SetCompression(0, 7, 65536, 65536);
    if (!access.Open(mem.p(), QM_ZIP_CREATE) ||
        !access.WriteDataRaw(QMString(szName), data, static_cast<unsigned int>(size), true))
        abort();
    QMRGBImage image;
    if (!access.ReadImage(QMString(szName), &image))
        return;
    CheckDecoded(image);
    if (!bRaw)
        return;
    if (!access.WriteImage(QMString(L"Back.raw"), image))
        abort();
    QMFxZipRawData back;
    if (!access.ReadDataRaw(QMString(L"Back.raw"), &back) || back.GetNumBytes() > size ||
        std::memcmp(back.GetData(), data, back.GetNumBytes()) != 0)
        abort();
}

// The file of this process that the core's loaders read.
std::string CoreFile(const char* szSuffix)
{
    return "/tmp/fuzz-image-" + std::to_string(getpid()) + szSuffix;
}

void WriteCoreFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        abort();
}

std::vector<unsigned char> CoreRgba(const zek::Image& image)
{
    if (image.width() < 1 || image.height() < 1 ||
        image.byteCount() != size_t(image.width()) * image.height() * 4)
        abort();
    std::vector<unsigned char> rgba(image.byteCount());
    image.getAsRgba(rgba.data(), rgba.size());
    return rgba;
}

void LoadCoreFile(bool bPng, const uint8_t* data, size_t size)
{
    const std::string path = CoreFile(bPng ? ".png" : ".jpg");
    WriteCoreFile(path, data, size);
    const zek::Str name(path.c_str());
    const zek::PtrRef<zek::Image> image = bPng ? zek::ImageIoPng::loadImage(name) : zek::ImageIoJpeg::loadImage(name);
    if (image.notNull()) {
        const std::vector<unsigned char> rgba = CoreRgba(*image);
        if (bPng) {
            if (!zek::ImageIoPng::saveImage(*image, name))
                abort();
            const zek::PtrRef<zek::Image> again = zek::ImageIoPng::loadImage(name);
            if (again.isNull() || CoreRgba(*again) != rgba)
                abort();
        }
    }
    std::remove(path.c_str());
}

QMRGBImage Gradient(int iWidth, int iHeight)
{
    QMRGBImage image;
    image.SetSize(iWidth, iHeight, true);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            image.SetPixel(x, y, QMByteColor(static_cast<unsigned char>(x * 255 / iWidth),
                                             static_cast<unsigned char>(y * 255 / iHeight), 128));
    return image;
}

} // namespace

namespace qmfxfuzz {

Seeds FuzzSeeds()
{
    Seeds seeds;
    const int sizes[][2] = {{1, 1}, {3, 2}, {17, 9}};
    for (const auto& s : sizes) {
        const QMRGBImage image = Gradient(s[0], s[1]);
        std::vector<unsigned char> jpeg;
        if (!QMJpegEncodeBuffer(image, &jpeg))
            abort();
        const std::string name = std::to_string(s[0]) + "x" + std::to_string(s[1]);
        for (char road : {'\0', '\1', '\3'})
            seeds.emplace_back("jpeg" + std::to_string(int(road)) + "-" + name,
                               std::string(1, road) + std::string(jpeg.begin(), jpeg.end()));
        std::string raw(1, '\2');
        const int32_t header[2] = {s[0], s[1]};  // little-endian hosts only
        raw.append(reinterpret_cast<const char*>(header), sizeof(header));
        raw.append(reinterpret_cast<const char*>(image.GetData()), static_cast<size_t>(image.GetDataSize()));
        seeds.emplace_back("raw-" + name, raw);
        // The core's own files of the same image, with alpha for the PNG.
        std::vector<unsigned char> rgba;
        for (int i = 0; i < s[0] * s[1]; ++i) {
            const unsigned char* p = image.GetData() + 3 * i;
            rgba.insert(rgba.end(), {p[0], p[1], p[2], static_cast<unsigned char>(i * 37)});
        }
        zek::PtrRef<zek::Image> core(new zek::Image());
        core->setFromRgba(rgba.data(), s[0], s[1]);
        for (bool bPng : {true, false}) {
            const std::string path = CoreFile(bPng ? ".png" : ".jpg");
            const zek::Str file(path.c_str());
            if (!(bPng ? zek::ImageIoPng::saveImage(*core, file) : zek::ImageIoJpeg::saveImage(*core, file)))
                abort();
            FILE* f = std::fopen(path.c_str(), "rb");
            std::string bytes(1, bPng ? '\4' : '\5');
            char buffer[4096];
            for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                bytes.append(buffer, n);
            if (f)
                std::fclose(f);
            std::remove(path.c_str());
            seeds.emplace_back(std::string(bPng ? "core-png-" : "core-jpeg-") + name, bytes);
        }
    }
    // Small bombs: a raw entry padded far past its pixels, headers that declare
    // far more pixels than the data hold.
    const int32_t padded[2] = {3, 2}, huge[2] = {30000, 30000};
    std::string raw(1, '\2');
    raw.append(reinterpret_cast<const char*>(padded), sizeof(padded));
    seeds.emplace_back("bomb-raw-padded", raw + std::string(18, 'x') + std::string(60000, '\0'));
    raw.resize(1);
    raw.append(reinterpret_cast<const char*>(huge), sizeof(huge));
    seeds.emplace_back("bomb-raw-size", raw + std::string(64, 'x'));
    std::vector<unsigned char> jpeg;
    if (!QMJpegEncodeBuffer(Gradient(17, 9), &jpeg))
        abort();
    std::string declared(jpeg.begin(), jpeg.end());
    const size_t sof = declared.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > declared.size())
        abort();
    declared.replace(sof + 5, 4, "\xFD\xE8\xFD\xE8");  // 65000 x 65000
    for (char road : {'\0', '\3', '\5'})
        seeds.emplace_back("bomb-jpeg-size" + std::to_string(int(road)), std::string(1, road) + declared);
    return seeds;
}

void FuzzPicked(uint8_t pick, const uint8_t* data, size_t size)
{
    switch (pick % 6) {
    case 0: DecodeVector(data, size); break;
    case 1: DecodeMemoryFile(data, size); break;
    case 2: ReadEntry(L"Textures\\Image.raw", data, size, true); break;
    case 3: ReadEntry(L"Snapshot.jpeg", data, size, false); break;
    case 4: LoadCoreFile(true, data, size); break;
    default: LoadCoreFile(false, data, size); break;
    }
}

} // namespace qmfxfuzz

QMFX_FUZZ_PICKED_TARGET()
