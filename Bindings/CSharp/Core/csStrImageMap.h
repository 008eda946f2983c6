#pragma once
// StrImageMap, the map of names to images that ImageResources_allImageResources gives:
// the 14 dictionary exports of StrStrMap (csMap.h, with its errors and iterator), the
// values being borrowed image pointers passed and returned as they are (null included),
// not copied. getitem gives the image pointer itself.

#include "csCore.h"
#include "csMap.h"

#include "zekImage.h"
#include "zekStr.h"

#include <map>

namespace cs {
CS_TYPE_NAME("std::map< zek::Str,zek::Image const *,std::less< zek::Str > >", std::map<zek::Str, const zek::Image*>);
} // namespace cs

namespace cscore {
template <>
struct MapNames<zek::Str, const zek::Image*> {
    static constexpr const char* key = "std::map< zek::Str,zek::Image const * >::key_type";
    static constexpr const char* mapped = "std::map< zek::Str,zek::Image const * >::mapped_type";
};
} // namespace cscore

using CsStrImageMap = std::map<zek::Str, const zek::Image*>;
using CsStrImageMapIterator = cscore::MapExports<zek::Str, const zek::Image*>::Iterator;

CS_EXPORT CsStrImageMap* CS_CORE(new_StrImageMap__SWIG_0)();
CS_EXPORT CsStrImageMap* CS_CORE(new_StrImageMap__SWIG_1)(const CsStrImageMap* other);
CS_EXPORT unsigned int CS_CORE(StrImageMap_size)(const CsStrImageMap* self);
CS_EXPORT unsigned int CS_CORE(StrImageMap_empty)(const CsStrImageMap* self);
CS_EXPORT void CS_CORE(StrImageMap_Clear)(CsStrImageMap* self);
CS_EXPORT const zek::Image* CS_CORE(StrImageMap_getitem)(const CsStrImageMap* self, const zek::Str* key);
CS_EXPORT void CS_CORE(StrImageMap_setitem)(CsStrImageMap* self, const zek::Str* key, const zek::Image* value);
CS_EXPORT unsigned int CS_CORE(StrImageMap_ContainsKey)(const CsStrImageMap* self, const zek::Str* key);
CS_EXPORT void CS_CORE(StrImageMap_Add)(CsStrImageMap* self, const zek::Str* key, const zek::Image* value);
CS_EXPORT unsigned int CS_CORE(StrImageMap_Remove)(CsStrImageMap* self, const zek::Str* key);
CS_EXPORT CsStrImageMapIterator* CS_CORE(StrImageMap_create_iterator_begin)(const CsStrImageMap* self);
CS_EXPORT const zek::Str* CS_CORE(StrImageMap_get_next_key)(const CsStrImageMap* self,
                                                            CsStrImageMapIterator* iterator);
CS_EXPORT void CS_CORE(StrImageMap_destroy_iterator)(const CsStrImageMap* self, CsStrImageMapIterator* iterator);
CS_EXPORT void CS_CORE(delete_StrImageMap)(CsStrImageMap* self);
