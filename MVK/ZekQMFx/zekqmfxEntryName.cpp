#include "zekqmfxEntryName.h"

#include <cwchar>

namespace zek {
namespace qmfx {

bool isSafeEntryNamePart(const zek::Str& name)
{
    const wchar_t* text = name.c_str();
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\\' || *c == L'/' || *c < 32 || *c == 127) return false;
    }
    return std::wcsstr(text, L"..") == nullptr;
}

} // namespace qmfx
} // namespace zek
