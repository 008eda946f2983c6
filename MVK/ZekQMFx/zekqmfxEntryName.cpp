#include "zekqmfxEntryName.h"

#include <cwchar>

namespace zek {
namespace qmfx {

bool isSafeEntryNamePart(const zek::Str& name)
{
    const wchar_t* text = name.c_str();
    // A drive prefix ("C:") would leave the folder on some platforms.
    if (((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')) && text[1] == L':') return false;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\\' || *c == L'/' || *c < 32 || (*c >= 127 && *c <= 159)) return false;
    }
    return std::wcsstr(text, L"..") == nullptr;
}

} // namespace qmfx
} // namespace zek
