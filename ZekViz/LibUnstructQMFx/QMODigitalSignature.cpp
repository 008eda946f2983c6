// QMODigitalSignature: MD5 as published in RFC 1321, with a salt and a key.

#include "QMODigitalSignature.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Digests bytes in 64-byte blocks and turns the result into a hexadecimal string. AppendData hands
// the bytes to Update, which gathers them in m_aubBuffer and gives each full block to Transform,
// where it is folded into m_auiState. GetSignature feeds the salt and the key along the same path,
// then lets Final pad, read out the state and clear it. m_bStarted links the calls: the first
// append after construction or after Final restarts the state, so a later signature starts from
// nothing.
const wchar_t* const kDefaultSalt = L"ZekQMFx container data integrity checksum salt.";

// Per round: the message word of each step and the rotation of each step within
// a group of four; T[i] = floor(2^32 * |sin(i + 1)|).
const int kWord[4][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                          {1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12},
                          {5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15, 2},
                          {0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9}};
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
const std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1 to 31, because a shift by 32 is undefined; kShift holds 4 to 23.
inline std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The auxiliary function of round R.
template <int R>
inline std::uint32_t Mix(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    if (R == 0)
        return (x & y) | (~x & z);
    if (R == 1)
        return (x & z) | (y & ~z);
    if (R == 2)
        return x ^ y ^ z;
    return y ^ (x | ~z);
}

template <int R>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int iStep)
{
    // In round 1, step 5 adds kSine[21] and rotates by kShift[1][1] = 9; Round passes it word
    // kWord[1][5] = 10.
    a = b + RotateLeft(a + Mix<R>(b, c, d) + x + kSine[16 * R + iStep], kShift[R][iStep % 4]);
}

// The sixteen steps of round R; the registers turn by one place each step.
template <int R>
inline void Round(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, const std::uint32_t x[16])
{
    for (int i = 0; i < 16; i += 4) {
        // The register written goes a, d, c, b, so after four steps the roles are back in place
        // and the next group can start with a again.
        Step<R>(a, b, c, d, x[kWord[R][i]], i);
        Step<R>(d, a, b, c, x[kWord[R][i + 1]], i + 1);
        Step<R>(c, d, a, b, x[kWord[R][i + 2]], i + 2);
        Step<R>(b, c, d, a, x[kWord[R][i + 3]], i + 3);
    }
}

} // namespace

QMString QMODigitalSignature::DefaultSalt() { return QMString(kDefaultSalt); }

QMODigitalSignature::QMODigitalSignature() : m_bStarted(false), m_sKey(L""), m_sSalt(kDefaultSalt)
{
    std::memset(m_auiState, 0, sizeof(m_auiState));
    std::memset(m_auiCount, 0, sizeof(m_auiCount));
    std::memset(m_aubBuffer, 0, sizeof(m_aubBuffer));
    std::memset(m_szSignature, 0, sizeof(m_szSignature));
}

QMODigitalSignature::~QMODigitalSignature()
{
    std::memset(m_aubBuffer, 0, sizeof(m_aubBuffer));
}

void QMODigitalSignature::Reset()
{
    m_auiState[0] = 0x67452301;
    m_auiState[1] = 0xefcdab89;
    m_auiState[2] = 0x98badcfe;
    m_auiState[3] = 0x10325476;
    // The buffer needs no clearing: with a count of 0, Update writes from index 0, and a block is
    // read only once it is full.
    m_auiCount[0] = m_auiCount[1] = 0;
    m_bStarted = true;
}

void QMODigitalSignature::Transform(const std::uint8_t* pBlock)
{
    std::uint32_t x[16];
    // Words are built low byte first, whatever the machine's byte order, and pBlock needs no
    // alignment: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(pBlock[4 * i]) | (static_cast<std::uint32_t>(pBlock[4 * i + 1]) << 8) |
               (static_cast<std::uint32_t>(pBlock[4 * i + 2]) << 16) |
               (static_cast<std::uint32_t>(pBlock[4 * i + 3]) << 24);
    std::uint32_t a = m_auiState[0], b = m_auiState[1], c = m_auiState[2], d = m_auiState[3];
    Round<0>(a, b, c, d, x);
    Round<1>(a, b, c, d, x);
    Round<2>(a, b, c, d, x);
    Round<3>(a, b, c, d, x);
    m_auiState[0] += a;
    m_auiState[1] += b;
    m_auiState[2] += c;
    m_auiState[3] += d;
    std::memset(x, 0, sizeof(x));
}

void QMODigitalSignature::Update(const std::uint8_t* pData, std::uint64_t uCount)
{
    std::size_t uIndex = (m_auiCount[0] >> 3) & 0x3f;
    const std::uint64_t uBits = (static_cast<std::uint64_t>(m_auiCount[1]) << 32 | m_auiCount[0]) + (uCount << 3);
    m_auiCount[0] = static_cast<std::uint32_t>(uBits);
    m_auiCount[1] = static_cast<std::uint32_t>(uBits >> 32);

    const std::size_t uPartLen = 64 - uIndex;
    std::uint64_t i = 0;
    // With 10 bytes buffered and 200 arriving, 54 complete the buffer, two blocks are digested
    // straight from pData, and 18 bytes are left for the buffer.
    if (uCount >= uPartLen) {
        std::memcpy(&m_aubBuffer[uIndex], pData, uPartLen);
        Transform(m_aubBuffer);
        for (i = uPartLen; i + 63 < uCount; i += 64)
            Transform(pData + i);
        uIndex = 0;
    }
    std::memcpy(&m_aubBuffer[uIndex], pData + i, static_cast<std::size_t>(uCount - i));
}

void QMODigitalSignature::Final(std::uint8_t digest[16])
{
    // The length is saved first, because the padding also goes through Update and raises
    // m_auiCount.
    std::uint8_t bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<std::uint8_t>(m_auiCount[i / 4] >> (8 * (i % 4)));
    static const std::uint8_t kPadding[64] = {0x80};
    const std::size_t uIndex = (m_auiCount[0] >> 3) & 0x3f;
    // Pads to 56 bytes modulo 64, with at least one byte: index 3 takes 53, 55 takes 1, 56 takes
    // 64. The 8 length bytes then complete the block, so Update digests it at once.
    Update(kPadding, uIndex < 56 ? 56 - uIndex : 120 - uIndex);
    Update(bits, 8);
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(m_auiState[i / 4] >> (8 * (i % 4)));
    // The context goes with the digest: nothing of the data stays behind.
    std::memset(m_auiState, 0, sizeof(m_auiState));
    std::memset(m_auiCount, 0, sizeof(m_auiCount));
    std::memset(m_aubBuffer, 0, sizeof(m_aubBuffer));
    m_bStarted = false;
}

void QMODigitalSignature::AppendData(const void* pData, int iCount)
{
    if (!m_bStarted)
        Reset();
    if (pData && iCount > 0)
        Update(static_cast<const std::uint8_t*>(pData), static_cast<std::uint64_t>(iCount));
}

void QMODigitalSignature::AppendText(const QMString& sText)
{
    const int iLength = sText.Length();
    if (iLength <= 0) {
        // Even an empty text must start the digest; otherwise GetSignature with no data, salt or
        // key would finish from the zeroed state instead of the MD5 initial one.
        AppendData(nullptr, 0);
        return;
    }
    std::vector<char> narrow(static_cast<std::size_t>(iLength) + 1);
    sText.ToAscii(narrow.data(), iLength);
    AppendData(narrow.data(), iLength);
}

void QMODigitalSignature::SetKey(const QMString& sKey) { m_sKey = sKey; }

void QMODigitalSignature::SetSalt(const QMString& sSalt) { m_sSalt = sSalt; }

QMString QMODigitalSignature::GetSignature()
{
    AppendText(m_sSalt);
    if (!m_sKey.IsBlank())
        AppendText(m_sKey);
    std::uint8_t digest[16];
    Final(digest);
    // Each call writes two digits and a terminator that the next call overwrites; the last one
    // lands at index 32, the end of the 33 characters.
    for (int i = 0; i < 16; ++i)
        std::snprintf(&m_szSignature[2 * i], 3, "%02X", static_cast<unsigned int>(digest[i]));
    return QMString(m_szSignature);
}

QMString QMODigitalSignature::ComputeSignature(const QMString& sText)
{
    Reset();
    AppendText(sText);
    return GetSignature();
}
