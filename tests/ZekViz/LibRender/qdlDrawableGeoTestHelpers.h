#pragma once
// Small builders and readers for the geometry drawable's tests.

#include "qdlArrayTypes.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlTestSupport.h"
#include "qdlVector3.h"

#include <string>
#include <vector>

namespace qdltest {

typedef std::vector<unsigned int> Indices;

// The three components, for comparisons with a braced list.
template <typename T>
std::vector<double> xyz(const qdl::Vector3<T>& v)
{
    return {static_cast<double>(v.x()), static_cast<double>(v.y()), static_cast<double>(v.z())};
}

inline Indices indicesOf(const qdl::PrimitiveSet* set)
{
    Indices out;
    for (size_t i = 0; set && i < set->indexCount(); ++i) out.push_back(set->index(i));
    return out;
}

inline Indices values(const qdl::UIntArray& a)
{
    return Indices(a.data(), a.data() + a.size());
}

inline qdl::ref<qdl::PrimitiveSetIndexedUInt> uintSet(qdl::PrimitiveType type, const Indices& indices)
{
    qdl::ref<qdl::UIntArray> a = new qdl::UIntArray(indices);
    return new qdl::PrimitiveSetIndexedUInt(type, a.p());
}

// How many reported assertions contain the text (messages have no expression of their own).
inline size_t assertsContaining(ExpectAsserts& asserts, const std::string& text)
{
    size_t n = 0;
    for (const std::string& e : asserts.exprs()) n += e.find(text) != std::string::npos ? 1 : 0;
    return n;
}

inline qdl::ref<qdl::Vec3fArray> vec3fArray(const std::vector<qdl::Vec3f>& points)
{
    return new qdl::Vec3fArray(points);
}

} // namespace qdltest
