// The properties block: the written layout, round trips of every value type
// (compressed or not), hand-made files in both byte orders with records the
// reader skips, the failures of both passes, user classes and class types
// without a context count, and the refusals of ASCII files and bad contexts.

#include "QMOLegacyAPIPropDoc.h"
#include "QMOQMFPropertiesBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFPropertiesBlock {

using namespace qmftest;

namespace {

// A record header {16, value size, property ID, code}.
Bytes& Record(Bytes& b, int iSize, int iPropertyID, int iCode)
{
    // The leading 16 is the header's own size, four ints of 4 bytes. The value bytes are not added
    // here: the caller appends them to the returned builder, as in Record(d, 4, 1001, 1).Int(5).
    // iSize is written as given, so a test can state a size that does not match the bytes that
    // follow.
    return b.Int(16).Int(iSize).Int(iPropertyID).Int(iCode);
}

// A group of the class type with its context ints 7, 8, ... and one int value.
void FillSmallGroup(QMLegacyPropertyGroupAPI* pGroup, int iClassType)
{
    // The class type has to be set first because the loop takes its bound from the group's context
    // count: class 101 gets the single int 7, class 125 gets 7 and 8.
    pGroup->SetClassType(iClassType);
    for (int i = 0; i < pGroup->GetContextCount(); ++i) pGroup->SetContext(i, 7 + i);
    pGroup->SetInt(1001, 5, false);
}

// Every value type the file stores, and a second value of one ID.
void FillFullGroup(QMLegacyPropertyGroupAPI* pGroup)
{
    pGroup->SetClassType(QM_CT_COLOR_LEGEND_SETTINGS);
    // Four contexts, 10 to 13, which the round trip test later looks for in the info text.
    for (int i = 0; i < 4; ++i) pGroup->SetContext(i, 10 + i);
    pGroup->SetInt(1, -7, false);
    pGroup->SetFloat(2, 0.25f, false);
    pGroup->SetBool(3, true, false);
    pGroup->SetVector(4, QMVector(1, 2, 3.5), false);
    QMMatrix4 m;
    // Sixteen different values, 0 to 7.5, so swapped rows and columns would show. Multiples of 0.5
    // are exact in binary floating point and can be compared for equality.
    for (int k = 0; k < 16; ++k) m.v[k] = 0.5 * k;
    pGroup->SetMatrix(5, m, false);
    pGroup->SetString(6, QMString(L"abc"), false);
    // This adds a second value for ID 6 and does not replace "abc", which is why the group ends up
    // with 12 properties under 11 IDs. The five bytes are two UTF-8 characters.
    pGroup->SetString(6, QMString("\xc3\xa4\xe2\x82\xac"), false);
    pGroup->SetString(7, QMString(L""), false);
    pGroup->SetByteColor(8, QMByteColor(1, 128, 255), false);
    pGroup->SetResultID(9, QMResultID(12, 3), false);
    pGroup->SetRGBAColor(10, QMRGBAColor(0.125f, 0.25f, 0.5f, 1.0f), false);
    // FEM model 1, state 2, geometry 3, part 4, item 5, sub-item 255.
    pGroup->SetPartItem(11, QMPartItem(2, 1, 3, 4, 5, 255), false);
}

// Pairs the properties by position, not by ID, so the order counts as well; a lookup by ID could
// not tell the two values of property 6 apart.
void ExpectSameValues(const QMLegacyPropertyGroupAPI* pHave, const QMLegacyPropertyGroupAPI* pWant)
{
    // A different count ends the helper here, before the loop could index past the shorter group.
    // An ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(pHave->GetNumProperties(), pWant->GetNumProperties());
    for (int i = 0; i < pWant->GetNumProperties(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(*pHave->GetProperty(i) == *pWant->GetProperty(i)) << Text(pHave->GetProperty(i)->GetValueAsText());
    }
}

// A binary file of one properties block: header {20, size, class, values,
// context size} and the data; compressed: the section stored as it is.
std::string PropFile(bool bSwapped, bool bCompressed, int iID, int iClassType, int iNumValues, int iContextSize,
                     const Bytes& data)
{
    // The data is appended unchanged below, so the caller must have built it with the same
    // bSwapped, or header and data would differ in byte order.
    Bytes b(bSwapped);
    // The 20 is the size of the header record, its own int included: five ints of 4 bytes. In the
    // compressed form the section is 4 bytes longer than the data because of the -1 in front of
    // it.
    b.Header(bCompressed).Int(1030).Int(iID).Int(20).Int(static_cast<int>(data.size()) + (bCompressed ? 4 : 0));
    b.Int(iClassType).Int(iNumValues).Int(iContextSize);
    if (bCompressed) b.Int(-1);
    return b.Raw(data.str()).Int(-999).str();
}

} // namespace

// Writes the same small group under two class types and compares the whole file byte by byte:
// class 101 goes out under keyword 1030, class 125 under 1036. Both must come back from the parser
// as a QMF_PROPERTIES block.
TEST(QMOQMFPropertiesBlock, WrittenLayoutAndKeywordByClassType)
{
    TempDir dir;
    for (int iClassType : {101, 125}) {
        SCOPED_TRACE(iClassType);
        QMFPropertiesBlock block(nullptr, 3);
        FillSmallGroup(block.GetProperties(), iClassType);
        // The item count comes from parsing a file, not from the group, so it is 0 here although
        // the group holds a value. The parsed block below reports 1 even before its values are
        // read.
        EXPECT_EQ(block.GetNumItems(), 0);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("p.qmf"), true, false, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        Bytes want;
        want.Header();
        // The context size is the count int plus the context ints: 4 + 4 = 8 for one context, 4 +
        // 8 = 12 for two. The data section adds one record of 16 + 4 bytes, which gives 28 and 32.
        if (iClassType == 101)
            want.Int(1030).Int(3).Int(20).Int(28).Int(101).Int(1).Int(8).Int(1).Int(7);
        else
            want.Int(1036).Int(3).Int(20).Int(32).Int(125).Int(1).Int(12).Int(1).Int(7).Int(8);
        // The one value: 4 bytes for property 1001, code 1 for an int, then the -999 that closes
        // the block.
        Record(want, 4, 1001, 1).Int(5).Int(-999);
        EXPECT_EQ(s, want.str());

        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFPropertiesBlock>(QMF_PROPERTIES, 3);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetBlockType(), QMF_PROPERTIES);
        EXPECT_EQ(p->GetNumItems(), 1);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetProperties()->GetID(), 3);
        EXPECT_EQ(p->GetProperties()->GetContext(0), 7);
        ExpectSameValues(p->GetProperties(), block.GetProperties());
        // Finding the text at position 0 makes this a prefix test; the class name and what follows
        // it are left open.
        EXPECT_EQ(Text(p->GetInfoString()).rfind("*PROPERTIES - ID: 3\nID: 3\nNum properties: 1\nClass Type: ", 0), 0u);
    }
}

// One source block is written plain and compressed and must give equal groups both times. Each
// file is read twice, with a release in between, to show that the values can be loaded again.
TEST(QMOQMFPropertiesBlock, RoundTripsEveryValueType)
{
    TempDir dir;
    QMFPropertiesBlock block(nullptr, 4);
    FillFullGroup(block.GetProperties());
    for (bool bCompressed : {false, true}) {
        SCOPED_TRACE(bCompressed);
        bool bWritten = false;
        const std::string s = WriteBlocks(dir.Path("p.qmf"), true, bCompressed, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        if (!bCompressed) {
            // Strings as UTF-8 with their zero; part items as six ints.
            Bytes abc;
            // The size 4 counts the three letters and the zero. The explicit length in the string
            // constructor is needed because it would otherwise stop at that zero.
            EXPECT_NE(s.find(Record(abc, 4, 6, 6).Raw(std::string("abc\0", 4)).str()), std::string::npos);
            Bytes utf8;
            EXPECT_NE(s.find(Record(utf8, 6, 6, 6).Raw(std::string("\xc3\xa4\xe2\x82\xac\0", 6)).str()),
                      std::string::npos);
            Bytes item;
            // The file puts the FEM model before the state, while the QMPartItem constructor takes
            // the state first: QMPartItem(2, 1, ...) is stored as 1, 2. Six ints make the 24
            // bytes.
            EXPECT_NE(s.find(Record(item, 24, 11, 11).Int(1).Int(2).Int(3).Int(4).Int(5).Int(255).str()),
                      std::string::npos);
        }
        ParsedFile f(s);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFPropertiesBlock>(QMF_PROPERTIES, 4);
        ASSERT_TRUE(p);
        // Both values of property 6 count, hence 12. The number is known from the header before
        // any value is loaded.
        EXPECT_EQ(p->GetNumItems(), 12);
        // Before the read: the class type and an unset context.
        EXPECT_EQ(p->GetProperties()->GetClassType(), QM_CT_COLOR_LEGEND_SETTINGS);
        // The class type stands in the block header, but the context ints stand at the start of
        // the data section, so they are unknown until ReadBlock.
        EXPECT_EQ(p->GetProperties()->GetContext(3), QM_CONTEXT_VALUE_UNSET);
        ASSERT_TRUE(p->ReadBlock());
        ExpectSameValues(p->GetProperties(), block.GetProperties());
        const std::string sInfo = Text(p->GetInfoString());
        // The expected names are taken from QMLegacyAPIPropDoc, so the test checks the layout of
        // the text and not the wording of the names.
        EXPECT_NE(sInfo.find("\nClass Type: " + Text(QMLegacyAPIPropDoc::ClassTypeName(110)) + " (ID: 110)"
                             "\nContext: [0]:10  [1]:11  [2]:12  [3]:13  \n" +
                             Text(QMLegacyAPIPropDoc::PropertyName(1)) + " (1) = -7\n"),
                  std::string::npos)
            << sInfo;
        // Released, the block reads the same values again into a new group.
        p->ReleaseData();
        EXPECT_FALSE(p->IsRead());
        EXPECT_EQ(p->GetProperties()->GetNumProperties(), 0);
        // Releasing drops the values but keeps the class type, as in the state between parse and
        // read.
        EXPECT_EQ(p->GetProperties()->GetClassType(), QM_CT_COLOR_LEGEND_SETTINGS);
        ASSERT_TRUE(p->ReadBlock());
        ExpectSameValues(p->GetProperties(), block.GetProperties());
    }
}

// Eleven records follow one another without padding, and six of them are kept. The reader has to
// step over the other five by exactly the right number of bytes, otherwise the later values come
// out wrong.
TEST(QMOQMFPropertiesBlock, HandMadeFilesInBothByteOrders)
{
    // Form 0 is plain, form 1 has its bytes swapped, and form 2 uses the compressed layout.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        const bool bSwapped = iForm == 1;
        Bytes d(bSwapped);
        // One context with the value 42; together these two ints are the context size of 8 passed
        // to PropFile.
        d.Int(1).Int(42);
        Record(d, 4, 1001, 1).Int(5);
        // The header says 20 bytes, so the fifth int, 0, still belongs to it and the float starts
        // after it. A reader that assumed 16 would take the 0 as the value.
        d.Int(20).Int(4).Int(1002).Int(2).Int(0).Float(1.5f);  // a longer record header
        Record(d, 8, 1003, 42).Int(1).Int(2);                  // an unknown code
        Record(d, 8, 1004, 1).Int(1).Int(2);                   // a size that does not fit its code
        // No bytes follow although the size says 100. Skipping 100 bytes would land inside the
        // record of property 1009 and lose the ones before it.
        Record(d, 100, 1005, 9);                               // raw and undefined: no bytes
        Record(d, 0, 1006, -1);
        Record(d, 4, -1, 1).Int(9);  // no property ID
        // Three value bytes leave the records after this one at offsets that are not multiples of
        // four.
        Record(d, 3, 1007, 6).Raw(std::string("xy\0", 3));
        // The sub-item 511 is expected back as 255.
        Record(d, 24, 1008, 11).Int(1).Int(2).Int(3).Int(4).Int(5).Int(511);
        // The red value 257 is 256 + 1 and comes back as 1, its low byte.
        Record(d, 12, 1009, 7).Int(257).Int(2).Int(3);
        // A stored bool of 2 reads as true; the value need not be 1.
        Record(d, 4, 1010, 3).Int(2);
        ParsedFile f(PropFile(bSwapped, iForm == 2, 6, QM_CT_VIEW_SETTINGS, 11, 8, d));
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFPropertiesBlock>(QMF_PROPERTIES, 6);
        ASSERT_TRUE(p && p->ReadBlock());
        const QMLegacyPropertyGroupAPI* g = p->GetProperties();
        EXPECT_EQ(g->GetContext(0), 42);
        // Left are 1001, 1002, 1007, 1008, 1009 and 1010. Stopping here on a wrong count keeps the
        // lookups below from reporting follow-up errors.
        ASSERT_EQ(g->GetNumProperties(), 6);
        EXPECT_EQ(g->GetInt(1001, 0), 5);
        EXPECT_EQ(g->GetFloat(1002, 0), 1.5f);
        EXPECT_EQ(Text(g->GetString(1007, QMString())), "xy");
        EXPECT_TRUE(g->GetPartItem(1008, QMPartItem()) == QMPartItem(2, 1, 3, 4, 5, 255));
        const QMByteColor c = g->GetByteColor(1009, QMByteColor(0, 0, 0));
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(g->GetBool(1010, false));
    }
}

// Broken headers and counts must stop the parse, while errors inside the data section show up only
// in ReadBlock. The table states for each case which of the two passes reports it.
TEST(QMOQMFPropertiesBlock, FailuresOfBothPasses)
{
    struct Case {
        const char* name;
        int iID;
        int iNumValues;
        int iContextSize;
        // The ints of the data section: the context count, the contexts, then any records.
        std::vector<int> aiData;
        // True if the parse accepts the file, so that the failure is left to ReadBlock.
        bool bParses;
        const char* message;
    };
    // Two limits are checked at different times: 1000 records can be ruled out for a section of 8
    // bytes from the header alone, but a value size of 1000 with 4 bytes left is seen only when
    // its record is reached.
    const Case aCases[] = {
        {"two contexts", 1, 0, 8, {2, 7}, true, "One and only one context per group supported."},
        {"context size", 1, 0, 12, {1, 7}, false, "Illegal context size specified"},
        {"record header", 1, 1, 8, {1, 7, 12, 4, 1, 1, 5}, true, "Illegal header size found."},
        {"value beyond section", 1, 1, 8, {1, 7, 16, 1000, 1, 6, 0}, true, "Item count exceeds the data section."},
        {"negative value size", 1, 1, 8, {1, 7, 16, -4, 1, 1, 0}, true, "Illegal value size found."},
        {"values beyond section", 1, 1000, 8, {1, 7}, false, "Item count exceeds the data section."},
        {"negative values", 1, -1, 8, {1, 7}, false, "Illegal item count found."},
        {"negative block ID", -3, 0, 8, {1, 7}, true, "Illegal block ID found."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.name);
        // The log has to exist before the file is parsed, since the parse happens while f is
        // constructed.
        QMFLog log;
        Bytes d;
        for (int v : c.aiData) d.Int(v);
        ParsedFile f(PropFile(false, false, c.iID, QM_CT_VIEW_SETTINGS, c.iNumValues, c.iContextSize, d));
        EXPECT_EQ(f.ok, c.bParses);
        if (c.bParses) {
            // A negative ID is stored but not found by ID.
            auto* p = dynamic_cast<QMFPropertiesBlock*>(f.parser.GetBlockAt(QMF_PROPERTIES, 0));
            ASSERT_TRUE(p);
            EXPECT_FALSE(p->ReadBlock());
            EXPECT_FALSE(p->IsRead());
            // A failed read must not leave values in the group.
            EXPECT_EQ(p->GetProperties()->GetNumProperties(), 0);
        }
        EXPECT_TRUE(log.Has(c.message)) << log.All();
    }
    // A header record below 20 bytes.
    QMFLog log;
    // Two header ints give a record of 16 bytes: its size, the data size, the class type and the
    // number of values. The context size is absent.
    ParsedFile f(Bytes().Header().Block(QMF_PROPERTIES, 1, {101, 0}, Bytes().Int(1).Int(7).str()).str());
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("Illegal header size found.")) << log.All();
}

TEST(QMOQMFPropertiesBlock, GroupsWhoseValuesAreNotLoaded)
{
    TempDir dir;
    // A user class is written with its values and reads back without them.
    QMFPropertiesBlock user(nullptr, 2);
    QMLegacyPropertyGroupAPI* pUser = user.GetProperties();
    pUser->SetClassType(QM_CT_USER_CLASS_BASE);
    // A user class has no fixed number of contexts, so room for two is made before they are set.
    pUser->AllocUserContext(2);
    pUser->SetContext(0, 1);
    pUser->SetContext(1, 2);
    pUser->SetInt(50000, 1, false);
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("u.qmf"), true, false, {&user}, &bWritten);
    ASSERT_TRUE(bWritten);
    // Skips the 16 bytes of the file header and compares the next seven ints. The section size 32
    // is 12 bytes of context plus a record of 16 + 4, so the value did reach the file.
    EXPECT_EQ(s.substr(16, 28), Bytes().Int(1036).Int(2).Int(20).Int(32).Int(500).Int(1).Int(12).str());
    // Class types below 500 without a context count are taken the same way,
    // without an assertion, and cannot be written back.
    for (const std::string& sFile :
         {s, PropFile(false, false, 2, 106, 0, 99, Bytes().Int(1)), PropFile(true, false, 2, 0, 0, 4, Bytes())}) {
        // The context sizes 99 and 4 do not fit the data in the second and third file, yet both
        // parse and read: without a known context count there is nothing to compare them with.
        ParsedFile f(sFile);
        ASSERT_TRUE(f.ok);
        auto* p = f.Get<QMFPropertiesBlock>(QMF_PROPERTIES, 2);
        ASSERT_TRUE(p && p->ReadBlock());
        EXPECT_TRUE(p->IsRead());
        EXPECT_EQ(p->GetProperties()->GetNumProperties(), 0);
        const int iClassType = p->GetProperties()->GetClassType();
        // The write is tried only for class types 106 and 0; the user class starts at 500 and is
        // left out.
        if (iClassType < QM_CT_USER_CLASS_BASE)
            ExpectWriteRefused(dir.Path("w.qmf"), p, true,
                               "Property block (class: " + std::to_string(iClassType) + ") has an illegal context");
    }
}

// Raw and undefined properties raise assertions on writing, but the file is still written. They
// leave only a record header behind, and the int after them must still be found.
TEST(QMOQMFPropertiesBlock, UnwrittenValueTypesKeepTheRecordsAligned)
{
    TempDir dir;
    QMFPropertiesBlock block(nullptr, 1);
    QMLegacyPropertyGroupAPI* g = block.GetProperties();
    FillSmallGroup(g, QM_CT_VIEW_SETTINGS);
    const unsigned char aub[3] = {1, 2, 3};
    g->GetOrCreateProperty(1002, false)->SetRawData(aub, 3, QM_PT_RAW);
    g->GetOrCreateProperty(1003, false);  // undefined
    g->SetInt(1004, 6, false);
    std::string s;
    {
        // The inner scope limits the expected assertions to the write; the parse and the read
        // below run outside it.
        qdltest::ExpectAsserts asserts;
        bool bWritten = false;
        s = WriteBlocks(dir.Path("r.qmf"), true, false, {&block}, &bWritten);
        ASSERT_TRUE(bWritten);
        std::string sAsserts;
        for (const std::string& e : asserts.exprs()) sAsserts += e + "\n";
        EXPECT_NE(sAsserts.find("Unhandled data type"), std::string::npos) << sAsserts;
        EXPECT_NE(sAsserts.find("Unhandled property type"), std::string::npos) << sAsserts;
    }
    // The two headers stand directly behind each other: the first states 3 bytes, but the bytes 1,
    // 2, 3 are not in the file.
    Bytes raw;
    Record(raw, 3, 1002, 9);
    Record(raw, 0, 1003, -1);
    EXPECT_NE(s.find(raw.str()), std::string::npos);
    ParsedFile f(s);
    ASSERT_TRUE(f.ok);
    auto* p = f.Get<QMFPropertiesBlock>(QMF_PROPERTIES, 1);
    ASSERT_TRUE(p && p->ReadBlock());
    // Property 1001 from FillSmallGroup and 1004 remain. Finding 6 under 1004 shows that the
    // records before it were stepped over correctly.
    EXPECT_EQ(p->GetProperties()->GetNumProperties(), 2);
    EXPECT_EQ(p->GetProperties()->GetInt(1004, 0), 6);
}

TEST(QMOQMFPropertiesBlock, Refusals)
{
    TempDir dir;
    QMFPropertiesBlock block(nullptr, 1);
    FillSmallGroup(block.GetProperties(), QM_CT_VIEW_SETTINGS);
    // The group is valid at this point, so the ASCII format is the only reason for the refusal.
    ExpectWriteRefused(dir.Path("a.qmf"), &block, false, "ASCII Settings not supported");
    // Overwrites the 7 set by FillSmallGroup; one unset context is enough to stop the write.
    block.GetProperties()->SetContext(0, QM_CONTEXT_VALUE_UNSET);
    ExpectWriteRefused(dir.Path("c.qmf"), &block, true, "Property block (class: 101) has an illegal context");
    for (const char* psz : {"*QMF-1.00\n*PROPERTIES 1\n", "*QMF-1.00\n*PROPERTIES_NEW 1\n"}) {
        QMFLog log;
        ParsedFile f(psz);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("ASCII Settings not supported")) << log.All();
    }
    // The read pass refuses an ASCII file too.
    ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n");
    ASSERT_TRUE(f.ok);
    QMFLog log;
    // The block was not parsed from f. It borrows the parser just to reach the ASCII check in
    // ReadBlock.
    block.SetParser(&f.parser);
    EXPECT_FALSE(block.ReadBlock());
    // Locals are destroyed in reverse order, so f goes before block; without this the block would
    // be left with a pointer to a destroyed parser.
    block.SetParser(nullptr);
    EXPECT_TRUE(log.Has("ASCII Settings not supported")) << log.All();
}

} // namespace test_QMOQMFPropertiesBlock
