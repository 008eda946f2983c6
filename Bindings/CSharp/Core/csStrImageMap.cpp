/*
 * Serves a C# dictionary from names to images. Operations that do not touch the mapped value's
 * form go to the shared cscore::MapExports, while getitem, setitem and Add are written out here
 * because they handle raw image pointers. Those three name self and key to cs::run ahead of the
 * lambda that dereferences them.
 */
#include "csStrImageMap.h"

namespace {
using StrImageMapExports = cscore::MapExports<zek::Str, const zek::Image*>;
// Shared by the three hand-written exports so that their exceptions are reported in the same way.
constexpr cs::Errors strImageMapErrors = cs::Errors::Container;
} // namespace

CS_EXPORT CsStrImageMap* CS_CORE(new_StrImageMap__SWIG_0)()
{
    return StrImageMapExports::create();
}

CS_EXPORT CsStrImageMap* CS_CORE(new_StrImageMap__SWIG_1)(const CsStrImageMap* other)
{
    return StrImageMapExports::copy(other);
}

CS_EXPORT unsigned int CS_CORE(StrImageMap_size)(const CsStrImageMap* self)
{
    return StrImageMapExports::size(self);
}

CS_EXPORT unsigned int CS_CORE(StrImageMap_empty)(const CsStrImageMap* self)
{
    return StrImageMapExports::empty(self);
}

CS_EXPORT void CS_CORE(StrImageMap_Clear)(CsStrImageMap* self)
{
    StrImageMapExports::clear(self);
}

CS_EXPORT const zek::Image* CS_CORE(StrImageMap_getitem)(const CsStrImageMap* self, const zek::Str* key)
{
    return cs::run<strImageMapErrors>({cs::self(self), StrImageMapExports::key(key)}, [&] {
        // Uses find because operator[] would insert a null image for a missing key and cannot be
        // called on a const map. A key stored with a null image passes the check and returns null.
        const auto it = self->find(*key);
        if (it == self->end()) throw std::out_of_range("key not found");
        return it->second;
    });
}

CS_EXPORT void CS_CORE(StrImageMap_setitem)(CsStrImageMap* self, const zek::Str* key, const zek::Image* value)
{
    // Inserts a new key or overwrites an old one; the replaced image is not deleted, since the map
    // holds only its pointer.
    cs::run<strImageMapErrors>({cs::self(self), StrImageMapExports::key(key)}, [&] { (*self)[*key] = value; });
}

CS_EXPORT unsigned int CS_CORE(StrImageMap_ContainsKey)(const CsStrImageMap* self, const zek::Str* key)
{
    return StrImageMapExports::containsKey(self, key);
}

CS_EXPORT void CS_CORE(StrImageMap_Add)(CsStrImageMap* self, const zek::Str* key, const zek::Image* value)
{
    cs::run<strImageMapErrors>({cs::self(self), StrImageMapExports::key(key)}, [&] {
        // When the key is present, emplace leaves the old entry alone and second is false: adding
        // the same key twice keeps the first image and throws on the second call.
        if (!self->emplace(*key, value).second) throw std::out_of_range("key already exists");
    });
}

CS_EXPORT unsigned int CS_CORE(StrImageMap_Remove)(CsStrImageMap* self, const zek::Str* key)
{
    return StrImageMapExports::remove(self, key);
}

CS_EXPORT CsStrImageMapIterator* CS_CORE(StrImageMap_create_iterator_begin)(const CsStrImageMap* self)
{
    return StrImageMapExports::createIteratorBegin(self);
}

CS_EXPORT const zek::Str* CS_CORE(StrImageMap_get_next_key)(const CsStrImageMap* self,
                                                            CsStrImageMapIterator* iterator)
{
    return StrImageMapExports::getNextKey(self, iterator);
}

CS_EXPORT void CS_CORE(StrImageMap_destroy_iterator)(const CsStrImageMap* self, CsStrImageMapIterator* iterator)
{
    StrImageMapExports::destroyIterator(self, iterator);
}

CS_EXPORT void CS_CORE(delete_StrImageMap)(CsStrImageMap* self)
{
    StrImageMapExports::destroy(self);
}
