// Data entries: every element type written binary and text and read back
// through a real container, the exact bytes of both forms, a corpus of broken
// entries each with its exact error, strings, File elements and the value
// forms inside documents.

#include "test_QMFxDatabaseSupport.h"

#include "QMFxDataEntriesText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test_QMFxDataEntries {

using namespace qmfxtest;

namespace {

// Reading an undefined vector gives this value in all three components, whereas undefined floats
// and tensors read back as FLT_MAX.
const float kInf = std::numeric_limits<float>::infinity();

// Takes each word apart by shifting, lowest byte first, so the result does not depend on the byte
// order of the machine. The word 7 becomes the bytes 07 00 00 00.
std::string LE32(std::initializer_list<std::uint32_t> words)
{
    std::string s;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((w >> (8 * i)) & 0xFF);
    return s;
}

// Copies the bytes instead of casting pointers, which the aliasing rules forbid. 1.5f gives
// 0x3FC00000.
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

QMFloatArray Floats(std::initializer_list<float> values) { return Make<QMFloatArray>(values); }
QMVectorFloatArray Vectors(std::initializer_list<QMVectorFloat> values) { return Make<QMVectorFloatArray>(values); }

// The items of an array; of vectors, the components x, y, z of each in turn.
template <class ARRAY>
std::vector<typename ARRAY::Item> Flat(const ARRAY& a)
{
    return Values(a);
}

// Chosen over the template for vector arrays, because a plain function wins when both match
// equally well. One vector becomes three floats, which can be compared with a std::vector and
// printed.
std::vector<float> Flat(const QMVectorFloatArray& a)
{
    std::vector<float> v;
    for (const QMVectorFloat& item : qmfxtest::Values<QMVectorFloatArray>(a)) {
        v.push_back(item.x);
        v.push_back(item.y);
        v.push_back(item.z);
    }
    return v;
}

// One element type: its writer and reader, a sample, the bytes of both forms
// and what the text form reads back as.
struct Ints {
    using Array = QMIntArray;
    // The type structs give the differently named database methods one signature, so a single
    // typed test can call them. Ints are written one per line here; other line lengths have their
    // own test.
    static bool Write(QMFxDatabase& db, const QMString& n, const Array& a) { return db.WriteDataInt(n, a, 1); }
    static bool Read(QMFxDatabase& db, const QMString& n, Array* a, int c) { return db.ReadDataInt(n, a, c); }
    // The smallest int is written as a difference because 2147483648 does not fit an int before
    // the sign is applied. Both ends of the range are in the sample.
    static Array Sample() { return qmfxtest::Ints({0, -1, 2147483647, -2147483647 - 1, 42}); }
    static int Count() { return 5; }
    static std::string Binary() { return LE32({0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 42}); }
    static std::string Text() { return "0\n-1\n2147483647\n-2147483648\n42\n"; }
    static std::vector<int> FromText() { return {0, -1, 2147483647, -2147483647 - 1, 42}; }
};

// Binary keeps every bit, whereas text has six significant digits. That is why FromText differs
// from the sample for long numbers.
struct Floats_ {
    using Array = QMFloatArray;
    static bool Write(QMFxDatabase& db, const QMString& n, const Array& a) { return db.WriteDataFloat(n, a); }
    static bool Read(QMFxDatabase& db, const QMString& n, Array* a, int c) { return db.ReadDataFloat(n, a, c); }
    static Array Sample() { return Floats({1.5f, -0.25f, FLT_MAX, 1e-3f, 123456789.0f, -FLT_MAX}); }
    static int Count() { return 6; }
    static std::string Binary()
    {
        return LE32({Bits(1.5f), Bits(-0.25f), Bits(FLT_MAX), Bits(1e-3f), Bits(123456789.0f), Bits(-FLT_MAX)});
    }
    // FLT_MAX becomes UNDEF, but -FLT_MAX is an ordinary number and is printed. 123456789 is cut
    // to 1.23457e+08.
    static std::string Text() { return "1.5\n-0.25\nUNDEF\n0.001\n1.23457e+08\n-3.40282e+38\n"; }
    // UNDEF brings back FLT_MAX exactly, while -3.40282e+38 is no longer equal to -FLT_MAX.
    static std::vector<float> FromText() { return {1.5f, -0.25f, FLT_MAX, 1e-3f, 1.23457e+08f, -3.40282e+38f}; }
};

// In text, one huge component makes the whole vector undefined: 3e38 in the second place turns the
// third sample into UNDEF, and 2.99e38 in the last sample is still printed. A single float of
// 2.99e38, in contrast, is written as UNDEF by WriteDataFloat.
struct Vectors_ {
    using Array = QMVectorFloatArray;
    static bool Write(QMFxDatabase& db, const QMString& n, const Array& a) { return db.WriteDataVector(n, a); }
    static bool Read(QMFxDatabase& db, const QMString& n, Array* a, int c) { return db.ReadDataVector(n, a, c); }
    static Array Sample() { return Vectors({{1, 2, 3}, {0.5f, -1, 1e10f}, {0, 3e38f, 0}, {2.99e38f, 0, 0}}); }
    static int Count() { return 4; }
    static std::string Binary()
    {
        return LE32({Bits(1), Bits(2), Bits(3), Bits(0.5f), Bits(-1), Bits(1e10f), 0, Bits(3e38f), 0, Bits(2.99e38f), 0,
                     0});
    }
    static std::string Text() { return "1 2 3\n0.5 -1 1e+10\nUNDEF\n2.99e+38 0 0\n"; }
    // The undefined vector comes back as three infinities, and its original zeros are lost. The
    // binary form keeps them.
    static std::vector<float> FromText() { return {1, 2, 3, 0.5f, -1, 1e10f, kInf, kInf, kInf, 2.99e38f, 0, 0}; }
};

// A tensor is six consecutive floats in a plain float array, so the array holds twelve floats
// where the count is 2.
struct Tensors {
    using Array = QMFloatArray;
    static bool Write(QMFxDatabase& db, const QMString& n, const Array& a) { return db.WriteDataTensor(n, a); }
    static bool Read(QMFxDatabase& db, const QMString& n, Array* a, int c) { return db.ReadDataTensor(n, a, c); }
    static Array Sample() { return Floats({1, 2, 3, 4, 5, 6, 0, 0, kInf, 0, 0, 0}); }
    static int Count() { return 2; }
    static std::string Binary()
    {
        return LE32({Bits(1), Bits(2), Bits(3), Bits(4), Bits(5), Bits(6), 0, 0, Bits(kInf), 0, 0, 0});
    }
    // The second tensor has one infinite component and becomes a single UNDEF, which reads back as
    // six times FLT_MAX.
    static std::string Text() { return "1 2 3 4 5 6\nUNDEF\n"; }
    static std::vector<float> FromText()
    {
        return {1, 2, 3, 4, 5, 6, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    }
};

struct UBytes {
    using Array = QMUbyteArray;
    static bool Write(QMFxDatabase& db, const QMString& n, const Array& a) { return db.WriteData(n, a); }
    static bool Read(QMFxDatabase& db, const QMString& n, Array* a, int c) { return db.ReadData(n, a, c); }
    static Array Sample() { return Make<QMUbyteArray>({0, 255, 7}); }
    static int Count() { return 3; }
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    static std::string Binary() { return std::string("\0\xff\x07", 3); }
    static std::string Text() { return "0\n255\n7\n"; }
    static std::vector<unsigned char> FromText() { return {0, 255, 7}; }
};

// A reader of the corpus: the values it read, each shown and followed by ",".
template <class ARRAY, class SHOW>
std::function<bool(QMFxDatabase&, const QMString&, int, std::string*)> ListingReader(
    bool (QMFxDatabase::*read)(const QMString&, ARRAY*, int), SHOW show)
{
    // The lambda holds copies of the member pointer and of the show function, so it can outlive
    // this call and be stored in a Reader.
    return [read, show](QMFxDatabase& db, const QMString& name, int count, std::string* got) {
        ARRAY a;
        const bool b = (db.*read)(name, &a, count);
        // The values are listed even when the read fails, which lets a case state how much was
        // read before the failure.
        for (const auto& v : Flat(a))
            *got += show(v) + ",";
        return b;
    };
}

template <class T>
class QMFxDataEntryTypes : public ::testing::Test {};
using EntryTypes = ::testing::Types<Ints, Floats_, Vectors_, Tensors, UBytes>;
// Every TYPED_TEST of this suite is built and run once for each type in the list.
TYPED_TEST_SUITE(QMFxDataEntryTypes, EntryTypes);

// A container with database 1; the database object stays usable.
struct WithDatabase {
    // The database object is given the address of the container's access object, so c has to be
    // declared before db: it is then built first and destroyed last.
    WithDatabase() : db(&c.access) { EXPECT_TRUE(db.Create(QMString(L"M"), 1, QMString(L""), 0, 0, QMString(L""))); }
    Container c;
    QMFxDatabase db;
};

} // namespace

// Writes the same sample in both forms plus an empty array in each, compares the raw entries with
// the expected bytes, then closes, reopens and reads all four back.
TYPED_TEST(QMFxDataEntryTypes, BinaryAndTextRoundTripThroughAContainer)
{
    WithDatabase w;
    const typename TypeParam::Array sample = TypeParam::Sample();
    // Names are given without an extension. The writer adds .dat or .txt according to the mode at
    // the time of the call, so one database can hold both.
    ASSERT_TRUE(TypeParam::Write(w.db, QMString(L"Values_bin"), sample));
    w.db.SetAscii(true);
    ASSERT_TRUE(TypeParam::Write(w.db, QMString(L"Values_txt"), sample));
    const typename TypeParam::Array empty;
    ASSERT_TRUE(TypeParam::Write(w.db, QMString(L"Empty_txt"), empty));
    w.db.SetAscii(false);
    ASSERT_TRUE(TypeParam::Write(w.db, QMString(L"Empty_bin"), empty));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Values_bin.dat"), TypeParam::Binary());
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Values_txt.txt"), TypeParam::Text());
    // An empty array still creates an entry, of zero length. An entry that could not be read would
    // give another text here.
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Empty_txt.txt"), "");
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Empty_bin.dat"), "");
    ASSERT_TRUE(w.c.access.Close());
    // The peer sees the same bytes.
    const std::string listing = PythonListing(w.c.dir, w.c.path);
    EXPECT_NE(listing.find("Database001/Values_bin.dat|0|"), std::string::npos);

    ASSERT_TRUE(w.c.access.Open(w.c.qpath, QM_ZIP_READ_ONLY));
    QMFxDatabase db(&w.c.access);
    ASSERT_TRUE(db.Parse(QMString(L"Database001\\Database.xml"), nullptr));
    typename TypeParam::Array read;
    // The same array is used for every read. Each read replaces the old items, or the comparisons
    // below would see leftovers.
    ASSERT_TRUE(TypeParam::Read(db, QMString(L"Values_bin.dat"), &read, TypeParam::Count()));
    EXPECT_EQ(Flat(read), Flat(sample));
    // The reader goes by the extension, in any case, whatever the database writes.
    ASSERT_TRUE(TypeParam::Read(db, QMString(L"Values_txt.TXT"), &read, TypeParam::Count()));
    EXPECT_EQ(Flat(read), TypeParam::FromText());
    // Zero items are fine in binary form: the read succeeds and empties the array.
    ASSERT_TRUE(TypeParam::Read(db, QMString(L"Empty_bin.dat"), &read, 0));
    EXPECT_EQ(read.GetNumItems(), 0);
    // An empty text entry is refused.
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(TypeParam::Read(db, QMString(L"Empty_txt.txt"), &read, 0));
    ASSERT_EQ(cap.messages().size(), 1u);
    // Searching at position 0 only tests how the message starts. Its end names the element type
    // and differs between the type structs.
    EXPECT_EQ(cap.messages()[0].rfind("Could not read ASCII ", 0), 0u) << cap.messages()[0];
}

// A German locale uses a comma as decimal sign. Both the writers and the readers of entries and
// matrices must keep to the point, or files would depend on the machine's settings.
TEST(QMFxDataEntries, TextIgnoresTheProcessLocale)
{
    qdltest::GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale could be built";
    // Proves that the locale is really in force; with a point here the rest would pass without
    // testing anything.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    WithDatabase w;
    w.db.SetAscii(true);
    ASSERT_TRUE(w.db.WriteDataFloat(QMString(L"F"), Floats({1.5f, -0.25f})));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\F.txt"), "1.5\n-0.25\n");
    QMFloatArray read;
    ASSERT_TRUE(w.db.ReadDataFloat(QMString(L"F.txt"), &read, 2));
    EXPECT_EQ(Flat(read), std::vector<float>({1.5f, -0.25f}));
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = doc->createRootElement(qdl::String("M"), -1, qdl::String());
    QMMatrix4 m;
    m.SetIdentity();
    // The first index is the column and the second the row, so this value is the fourth number of
    // Row1.
    m[3][0] = 2.5;
    ASSERT_TRUE(QMFxAccess::WriteMatrix(pRoot, m));
    EXPECT_EQ(pRoot->firstChildElement(qdl::String("Row1"))->valueText().toStdString(),
              "1.000000 0.000000 0.000000 2.500000");
    QMMatrix4 back;
    // Starts from an identity matrix, where this place is 0, so 2.5 can only come from the read.
    back.SetIdentity();
    QMFxAccess::ReadMatrix(pRoot, &back);
    EXPECT_EQ(back[3][0], 2.5);
}

// Covers the number of ints per line, the limits on it and on the line length, and which floats,
// vectors and tensors count as undefined or incomplete.
TEST(QMFxDataEntries, IntLinesAndUndefinedValuesInText)
{
    WithDatabase w;
    w.db.SetAscii(true);
    // A full line ends with a blank before the line break, while the shorter last line does not.
    // Five ints in pairs give two full lines and one with the single 5.
    ASSERT_TRUE(w.db.WriteDataInt(QMString(L"Pairs"), qmfxtest::Ints({1, 2, 3, 4, 5}), 2));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Pairs.txt"), "1 2 \n3 4 \n5\n");
    QMIntArray ints;
    // The expected count is in values, not in lines: three lines hold the five ints.
    ASSERT_TRUE(w.db.ReadDataInt(QMString(L"Pairs.txt"), &ints, 5));
    EXPECT_EQ(qmfxtest::Values(ints), std::vector<int>({1, 2, 3, 4, 5}));
    {
        qdltest::CaptureLogger cap(kQmfxLogger);
        qdltest::ExpectAsserts asserts;
        // More than 20 per line is a caller's error: it is logged, raises one assertion and
        // creates no entry.
        EXPECT_FALSE(w.db.WriteDataInt(QMString(L"Wide"), ints, 21));
        EXPECT_EQ(cap.messages(), std::vector<std::string>({"Max number of items per line is 20, 21 were requested"}));
        EXPECT_EQ(asserts.count(), 1u);
        EXPECT_EQ(Entry(w.c.access, L"Database001\\Wide.txt"), "<unreadable>");
        ASSERT_TRUE(w.db.WriteDataInt(QMString(L"Zero"), qmfxtest::Ints({8, 9}), 0));  // goes on as 1
        EXPECT_EQ(Entry(w.c.access, L"Database001\\Zero.txt"), "8\n9\n");
    }
    {
        // A line beyond 219 characters is outside the format: refused as
        // damage (no assertion: the text comes from the file).
        std::string line;
        // Each piece has 11 characters, so 25 of them make 275, beyond the limit of 219.
        for (int i = 0; i < 25; ++i)
            line += "-123456789 ";
        ASSERT_TRUE(Put(w.c.access, QMString(L"Database001\\Long.txt"), line + "\n7\n"));
        qdltest::CaptureLogger cap(kQmfxLogger);
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(w.db.ReadDataInt(QMString(L"Long.txt"), &ints, 21));
        EXPECT_EQ(asserts.count(), 0u);
        EXPECT_EQ(cap.messages(),
                  std::vector<std::string>({"A line of 'Database001/Long.txt' is longer than 219 characters."}));
    }
    // Floats that are undefined, and those that are not.
    ASSERT_TRUE(w.db.WriteDataFloat(QMString(L"U"), Floats({FLT_MAX, kInf, std::nanf(""), 2.99e38f, -kInf})));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\U.txt"), "UNDEF\nUNDEF\nUNDEF\nUNDEF\n-inf\n");
    QMFloatArray floats;
    ASSERT_TRUE(w.db.ReadDataFloat(QMString(L"U.txt"), &floats, 5));
    // The first four values all come back as FLT_MAX, so text does not preserve infinity, NaN or
    // 2.99e38. Negative infinity is not treated as undefined and survives.
    EXPECT_EQ(Flat(floats), std::vector<float>({FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, -kInf}));
    // A NaN component does not make a vector undefined.
    ASSERT_TRUE(w.db.WriteDataVector(QMString(L"V"), Vectors({{std::nanf(""), 1, 2}})));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\V.txt"), "nan 1 2\n");
    // A tensor writer given no whole tensors writes the whole ones (reported).
    qdltest::ExpectAsserts asserts;
    // Seven floats hold one whole tensor and one float over. The text form drops the seventh,
    // whereas the binary form below keeps all seven, 28 bytes.
    ASSERT_TRUE(w.db.WriteDataTensor(QMString(L"T"), Floats({1, 2, 3, 4, 5, 6, 7})));
    EXPECT_TRUE(asserts.saw("afData.GetNumItems() % 6 == 0"));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\T.txt"), "1 2 3 4 5 6\n");
    w.db.SetAscii(false);
    ASSERT_TRUE(w.db.WriteDataTensor(QMString(L"T"), Floats({1, 2, 3, 4, 5, 6, 7})));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\T.dat").size(), 28u);  // binary: every float
}

namespace {

// Bits of every kind: xorshift, with a special value every few items.
struct MixedBits {
    // The fixed start value makes every run produce the same sequence, which the stored hashes
    // rely on. It must not be zero, since shifts and exclusive ors of zero stay zero.
    std::uint32_t state = 2463534242u;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // About one value in five comes from the table; otherwise the random bits themselves are taken
    // as a float, which also yields subnormals and NaNs. Changing the table or the number of draws
    // changes the data behind the stored hashes.
    float NextFloat()
    {
        static const float kSpecial[] = {0.0f, -0.0f, 1e-45f, FLT_MIN, FLT_MAX, kInf, -kInf, std::nanf(""),
                                         1e-5f, 123456.5f, 999999.5f, 1e6f, -2.5e-38f, 3.0e38f, 0.1f, 100.0f};
        const std::uint32_t u = Next();
        // The choice uses the remainder by 5, and the index is taken from higher bits. The 16 must
        // stay equal to the number of items in the table.
        if (u % 5 == 0)
            return kSpecial[(u >> 8) % 16];
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
};

// Mixes in each byte by an exclusive or followed by a multiplication modulo 2 to the 64th, so the
// result depends on the order of the bytes. Reading them as unsigned char avoids sign extension
// for bytes above 127.
std::uint64_t Fnv1a(const std::string& s)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

// The fast "%g" of a float gives printf's text: specials, subnormals, both
// sides of every power of ten (and of the switch to exponents), ties, and
// bits of every kind.
TEST(QMFxDataEntries, FloatsFormatAsPrintfDoes)
{
    // 1234565 and 1234575 lie exactly between two six-digit results; rounding to even gives
    // 1.23456e+06 and 1.23458e+06. 999999.5 rounds up to 1e+06 and so switches to the exponent
    // form, while 999999.4 stays 999999.
    std::vector<float> values = {0.0f,     -0.0f,      1e-45f,    -1e-45f,   1.1754942e-38f, FLT_MIN,  FLT_MAX,
                                 -FLT_MAX, kInf,       -kInf,     std::nanf(""), -std::nanf(""), 1e-4f,  9.99999e-5f,
                                 999999.5f, 999999.4f, 123456.5f, 1234565.0f, 1234575.0f, 0.1f,     100000.0f,
                                 1e6f,     16777216.0f, 0.000123456789f};
    // Runs from the smallest subnormal decade to the largest power of ten a float can hold. The
    // neighbours on both sides matter because the number of digits and the exponent change there.
    for (int e = -45; e <= 38; ++e) {
        const float f = static_cast<float>(std::pow(10.0, e));
        for (const float g : {f, std::nextafter(f, 0.0f), std::nextafter(f, kInf), -f})
            values.push_back(g);
    }
    MixedBits bits;
    // Two values per round: one of arbitrary bits, and one whose decimal exponent is spread evenly
    // from -7 up to 9. The second kind is needed because arbitrary bits seldom fall into the range
    // that %g prints without an exponent.
    for (int i = 0; i < 300000; ++i) {
        values.push_back(bits.NextFloat());
        // Log-uniform over the fixed and the near exponent forms.
        values.push_back(static_cast<float>(std::pow(10.0, -7.0 + 16.0 * (bits.Next() / 4294967296.0))));
    }
    int iMismatches = 0;
    for (const float f : values) {
        char acExpected[64], acGot[64];
        const int n = std::snprintf(acExpected, sizeof acExpected, "%g", static_cast<double>(f));
        // The function returns the end of the text and the string is built from that range, so no
        // terminating zero is needed.
        char* pEnd = QMFxDataText::FormatFloatG(acGot, acGot + sizeof acGot, f);
        ASSERT_NE(pEnd, nullptr);
        const std::string sGot(acGot, pEnd), sExpected(acExpected, static_cast<size_t>(n));
        // The counter rises only for differing texts. The first ten are reported one by one and
        // the rest are merely counted, which keeps the output readable if many of the 600,000
        // values differ.
        if (sGot != sExpected && ++iMismatches <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << Bits(f) << ": " << sGot << " instead of " << sExpected;
    }
    EXPECT_EQ(iMismatches, 0);
    // Too little room fails.
    char acSmall[4];
    // The text 1.5e+20 needs seven characters and there is room for four, so the result is null.
    EXPECT_EQ(QMFxDataText::FormatFloatG(acSmall, acSmall + 4, 1.5e20f), nullptr);
}

// Entries of many lines (formatted in pieces, on several threads where there
// are) keep the bytes of the line-at-a-time writer: the sizes and hashes
// below are of its output.
TEST(QMFxDataEntries, LargeTextEntriesKeepTheirBytes)
{
    WithDatabase w;
    w.db.SetAscii(true);
    // Not a multiple of 8 or 20: both line lengths leave a last line of three ints, which has to
    // be formatted differently from the full ones.
    const int n = 100003;
    MixedBits bits;
    QMIntArray ints;
    QMFloatArray floats, tensors;
    QMVectorFloatArray vectors;
    QMUbyteArray bytes;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t u = bits.Next();
        // Every eleventh item is an extreme, INT_MAX for even i and INT_MIN for odd i. The others
        // are shifted right by 0 to 30 bits, so that the numbers vary in length.
        ints.Append(i % 11 == 0 ? (i % 2 ? INT_MIN : INT_MAX) : static_cast<int>(u) >> (u % 31));
        bytes.Append(static_cast<unsigned char>(u >> 24));
        floats.Append(bits.NextFloat());
        // Drawn into variables first because the order in which constructor arguments are
        // evaluated is not fixed. Inside the call, x, y and z could swap between compilers and
        // change the hash.
        const float x = bits.NextFloat(), y = bits.NextFloat(), z = bits.NextFloat();
        vectors.Append(QMVectorFloat(x, y, z));
    }
    // Six floats for each of n tensors, drawn after the loop above. The order of all draws is part
    // of the expected data.
    for (int i = 0; i < 6 * n; ++i)
        tensors.Append(bits.NextFloat());
    struct Expected {
        const wchar_t* entry;
        size_t size;
        std::uint64_t hash;
    };
    // The sizes can be checked against each other: a full line of several ints has one more blank
    // than the same ints on lines of their own. 100003 ints make 12500 full lines of 8, and 700827
    // is 688327 plus 12500; with 20 per line it is 5000 more.
    const Expected kExpected[] = {
        {L"Database001\\I1.txt", 688327, 0x7a8d15e454e353daull},
        {L"Database001\\I8.txt", 700827, 0xa4ce74c0986c4d4cull},
        {L"Database001\\I20.txt", 693327, 0x1b322dc388285a4aull},
        {L"Database001\\F.txt", 1080897, 0xb8b0c1a6b851bc5cull},
        {L"Database001\\V.txt", 2987520, 0x35f515ab52bd6407ull},
        {L"Database001\\T.txt", 4949837, 0x12f7c87fec7a395eull},
        {L"Database001\\B.txt", 356900, 0x82f08cfdbd6d7673ull},
    };
    ASSERT_TRUE(w.db.WriteDataInt(QMString(L"I1"), ints, 1));
    ASSERT_TRUE(w.db.WriteDataInt(QMString(L"I8"), ints, 8));
    ASSERT_TRUE(w.db.WriteDataInt(QMString(L"I20"), ints, 20));
    ASSERT_TRUE(w.db.WriteDataFloat(QMString(L"F"), floats));
    ASSERT_TRUE(w.db.WriteDataVector(QMString(L"V"), vectors));
    ASSERT_TRUE(w.db.WriteDataTensor(QMString(L"T"), tensors));
    ASSERT_TRUE(w.db.WriteData(QMString(L"B"), bytes));
    for (const Expected& e : kExpected) {
        const std::string text = Entry(w.c.access, e.entry);
        EXPECT_EQ(text.size(), e.size) << QMToQdlString(QMString(e.entry)).toStdString();
        EXPECT_EQ(Fnv1a(text), e.hash) << QMToQdlString(QMString(e.entry)).toStdString();
    }
    // An offset added while formatting gives the text of the added values
    // (wrapping as unsigned ints do).
    QMIntArray added;
    // The addition is done unsigned because INT_MAX + 1 overflows a signed int, which is
    // undefined. Here it wraps to INT_MIN, and INT_MAX does occur, starting with the first item.
    for (int i = 0; i < n; ++i)
        added.Append(static_cast<int>(static_cast<unsigned int>(ints[i]) + 1u));
    ASSERT_TRUE(w.db.WriteDataInt(QMString(L"Added"), added, 8));
    // The arguments after the array are the offset 1 and then the 8 ints per line.
    ASSERT_TRUE(w.db.WriteDataIntAdding(QMString(L"Adding"), ints, 1, 8));
    EXPECT_EQ(Entry(w.c.access, L"Database001\\Adding.txt"), Entry(w.c.access, L"Database001\\Added.txt"));
    // Guards the comparison above: if the offset had no effect, the text would equal that of the
    // unchanged ints.
    EXPECT_NE(Entry(w.c.access, L"Database001\\Adding.txt"), Entry(w.c.access, L"Database001\\I8.txt"));
}

// Runs a table of stored entries through the readers and compares result, values read and the
// complete list of messages. Some cases succeed on purpose, to fix which irregular forms are
// tolerated.
TEST(QMFxDataEntries, BrokenEntriesFailWithTheirMessages)
{
    WithDatabase w;
    using Reader = std::function<bool(QMFxDatabase&, const QMString&, int, std::string*)>;
    const Reader ints = ListingReader<QMIntArray>(&QMFxDatabase::ReadDataInt, [](int v) { return std::to_string(v); });
    // FLT_MAX gets a short name, as to_string would print it with 39 digits before the point.
    const Reader floats = ListingReader<QMFloatArray>(&QMFxDatabase::ReadDataFloat, [](float v) {
        return v == FLT_MAX ? std::string("MAX") : std::to_string(v);
    });
    const Reader vectors =
        ListingReader<QMVectorFloatArray>(&QMFxDatabase::ReadDataVector, [](float v) { return std::to_string(v); });
    const Reader bytes =
        ListingReader<QMUbyteArray>(&QMFxDatabase::ReadData, [](unsigned char v) { return std::to_string(v); });
    // For tensors only the number of floats is reported, so 13 in a case means thirteen floats and
    // not thirteen tensors.
    const Reader tensors = [](QMFxDatabase& db, const QMString& n, int c, std::string* got) {
        QMFloatArray a;
        const bool b = db.ReadDataTensor(n, &a, c);
        *got = std::to_string(a.GetNumItems());
        return b;
    };
    // Messages show the path with forward slashes although the names are passed with backslashes.
    // The entry named m is not stored by any case and serves as the one that does not exist.
    const std::string kPath = "Database001/e";
    const std::string kMissing = "Database001/m";
    // Text is read a piece of 256 KiB at a time: what a message quotes of a
    // broken line 4 bytes before the end of the first piece reaches into the
    // second; a line may not grow past 1 MiB.
    const int kLinesBefore = ((256 << 10) - 4) / 2;
    // 131070 lines of two bytes fill 262140 of the 262144 bytes in the first piece. The broken
    // line and one more line take up the last four, so the 15 characters quoted in the message
    // continue in the second piece.
    std::string ones, onesRead;
    for (int i = 0; i < kLinesBefore; ++i) {
        ones += "1\n";
        onesRead += "1.000000,";
    }
    struct Case {
        const char* what;
        Reader read;
        const char* name;
        std::string content;  // "<none>" for no entry
        // The number the caller expects, counted in items of the reader: ints, floats, vectors or
        // tensors. Too few and too many are both refused, but only after all lines have been read,
        // so three ints with a count of 2 give all three values and false.
        int count;
        bool ok;
        // What the reader had stored when it returned. For the float entry with a blank second
        // line this is 1.5 alone, because reading stops at the first line it cannot use.
        std::string got;
        // Compared as a whole and in order, so a successful case must log nothing. For an entry
        // that does not exist there are two messages: the cause from the raw read, then the
        // reader's own.
        std::vector<std::string> messages;
    };
    // Binary entries may end in a partial item: ten bytes hold two ints, and sixteen bytes hold
    // one vector. Thirteen floats pass as two tensors, since 13 / 6 is 2, and all thirteen stay in
    // the array. In text, characters after the needed numbers are ignored, and any line starting
    // with a capital U is undefined, whereas a lower-case one is refused.
    const std::vector<Case> cases = {
        // ints
        {"int CRLF, last line open", ints, "e.txt", "1\r\n-2\r\n+3", 3, true, "1,-2,3,", {}},
        {"int text after values", ints, "e.txt", "4 x 5\n", 1, true, "4,", {}},
        {"int blank line", ints, "e.txt", "1\n\n2\n", 2, false, "1,",
         {"Could not read integer values '' from file '" + kPath + ".txt'"}},
        {"int no number", ints, "e.txt", "abc\n", 1, false, "",
         {"Could not read integer values 'abc' from file '" + kPath + ".txt'"}},
        {"int out of range", ints, "e.txt", "2147483648\n", 1, false, "",
         {"Could not read integer values '2147483648' from file '" + kPath + ".txt'"}},
        {"int more values than expected", ints, "e.txt", "1 2 3\n", 2, false, "1,2,3,",
         {"Number of specified items (2) does not match number of items (3) in '" + kPath + ".txt'"}},
        {"int binary whole items only", ints, "e.dat", LE32({7, 8}) + "ab", 2, true, "7,8,", {}},
        {"int binary count", ints, "e.dat", LE32({7, 8}) + "ab", 3, false, "7,8,",
         {"Number of specified items (3) does not match number of items (2) in '" + kPath + ".dat'"}},
        {"int binary missing", ints, "m.dat", "<none>", 0, false, "",
         {"Unable to read raw data from '" + kMissing + ".dat', file not found.", "Could not read binary int data."}},
        {"int text missing", ints, "m.txt", "<none>", 0, false, "",
         {"Unable to read raw data from '" + kMissing + ".txt', file not found.", "Could not read ASCII int data"}},
        {"int name leaving the folder", ints, "..\\Database002\\e.dat", "<none>", 1, false, "",
         {"Entry name '../Database002/e.dat' leaves its folder."}},
        // floats
        {"float any U line", floats, "e.txt", "Ux\nU\nUNDEF junk\n", 3, true, "MAX,MAX,MAX,", {}},
        {"float forms", floats, "e.txt", " +2.5e1x\n0x1p3\ninf\n1e39\n1e-50\n", 5, true,
         "25.000000,8.000000,inf,inf,0.000000,", {}},
        {"float blank line", floats, "e.txt", "1.5\n\n2\n", 3, false, "1.500000,",
         {"Could not read one float value in file '" + kPath + ".txt' (text: \n2\n ...)"}},
        {"float lower-case u", floats, "e.txt", "undef\n", 1, false, "",
         {"Could not read one float value in file '" + kPath + ".txt' (text: undef\n ...)"}},
        {"float snippet of 15", floats, "e.txt", "1\nabcdefghijklmnopqrstuvwxyz\n", 2, false, "1.000000,",
         {"Could not read one float value in file '" + kPath + ".txt' (text: abcdefghijklmno ...)"}},
        {"float snippet across pieces", floats, "e.txt", ones + "x\n" + ones.substr(0, 20), kLinesBefore + 11, false,
         onesRead, {"Could not read one float value in file '" + kPath + ".txt' (text: x\n1\n1\n1\n1\n1\n1\n1 ...)"}},
        {"float line over 1 MiB", floats, "e.txt", "1\n" + std::string((1 << 20) + 1, '2'), 20000, false, "1.000000,",
         {"A line of '" + kPath + ".txt' is longer than 1048576 bytes."}},
        {"float fewer lines", floats, "e.txt", "1\n2\n3\n", 4, false, "1.000000,2.000000,3.000000,",
         {"Number of specified items (4) does not match number of items (3) in '" + kPath + ".txt'"}},
        {"float more lines", floats, "e.txt", "1\n2\n3\n4\n5\n", 4, false,
         "1.000000,2.000000,3.000000,4.000000,5.000000,",
         {"Number of specified items (4) does not match number of items (5) in '" + kPath + ".txt'"}},
        {"float empty entry", floats, "e.txt", "", 0, false, "", {"Could not read ASCII float data"}},
        {"float binary missing", floats, "m.dat", "<none>", 0, false, "",
         {"Unable to read raw data from '" + kMissing + ".dat', file not found.", "Could not read binary float data."}},
        // vectors
        {"vector two numbers", vectors, "e.txt", "1 2\n3 4 5\n", 2, false, "",
         {"Could not read three float values in file '" + kPath + ".txt' (text: 1 2\n3 4 5\n ...)"}},
        {"vector U", vectors, "e.txt", "U\n1 2 3", 2, true, "inf,inf,inf,1.000000,2.000000,3.000000,", {}},
        {"vector binary count", vectors, "e.dat", LE32({0, 0, 0, 0}), 2, false, "0.000000,0.000000,0.000000,",
         {"Number of specified items (2) does not match number of items (1) in '" + kPath + ".dat'"}},
        {"vector text missing", vectors, "m.txt", "<none>", 1, false, "",
         {"Unable to read raw data from '" + kMissing + ".txt', file not found.", "Could not read ASCII vector data"}},
        {"vector binary missing", vectors, "m.dat", "<none>", 1, false, "",
         {"Unable to read raw data from '" + kMissing + ".dat', file not found.", "Could not read binary vector data."}},
        // tensors
        {"tensor five numbers", tensors, "e.txt", "1 2 3 4 5\n", 1, false, "0",
         {"Could not read six float values in file '" + kPath + ".txt' (text: 1 2 3 4 5\n ...)"}},
        {"tensor binary 13 floats", tensors, "e.dat", LE32({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2, true, "13",
         {}},
        {"tensor text count", tensors, "e.txt", "U\n", 2, false, "6",
         {"Number of specified tensors (2) does not match number of tensors (1) in '" + kPath + ".txt'"}},
        {"tensor text missing", tensors, "m.txt", "<none>", 1, false, "0",
         {"Unable to read raw data from '" + kMissing + ".txt', file not found.", "Could not read ASCII tensor data"}},
        {"tensor binary missing", tensors, "m.dat", "<none>", 1, false, "0",
         {"Unable to read raw data from '" + kMissing + ".dat', file not found.", "Could not read binary tensor data."}},
        // bytes
        {"byte 256", bytes, "e.txt", "256\n", 1, false, "",
         {"Found value 256 (index 0) outside unsigned byte range."}},
        {"byte -1 after one", bytes, "e.txt", "3\n-1\n", 2, false, "3,",
         {"Found value -1 (index 1) outside unsigned byte range."}},
        {"byte no number", bytes, "e.txt", "x12345\n", 1, false, "",
         {"Could not read one unsigned byte value in file '" + kPath + ".txt' (text: x123 ...)"}},
        {"byte text missing", bytes, "m.txt", "<none>", 1, false, "",
         {"Unable to read raw data from '" + kMissing + ".txt', file not found.",
          "Could not read ASCII unsigned byte data"}},
        {"byte binary missing", bytes, "m.dat", "<none>", 1, false, "",
         {"Unable to read raw data from '" + kMissing + ".dat', file not found.",
          "Could not read binary unsigned byte data."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QMString sName(k.name);
        // Each case replaces the entry of the one before.
        if (k.content != "<none>") {
            ASSERT_TRUE(Put(w.c.access, QMString(L"Database001\\") + sName, k.content));
        }
        // Starts after the entry has been stored, so the list holds the reader's messages alone.
        qdltest::CaptureLogger cap(kQmfxLogger);
        std::string got;
        EXPECT_EQ(k.read(w.db, sName, k.count, &got), k.ok);
        EXPECT_EQ(got, k.got);
        EXPECT_EQ(cap.messages(), k.messages);
    }
}

// The expected count comes from a document and may be far larger than the data. Memory must be
// reserved by what the entry can hold, so two thousand million items announced for a tiny entry
// end in a plain count error.
TEST(QMFxDataEntries, CountsFromTheContainerNeverReserveMoreThanTheEntryHolds)
{
    WithDatabase w;
    ASSERT_TRUE(Put(w.c.access, QMString(L"Database001\\big.txt"), "1\n2\n"));
    ASSERT_TRUE(Put(w.c.access, QMString(L"Database001\\big.dat"), LE32({1, 2})));
    qdltest::CaptureLogger cap(kQmfxLogger);
    QMIntArray ints;
    EXPECT_FALSE(w.db.ReadDataInt(QMString(L"big.txt"), &ints, 2000000000));
    EXPECT_EQ(ints.GetNumItems(), 2);
    // The entry has four bytes of text, and a value takes at least one, so room for four ints is
    // the most it can justify.
    EXPECT_LE(ints.GetNumAllocated(), 4);
    QMFloatArray tensors;
    EXPECT_FALSE(w.db.ReadDataTensor(QMString(L"big.txt"), &tensors, 2000000000));
    // The same bound for tensors: four bytes times six floats each.
    EXPECT_LE(tensors.GetNumAllocated(), 24);
    QMVectorFloatArray vectors;
    EXPECT_FALSE(w.db.ReadDataVector(QMString(L"big.dat"), &vectors, 2000000000));
    // Eight bytes are less than the twelve of one vector, so at most one may be reserved.
    EXPECT_LE(vectors.GetNumAllocated(), 1);
    EXPECT_EQ(cap.messages().size(), 3u);
}

// Uses the access object directly, without a database: the entry names are relative to the archive
// itself and nothing is checked against an expected count.
TEST(QMFxDataEntries, RawEntriesAndStrings)
{
    Container c;
    QMFxAccess& a = c.access;
    // Whole items only, trailing bytes ignored; the array's old items go.
    ASSERT_TRUE(Put(a, QMString(L"r.dat"), LE32({1, 2}) + "xy"));
    // The entry has ten bytes, so the same data gives two ints, no vector and ten bytes. The
    // vector read still succeeds, as an incomplete item is no error here.
    QMIntArray ints = qmfxtest::Ints({9, 9, 9});
    ASSERT_TRUE(a.ReadDataInt(QMString(L"r.dat"), &ints));
    EXPECT_EQ(qmfxtest::Values(ints), std::vector<int>({1, 2}));
    QMVectorFloatArray vectors;
    ASSERT_TRUE(a.ReadDataVectorFloat(QMString(L"r.dat"), &vectors));
    EXPECT_EQ(vectors.GetNumItems(), 0);
    QMUbyteArray bytes;
    ASSERT_TRUE(a.ReadData(QMString(L"r.dat"), &bytes));
    EXPECT_EQ(bytes.GetNumItems(), 10);

    // Strings are stored as UTF-8 with one zero byte at the end, so the empty text takes one byte
    // and the accented letter three. Lengths are given explicitly because a literal with zeros
    // inside would otherwise be cut. The last text has a character outside the basic plane, which
    // takes four bytes in UTF-8 and two units where wchar_t has 16 bits.
    const struct {
        const wchar_t* text;
        std::string bytes;
    } strings[] = {{L"abc", std::string("abc\0", 4)}, {L"", std::string("\0", 1)},
                   {L"\u00e9", std::string("\xc3\xa9\0", 3)}, {L"a\U0001F600", std::string("a\xf0\x9f\x98\x80\0", 6)}};
    for (const auto& s : strings) {
        ASSERT_TRUE(a.WriteDataString(QMString(L"s.bin"), QMString(s.text)));
        EXPECT_EQ(Entry(a, L"s.bin"), s.bytes);
        // Starts with other text, so that a reader which left the target alone would be noticed,
        // above all for the empty string.
        QMString back(L"old");
        ASSERT_TRUE(a.ReadDataString(QMString(L"s.bin"), &back));
        EXPECT_TRUE(back == QMString(s.text)) << Utf8(back);
    }
    // The text ends at the first zero byte, or at the entry's end (another
    // writer's entry without terminator loses no character); an empty entry
    // is the empty text.
    const struct {
        std::string bytes;
        const wchar_t* text;
    } stored[] = {{"abc", L"abc"}, {std::string("a\0b\0", 4), L"a"}, {"", L""}, {std::string("\xc3\xa9x", 3), L"\u00e9x"},
                  {"\xc3\xa9", L"\u00e9"}, {std::string("x\0", 2), L"x"}};
    for (const auto& s : stored) {
        ASSERT_TRUE(Put(a, QMString(L"s.bin"), s.bytes));
        QMString back(L"old");
        ASSERT_TRUE(a.ReadDataString(QMString(L"s.bin"), &back));
        EXPECT_TRUE(back == QMString(s.text)) << Utf8(back);
    }
}

// An array can own its memory or work in memory lent by the caller. The binary reader has to fill
// either kind, keep a lent buffer in place and refuse one that is too small.
TEST(QMFxDataEntries, BinaryItemsLandInTheArraysOwnOrLentBuffer)
{
    Container c;
    QMFxAccess& a = c.access;
    std::vector<std::uint32_t> words(1000);
    // The product is cut to 32 bits. As the factor is odd, all 1000 words differ, so an item
    // landing in the wrong place is noticed.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint32_t>(i * 2654435761u);
    std::string bytes;
    for (std::uint32_t w : words)
        bytes += LE32({w});
    ASSERT_TRUE(Put(a, QMString(L"w.dat"), bytes));
    // Far larger than the whole archive: read without setting its size aside first.
    ASSERT_TRUE(Put(a, QMString(L"zeros.dat"), std::string(800000, '\0')));
    const std::vector<int> expected(words.begin(), words.end());

    QMIntArray ints;
    ASSERT_TRUE(a.ReadDataInt(QMString(L"w.dat"), &ints));
    EXPECT_EQ(qmfxtest::Values(ints), expected);
    // The same array grows from 1000 to 200000 items, 800000 bytes divided by 4, and none of the
    // earlier values may remain.
    ASSERT_TRUE(a.ReadDataInt(QMString(L"zeros.dat"), &ints));
    EXPECT_EQ(qmfxtest::Values(ints), std::vector<int>(200000, 0));

    // Room for 1200 ints while the entry has 1000. The -1 in the unused part shows whether
    // anything is written past the entry's end.
    std::vector<int> room(1200, -1);
    QMIntArray lent;
    lent.SetSharedData(room.data(), static_cast<int>(room.size()));
    ASSERT_TRUE(a.ReadDataInt(QMString(L"w.dat"), &lent));
    // The same address proves that the array did not switch to memory of its own; a caller who
    // lent the buffer looks for the data there.
    EXPECT_EQ(lent.GetDataPointer(), room.data());
    EXPECT_EQ(std::vector<int>(room.begin(), room.begin() + 1000), expected);
    EXPECT_EQ(room[1000], -1);
    {
        // A lent buffer too small for the entry stays as it was.
        std::vector<int> small(10, -1);
        QMIntArray tooSmall;
        tooSmall.SetSharedData(small.data(), 10);
        qdltest::ExpectAsserts expect;
        // A thousand items do not fit into ten, and a lent buffer cannot be enlarged, so the read
        // raises the assertion and returns false without copying a part.
        EXPECT_FALSE(a.ReadDataInt(QMString(L"w.dat"), &tooSmall));
        EXPECT_TRUE(expect.saw("!m_bSharedData"));
        EXPECT_EQ(small, std::vector<int>(10, -1));
        EXPECT_EQ(tooSmall.GetNumItems(), 0);
    }
    lent.DetachData();
}

// Writes File elements in both modes, checks the XML text, then reads them back and tries elements
// with absent or blank attributes.
TEST(QMFxDataEntries, FileElementsNameTheirEntries)
{
    WithDatabase w;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = doc->createRootElement(qdl::String("Nodes"), 1, qdl::String());
    // The extension in the Filename attribute follows the current mode, .dat here and .txt after
    // the switch below. An IDs name made of blanks counts as none and gives no attribute.
    ASSERT_TRUE(w.db.AddFileElement(pRoot, QMString(L"Nodes\\Nodes0001_Coords"), 12, QMString(L" \t")));
    w.db.SetAscii(true);
    ASSERT_TRUE(w.db.AddFileElement(pRoot, QMString(L"Nodes\\Nodes0001_Coords"), 12, QMString(L"Nodes\\Ids")));
    ASSERT_TRUE(w.db.AddNamedFileElement(pRoot, QMString(L"Colors"), QMString(L"Nodes\\C"), 3));
    EXPECT_FALSE(w.db.AddFileElement(nullptr, QMString(L"x"), 1, QMString(L"")));
    qdl::Array<unsigned char> raw;
    doc->getAsRawData(&raw);
    const std::string text(reinterpret_cast<const char*>(raw.data()), raw.size());
    EXPECT_NE(text.find("<Nodes ID=\"1\">\n"
                        "\t<File Filename=\"Nodes\\Nodes0001_Coords.dat\" NumItems=\"12\" />\n"
                        "\t<File Filename=\"Nodes\\Nodes0001_Coords.txt\" NumItems=\"12\" IDs=\"Nodes\\Ids.txt\" />\n"
                        "\t<Colors Filename=\"Nodes\\C.txt\" NumItems=\"3\" />\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(XmllintProblems(w.c.dir, text), "");

    // Filled beforehand, since an element without IDs must clear the string and not leave the old
    // name in it.
    QMString sFile, sIDs(L"old");
    int iCount = 0;
    // The root has two File children and the first one is read, hence .dat and no IDs.
    ASSERT_TRUE(w.db.ReadFileElement(pRoot, &sFile, &iCount, &sIDs));
    EXPECT_EQ(Utf8(sFile) + "|" + std::to_string(iCount) + "|" + Utf8(sIDs), "Nodes\\Nodes0001_Coords.dat|12|");
    ASSERT_TRUE(w.db.ReadNamedFileElement(pRoot, QMString(L"Colors"), &sFile, &iCount));
    EXPECT_EQ(Utf8(sFile), "Nodes\\C.txt");

    qdl::ref<qdl::XmlDocument> other = qdl::XmlDocument::create();
    qdl::XmlElement* pOther = other->createRootElement(qdl::String("R"), -1, qdl::String());
    EXPECT_FALSE(w.db.ReadFileElement(pOther, &sFile, nullptr, nullptr));  // no File child
    qdl::XmlElement* pFile = pOther->addChildElement(qdl::String("File"), qdl::String());
    pFile->setAttributeString(qdl::String("Filename"), qdl::String("a.dat"));
    // The count still holds 3 from the read before, so the -1 is set by this call and marks an
    // element without NumItems.
    ASSERT_TRUE(w.db.ReadFileElement(pOther, &sFile, &iCount, nullptr));
    EXPECT_EQ(iCount, -1);  // no NumItems
    pFile->setAttributeString(qdl::String("Filename"), qdl::String("  "));
    // A blank file name is treated like none and refused.
    EXPECT_FALSE(w.db.ReadFileElement(pOther, &sFile, &iCount, nullptr));
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(w.db.ReadFileElement(nullptr, &sFile, nullptr, nullptr));
    EXPECT_TRUE(asserts.saw("pRoot"));
}

// Values that are stored inside a document instead of in an entry. The first half writes and reads
// back, the second reads a hand-written text with irregular content.
TEST(QMFxDataEntries, IntListsAndMatricesInDocuments)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = doc->createRootElement(qdl::String("R"), -1, qdl::String());
    qdl::XmlElement* pList = pRoot->addChildElement(qdl::String("States"), qdl::String());
    ASSERT_TRUE(QMFxAccess::WriteIntValues(pList, qmfxtest::Ints({7, -2})));
    // An empty list is written successfully and leaves an element without children.
    ASSERT_TRUE(QMFxAccess::WriteIntValues(pRoot->addChildElement(qdl::String("None"), qdl::String()), QMIntArray()));
    qdl::XmlElement* pMatrix = pRoot->addChildElement(qdl::String("Matrix"), qdl::String());
    QMMatrix4 m;
    m.SetIdentity();
    // With the column index first, the 10 stands at the end of Row1 and -0.5 at the end of Row2;
    // the value at [1][2] below becomes the second number of Row3.
    m[3][0] = 10;
    m[3][1] = -0.5;
    m[1][2] = 0.1234567;
    ASSERT_TRUE(QMFxAccess::WriteMatrix(pMatrix, m));
    qdl::Array<unsigned char> raw;
    doc->getAsRawData(&raw);
    const std::string text(reinterpret_cast<const char*>(raw.data()), raw.size());
    EXPECT_NE(text.find("<States>\n\t\t<Value0>7</Value0>\n\t\t<Value1>-2</Value1>\n\t</States>\n\t<None />\n"
                        "\t<Matrix>\n"
                        "\t\t<Row1>1.000000 0.000000 0.000000 10.000000</Row1>\n"
                        "\t\t<Row2>0.000000 1.000000 0.000000 -0.500000</Row2>\n"
                        "\t\t<Row3>0.000000 0.123457 1.000000 0.000000</Row3>\n"
                        "\t\t<Row4>0.000000 0.000000 0.000000 1.000000</Row4>\n"),
              std::string::npos)
        << text;

    // ReadIntValues appends, so the 1 already present stays in front of the 7 and -2 from the
    // document.
    QMIntArray values = qmfxtest::Ints({1});
    QMFxAccess::ReadIntValues(pList, &values);
    EXPECT_EQ(qmfxtest::Values(values), std::vector<int>({1, 7, -2}));
    QMMatrix4 back;
    back.SetIdentity();
    ASSERT_TRUE(QMFxAccess::ReadMatrix(pMatrix, &back));
    EXPECT_EQ(back[3][0], 10.0);
    // The stored text is 0.123457, with six decimals. It is read as a float and then widened, so
    // comparing with the double 0.123457 would fail.
    EXPECT_EQ(back[1][2], static_cast<double>(0.123457f));  // through single precision

    // Hand-written forms: any child names, words that are no numbers, missing rows.
    qdl::ref<qdl::XmlDocument> hand = qdl::XmlDocument::create();
    qdl::Array<unsigned char> bytes;
    const std::string xml = "<R><L><Value0>3</Value0><Other>x</Other><V> 12abc</V></L>"
                            "<M><Row1>1,2,3,4</Row1><Row3>5 6 7</Row3><Row4>1 2 x 4 9</Row4></M></R>";
    ASSERT_TRUE(hand->setFromRawData(qdl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(xml.data()),
                                                               xml.size())));
    const qdl::XmlElement* pHand = hand->getRootElement();
    QMIntArray handValues;
    QMFxAccess::ReadIntValues(pHand->firstChildElement(qdl::String("L")), &handValues);
    // Child names do not matter. A word that is no number counts as 0 and still takes its place,
    // and in the last value the leading blank and the trailing letters are ignored.
    EXPECT_EQ(qmfxtest::Values(handValues), std::vector<int>({3, 0, 12}));
    QMMatrix4 read;
    // Fills the matrix with a value that the document does not contain, which makes rows that the
    // reader leaves alone visible.
    for (int g = 0; g < 4; ++g)
        for (int r = 0; r < 4; ++r)
            read[g][r] = -1;
    // A row that is absent does not make the read fail; the caller keeps whatever the matrix held
    // there.
    ASSERT_TRUE(QMFxAccess::ReadMatrix(pHand->firstChildElement(qdl::String("M")), &read));
    const double inf = std::numeric_limits<double>::infinity();
    // Commas separate the numbers as well as blanks do.
    EXPECT_EQ(std::vector<double>({read[0][0], read[1][0], read[2][0], read[3][0]}),
              std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(std::vector<double>({read[0][1], read[1][1], read[2][1], read[3][1]}),
              std::vector<double>({-1, -1, -1, -1}));  // Row2 missing
    // Row3 has only three numbers, and the fourth column becomes infinity instead of keeping its
    // -1.
    EXPECT_EQ(std::vector<double>({read[0][2], read[1][2], read[2][2], read[3][2]}),
              std::vector<double>({5, 6, 7, inf}));
    // The x gives infinity but uses up its column, so the 4 stays in the fourth. The fifth word,
    // 9, is ignored.
    EXPECT_EQ(std::vector<double>({read[0][3], read[1][3], read[2][3], read[3][3]}),
              std::vector<double>({1, 2, inf, 4}));
}

} // namespace test_QMFxDataEntries
