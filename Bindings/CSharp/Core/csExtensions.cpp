/*
 * Implements the operations that the binding adds to core classes: string arithmetic and
 * comparison, UTF-8 conversion, start-up, image loading and downcasts. The functions work on core
 * types and have no guard of their own, so they must be called from inside an export's cs::run.
 * Objects that the core returns in smart pointers leave through cs::handOver.
 */
#include "csExtensions.h"

#include "csEntry.h"

#include "zekImageIoJpeg.h"
#include "zekImageIoPng.h"

namespace cscore {

void zek_Str_add(zek::Str& self, const zek::Str& other)
{
    self = self + other;
}

bool zek_Str_lessThan(const zek::Str& self, const zek::Str& other)
{
    return self < other;
}

bool zek_Str_moreThan(const zek::Str& self, const zek::Str& other)
{
    if (self < other) return false;
    if (self == other) return false;
    return true;
}

std::string zek_Str_toUtf8(const zek::Str& self)
{
    const char16_t* units = self.utf16();
    const size_t n = self.size();
    std::string out;
    // A starting guess, not a limit: 10 units reserve 15 bytes, yet a unit can need up to 3, in
    // which case the string grows.
    out.reserve(n + n / 2);
    auto put = [&out](unsigned char byte) { out.push_back(static_cast<char>(byte)); };
    for (size_t i = 0; i < n; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // The test i + 1 < n keeps a high surrogate at the very end from reading past the
            // text.
            const bool paired = c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            // The ++i consumes the low half, so the loop does not meet it again as an unpaired
            // unit. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98
            // 80.
            c = paired ? 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00) : 0xFFFD;
        }
        if (c < 0x80) {
            put(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            put(static_cast<unsigned char>(0xC0 | (c >> 6)));
            put(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            put(static_cast<unsigned char>(0xE0 | (c >> 12)));
            put(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            put(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            put(static_cast<unsigned char>(0xF0 | (c >> 18)));
            put(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
            put(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            put(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

zek::InitializationOptions* new_zek_InitializationOptions()
{
    zek::InitializationOptions* options = new zek::InitializationOptions();
    options->setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    return options;
}

zek::Instance* zek_CoreComponent_initialize(const zek::InitializationOptions& options)
{
    return cs::handOver(zek::CoreComponent::initialize(options));
}

void zek_Mat4d_multiply(zek::Mat4d* self, const zek::Mat4d& other)
{
    const zek::Mat4d product = *self * other;
    *self = product;
}

zek::Image* zek_ImageIoJpeg_loadImage(const zek::Str& path)
{
    return cs::handOver(zek::ImageIoJpeg::loadImage(path));
}

zek::Image* zek_ImageIoPng_loadImage(const zek::Str& path)
{
    return cs::handOver(zek::ImageIoPng::loadImage(path));
}

zek::LogDestinationConsole* zek_LogDestinationConsole_castFromBaseClass(zek::LogDestination* base)
{
    return dynamic_cast<zek::LogDestinationConsole*>(base);
}

zek::LogDestinationFile* zek_LogDestinationFile_castFromBaseClass(zek::LogDestination* base)
{
    return dynamic_cast<zek::LogDestinationFile*>(base);
}

} // namespace cscore
