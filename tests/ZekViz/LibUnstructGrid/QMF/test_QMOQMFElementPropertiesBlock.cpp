// The element properties block: the ASCII line rules, forms and round trips,
// the binary header and counts, and the verification against the element
// block in either encoding.

#include "QMOQMFElementBlock.h"
#include "QMOQMFElementPropertiesBlock.h"
#include "QMOQMFNodeBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFElementPropertiesBlock {

using namespace qmftest;

namespace {

// The size is asserted before the loop, so a list that is too short never gets indexed past its
// end. A failed ASSERT returns only from this helper, and the calling test goes on.
void ExpectIDs(const QMFElementPropertiesBlock& block, const std::vector<int>& aiIDs)
{
    ASSERT_EQ(block.GetPropertyIDs().GetNumItems(), static_cast<int>(aiIDs.size()));
    for (size_t i = 0; i < aiIDs.size(); ++i) EXPECT_EQ(block.GetPropertyIDs()[static_cast<int>(i)], aiIDs[i]) << i;
}

} // namespace

TEST(QMOQMFElementPropertiesBlock, AsciiLines)
{
    // A line counts when it begins with an integer; only its first is taken.
    ParsedFile f("*QMF-1.00\n*ELEMENTPROPERTIES 1\n%NAME \"props\"\n%OTHER 3\n5\n7 abc\nx 9\n%ELEMENTS #12\n");
    ASSERT_TRUE(f.ok);
    QMFElementPropertiesBlock* p = f.Get<QMFElementPropertiesBlock>(QMF_ELEMENTPROPERTIES, 1);
    // Of the four lines that are no block header or directive-like entry, "5" and "7 abc" count
    // while "x 9" does not. The count is known from the parse alone, before ReadBlock. "%OTHER 3"
    // is passed over without failing the parse, and "%ELEMENTS #12" is accepted even after the
    // IDs.
    EXPECT_EQ(p->GetNumItems(), 2);
    EXPECT_EQ(p->GetElementBlockID(), 12);
    EXPECT_EQ(Text(p->GetName()), "props");
    ASSERT_TRUE(p->ReadBlock());
    ExpectIDs(*p, {5, 7});
    // Released IDs are appended again to the emptied list.
    p->ReleaseData();
    EXPECT_EQ(p->GetPropertyIDs().GetNumItems(), 0);
    // The count from the parse outlives the release, while the list itself is emptied. This is
    // what lets the block be read a second time.
    EXPECT_EQ(p->GetNumItems(), 2);
    ASSERT_TRUE(p->ReadBlock());
    ExpectIDs(*p, {5, 7});
    TempDir dir;
    bool bWritten = false;
    // The writer puts the directives before the IDs, although the input had "%ELEMENTS" last. The
    // unknown directive and the "abc" behind the 7 are not kept, so the output is a normalised
    // form of the input.
    EXPECT_EQ(WriteBlocks(dir.Path("p.qmf"), false, false, {p}, &bWritten),
              "*QMF-1.00\n\n*ELEMENTPROPERTIES 1\n%NAME \"props\"\n%ELEMENTS #12\n5\n7\n\n\n");
    EXPECT_TRUE(bWritten);
}

TEST(QMOQMFElementPropertiesBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    QMFElementPropertiesBlock block(nullptr, 3);
    QMIntArray aiIDs;
    // A negative ID and the largest 32-bit integer are included because property IDs are stored as
    // plain integers, with no range check and no sign that carries a meaning.
    for (int v : {4, -1, 2147483647}) aiIDs.Append(v);
    EXPECT_EQ(block.SetPropertyIDs(&aiIDs), 3);
    block.SetElementBlockID(8);
    block.SetName(Q("material numbers"));
    // Form 0 is ASCII, form 1 binary and form 2 compressed binary. The same file name is reused,
    // so each pass overwrites the file of the pass before.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        bool bWritten = false;
        ParsedFile f(WriteBlocks(dir.Path("p.qmf"), iForm > 0, iForm == 2, {&block}, &bWritten));
        ASSERT_TRUE(bWritten && f.ok);
        QMFElementPropertiesBlock* p = f.Get<QMFElementPropertiesBlock>(QMF_ELEMENTPROPERTIES, 3);
        EXPECT_EQ(p->GetNumItems(), 3);
        EXPECT_EQ(p->GetElementBlockID(), 8);
        EXPECT_EQ(Text(p->GetName()), "material numbers");
        ASSERT_TRUE(p->ReadBlock());
        ExpectIDs(*p, {4, -1, 2147483647});
        // Reading appends to the list, so the second read gives three IDs again only because the
        // release emptied it. Without that the list would hold six.
        p->ReleaseData();
        ASSERT_TRUE(p->ReadBlock());
        ExpectIDs(*p, {4, -1, 2147483647});
    }
    // A parsed block is written only once it is read.
    ParsedFile f(WriteBlocks(dir.Path("p.qmf"), true, false, {&block}));
    // Here the block has been parsed but ReadBlock was not called, so it knows its count and not
    // its IDs. Writing it must fail instead of producing a block without data.
    ExpectWriteRefused(dir.Path("u.qmf"), f.Get<QMFElementPropertiesBlock>(QMF_ELEMENTPROPERTIES, 3), false,
                       "Block data not read");
}

TEST(QMOQMFElementPropertiesBlock, BinaryForms)
{
    std::string sName = "  padded name  ";
    // The name field has a fixed width of 80 bytes, so the 15 characters are filled up with 65
    // zeros to keep the next field in place. The blanks at both ends are stripped when the name is
    // parsed.
    sName.resize(80, '\0');
    const struct {
        std::vector<int> aiHeader;
        std::vector<int> aiIDs;
        bool bParses;
        const char* pszMessage;
    } cases[] = {
        // A header of 100 bytes: its last 4 are skipped.
        {{2, 5}, {10, 20}, true, nullptr},
        // No IDs: read as an empty list.
        {{0, 5}, {}, true, nullptr},
        {{3, 5}, {10, 20}, false, "Item count exceeds the data section."},
        {{-1, 5}, {}, false, "Illegal item count found."},
    };
    for (const auto& c : cases) {
        QMFLog log;
        Bytes b;
        // The header size counts itself: 4 bytes for it, 4 for the section size, 8 for the two
        // header values, 80 for the name and 4 for the extra value 77 make 100.
        b.Header().Int(1035).Int(1).Int(100);
        Bytes section;
        for (int v : c.aiIDs) section.Int(v);
        b.Int(static_cast<int>(section.size())).Int(c.aiHeader[0]).Int(c.aiHeader[1]).Raw(sName).Int(77);
        b.Raw(section.str()).Int(-999);
        ParsedFile f(b.str());
        // Bad counts are refused by the parse, not by a later read. With two IDs the section has 8
        // bytes, so a count of 3, which needs 12, cannot fit.
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (!c.bParses) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            continue;
        }
        QMFElementPropertiesBlock* p = f.Get<QMFElementPropertiesBlock>(QMF_ELEMENTPROPERTIES, 1);
        EXPECT_EQ(Text(p->GetName()), "padded name");
        EXPECT_EQ(p->GetElementBlockID(), 5);
        ASSERT_TRUE(p->ReadBlock()) << log.All();
        ExpectIDs(*p, c.aiIDs);
    }
}

TEST(QMOQMFElementPropertiesBlock, Verify)
{
    // Element block 3 holds four point elements, all on the single node of block 1. A matching
    // properties block therefore needs exactly four IDs.
    const std::string sElements = "*NODES 1\n0 0 0\n*ELEMENTS 3\n%NODES #1\n%POINTS\n1\n1\n1\n1\n";
    // A missing "%ELEMENTS" and "#0" give the same message, since 0 means that no element block is
    // set. The rest are an unknown block, three IDs against four elements, and the one match that
    // must pass.
    const struct {
        std::string sFile;
        const char* pszMessage;
    } cases[] = {
        {sElements + "*ELEMENTPROPERTIES 2\n1\n2\n3\n4\n", "No element block is specified in *ELEMENTPROPERTIES block."},
        {sElements + "*ELEMENTPROPERTIES 2\n%ELEMENTS #0\n1\n", "No element block is specified in *ELEMENTPROPERTIES block."},
        {sElements + "*ELEMENTPROPERTIES 2\n%ELEMENTS #5\n1\n", "Element block (*ELEMENTS) with ID = 5 not found in file"},
        {sElements + "*ELEMENTPROPERTIES 2\n%ELEMENTS #3\n1\n2\n3\n",
         "Element block (*ELEMENTS) with ID = 3 has got 4 elements  while element properties block "
         "*ELEMENTPROPERTIES with ID = 2 has got 3 property IDs. These numbers must be equal.\n"
         "Block Type: *ELEMENTPROPERTIES. ID: 2"},
        {sElements + "*ELEMENTPROPERTIES 2\n%ELEMENTS #3\n1\n2\n3\n4\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sFile);
        QMFLog log;
        // With false as second argument the parse also verifies the blocks. AsciiLines uses the
        // default and gets through with a reference to element block 12, which its file does not
        // have.
        ParsedFile f("*QMF-1.00\n" + c.sFile, false);
        EXPECT_EQ(f.ok, c.pszMessage == nullptr);
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    QMFLog log;
    QMFElementPropertiesBlock built(nullptr, 1);
    // Verification needs a parsed block. One that was built in memory is refused before any
    // reference or count is looked at.
    EXPECT_FALSE(built.VerifyBlock());
    EXPECT_TRUE(log.Has("Element propeties block not parsed")) << log.All();
}

TEST(QMOQMFElementPropertiesBlock, VerifiedAgainstABinaryElementBlock)
{
    // The element block knows its count only after its read: the parse
    // pass's verification compares nothing then.
    TempDir dir;
    QMFParser parser;
    QMFElementBlock* pElements = new QMFElementBlock(nullptr, 3);
    const int aiNodes[2] = {0, 0};
    pElements->SetNodeBlockID(1);
    // Two point elements stand against the single property ID appended below, a mismatch that is
    // made on purpose.
    pElements->AddElements(QMFEM_POINTS, aiNodes, 2, nullptr);
    QMFElementPropertiesBlock* pProps = new QMFElementPropertiesBlock(nullptr, 2);
    QMIntArray aiIDs;
    aiIDs.Append(7);
    pProps->SetPropertyIDs(&aiIDs);
    pProps->SetElementBlockID(3);
    QMFNodeBlock* pNodes = new QMFNodeBlock(nullptr, 1);
    const float afXYZ[3] = {};
    pNodes->SetNodes(afXYZ, 1, nullptr);
    parser.AddBlock(pNodes);
    parser.AddBlock(pElements);
    parser.AddBlock(pProps);
    bool bWritten = false;
    ParsedFile f(WriteBlocks(dir.Path("b.qmf"), true, false, {pNodes, pElements, pProps}, &bWritten), false);
    ASSERT_TRUE(bWritten);
    EXPECT_TRUE(f.ok);
    // Once read, the counts are compared.
    ASSERT_TRUE(f.parser.ReadBlocks());
    QMFLog log;
    // The same check that passed during the parse now fails, because the element block has its
    // count of 2 and the properties block has 1. The log is created after the read, so the message
    // can only come from this call.
    EXPECT_FALSE(f.parser.GetBlock(QMF_ELEMENTPROPERTIES, 2)->VerifyBlock());
    EXPECT_TRUE(log.Has("has got 2 elements  while")) << log.All();
}

} // namespace test_QMOQMFElementPropertiesBlock
