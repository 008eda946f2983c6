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
