// WinZip AES-256: round trips, and a wrong password or changed data caught by
// the verifier and by the authentication code.

#include "ZipTestSupport.h"

#include <openssl/evp.h>

#include <cstring>

namespace test_ZipEncryption {

using namespace zipkit;
using namespace zktest;

namespace {

// Offset of the salt of the named entry (just after its local header).
std::size_t SaltOffset(const std::string& zip, const std::string& name)
{
    // Archive starts with its first local header, so the first match of the name is the one in
    // that header, not the later copy in the central directory.
    const std::size_t at = zip.find(name);  // name inside the first local header
    EXPECT_NE(at, std::string::npos);
    // The name field begins 30 bytes into a local header. In a one-entry archive the match is at
    // 30, so local is 0.
    const std::size_t local = at - 30;
    // Both lengths are 16-bit little-endian. The casts stop a byte of 0x80 or more from being
    // sign-extended and setting the high bits of the result.
    const unsigned nameLen = static_cast<unsigned char>(zip[local + 26]) | (static_cast<unsigned char>(zip[local + 27]) << 8);
    const unsigned extraLen = static_cast<unsigned char>(zip[local + 28]) | (static_cast<unsigned char>(zip[local + 29]) << 8);
    return local + 30 + nameLen + extraLen;
}

// Builds a one-entry archive in memory. Method and password are set before Add because they decide
// how that entry is written, and the bytes are taken only after Close has finished the archive.
std::string Archive(const std::string& password, const std::string& name, const std::string& data, int level)
{
    ZipMemFile mem;
    ZipArchive zip;
    zip.Open(mem, ZipArchive::zipCreate);
    zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
    zip.SetPassword(password);
    Add(zip, name, data, level);
    zip.Close();
    return Bytes(mem);
}

// Gives the cause of the exception that extracting entry 0 throws, or -1 if none is thrown.
// Opening and setting the password stay outside CauseOf, so a failure there is not mistaken for an
// extraction result.
int ExtractCause(const std::string& archive, const std::string& password, std::string* out = nullptr)
{
    ZipMemFile mem(const_cast<char*>(archive.data()), archive.size(), 0);
    ZipArchive zip;
    zip.Open(mem, ZipArchive::zipOpenReadOnly);
    zip.SetPassword(password);
    return CauseOf([&] {
        ZipMemFile target;
        zip.ExtractFile(0, target);
        // Reached only when ExtractFile returns normally, so a throw leaves the caller's string as
        // it was.
        if (out)
            *out = Bytes(target);
    });
}

} // namespace

TEST(ZipKitEncryption, Aes256RoundTripStoredDeflatedAndStaged)
{
    const std::string data = Compressible(100000, 7);
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
    // The password holds two-byte UTF-8 characters, so bytes above 0x7F go through key derivation
    // too.
    ASSERT_TRUE(zip.SetPassword("p\xC3\xA4ssw\xC3\xB6rd"));
    ASSERT_TRUE(Add(zip, "stored.dat", data, 0));
    ASSERT_TRUE(Add(zip, "deflated.dat", data, 6));
    ZipFileHeader h("staged.txt");
    ASSERT_TRUE(zip.OpenNewFile(h));
    // The entry arrives in pieces of 33333 and 66667 bytes, so the writer has to carry its state
    // from one call to the next.
    ASSERT_TRUE(zip.WriteNewFile(data.data(), 33333));
    ASSERT_TRUE(zip.WriteNewFile(data.data() + 33333, data.size() - 33333));
    ASSERT_TRUE(zip.CloseNewFile());
    // Read back before Close, while the archive is still open for writing.
    EXPECT_EQ(Read(zip, "staged.txt"), data);
    zip.Close();

    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(zip.SetPassword("p\xC3\xA4ssw\xC3\xB6rd"));
    for (const char* name : {"stored.dat", "deflated.dat", "staged.txt"}) {
        SCOPED_TRACE(name);
        const ZipFileHeader* e = zip.GetFileInfo(zip.FindFile(name));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->IsEncrypted());
        EXPECT_EQ(e->GetEncryptionMethod(), ZipArchive::encWinZipAes256);
        // AE-2 leaves the CRC field zero, and the authentication code alone vouches for the data.
        EXPECT_EQ(e->GetCrc(), 0u);  // AE-2
        EXPECT_EQ(Read(zip, name), data);
    }
    // Salt, verifier and authentication code: 16 + 2 + 10 bytes around the data.
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("stored.dat"))->GetComprSize(), data.size() + 28);
    // WinZip AES puts 99 in the header's method field and the real method in an extra field; the
    // getter has to report the real one.
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("stored.dat"))->GetCompressionMethod(), 0);
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("deflated.dat"))->GetCompressionMethod(), 8);
}

TEST(ZipKitEncryption, SameDataEncryptTwiceDifferently)
{
    // A fresh salt per entry: equal inputs never give equal ciphertext.
    const std::string a = Archive("pw", "x.txt", "same content", 0);
    const std::string b = Archive("pw", "x.txt", "same content", 0);
    // 40 bytes cover the whole stored payload: salt 16, verifier 2, the 12 bytes of "same content"
    // and authentication code 10.
    EXPECT_NE(a.substr(SaltOffset(a, "x.txt"), 40), b.substr(SaltOffset(b, "x.txt"), 40));
}

TEST(ZipKitEncryption, WrongPasswordAndChangedDataAreErrors)
{
    const std::string data = Compressible(20000, 8);
    for (int level : {0, 6}) {
        SCOPED_TRACE(level);
        const std::string archive = Archive("right", "e.dat", data, level);
        std::string out;
        EXPECT_EQ(ExtractCause(archive, "right", &out), -1);
        EXPECT_EQ(out, data);
        EXPECT_EQ(ExtractCause(archive, "wrong"), ZipException::badPassword);
        EXPECT_EQ(ExtractCause(archive, ""), ZipException::badPassword);

        // One changed bit of ciphertext: the authentication code catches it.
        std::string flipped = archive;
        // 18 skips the salt and the verifier, so the change hits ciphertext byte 100. The verifier
        // still matches, and only the authentication code can notice.
        flipped[SaltOffset(archive, "e.dat") + 18 + 100] ^= 0x04;
        EXPECT_EQ(ExtractCause(flipped, "right"), ZipException::badAuthCode);

        // A wrong password whose verifier happens to match (forced here) is
        // still refused, by the authentication code, and no bytes come out.
        std::string forged = archive;
        const std::size_t salt = SaltOffset(archive, "e.dat");
        // AES-256 derives 32 bytes of cipher key, 32 of authentication key and 2 of verifier, so
        // the verifier is derived[64] and derived[65].
        unsigned char derived[66];
        // Repeats the format's own derivation with the entry's salt: PBKDF2 with HMAC-SHA1, 1000
        // rounds, a 16-byte salt and the 5 characters of "wrong".
        ASSERT_EQ(PKCS5_PBKDF2_HMAC("wrong", 5, reinterpret_cast<const unsigned char*>(archive.data() + salt), 16,
                                    1000, EVP_sha1(), 66, derived), 1);
        forged[salt + 16] = static_cast<char>(derived[64]);
        forged[salt + 17] = static_cast<char>(derived[65]);
        // A marker value: it survives only if the extraction throws before out is assigned.
        out = "untouched";
        EXPECT_EQ(ExtractCause(forged, "wrong", &out), ZipException::badAuthCode);
        EXPECT_EQ(out, "untouched");
        // The stored verifier now belongs to "wrong", so even the true password is turned away at
        // the first check.
        EXPECT_EQ(ExtractCause(forged, "right"), ZipException::badPassword);
    }
}

TEST(ZipKitEncryption, EmptyPasswordWritesPlainEntries)
{
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
    ASSERT_TRUE(zip.SetPassword(""));
    ASSERT_TRUE(Add(zip, "plain.txt", "plain text", 0));
    // The password in force when an entry is added decides whether it is encrypted; setting the
    // AES method is not enough. One archive can therefore mix plain and encrypted entries.
    EXPECT_FALSE(zip.GetFileInfo(0)->IsEncrypted());
    ASSERT_TRUE(zip.SetPassword("now"));
    ASSERT_TRUE(Add(zip, "secret.txt", "secret text", 0));
    EXPECT_TRUE(zip.GetFileInfo(1)->IsEncrypted());
    zip.Close();
    // Both entries are stored at level 0, so unencrypted text would show up as is. The entry names
    // have a dot where the texts have a space and cannot match by accident.
    EXPECT_EQ(Bytes(mem).find("secret text"), std::string::npos);
    EXPECT_NE(Bytes(mem).find("plain text"), std::string::npos);
}

} // namespace test_ZipEncryption
