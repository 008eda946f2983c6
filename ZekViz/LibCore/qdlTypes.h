#pragma once
#include <cstdint>

namespace qdl {
typedef std::int64_t int64;
typedef std::uint64_t uint64;
typedef unsigned int uint;
typedef unsigned char ubyte;

// Marks the absence of an index.
constexpr unsigned int UNDEFINED_UINT = 4294967295u;
} // namespace qdl
