#pragma once
#include <cstdint>

namespace qdl {
typedef std::int64_t int64;
typedef std::uint64_t uint64;
typedef unsigned int uint;
typedef unsigned char ubyte;
} // namespace qdl
