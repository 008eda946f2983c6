// CRC-32 of entry data. On x86-64 processors with carry-less multiply the bulk
// is folded 64 or 128 bytes at a time (the reflected CRC-32 folding with a
// Barrett reduction at the end); the rest, and every other processor, goes to
// zlib's crc32_z.
//
// A fold constant for a distance of D bits is x^(D+32) or x^(D-32) mod P,
// bit-reflected and shifted left by one, P being the zip polynomial.

#include "detail/ZipZlib.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZIPKIT_CRC_FOLDING 1
#endif

namespace zipkit::detail {

namespace {

#ifdef ZIPKIT_CRC_FOLDING

#define ZIPKIT_FOLD_128 __attribute__((target("pclmul,sse4.1")))
#define ZIPKIT_FOLD_256 __attribute__((target("pclmul,sse4.1,avx2,vpclmulqdq")))

alignas(16) const std::uint64_t kFold1024[2] = {0x1e88ef372, 0x14a7fe880};
alignas(16) const std::uint64_t kFold512[2] = {0x154442bd4, 0x1c6e41596};
alignas(16) const std::uint64_t kFold256[2] = {0x0f1da05aa, 0x15a546366};
alignas(16) const std::uint64_t kFold128[2] = {0x1751997d0, 0x0ccaa009e};
alignas(16) const std::uint64_t kFold64[2] = {0x163cd6124, 0};
// P and its Barrett quotient, bit-reflected.
alignas(16) const std::uint64_t kBarrett[2] = {0x1db710641, 0x1f7011641};

ZIPKIT_FOLD_128 inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

ZIPKIT_FOLD_128 inline __m128i Constants(const std::uint64_t* k)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(k));
}

// x carried over the fold distance of k and added to next.
ZIPKIT_FOLD_128 inline __m128i FoldOnto(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

// Folds the remaining 16-byte blocks into x, then reduces x to the CRC
// register state.
ZIPKIT_FOLD_128 std::uint32_t Finish(__m128i x, const unsigned char* p, std::size_t n)
{
    __m128i k = Constants(kFold128);
    for (; n >= 16; p += 16, n -= 16)
        x = FoldOnto(x, k, Load(p));
    // 128 bits to 64, then to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k, 0x10));
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x00), _mm_srli_si128(x, 4));
    k = Constants(kBarrett);
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), k, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, q), 1));
}

// Folds n bytes (n >= 64, a multiple of 16) into the CRC register state (the
// inverted CRC): four 16-byte lanes, 64 bytes a step.
ZIPKIT_FOLD_128 std::uint32_t Fold128(const unsigned char* p, std::size_t n, std::uint32_t state)
{
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    n -= 64;
    __m128i k = Constants(kFold512);
    for (; n >= 64; p += 64, n -= 64) {
        x1 = FoldOnto(x1, k, Load(p));
        x2 = FoldOnto(x2, k, Load(p + 16));
        x3 = FoldOnto(x3, k, Load(p + 32));
        x4 = FoldOnto(x4, k, Load(p + 48));
    }
    k = Constants(kFold128);
    x1 = FoldOnto(x1, k, x2);
    x1 = FoldOnto(x1, k, x3);
    x1 = FoldOnto(x1, k, x4);
    return Finish(x1, p, n);
}

ZIPKIT_FOLD_256 inline __m256i Load256(const unsigned char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

ZIPKIT_FOLD_256 inline __m256i FoldOnto256(__m256i x, __m256i k, __m256i next)
{
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x11), _mm256_clmulepi64_epi128(x, k, 0x00)), next);
}

// The same with 32-byte lanes, 128 bytes a step (n >= 128).
ZIPKIT_FOLD_256 std::uint32_t Fold256(const unsigned char* p, std::size_t n, std::uint32_t state)
{
    __m256i x1 = _mm256_xor_si256(Load256(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(state))));
    __m256i x2 = Load256(p + 32), x3 = Load256(p + 64), x4 = Load256(p + 96);
    p += 128;
    n -= 128;
    __m256i k = _mm256_broadcastsi128_si256(Constants(kFold1024));
    for (; n >= 128; p += 128, n -= 128) {
        x1 = FoldOnto256(x1, k, Load256(p));
        x2 = FoldOnto256(x2, k, Load256(p + 32));
        x3 = FoldOnto256(x3, k, Load256(p + 64));
        x4 = FoldOnto256(x4, k, Load256(p + 96));
    }
    k = _mm256_broadcastsi128_si256(Constants(kFold256));
    x1 = FoldOnto256(x1, k, x2);
    x1 = FoldOnto256(x1, k, x3);
    x1 = FoldOnto256(x1, k, x4);
    // The lower half comes first in the data: carried onto the upper one.
    const __m128i x = FoldOnto(_mm256_castsi256_si128(x1), Constants(kFold128), _mm256_extracti128_si256(x1, 1));
    return Finish(x, p, n);
}

enum FoldWidth { kNoFold, kFold16, kFold32 };

FoldWidth Width()
{
    static const FoldWidth width = !__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse4.1") ? kNoFold
                                   : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq")
                                       ? kFold32
                                       : kFold16;
    return width;
}

// Read when the library loads: a fork never finds another thread reading it.
[[maybe_unused]] const FoldWidth g_widthAtLoad = Width();

#endif

} // namespace

std::uint32_t Crc32Folding(std::uint32_t crc, const void* data, std::size_t n, int foldBytes)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
#ifdef ZIPKIT_CRC_FOLDING
    FoldWidth width = n >= 64 ? Width() : kNoFold;
    if (foldBytes < 32 && width == kFold32) width = kFold16;
    if (foldBytes < 16) width = kNoFold;
    if (width != kNoFold) {
        const std::size_t bulk = n & ~static_cast<std::size_t>(15);
        crc = ~(width == kFold32 && bulk >= 128 ? Fold256(p, bulk, ~crc) : Fold128(p, bulk, ~crc));
        p += bulk;
        n -= bulk;
    }
#else
    (void)foldBytes;
#endif
    return n ? static_cast<std::uint32_t>(crc32_z(crc, p, n)) : crc;
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n)
{
    return Crc32Folding(crc, data, n, 32);
}

} // namespace zipkit::detail
