#include "zekqmfxLog.h"

#include "QMOUtils.h"

#include <new>

namespace zek {
namespace qmfx {

qdl::Logger* apiLogger()
{
    static const qdl::String name("zek.comp.qmfx");
    return qdl::LogManager::instance()->logger(name);
}

QMString QMFromStr(const zek::Str& str)
{
    return QMString(str.toStdWString().c_str());
}

zek::Str QMToStr(const QMString& str)
{
    if (str.IsNull()) return zek::Str();
    return zek::Str(str.CStr());
}

bool QMToStrOfEntry(const QMString& text, const QMString& entry, zek::Str* str)
{
    try {
        *str = QMToStr(text);
        return true;
    } catch (const std::bad_alloc&) {
        *str = zek::Str();
        QMFX_API_ERROR(qdl::String("Entry '%1' is too large to be read into memory.").arg(QMToQdlString(entry)));
        return false;
    }
}

} // namespace qmfx
} // namespace zek
