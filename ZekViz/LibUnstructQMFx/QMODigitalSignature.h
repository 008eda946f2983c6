#pragma once
// QMODigitalSignature: the MD5 digest (RFC 1321) of appended data, a salt and
// an optional key, given as 32 upper-case hexadecimal digits.
//
// The signature is an integrity checksum: it shows that data was changed after
// it was signed, not who signed it. Anyone who knows the salt (its default is a
// fixed text of the container format) can sign changed data anew.
//
// One object computes one digest: it starts with Reset or the first appended
// data and ends with GetSignature.

#include "QMOString.h"

#include <cstdint>

class QMODigitalSignature {
public:
    // The salt every container signature uses unless a setting says otherwise:
    // a fixed text of 47 ASCII characters. Files signed with another salt do not
    // verify with this one.
    static QMString DefaultSalt();

    // Empty key, default salt, not started.
    QMODigitalSignature();
    virtual ~QMODigitalSignature();

    // Starts a new digest (the MD5 initial state, nothing digested).
    void Reset();
    // Digests iCount bytes, starting the digest first when needed. Nothing for
    // a null pointer or a count below 1.
    void AppendData(const void* pData, int iCount);
    // Digests the text's narrow form, as many bytes as the text has characters.
    void AppendText(const QMString& sText);
    void SetKey(const QMString& sKey);
    // The salt appended by GetSignature (one byte per character); an empty salt
    // gives the plain MD5 of the data and the key.
    void SetSalt(const QMString& sSalt);
    QMString GetSalt() const { return m_sSalt; }
    // Appends the salt, then the key when it is not blank, finishes the digest
    // and returns its 32 characters "%02X" per byte. A further signature needs
    // ComputeSignature or Reset.
    QMString GetSignature();
    // Reset, AppendText(sText), GetSignature.
    QMString ComputeSignature(const QMString& sText);

private:
    void Transform(const std::uint8_t* pBlock);
    void Update(const std::uint8_t* pData, std::uint64_t uCount);
    void Final(std::uint8_t digest[16]);

    bool m_bStarted;
    QMString m_sKey;
    QMString m_sSalt;
    std::uint32_t m_auiState[4];
    std::uint32_t m_auiCount[2];  // bits digested, low word first
    std::uint8_t m_aubBuffer[64];
    char m_szSignature[33];
};
