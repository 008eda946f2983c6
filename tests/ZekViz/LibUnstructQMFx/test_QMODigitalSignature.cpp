// QMODigitalSignature: MD5 against the test suite of RFC 1321, pieces across
// block boundaries, salt and key.

#include "QMODigitalSignature.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace test_QMODigitalSignature {

namespace {

std::string Ascii(const QMString& s) { return QMToQdlString(s).toStdString(); }

// The plain MD5 of the bytes (no salt, no key), as the object gives it.
std::string Md5(const std::string& data)
{
    QMODigitalSignature signature;
    signature.SetSalt(QMString(L""));
    signature.AppendData(data.data(), static_cast<int>(data.size()));
    return Ascii(signature.GetSignature());
}

} // namespace

TEST(QMODigitalSignature, MatchesTheTestSuiteOfRfc1321)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    QMODigitalSignature signature;
    signature.SetSalt(QMString(L""));
    for (const auto& c : cases) {
        // The same object computes one digest after another.
        EXPECT_EQ(Ascii(signature.ComputeSignature(QMString(c.text))), c.digest) << c.text;
        EXPECT_EQ(Md5(c.text), c.digest) << c.text;
    }
    // A million times 'a': many blocks through the update path.
    EXPECT_EQ(Md5(std::string(1000000, 'a')), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(QMODigitalSignature, PiecesGiveTheDigestOfTheWhole)
{
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7 + 3);
    const std::string whole = Md5(data);
    // Splits before, at and after the 56-byte padding limit and the 64-byte block.
    for (const int split : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 299}) {
        QMODigitalSignature signature;
        signature.SetSalt(QMString(L""));
        signature.AppendData(data.data(), split);
        signature.AppendData(nullptr, 5);  // nothing for a null pointer
        signature.AppendData(data.data() + split, static_cast<int>(data.size()) - split);
        EXPECT_EQ(Ascii(signature.GetSignature()), whole) << split;
    }
}

TEST(QMODigitalSignature, SaltThenKeyFollowTheData)
{
    const QMString salt = QMODigitalSignature::DefaultSalt();
    EXPECT_EQ(salt.Length(), 47);
    EXPECT_EQ(Ascii(salt).size(), 47u);  // ASCII: one byte a character

    QMODigitalSignature signature;
    EXPECT_TRUE(signature.GetSalt() == salt);
    signature.AppendData("abc", 3);
    const std::string salted = Ascii(signature.GetSignature());
    EXPECT_EQ(salted, Md5("abc" + Ascii(salt)));
    EXPECT_EQ(salted.size(), 32u);
    EXPECT_EQ(salted.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Nothing appended: the digest of the salt alone.
    EXPECT_EQ(Ascii(QMODigitalSignature().GetSignature()), Md5(Ascii(salt)));

    signature.SetKey(QMString(L"key"));
    EXPECT_EQ(Ascii(signature.ComputeSignature(QMString(L"abc"))), Md5("abc" + Ascii(salt) + "key"));
    signature.SetKey(QMString(L" \t"));  // a blank key is not digested
    EXPECT_EQ(Ascii(signature.ComputeSignature(QMString(L"abc"))), salted);
    signature.SetSalt(QMString(L"pepper"));
    EXPECT_EQ(Ascii(signature.ComputeSignature(QMString(L"abc"))), Md5("abcpepper"));
}

} // namespace test_QMODigitalSignature
