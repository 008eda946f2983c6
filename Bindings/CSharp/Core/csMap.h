#pragma once
// The map exports of the core binding: one template over key and value (instanced for
// StrStrMap in csContainers.h) and the macro that names its exports. Errors are reported
// as in csList.h: a missing key is out of range "key not found", a key already present
// for Add out of range "key already exists", a null map, key or value an argument-null
// report of its declared type. After any error the map is unchanged.
//
// Keys are enumerated through an iterator that holds its map and the key it returned
// last: each step finds the next key after that one, so a map changed between steps is
// never read through a removed entry, and a step past the last key is out of range
// "iterator" with a null result. The iterator must not outlive its map.

#include "csCore.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace cscore {

// The declared types of a map's key and value, as the argument-null reports name them.
template <typename K, typename V>
struct MapNames;

template <typename K, typename V>
struct MapExports {
    using M = std::map<K, V>;
    using N = MapNames<K, V>;
    static constexpr cs::Errors C = cs::Errors::Container;

    struct Iterator {
        const M* map;
        bool started;  // false until the first key is returned
        K last;
    };

    static cs::Check key(const K* k) { return cs::cref(k, N::key); }
    static cs::Check value(const V* v) { return cs::cref(v, N::mapped); }

    static M* create()
    {
        return cs::run<C>({}, [] { return new M(); });
    }
    static M* copy(const M* other)
    {
        return cs::run<C>({cs::cref(other)}, [&] { return new M(*other); });
    }
    static unsigned int size(const M* self)
    {
        return cs::run<C>({cs::self(self)}, [&] { return self->size(); });
    }
    static unsigned int empty(const M* self)
    {
        return cs::run<C>({cs::self(self)}, [&] { return self->empty(); });
    }
    static void clear(M* self)
    {
        cs::run<C>({cs::self(self)}, [&] { self->clear(); });
    }
    // Borrowed: valid until the entry is removed or the map goes.
    static const V* getItem(const M* self, const K* k)
    {
        return cs::run<C>({cs::self(self), key(k)}, [&] {
            const auto it = self->find(*k);
            if (it == self->end()) throw std::out_of_range("key not found");
            return &it->second;
        });
    }
    static void setItem(M* self, const K* k, const V* v)
    {
        cs::run<C>({cs::self(self), key(k), value(v)}, [&] { (*self)[*k] = *v; });
    }
    static unsigned int containsKey(const M* self, const K* k)
    {
        return cs::run<C>({cs::self(self), key(k)}, [&] { return self->count(*k) != 0; });
    }
    static void add(M* self, const K* k, const V* v)
    {
        cs::run<C>({cs::self(self), key(k), value(v)}, [&] {
            if (self->count(*k) != 0) throw std::out_of_range("key already exists");
            self->emplace(*k, *v);
        });
    }
    static unsigned int remove(M* self, const K* k)
    {
        return cs::run<C>({cs::self(self), key(k)}, [&] { return self->erase(*k) != 0; });
    }
    static Iterator* createIteratorBegin(const M* self)
    {
        return cs::run<C>({cs::self(self)}, [&] { return new Iterator{self, false, K()}; });
    }
    // The key after the one returned last (the first key at the start), borrowed from the
    // iterator's map; the map argument is checked but not otherwise used. A null iterator
    // is out of range like an ended one.
    static const K* getNextKey(const M* self, Iterator* iterator)
    {
        return cs::run<C>({cs::self(self)}, [&] {
            if (!iterator) throw std::out_of_range("iterator");
            const M& map = *iterator->map;
            const auto it = iterator->started ? map.upper_bound(iterator->last) : map.begin();
            if (it == map.end()) throw std::out_of_range("iterator");
            iterator->last = it->first;
            iterator->started = true;
            return &it->first;
        });
    }
    // Null does nothing; the map argument is not used.
    static void destroyIterator(const M*, Iterator* iterator)
    {
        cs::destroy(iterator);
    }
    static void destroy(M* self)
    {
        cs::destroy(self);
    }
};

} // namespace cscore

// The 14 exports of the map Name over std::map<K, V> (see CS_FORM_DECLARE in csEntry.h).
#define CS_MAP_EXPORTS(Name, K, V, form)                                                                      \
    form((CS_EXPORT std::map<K, V>* CS_CORE(new_##Name##__SWIG_0)()), return cscore::MapExports<K, V>::create();) \
    form((CS_EXPORT std::map<K, V>* CS_CORE(new_##Name##__SWIG_1)(const std::map<K, V>* other)),              \
         return cscore::MapExports<K, V>::copy(other);)                                                       \
    form((CS_EXPORT unsigned int CS_CORE(Name##_size)(const std::map<K, V>* self)),                           \
         return cscore::MapExports<K, V>::size(self);)                                                        \
    form((CS_EXPORT unsigned int CS_CORE(Name##_empty)(const std::map<K, V>* self)),                          \
         return cscore::MapExports<K, V>::empty(self);)                                                       \
    form((CS_EXPORT void CS_CORE(Name##_Clear)(std::map<K, V>* self)), cscore::MapExports<K, V>::clear(self);) \
    form((CS_EXPORT const V* CS_CORE(Name##_getitem)(const std::map<K, V>* self, const K* key)),              \
         return cscore::MapExports<K, V>::getItem(self, key);)                                                \
    form((CS_EXPORT void CS_CORE(Name##_setitem)(std::map<K, V>* self, const K* key, const V* value)),        \
         cscore::MapExports<K, V>::setItem(self, key, value);)                                                \
    form((CS_EXPORT unsigned int CS_CORE(Name##_ContainsKey)(const std::map<K, V>* self, const K* key)),      \
         return cscore::MapExports<K, V>::containsKey(self, key);)                                            \
    form((CS_EXPORT void CS_CORE(Name##_Add)(std::map<K, V>* self, const K* key, const V* value)),            \
         cscore::MapExports<K, V>::add(self, key, value);)                                                    \
    form((CS_EXPORT unsigned int CS_CORE(Name##_Remove)(std::map<K, V>* self, const K* key)),                 \
         return cscore::MapExports<K, V>::remove(self, key);)                                                 \
    form((CS_EXPORT cscore::MapExports<K, V>::Iterator* CS_CORE(Name##_create_iterator_begin)(                \
             const std::map<K, V>* self)),                                                                    \
         return cscore::MapExports<K, V>::createIteratorBegin(self);)                                         \
    form((CS_EXPORT const K* CS_CORE(Name##_get_next_key)(const std::map<K, V>* self,                         \
                                                          cscore::MapExports<K, V>::Iterator* iterator)),     \
         return cscore::MapExports<K, V>::getNextKey(self, iterator);)                                        \
    form((CS_EXPORT void CS_CORE(Name##_destroy_iterator)(const std::map<K, V>* self,                         \
                                                          cscore::MapExports<K, V>::Iterator* iterator)),     \
         cscore::MapExports<K, V>::destroyIterator(self, iterator);)                                          \
    form((CS_EXPORT void CS_CORE(delete_##Name)(std::map<K, V>* self)), cscore::MapExports<K, V>::destroy(self);)
