/*
 * Provides the managed list operations over std::vector, written once and instanced per element
 * type. ListElement decides how an element enters and leaves, ListExports holds the operations as
 * static functions without state, and the macros at the end wrap them in named exports. A call
 * passes its null checks, then validates index and count inside the guarded body before it touches
 * the list; a failed validation throws, and the container mode of cs::run turns that into the
 * matching argument exception. The vector belongs to the managed caller, who ends it through the
 * delete_ export.
 */
#pragma once
// The list exports of both bindings: one template over the element type, instanced for
// each list the managed side has (the core's csContainers.h, the container API's
// ElementTypeArr), and the macro that names its exports with the library's prefix. The
// lists are std::vector; the exports add index and range checks.
//
// Errors (reported as container errors, csEntry.h): an index or count outside its range
// is an argument-out-of-range report named "index", "count" or "capacity" with a null
// message; a range past the end is an argument report "invalid range" with an empty
// parameter name; a null list or class element is an argument-null report of its
// declared type. Sums of index and count are formed without overflow. After any error
// the list is unchanged and the export returns null, 0 or nothing.

#include "csEntry.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace cs {

// How one element crosses. Classes (the core's values and inner lists): a pointer to an
// object that is copied in, checked for null; getitem gives a pointer into the list
// (borrowed until the list changes or goes), getitemcopy a new copy.
template <typename T, typename = void>
struct ListElement {
    using In = const T*;
    using Item = const T*;
    using Copy = T;
    // Makes withElement add a null check, which value() below depends on when it dereferences.
    static constexpr bool checked = true;
    static const T& value(In in) { return *in; }
    // Points into the vector's own storage, so growth that reallocates, or removal of the element,
    // leaves the pointer dangling.
    static Item item(const std::vector<T>& list, size_t i) { return &list[i]; }
};

// Numbers and addresses cross as themselves.
template <typename T>
struct ListElement<T, std::enable_if_t<std::is_arithmetic<T>::value || std::is_pointer<T>::value>> {
    using In = T;
    using Item = T;
    using Copy = T;
    // Nothing is checked, so a null address is an ordinary element that can be stored and searched
    // for.
    static constexpr bool checked = false;
    static T value(In in) { return in; }
    static Item item(const std::vector<T>& list, size_t i) { return list[i]; }
};

// Enumerations as their int, unchecked, and back as int.
template <typename T>
struct ListElement<T, std::enable_if_t<std::is_enum<T>::value>> {
    using In = std::underlying_type_t<T>;
    using Item = T;
    using Copy = T;
    static constexpr bool checked = false;
    // The number is not compared with the enumerators; one that matches none of them is stored as
    // it is.
    static T value(In in) { return static_cast<T>(in); }
    static Item item(const std::vector<T>& list, size_t i) { return list[i]; }
};

// bool as a 32-bit unsigned (non-zero is true), 0 or 1 back.
template <>
struct ListElement<bool> {
    using In = unsigned int;
    using Item = bool;
    using Copy = bool;
    static constexpr bool checked = false;
    static bool value(In in) { return cs::flag(in); }
    // vector<bool> packs its elements and has no bool objects to point at, so the value itself is
    // returned.
    static Item item(const std::vector<bool>& list, size_t i) { return list[i]; }
};

// size_t as a 32-bit unsigned widened without sign, its low 32 bits back.
template <>
struct ListElement<size_t> {
    using In = unsigned int;
    using Item = size_t;
    using Copy = size_t;
    static constexpr bool checked = false;
    static size_t value(In in) { return in; }
    static Item item(const std::vector<size_t>& list, size_t i) { return list[i]; }
};

// Gathers the operations for one element type. The wire types are derived through cs::Result, so
// the signatures generated by the macros agree with what cs::run returns: for a class element,
// getitem yields a const pointer and getitemcopy an owned one.
template <typename T>
struct ListExports {
    using V = std::vector<T>;
    using E = ListElement<T>;
    using In = typename E::In;
    using ItemWire = typename cs::Result<typename E::Item>::Wire;
    using CopyWire = typename cs::Result<typename E::Copy>::Wire;
    // Selects the container mapping. In plain mode the out_of_range and invalid_argument thrown
    // below would arrive as application exceptions instead of argument exceptions.
    static constexpr cs::Errors C = cs::Errors::Container;

    // Runs the body after the checks of the list (when given) and of a class element.
    template <typename Body>
    static auto withElement(const V* self, bool hasSelf, In value, Body body)
    {
        // Has to be if constexpr: for a number, cs::cref(value) would not compile, as it expects a
        // pointer.
        if constexpr (E::checked) {
            // The list is checked before the element, so when both are null the report names the
            // list.
            if (hasSelf) return cs::run<C>({cs::self(self), cs::cref(value)}, body);
            return cs::run<C>({cs::cref(value)}, body);
        } else {
            (void)value;
            if (hasSelf) return cs::run<C>({cs::self(self)}, body);
            return cs::run<C>({}, body);
        }
    }

    static size_t checkedIndex(int index, size_t end)
    {
        // The end is exclusive, and callers choose it: size() to reach an existing element, size()
        // + 1 for an insertion point. In a list of 3, index 3 is refused by the first and accepted
        // by the second. The exception text is the parameter name, which reportCurrentException
        // forwards as such.
        if (index < 0 || static_cast<size_t>(index) >= end) throw std::out_of_range("index");
        return static_cast<size_t>(index);
    }

    // [index, index + count) within [0, size).
    static void checkRange(size_t size, int index, int count)
    {
        if (index < 0) throw std::out_of_range("index");
        if (count < 0) throw std::out_of_range("count");
        // Comparing count with the room left avoids forming index + count. For size 5 and index 3
        // the room is 2, so count 2 passes and count 3 fails; index 5 with count 0 is a valid
        // empty range. The first comparison must come first, because with index 6 the unsigned
        // subtraction would wrap to a huge room.
        if (static_cast<size_t>(index) > size || static_cast<size_t>(count) > size - static_cast<size_t>(index))
            throw std::invalid_argument("invalid range");
    }

    // Does no checking of its own: the index must already have passed checkedIndex or checkRange.
    static typename V::const_iterator at(const V& v, int index) { return v.begin() + index; }
    static typename V::iterator at(V& v, int index) { return v.begin() + index; }

    static V* create()
    {
        // Returning a pointer matters here: cs::run passes pointers through unchanged, whereas a
        // vector returned by value would be moved into a second heap object.
        return cs::run<C>({}, [] { return new V(); });
    }
    static V* copy(const V* other)
    {
        // The new list is independent of the source and is freed separately by the caller.
        return cs::run<C>({cs::cref(other)}, [&] { return new V(*other); });
    }
    static V* withCapacity(int capacity)
    {
        return cs::run<C>({}, [&] {
            if (capacity < 0) throw std::out_of_range("capacity");
            // Held by a unique_ptr because reserve can throw, for instance when memory runs out;
            // the vector is then freed before the guard reports the exception. release() hands it
            // to the caller once nothing more can fail.
            std::unique_ptr<V> made(new V());
            made->reserve(static_cast<size_t>(capacity));
            return made.release();
        });
    }
    static void clear(V* self)
    {
        // Removes the elements but keeps the capacity; pointers obtained from getitem are invalid
        // afterwards.
        cs::run<C>({cs::self(self)}, [&] { self->clear(); });
    }
    static void add(V* self, In value)
    {
        // A class element is copied into the list, so the caller keeps its own object. If the push
        // reallocates, pointers borrowed earlier through getitem no longer hold.
        withElement(self, true, value, [&] { self->push_back(E::value(value)); });
    }
    static unsigned int size(const V* self)
    {
        // A null list also gives 0, together with a pending exception, so 0 alone does not prove
        // an empty list.
        return cs::run<C>({cs::self(self)}, [&] { return self->size(); });
    }
    static unsigned int capacity(const V* self)
    {
        return cs::run<C>({cs::self(self)}, [&] { return self->capacity(); });
    }
    static void reserve(V* self, unsigned int count)
    {
        // Only ever grows the storage: a count at or below the present capacity changes nothing,
        // and the size stays the same in either case.
        cs::run<C>({cs::self(self)}, [&] { self->reserve(count); });
    }
    static CopyWire getItemCopy(const V* self, int index)
    {
        // The explicit return type makes the body yield a value. A class element is therefore
        // moved by cs::Result into a new heap object that the caller owns, while a number crosses
        // directly.
        return cs::run<C>({cs::self(self)}, [&]() -> typename E::Copy { return (*self)[checkedIndex(index, self->size())]; });
    }
    static ItemWire getItem(const V* self, int index)
    {
        // For a class element the result is borrowed and must not be deleted by the caller; a
        // refused index gives null. For numbers a refused index gives 0, which can equally be a
        // stored value.
        return cs::run<C>({cs::self(self)}, [&] { return E::item(*self, checkedIndex(index, self->size())); });
    }
    static void setItem(V* self, int index, In value)
    {
        // Assigns in place, so the size is unchanged and a pointer borrowed for this element now
        // sees the new value.
        withElement(self, true, value, [&] { (*self)[checkedIndex(index, self->size())] = E::value(value); });
    }
    static void addRange(V* self, const V* values)
    {
        cs::run<C>({cs::self(self), cs::cref(values)}, [&] {
            // vector::insert must not be given iterators into the vector it modifies, as moving or
            // reallocating elements would invalidate them mid-copy. The copy is made for that case
            // alone; otherwise copied stays empty and from refers to values directly. Adding {1,
            // 2} to itself gives {1, 2, 1, 2}.
            const V copied(values == self ? *values : V());  // a list added to itself
            const V& from = values == self ? copied : *values;
            self->insert(self->end(), from.begin(), from.end());
        });
    }
    static V* getRange(const V* self, int index, int count)
    {
        return cs::run<C>({cs::self(self)}, [&] {
            // Must precede the iterator arithmetic, which is undefined outside the list. Count 0
            // yields a new empty list, not null.
            checkRange(self->size(), index, count);
            return new V(at(*self, index), at(*self, index) + count);
        });
    }
    static void insert(V* self, int index, In value)
    {
        // Index equal to the size is allowed and appends, so 0 is valid for an empty list. The
        // cast back to int loses nothing, because the checked value came from an int.
        withElement(self, true, value, [&] { self->insert(at(*self, int(checkedIndex(index, self->size() + 1))), E::value(value)); });
    }
    static void insertRange(V* self, int index, const V* values)
    {
        cs::run<C>({cs::self(self), cs::cref(values)}, [&] {
            // Validated before any copying, so a refused index leaves the list as it was.
            // Inserting {1, 2} into itself at 1 gives {1, 1, 2, 2}.
            const size_t i = checkedIndex(index, self->size() + 1);
            const V copied(values == self ? *values : V());
            const V& from = values == self ? copied : *values;
            self->insert(self->begin() + static_cast<std::ptrdiff_t>(i), from.begin(), from.end());
        });
    }
    static void removeAt(V* self, int index)
    {
        // The end is size() here, so an empty list refuses every index. Later elements move down
        // by one place.
        cs::run<C>({cs::self(self)}, [&] { self->erase(at(*self, int(checkedIndex(index, self->size())))); });
    }
    static void removeRange(V* self, int index, int count)
    {
        cs::run<C>({cs::self(self)}, [&] {
            // Ensures that both iterators passed to erase lie within the list; count 0 then erases
            // nothing.
            checkRange(self->size(), index, count);
            self->erase(at(*self, index), at(*self, index) + count);
        });
    }
    static V* repeat(In value, int count)
    {
        // There is no list argument to check, hence hasSelf is false; otherwise the null pointer
        // would be reported as a null list. A null class element is refused even when count is 0.
        return withElement(nullptr, false, value, [&] {
            if (count < 0) throw std::out_of_range("count");
            // Parentheses select the count-and-value constructor; braces could be read as a list
            // of two numbers.
            return new V(static_cast<size_t>(count), E::value(value));
        });
    }
    static void reverse(V* self)
    {
        cs::run<C>({cs::self(self)}, [&] { std::reverse(self->begin(), self->end()); });
    }
    static void reverseRange(V* self, int index, int count)
    {
        cs::run<C>({cs::self(self)}, [&] {
            checkRange(self->size(), index, count);
            // Elements outside the range stay put: {1, 2, 3, 4} with index 1 and count 2 becomes
            // {1, 3, 2, 4}.
            std::reverse(at(*self, index), at(*self, index) + count);
        });
    }
    static void setRange(V* self, int index, const V* values)
    {
        cs::run<C>({cs::self(self), cs::cref(values)}, [&] {
            // Overwrites existing elements and never grows the list, so all the values must fit
            // behind index. With size 5 and index 3, two values pass and three are refused. An
            // overrun is reported here as an out-of-range "index", not as "invalid range". The
            // first two tests guard the unsigned subtraction against wrapping.
            if (index < 0 || static_cast<size_t>(index) > self->size() ||
                values->size() > self->size() - static_cast<size_t>(index))
                throw std::out_of_range("index");
            if (values != self) std::copy(values->begin(), values->end(), at(*self, index));  // itself: index 0, no change
        });
    }
    static void destroy(V* self)
    {
        // Null is accepted silently, unlike in the operations above, which report a null list.
        cs::destroy(self);
    }

    // The equality operations, on lists of numbers and addresses.
    static unsigned int contains(const V* self, In value)
    {
        // Compares with ==, so addresses match by identity, not by what they point at, and a
        // floating-point NaN is never found.
        return cs::run<C>({cs::self(self)}, [&] { return std::find(self->begin(), self->end(), E::value(value)) != self->end(); });
    }
    static int indexOf(const V* self, In value)
    {
        return cs::run<C>({cs::self(self)}, [&] {
            const auto it = std::find(self->begin(), self->end(), E::value(value));
            // Gives the first match: 7 in {4, 7, 7} is at 1. A null list returns 0 with a pending
            // exception, so a 0 needs that check before it is used.
            return it == self->end() ? -1 : static_cast<int>(it - self->begin());
        });
    }
    static int lastIndexOf(const V* self, In value)
    {
        return cs::run<C>({cs::self(self)}, [&] {
            const auto it = std::find(self->rbegin(), self->rend(), E::value(value));
            // The distance to rend() is the forward position plus one. For 5 in {5, 7, 5} the
            // search stops at once with distance 3, giving index 2; for 7 the distance is 2,
            // giving 1.
            return it == self->rend() ? -1 : static_cast<int>(self->rend() - it) - 1;
        });
    }
    static unsigned int remove(V* self, In value)
    {
        return cs::run<C>({cs::self(self)}, [&] {
            const auto it = std::find(self->begin(), self->end(), E::value(value));
            if (it == self->end()) return false;
            // Erases the first match alone, so {7, 4, 7} without 7 becomes {4, 7}. The bool result
            // crosses as 1, or as 0 when nothing matched.
            self->erase(it);
            return true;
        });
    }
};

} // namespace cs

// The 22 exports of the list Name over std::vector<T>, named by the library's prefix
// macro (CS_CORE, CS_QMFX; see CS_FORM_DECLARE in csEntry.h).
#define CS_LIST_EXPORTS(PREFIX, Name, T, form)                                                                       \
    form((CS_EXPORT std::vector<T>* PREFIX(new_##Name##__SWIG_0)()), return cs::ListExports<T>::create();) \
    form((CS_EXPORT std::vector<T>* PREFIX(new_##Name##__SWIG_1)(const std::vector<T>* other)),              \
         return cs::ListExports<T>::copy(other);)                                                         \
    form((CS_EXPORT std::vector<T>* PREFIX(new_##Name##__SWIG_2)(int capacity)),                             \
         return cs::ListExports<T>::withCapacity(capacity);)                                              \
    form((CS_EXPORT void PREFIX(Name##_Clear)(std::vector<T>* self)), cs::ListExports<T>::clear(self);)   \
    form((CS_EXPORT void PREFIX(Name##_Add)(std::vector<T>* self, cs::ListExports<T>::In value)),         \
         cs::ListExports<T>::add(self, value);)                                                           \
    form((CS_EXPORT unsigned int PREFIX(Name##_size)(const std::vector<T>* self)),                           \
         return cs::ListExports<T>::size(self);)                                                          \
    form((CS_EXPORT unsigned int PREFIX(Name##_capacity)(const std::vector<T>* self)),                       \
         return cs::ListExports<T>::capacity(self);)                                                      \
    form((CS_EXPORT void PREFIX(Name##_reserve)(std::vector<T>* self, unsigned int count)),                  \
         cs::ListExports<T>::reserve(self, count);)                                                       \
    form((CS_EXPORT cs::ListExports<T>::CopyWire PREFIX(Name##_getitemcopy)(const std::vector<T>* self,  \
                                                                                int index)),                 \
         return cs::ListExports<T>::getItemCopy(self, index);)                                            \
    form((CS_EXPORT cs::ListExports<T>::ItemWire PREFIX(Name##_getitem)(const std::vector<T>* self,      \
                                                                            int index)),                     \
         return cs::ListExports<T>::getItem(self, index);)                                                \
    form((CS_EXPORT void PREFIX(Name##_setitem)(std::vector<T>* self, int index,                             \
                                                 cs::ListExports<T>::In value)),                          \
         cs::ListExports<T>::setItem(self, index, value);)                                                \
    form((CS_EXPORT void PREFIX(Name##_AddRange)(std::vector<T>* self, const std::vector<T>* values)),       \
         cs::ListExports<T>::addRange(self, values);)                                                     \
    form((CS_EXPORT std::vector<T>* PREFIX(Name##_GetRange)(const std::vector<T>* self, int index, int count)), \
         return cs::ListExports<T>::getRange(self, index, count);)                                        \
    form((CS_EXPORT void PREFIX(Name##_Insert)(std::vector<T>* self, int index,                              \
                                                cs::ListExports<T>::In value)),                           \
         cs::ListExports<T>::insert(self, index, value);)                                                 \
    form((CS_EXPORT void PREFIX(Name##_InsertRange)(std::vector<T>* self, int index,                         \
                                                     const std::vector<T>* values)),                          \
         cs::ListExports<T>::insertRange(self, index, values);)                                           \
    form((CS_EXPORT void PREFIX(Name##_RemoveAt)(std::vector<T>* self, int index)),                          \
         cs::ListExports<T>::removeAt(self, index);)                                                      \
    form((CS_EXPORT void PREFIX(Name##_RemoveRange)(std::vector<T>* self, int index, int count)),            \
         cs::ListExports<T>::removeRange(self, index, count);)                                            \
    form((CS_EXPORT std::vector<T>* PREFIX(Name##_Repeat)(cs::ListExports<T>::In value, int count)),     \
         return cs::ListExports<T>::repeat(value, count);)                                                \
    form((CS_EXPORT void PREFIX(Name##_Reverse__SWIG_0)(std::vector<T>* self)),                              \
         cs::ListExports<T>::reverse(self);)                                                              \
    form((CS_EXPORT void PREFIX(Name##_Reverse__SWIG_1)(std::vector<T>* self, int index, int count)),        \
         cs::ListExports<T>::reverseRange(self, index, count);)                                           \
    form((CS_EXPORT void PREFIX(Name##_SetRange)(std::vector<T>* self, int index, const std::vector<T>* values)), \
         cs::ListExports<T>::setRange(self, index, values);)                                              \
    form((CS_EXPORT void PREFIX(delete_##Name)(std::vector<T>* self)), cs::ListExports<T>::destroy(self);)

// The four equality exports of the lists of numbers and addresses.
#define CS_LIST_EQUALITY_EXPORTS(PREFIX, Name, T, form)                                                              \
    form((CS_EXPORT unsigned int PREFIX(Name##_Contains)(const std::vector<T>* self,                         \
                                                          cs::ListExports<T>::In value)),                 \
         return cs::ListExports<T>::contains(self, value);)                                               \
    form((CS_EXPORT int PREFIX(Name##_IndexOf)(const std::vector<T>* self, cs::ListExports<T>::In value)), \
         return cs::ListExports<T>::indexOf(self, value);)                                                \
    form((CS_EXPORT int PREFIX(Name##_LastIndexOf)(const std::vector<T>* self,                               \
                                                    cs::ListExports<T>::In value)),                       \
         return cs::ListExports<T>::lastIndexOf(self, value);)                                            \
    form((CS_EXPORT unsigned int PREFIX(Name##_Remove)(std::vector<T>* self, cs::ListExports<T>::In value)), \
         return cs::ListExports<T>::remove(self, value);)
