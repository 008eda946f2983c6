/*
 * Password-based encryption of entry data in WinZip's AES format, built on libcrypto. AesKeys
 * stretches a password and salt into an encryption key, an authentication key and a short
 * verifier; AesCtr turns the first into a key stream and HmacSha1 takes the second. The two sinks
 * join them for data passing through in pieces: each authenticates the encrypted bytes, so
 * encoding encrypts before it updates the code and decoding updates before it decrypts. The code
 * comes after the last Put, through Finish when encoding and Verify when decoding. A failed
 * libcrypto call ends in an exception, and key material is wiped before its memory is given up.
 */
#include "detail/ZipCrypto.h"

#include "ZipException.h"
#include "detail/ZipFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace zipkit::detail {

namespace {

[[noreturn]] void CryptoFail(const char* operation)
{
    // Takes the oldest queued error, the one nearest the cause, and then empties the queue so that
    // leftovers are not reported with a later failure.
    unsigned long e = ERR_get_error();
    char text[256] = "";
    if (e)
        ERR_error_string_n(e, text, sizeof text);
    ERR_clear_error();
    ZipException::Throw(ZipException::cryptoError, std::string("libcrypto ") + operation + " failed" +
                                                       (e ? std::string(": ") + text : std::string()));
}

constexpr int kPbkdf2Iterations = 1000;
constexpr std::size_t kKeystreamBlocks = 4096;  // 64 KiB of key stream per refill

} // namespace

void RandomBytes(unsigned char* out, std::size_t n)
{
    // RAND_bytes takes an int: a larger n would be cut by the cast and leave part of the buffer
    // unfilled, so it is refused first.
    if (n > INT_MAX || RAND_bytes(out, static_cast<int>(n)) != 1)
        CryptoFail("RAND_bytes");
}

void Cleanse(void* p, std::size_t n)
{
    if (p && n)
        OPENSSL_cleanse(p, n);
}

void SecretBytes::Assign(const std::string& s)
{
    // The old secret is wiped first, since assign may move to a larger block and free the old one
    // with its contents intact.
    Clear();
    m_bytes.assign(s.begin(), s.end());
}

void SecretBytes::Clear()
{
    // Wiped while the size still covers the bytes; after clear() it would be zero and nothing
    // would be overwritten.
    Cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
    m_bytes.shrink_to_fit();
}

AesKeys::AesKeys(const SecretBytes& password, const unsigned char* salt, int s) : strength(s)
{
    const std::size_t keyLen = AesKeySize(s);
    // Room for the largest case, strength 3: two 32-byte keys and the 2-byte verifier, 66 bytes.
    unsigned char derived[66];
    const std::size_t total = 2 * keyLen + kAesVerifierSize;
    if (password.Size() > INT_MAX ||
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.Data()), static_cast<int>(password.Size()),
                          salt, static_cast<int>(AesSaltSize(s)), kPbkdf2Iterations, EVP_sha1(),
                          static_cast<int>(total), derived) != 1) {
        // CryptoFail throws, so the wipe at the end would not be reached from here.
        Cleanse(derived, sizeof derived);
        CryptoFail("PKCS5_PBKDF2_HMAC");
    }
    // The derived bytes are cut in a fixed order: encryption key, authentication key, verifier.
    // Another order would give keys that no other WinZip AES reader derives.
    std::memcpy(encryption, derived, keyLen);
    std::memcpy(authentication, derived + keyLen, keyLen);
    std::memcpy(verifier, derived + 2 * keyLen, kAesVerifierSize);
    Cleanse(derived, sizeof derived);
}

AesKeys::~AesKeys()
{
    Cleanse(encryption, sizeof encryption);
    Cleanse(authentication, sizeof authentication);
    Cleanse(verifier, sizeof verifier);
}

AesCtr::AesCtr(const unsigned char* key, int strength) : m_ctx(EVP_CIPHER_CTX_new())
{
    if (!m_ctx)
        CryptoFail("EVP_CIPHER_CTX_new");
    // ECB serves to encrypt counter blocks, never the data itself: libcrypto's own CTR mode counts
    // big-endian, while this format counts little-endian.
    const EVP_CIPHER* cipher = strength == 1 ? EVP_aes_128_ecb()
                               : strength == 2 ? EVP_aes_192_ecb()
                                               : EVP_aes_256_ecb();
    auto* ctx = static_cast<EVP_CIPHER_CTX*>(m_ctx);
    if (EVP_EncryptInit_ex(ctx, cipher, nullptr, key, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        // The destructor does not run for a constructor that throws, so the context is freed by
        // hand.
        EVP_CIPHER_CTX_free(ctx);
        CryptoFail("EVP_EncryptInit_ex");
    }
}

AesCtr::~AesCtr()
{
    Cleanse(m_stream.data(), m_stream.size());
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_ctx));
}

void AesCtr::Refill(std::size_t blocks)
{
    m_stream.resize(blocks * 16);
    // The counter is raised before it is copied, and the carry runs up from byte 0: ff 00 becomes
    // 00 01, block 256. The whole buffer of counters is then encrypted in place.
    for (std::size_t b = 0; b < blocks; ++b) {
        // WinZip's counter: 128-bit little-endian, first block number 1.
        for (int i = 0; i < 16 && ++m_counter[i] == 0; ++i) {
        }
        std::memcpy(m_stream.data() + b * 16, m_counter, 16);
    }
    int outLen = 0;
    if (EVP_EncryptUpdate(static_cast<EVP_CIPHER_CTX*>(m_ctx), m_stream.data(), &outLen, m_stream.data(),
                          static_cast<int>(m_stream.size())) != 1 ||
        outLen != static_cast<int>(m_stream.size()))
        CryptoFail("EVP_EncryptUpdate");
    m_streamPos = 0;
}

void AesCtr::Apply(unsigned char* data, std::size_t n)
{
    // The position in the key stream outlives the call, so data may be split anywhere. With an
    // empty stream and n = 20, two blocks are made, 20 bytes used and 12 left for the next call.
    // XOR makes the same call encrypt and decrypt.
    while (n) {
        if (m_streamPos == m_stream.size())
            Refill(std::min(kKeystreamBlocks, (n + 15) / 16));
        std::size_t k = std::min(n, m_stream.size() - m_streamPos);
        const unsigned char* ks = m_stream.data() + m_streamPos;
        for (std::size_t i = 0; i < k; ++i)
            data[i] ^= ks[i];
        m_streamPos += k;
        data += k;
        n -= k;
    }
}

HmacSha1::HmacSha1(const unsigned char* key, std::size_t keyLen) : m_mac(nullptr), m_ctx(nullptr)
{
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac)
        CryptoFail("EVP_MAC_fetch");
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    if (!ctx) {
        EVP_MAC_free(mac);
        CryptoFail("EVP_MAC_CTX_new");
    }
    char digest[] = "SHA1";
    // Length 0 tells libcrypto to measure the string itself.
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(ctx, key, keyLen, params) != 1) {
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
        CryptoFail("EVP_MAC_init");
    }
    // The members are set only when all has succeeded; each failure above frees what was made so
    // far.
    m_mac = mac;
    m_ctx = ctx;
}

HmacSha1::~HmacSha1()
{
    EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX*>(m_ctx));
    EVP_MAC_free(static_cast<EVP_MAC*>(m_mac));
}

void HmacSha1::Update(const unsigned char* data, std::size_t n)
{
    if (n && EVP_MAC_update(static_cast<EVP_MAC_CTX*>(m_ctx), data, n) != 1)
        CryptoFail("EVP_MAC_update");
}

// Ends the computation, so it comes once, after the last Update. Of SHA-1's 20 bytes the format
// stores the first 10.
void HmacSha1::Final10(unsigned char out[10])
{
    unsigned char full[EVP_MAX_MD_SIZE];
    std::size_t len = 0;
    if (EVP_MAC_final(static_cast<EVP_MAC_CTX*>(m_ctx), full, &len, sizeof full) != 1 || len < 10)
        CryptoFail("EVP_MAC_final");
    std::memcpy(out, full, 10);
    Cleanse(full, sizeof full);
}

AesEncodeSink::AesEncodeSink(const AesKeys& keys, ByteSink& next)
    : m_ctr(keys.encryption, keys.strength),
      m_hmac(keys.authentication, AesKeySize(keys.strength)),
      m_next(next),
      m_buf(1 << 16)
{
}

void AesEncodeSink::Put(const unsigned char* data, std::size_t n)
{
    while (n) {
        std::size_t k = std::min(n, m_buf.size());
        // The caller's bytes are const, so they are encrypted in a copy, at most 64 KiB at a time.
        std::memcpy(m_buf.data(), data, k);
        m_ctr.Apply(m_buf.data(), k);
        m_hmac.Update(m_buf.data(), k);
        m_next.Put(m_buf.data(), k);
        data += k;
        n -= k;
    }
}

void AesEncodeSink::Finish()
{
    unsigned char mac[kAesMacSize];
    m_hmac.Final10(mac);
    m_next.Put(mac, sizeof mac);
    m_next.Finish();
}

AesDecodeSink::AesDecodeSink(const AesKeys& keys, ByteSink& next)
    : m_ctr(keys.encryption, keys.strength),
      m_hmac(keys.authentication, AesKeySize(keys.strength)),
      m_next(next),
      m_buf(1 << 16)
{
}

void AesDecodeSink::Put(const unsigned char* data, std::size_t n)
{
    while (n) {
        std::size_t k = std::min(n, m_buf.size());
        // Plain text goes on to the next sink before the code can be known, so the output counts
        // as good only once Verify has returned.
        m_hmac.Update(data, k);
        std::memcpy(m_buf.data(), data, k);
        m_ctr.Apply(m_buf.data(), k);
        m_next.Put(m_buf.data(), k);
        data += k;
        n -= k;
    }
}

void AesDecodeSink::Verify(const unsigned char stored[10])
{
    unsigned char mac[kAesMacSize];
    m_hmac.Final10(mac);
    // Compares in a time that does not depend on where the first difference lies.
    bool same = CRYPTO_memcmp(mac, stored, sizeof mac) == 0;
    if (!same)
        ZipException::Throw(ZipException::badAuthCode,
                            "Authentication code of the encrypted entry differs: wrong password or damaged data.");
}

} // namespace zipkit::detail
