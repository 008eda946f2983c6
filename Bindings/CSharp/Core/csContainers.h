#pragma once
// The container exports of the core binding: the 17 lists (the list template of
// Runtime/csList.h) and StrStrMap (csMap.h) that the managed side fills and reads, and
// that the exports of both libraries take and return. A list or map returned by new_, GetRange or Repeat, and a
// class element returned by getitemcopy, belongs to the caller (delete_ of its type).

#include "csCore.h"
#include "csList.h"
#include "csMap.h"

#include "zekColor3f.h"
#include "zekColor4f.h"
#include "zekStr.h"
#include "zekVariant.h"
#include "zekVec2f.h"
#include "zekVec3d.h"
#include "zekVec3f.h"

namespace cscore {
template <>
struct MapNames<zek::Str, zek::Str> {
    static constexpr const char* key = "std::map< zek::Str,zek::Str >::key_type";
    static constexpr const char* mapped = "std::map< zek::Str,zek::Str >::mapped_type";
};
} // namespace cscore

// Lists with the equality exports (Contains, IndexOf, LastIndexOf, Remove): compared by
// the element's ==, ConstDoubleArr by address.
#define CS_CORE_EQUALITY_LISTS(form)                 \
    form(IntArr, int)                                \
    form(UIntArr, unsigned int)                      \
    form(UCharArr, unsigned char)                    \
    form(DoubleArr, double)                          \
    form(ConstDoubleArr, const double*)              \
    form(FloatArr, float)                            \
    form(BoolArr, bool)

#define CS_CORE_OTHER_LISTS(form)                    \
    form(SizeTArr, size_t)                           \
    form(ArrUIntArr, std::vector<unsigned int>)      \
    form(ArrDoubleArr, std::vector<double>)          \
    form(StrArr, zek::Str)                           \
    form(Color3fArr, zek::Color3f)                   \
    form(Color4fArr, zek::Color4f)                   \
    form(Vec3dArr, zek::Vec3d)                       \
    form(Vec2fArr, zek::Vec2f)                       \
    form(Vec3fArr, zek::Vec3f)                       \
    form(VariantArr, zek::Variant)

#define CS_CONTAINERS_DECLARE_LIST(Name, T) CS_LIST_EXPORTS(CS_CORE, Name, T, CS_FORM_DECLARE)
#define CS_CONTAINERS_DECLARE_EQUALITY(Name, T) CS_LIST_EQUALITY_EXPORTS(CS_CORE, Name, T, CS_FORM_DECLARE)

CS_CORE_EQUALITY_LISTS(CS_CONTAINERS_DECLARE_LIST)
CS_CORE_EQUALITY_LISTS(CS_CONTAINERS_DECLARE_EQUALITY)
CS_CORE_OTHER_LISTS(CS_CONTAINERS_DECLARE_LIST)
CS_MAP_EXPORTS(StrStrMap, zek::Str, zek::Str, CS_FORM_DECLARE)
