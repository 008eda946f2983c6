#pragma once
// libcrypto calls, each wrapped once, and the WinZip AES layers built on them:
// PBKDF2-HMAC-SHA1 key derivation, AES in WinZip's little-endian counter mode,
// HMAC-SHA1 authentication of the encrypted bytes.

#include "ZipSink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zipkit::detail {

void RandomBytes(unsigned char* out, std::size_t n);
void Cleanse(void* p, std::size_t n);

// A byte string that is wiped when it changes or dies.
class SecretBytes {
public:
    SecretBytes() = default;
    ~SecretBytes() { Clear(); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    void Assign(const std::string& s);
    void Clear();
    bool Empty() const { return m_bytes.empty(); }
    const unsigned char* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_bytes.size(); }
    std::string Str() const { return std::string(m_bytes.begin(), m_bytes.end()); }

private:
    std::vector<unsigned char> m_bytes;
};

// Keys of one entry derived from password and salt; wiped on destruction.
struct AesKeys {
    unsigned char encryption[32];
    unsigned char authentication[32];
    unsigned char verifier[2];
    int strength;  // 1, 2, 3
    AesKeys(const SecretBytes& password, const unsigned char* salt, int strength);
    ~AesKeys();
    AesKeys(const AesKeys&) = delete;
    AesKeys& operator=(const AesKeys&) = delete;
};

// Encrypts (and decrypts: the same operation) in counter mode, counter starting at 1.
class AesCtr {
public:
    AesCtr(const unsigned char* key, int strength);
    ~AesCtr();
    AesCtr(const AesCtr&) = delete;
    AesCtr& operator=(const AesCtr&) = delete;
    void Apply(unsigned char* data, std::size_t n);

private:
    void Refill(std::size_t blocks);
    void* m_ctx;
    unsigned char m_counter[16] = {};
    std::vector<unsigned char> m_stream;
    std::size_t m_streamPos = 0;
};

class HmacSha1 {
public:
    HmacSha1(const unsigned char* key, std::size_t keyLen);
    ~HmacSha1();
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;
    void Update(const unsigned char* data, std::size_t n);
    // First 10 bytes of the code, as WinZip AES stores it.
    void Final10(unsigned char out[10]);

private:
    void* m_mac;
    void* m_ctx;
};

// Encrypts what passes and appends the authentication code at Finish.
class AesEncodeSink : public ByteSink {
public:
    AesEncodeSink(const AesKeys& keys, ByteSink& next);
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override;

private:
    AesCtr m_ctr;
    HmacSha1 m_hmac;
    ByteSink& m_next;
    std::vector<unsigned char> m_buf;
};

// Authenticates and decrypts what passes; Verify compares the stored code.
class AesDecodeSink : public ByteSink {
public:
    AesDecodeSink(const AesKeys& keys, ByteSink& next);
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override { m_next.Finish(); }
    // Takes bytes into the authentication code only (after a decoding failure).
    void Authenticate(const unsigned char* data, std::size_t n) { m_hmac.Update(data, n); }
    // Throws badAuthCode when the stored code differs.
    void Verify(const unsigned char stored[10]);

private:
    AesCtr m_ctr;
    HmacSha1 m_hmac;
    ByteSink& m_next;
    std::vector<unsigned char> m_buf;
};

} // namespace zipkit::detail
