#include "zekqmfxLog.h"


namespace zek {
namespace qmfx {

qdl::Logger* apiLogger()
{
    static const qdl::String name("zek.comp.qmfx");
    return qdl::LogManager::instance()->logger(name);
}

namespace {

// Made when the library loads (or earlier, by a static constructor's message), so that
// a fork never finds another thread making the name or the logger.
[[maybe_unused]] const bool g_apiLoggerAtLoad = (apiLogger(), true);

} // namespace

QMString QMFromStr(const zek::Str& str)
{
    return QMString(str.toStdWString().c_str());
}

zek::Str QMToStr(const QMString& str)
{
    if (str.IsNull()) return zek::Str();
    return zek::Str(str.CStr());
}

void logOutOfMemory(const char* what) noexcept
{
    try {
        QMFX_API_ERROR(qdl::String("Not enough memory to read the %1.").arg(qdl::String(what)));
    } catch (...) {
    }
}

} // namespace qmfx
} // namespace zek
