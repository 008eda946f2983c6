// CRC-32 of entry data. On x86-64 processors with carry-less multiply the bulk
// is folded 64 bytes at a time (the reflected CRC-32 folding with Barrett
// reduction); the rest, and every other processor, goes to zlib's crc32_z.

#include "detail/ZipZlib.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZIPKIT_CRC_FOLDING 1
#endif

namespace zipkit::detail {

namespace {

std::uint32_t ZlibCrc32(std::uint32_t crc, const unsigned char* data, std::size_t n)
{
    return static_cast<std::uint32_t>(crc32_z(crc, data, n));
}

#ifdef ZIPKIT_CRC_FOLDING

#define ZIPKIT_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

ZIPKIT_FOLD_TARGET inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

ZIPKIT_FOLD_TARGET inline __m128i Constants(const std::uint64_t* k)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(k));
}

// x multiplied by the fold constants k and added to the next 16 bytes.
ZIPKIT_FOLD_TARGET inline __m128i FoldOnto(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

// Folds n bytes (n >= 64, a multiple of 16) into the CRC register state
// (the inverted CRC) and returns the new state.
ZIPKIT_FOLD_TARGET std::uint32_t Fold(const unsigned char* p, std::size_t n, std::uint32_t state)
{
    // Bit-reflected constants of the zip polynomial P: powers of x mod P that
    // fold 512 and 128 bits ahead, the one that takes 64 bits down to 32, and
    // P with its Barrett quotient.
    alignas(16) static const std::uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t kFold64[2] = {0x0163cd6124, 0};
    alignas(16) static const std::uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = Load(p + 16);
    __m128i x3 = Load(p + 32);
    __m128i x4 = Load(p + 48);
    p += 64;
    n -= 64;
    __m128i k = Constants(kFold4);
    for (; n >= 64; p += 64, n -= 64) {
        x1 = FoldOnto(x1, k, Load(p));
        x2 = FoldOnto(x2, k, Load(p + 16));
        x3 = FoldOnto(x3, k, Load(p + 32));
        x4 = FoldOnto(x4, k, Load(p + 48));
    }
    k = Constants(kFold1);
    x1 = FoldOnto(x1, k, x2);
    x1 = FoldOnto(x1, k, x3);
    x1 = FoldOnto(x1, k, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = FoldOnto(x1, k, Load(p));

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    k = Constants(kBarrett);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
#ifdef ZIPKIT_CRC_FOLDING
    if (n >= 64 && CanFold()) {
        const std::size_t bulk = n & ~static_cast<std::size_t>(15);
        crc = ~Fold(p, bulk, ~crc);
        p += bulk;
        n -= bulk;
    }
#endif
    return n ? ZlibCrc32(crc, p, n) : crc;
}

} // namespace zipkit::detail
