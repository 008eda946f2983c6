#pragma once
// Scalar type names of the grid library.
#include <cstdint>

typedef std::int32_t QMint;   // 32-bit signed integer
typedef std::uint32_t QMuint; // 32-bit unsigned integer
typedef float QMfloat;        // 32-bit IEEE float
typedef double QMreal;        // 64-bit IEEE double
typedef bool QMbool;          // boolean

static_assert(sizeof(QMint) == 4 && sizeof(QMuint) == 4, "QMint/QMuint are 32-bit");
static_assert(sizeof(QMfloat) == 4 && sizeof(QMreal) == 8, "QMfloat is 32-bit, QMreal 64-bit");
