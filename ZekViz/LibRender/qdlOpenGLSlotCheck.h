#pragma once
// Compile-time check of a slot list's numbering: the numbers run 1..N in list order.

#include <cstddef>

namespace qdl {
namespace internal {

template <std::size_t N>
constexpr bool openGLSlotsRunFromOne(const int (&numbers)[N], std::size_t expectedCount)
{
    if (N != expectedCount) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (numbers[i] != static_cast<int>(i + 1)) return false;
    return true;
}

} // namespace internal
} // namespace qdl

// Expands to the slot's number and a comma, for building the array of numbers.
#define QDL_OPENGL_SLOT_NUMBER(number, ...) number,
