// The element block: round trips in every form, the ASCII group walk and
// parse checks, node mapping, the binary header forms and count checks,
// building in memory, verification and the element collection.

#include "QMOFEMElements.h"
#include "QMOQMFDescriptionBlock.h"
#include "QMOQMFElementBlock.h"
#include "QMOQMFNodeBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_QMOQMFElementBlock {

using namespace qmftest;

namespace {

// Node references in memory are zero-based under the index mapping: 0 to 7 is the first
// hexahedron, 8 to 15 the second. The triangles run downwards, 3 2 1 and 9 8 7, so a reader that
// sorted or reversed them would be noticed.
const int kHexa[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const int kTria[6] = {3, 2, 1, 9, 8, 7};

// A node block of 16 nodes, with IDs 100 + i when asked for.
QMFNodeBlock* NewNodes(int iID, bool bWithIDs)
{
    // The block is created with new and belongs to whoever calls: one test below deletes it
    // itself, while ElementFile hands it to a parser.
    QMFNodeBlock* p = new QMFNodeBlock(nullptr, iID);
    float afXYZ[48] = {};
    int aiIDs[16];
    for (int i = 0; i < 16; ++i) aiIDs[i] = 100 + i;
    p->SetNodes(afXYZ, 16, bWithIDs ? aiIDs : nullptr);
    return p;
}

// Two hexahedra, then two triangles on beam blocks 4 and 5.
QMFElementBlock* NewElements(int iID, bool bWithIDs, int iMapping)
{
    QMFElementBlock* p = new QMFElementBlock(nullptr, iID);
    const int aiIDs[4] = {11, 12, 21, 22};
    p->SetNodeBlockID(1);
    p->SetNodeMapping(iMapping);
    p->SetName(Q("Part one"));
    p->SetPartID(7);
    // EXPECT is used because the function returns a value, and a failing ASSERT can only return
    // from a void function. The IDs are split by offset: the hexahedra get 11 and 12, the
    // triangles 21 and 22 through aiIDs + 2.
    EXPECT_TRUE(p->AddElements(QMFEM_HEXAHEDRONS, kHexa, 2, bWithIDs ? aiIDs : nullptr));
    EXPECT_TRUE(p->AddElements(QMFEM_TRIANGLES, kTria, 2, bWithIDs ? aiIDs + 2 : nullptr, 4, 5));
    return p;
}

// Holds for the blocks of NewElements once their data is read. A failing ASSERT here leaves this
// helper but not the calling test, which goes on with its next line.
void ExpectGroups(QMFElementBlock* p, bool bWithIDs)
{
    ASSERT_EQ(p->GetNumElementGroups(), 2);
    EXPECT_EQ(p->GetNumElements(), 4);
    // Two hexahedra of 8 nodes and two triangles of 3 give 16 + 6 = 22.
    EXPECT_EQ(p->GetNumElementNodes(), 22);
    EXPECT_EQ(p->HasElementIDs(), bWithIDs);
    const QMFElementBlockGroup* pHexa = p->GetElementGroup(0);
    const QMFElementBlockGroup* pTria = p->GetElementGroup(1);
    EXPECT_EQ(pHexa->iElementType, QMFEM_HEXAHEDRONS);
    EXPECT_EQ(pHexa->iNumElements, 2);
    // -1 means that the group refers to no such block; the triangles below carry the references 4
    // and 5.
    EXPECT_EQ(pHexa->iCrossectionsBlockID, -1);
    EXPECT_EQ(pTria->iElementType, QMFEM_TRIANGLES);
    EXPECT_EQ(pTria->iCrossectionsBlockID, 4);
    EXPECT_EQ(pTria->iDirectionsBlockID, 5);
    ASSERT_EQ(pHexa->aiConnects.GetNumItems(), 16);
    ASSERT_EQ(pTria->aiConnects.GetNumItems(), 6);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pHexa->aiConnects[i], kHexa[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pTria->aiConnects[i], kTria[i]);
    // Element indices run on across the groups: 0 and 1 are the hexahedra, so index 2 is the first
    // triangle with ID 21, and ID 22 is found at index 3. Index 4 is one past the end and gives
    // -1, the same answer as for a block without IDs.
    EXPECT_EQ(p->GetElementID(2), bWithIDs ? 21 : -1);
    EXPECT_EQ(p->GetElementIndex(22), bWithIDs ? 3 : -1);
    EXPECT_EQ(p->GetElementID(4), -1);
}

// Writes node block 1 and element block 3 through one parser and returns the bytes of the file.
// Both blocks sit in the same store, so the writer can look up the node block that the elements
// refer to.
std::string ElementFile(const TempDir& dir, bool bBinary, bool bCompressed, bool bWithIDs, int iMapping,
                        bool bNodeIDs = false)
{
    QMFParser parser;
    parser.AddBlock(NewNodes(1, bNodeIDs));
    parser.AddBlock(NewElements(3, bWithIDs, iMapping));
    std::vector<QMFBlock*> apBlocks = {parser.GetBlock(QMF_NODES, 1), parser.GetBlock(QMF_ELEMENTS, 3)};
    parser.SetOutputFileName(Q(dir.Path("e.qmf")));
    EXPECT_TRUE(parser.CreateOutputFile(bBinary, bCompressed));
    for (QMFBlock* pBlock : apBlocks) EXPECT_TRUE(pBlock->WriteBlock());
    // The file is closed before it is read back, so that everything written is in it.
    EXPECT_TRUE(parser.CloseOutputFile());
    return Slurp(dir.Path("e.qmf"));
}

// The node block has four nodes and no IDs, so without a mapping line the references are one-based
// indices: "1 2 3" becomes 0 1 2 in memory. The lines passed in follow the %NODES line and may be
// header lines, keyword lines or elements.
std::string AsciiElements(const std::string& sLines)
{
    return "*QMF-1.00\n*NODES 1\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n*ELEMENTS 2\n%NODES #1\n" + sLines;
}

// A binary element block of the given header ints (after the two sizes) and section.
std::string BinaryElements(const std::vector<int>& aiHeader, const std::string& sSection, bool bSwapped = false)
{
    Bytes b(bSwapped);
    b.Header();
    Bytes nodes(bSwapped);
    // Twelve floats are the coordinates of the four nodes announced in the node block's header.
    for (int i = 0; i < 12; ++i) nodes.Float(0);
    b.Block(QMF_NODES, 1, {0, 4}, nodes.str());
    return b.Block(QMF_ELEMENTS, 2, aiHeader, sSection).str();
}

// The part header ints of a binary element block after the node block ID:
// the 80-byte text (as 20 ints of zeros but the first), colour, IDs, groups.
std::vector<int> PartHeader(int iWithIDs, int iNumGroups, const std::vector<int>& aiOptional)
{
    // These 26 ints and the two sizes written before them make 28 ints, or 112 bytes, the shortest
    // part header used here. Each int in aiOptional adds 4 bytes, in the order group-headers flag,
    // part ID, mapping.
    std::vector<int> ai = {1};
    for (int i = 0; i < 20; ++i) ai.push_back(0);
    // Three times -1 is how a block without a colour is stored; GetColor then returns null.
    for (int i = 0; i < 3; ++i) ai.push_back(-1082130432);  // -1.0f
    ai.push_back(iWithIDs);
    ai.push_back(iNumGroups);
    ai.insert(ai.end(), aiOptional.begin(), aiOptional.end());
    return ai;
}

} // namespace

TEST(QMOQMFElementBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    for (int iForm = 0; iForm < 3; ++iForm) {
        for (bool bWithIDs : {true, false}) {
            for (int iMapping : {QMF_NODE_MAPPING_IDS, QMF_NODE_MAPPING_INDICES}) {
                SCOPED_TRACE(testing::Message() << "form " << iForm << " IDs " << bWithIDs << " mapping " << iMapping);
                ParsedFile f(ElementFile(dir, iForm > 0, iForm == 2, bWithIDs, iMapping), false);
                ASSERT_TRUE(f.ok);
                QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 3);
                ASSERT_TRUE(p);
                // A binary parse knows the groups only by their number.
                EXPECT_EQ(p->GetNumItems(), iForm > 0 ? 0 : 4);
                // In ASCII the parse walks the element lines and so has counted them. In binary
                // the counts stand in the group headers inside the data section, which is not
                // looked at until ReadBlock; till then just the number of groups is known.
                EXPECT_EQ(p->KnowsElementCount(), iForm == 0);
                EXPECT_EQ(p->GetNumElementGroups(), 2);
                ASSERT_TRUE(f.parser.ReadBlocks());
                EXPECT_EQ(p->GetNumItems(), 4);
                ExpectGroups(p, bWithIDs);
                EXPECT_EQ(p->GetNodeMapping(), iMapping);
                EXPECT_EQ(p->GetPartID(), 7);
                EXPECT_EQ(Text(p->GetName()), "Part one");
                // Binary files carry the name in the text field, read as the description.
                EXPECT_EQ(Text(p->GetDescription()), iForm > 0 ? "Part one" : "");
                EXPECT_EQ(p->HasGroupHeaders(), iForm > 0);
                EXPECT_FALSE(p->GetColor());
                // ReleaseData empties the connectivity but the block can be read again from the
                // same file, so the parser must still be alive at this point. The second read must
                // give the same groups and not append to the old ones.
                p->ReleaseData();
                EXPECT_EQ(p->GetElementGroup(0)->aiConnects.GetNumItems(), 0);
                ASSERT_TRUE(p->ReadBlock());
                ExpectGroups(p, bWithIDs);
            }
        }
    }
}

TEST(QMOQMFElementBlock, BinaryTextKeptWhenWrittenAgain)
{
    // Read from a binary file the name is the description; written again, in
    // either form, it stays the block's name.
    TempDir dir;
    ParsedFile f(ElementFile(dir, true, false, false, QMF_NODE_MAPPING_INDICES));
    ASSERT_TRUE(f.ok && f.parser.ReadBlocks());
    QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 3);
    EXPECT_EQ(Text(p->GetDescription()), "Part one");
    for (bool bBinary : {true, false}) {
        ParsedFile again(WriteBlocks(dir.Path("again.qmf"), bBinary, false, {p}));
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(Text(again.Get<QMFElementBlock>(QMF_ELEMENTS, 3)->GetName()), "Part one") << bBinary;
    }
}

TEST(QMOQMFElementBlock, WrittenForms)
{
    TempDir dir;
    // Indices one-based in the file, "%d " per value.
    const std::string sText = ElementFile(dir, false, false, true, QMF_NODE_MAPPING_INDICES);
    // An element line is the ID followed by the nodes. The first hexahedron has ID 11 and the
    // nodes 0 to 7, written as 1 to 8; the first triangle 3 2 1 becomes "21 4 3 2". Each line
    // keeps its trailing blank.
    EXPECT_NE(sText.find("*ELEMENTS 3\n%NODES #1\n%NAME \"Part one\"\n%WITH_ID\n%MAP_NODE_INDICES\n%PART_ID 7\n"
                         "%HEXAHEDRONS\n11 1 2 3 4 5 6 7 8 \n12 9 10 11 12 13 14 15 16 \n%TRIANGLES\n"
                         "%CROSSECTIONS #4\n%DIRECTIONS #5\n21 4 3 2 \n22 10 9 8 \n\n"),
              std::string::npos)
        << sText;
    // Binary: 124-byte header, 20-byte group headers, values plus one.
    const std::string s = ElementFile(dir, true, false, false, QMF_NODE_MAPPING_INDICES);
    // The block starts with its type code 1007, which is 0x3EF and hence the bytes ef 03 00 00,
    // and its ID 3. The length 8 must be given, since the string would otherwise end at the first
    // zero byte.
    const size_t iBlock = s.find(std::string("\xef\x03\0\0\3\0\0\0", 8));
    ASSERT_NE(iBlock, std::string::npos);
    Bytes want;
    // The header size counts from the size field itself: two sizes (8), node block ID (4), text
    // (80), colour (12), ID flag and group count (8), then group-headers flag, part ID and mapping
    // (12), together 124. The section is 20 + 16 * 4 for the hexahedra and 20 + 6 * 4 for the
    // triangles.
    want.Int(1007).Int(3).Int(124).Int(20 + 64 + 20 + 24).Int(1).Raw(std::string("Part one") + std::string(72, '\0'));
    want.Float(-1).Float(-1).Float(-1).Int(0).Int(2).Int(1).Int(7).Int(0);
    // A group header holds its own size, type code, element count, crossections block and
    // directions block. The type code belongs to the file and is not the enum value: triangles are
    // 3 here but 2 in memory, while hexahedra are 9 in both.
    want.Int(20).Int(9).Int(2).Int(-1).Int(-1);
    for (int v : kHexa) want.Int(v + 1);
    want.Int(20).Int(3).Int(2).Int(4).Int(5);
    for (int v : kTria) want.Int(v + 1);
    want.Int(-999);
    // The substring runs to the end of the file, so -999 is its last int and nothing may follow
    // it.
    EXPECT_EQ(s.substr(iBlock), want.str());
}

TEST(QMOQMFElementBlock, AsciiGroupWalk)
{
    // The expected types are enum values in memory: 0 beams, 2 triangles, 9 hexahedra. Just the
    // last group's connectivity is compared, while type and count are checked for each group.
    const struct {
        const char* pszLines;
        std::vector<int> aiTypes;
        std::vector<int> aiCounts;
        std::vector<int> aiConnects;  // of the last group, zero-based
    } cases[] = {
        // Element lines before any keyword line: one group of hexahedra.
        {"1 2 3 4 1 2 3 4\n4 3 2 1 4 3 2 1\n", {9}, {2}, {0, 1, 2, 3, 0, 1, 2, 3, 3, 2, 1, 0, 3, 2, 1, 0}},
        // A keyword line first sets the first group's type; the next opens a group.
        {"%HEXAHEDRONS\n%TRIANGLES\n1 2 3\n4 1 2\n3,4\t1\n", {9, 2}, {0, 3}, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {"%CROSSECTIONS #3\n%TRIANGLES\n1 2 3\n", {9, 2}, {0, 1}, {0, 1, 2}},
        // Beam references may stand between a group's element lines.
        {"%BEAMS\n1 2\n%DIRECTIONS #6\n3 4\n", {0}, {2}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        // The extra *NODES line puts another block behind the elements, so here the group walk
        // ends at a block line and not at the end of the file.
        ParsedFile f(AsciiElements(c.pszLines) + "*NODES 9\n", false);
        ASSERT_TRUE(f.ok);
        QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
        // Pass 0 looks at what the parse found, pass 1 at the state after ReadBlock. The two walk
        // the same lines separately, so they have to agree on where a group begins and how many
        // elements it has.
        for (int iPass = 0; iPass < 2; ++iPass) {
            ASSERT_EQ(p->GetNumElementGroups(), static_cast<int>(c.aiTypes.size()));
            for (size_t g = 0; g < c.aiTypes.size(); ++g) {
                EXPECT_EQ(p->GetElementGroup(static_cast<int>(g))->iElementType, c.aiTypes[g]) << g;
                EXPECT_EQ(p->GetNumElementsInGroup(static_cast<int>(g)), c.aiCounts[g]) << g;
            }
            if (iPass == 0) {
                ASSERT_TRUE(p->ReadBlock());
            }
        }
        const QMIntArray& aiLast = p->GetElementGroup(p->GetNumElementGroups() - 1)->aiConnects;
        ASSERT_EQ(aiLast.GetNumItems(), static_cast<int>(c.aiConnects.size()));
        for (int i = 0; i < aiLast.GetNumItems(); ++i) EXPECT_EQ(aiLast[i], c.aiConnects[i]) << i;
    }
    // The %DIRECTIONS line between the two beams applies to the whole group and opens no new one,
    // so the first beam gets block 6 as well.
    ParsedFile f(AsciiElements("%BEAMS\n1 2\n%DIRECTIONS #6\n3 4\n"), false);
    ASSERT_TRUE(f.parser.ReadBlocks());
    EXPECT_EQ(f.Get<QMFElementBlock>(QMF_ELEMENTS, 2)->GetElementGroup(0)->iDirectionsBlockID, 6);
}

TEST(QMOQMFElementBlock, AsciiHeaderLines)
{
    // Block 3 comes first and has data; block 2 has nothing but header lines and is the last in
    // the file. Behind another block it would be refused for having no data.
    ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n*DESCRIPTION 4\n%BEGIN\n%END\n"
                 "*ELEMENTS 3\n%NODES #1\n%DESCRIPTION \"the tail\"\n%POINTS\n1\n*ELEMENTS 2\n%NODES #1\n"
                 "%DESCRIPTION \"see #4\"\n%COLORS 0.5 1 0\n%PART_ID 12\n%NAME \"wing\"\n%MAP_NODE_IDS\n",
                 false);
    ASSERT_TRUE(f.ok);
    QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
    // A description holding '#' names a description block.
    EXPECT_EQ(p->GetDescriptionBlockID(), 4);
    EXPECT_EQ(Text(p->GetDescription()), "");
    ASSERT_TRUE(p->GetColor());
    EXPECT_EQ(*p->GetColor(), QMFloatColor(0.5f, 1, 0));
    EXPECT_EQ(p->GetPartID(), 12);
    EXPECT_EQ(Text(p->GetName()), "wing");
    EXPECT_EQ(p->GetNodeMapping(), QMF_NODE_MAPPING_IDS);
    QMFElementBlock* pTail = f.Get<QMFElementBlock>(QMF_ELEMENTS, 3);
    // A %DESCRIPTION text without '#' becomes the block's name when there is no %NAME line. Block
    // 3 has no mapping line either and so stays on the automatic mapping.
    EXPECT_EQ(Text(pTail->GetName()), "the tail");
    EXPECT_EQ(pTail->GetNodeMapping(), QMF_NODE_MAPPING_AUTO);
    // The header block as the last of the file: one empty group of hexahedra.
    ASSERT_TRUE(f.parser.ReadBlocks());
    EXPECT_EQ(p->GetNumElementGroups(), 1);
    EXPECT_EQ(p->GetNumElements(), 0);
    EXPECT_EQ(Text(p->GetInfoString()), "*ELEMENTS - ID: 2\nName: wing\nPart ID: 12\nNode Block ID: #1\n"
                                        "Num Elements: 0\nNum Element Nodes: 0\nNum Element Groups: 1");
}

TEST(QMOQMFElementBlock, AsciiParseRefusals)
{
    // The node counts of the element lines are checked with quick parse off. The other refusals
    // are found by a quick parse too, as they concern keyword lines, references or missing data.
    // %NO_ID in the first case makes all four numbers nodes.
    const struct {
        const char* pszLines;
        bool bQuickParse;
        const char* pszMessage;
    } cases[] = {
        {"%NO_ID\n%TRIANGLES\n1 2 3 4\n", false, "Wrong number of nodes for element: 4 found, 3 required"},
        {"1 2 3\n", false, "Wrong number of nodes for element: 3 found, 8 required"},
        {"%POLYHEDRONS\n1 2 3 4\n", true, "Polyhedron elements cannot be stored in an element block"},
        {"%QUADS\n%FOO\n", true, "Unknown element type identifier found in block: %FOO\nBlock Type: *ELEMENTS. ID: 2"},
        {"%NODES 1\n1 2 3\n", true, "No node block ID specified in %NODES. Missing #\n"},
        {"*NODES 3\n", true, "No data in element block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(AsciiElements(c.pszLines), c.bQuickParse);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
    }
    // With IDs the same line is an ID and three nodes.
    ParsedFile f(AsciiElements("%WITH_ID\n%TRIANGLES\n1 2 3 4\n"), false);
    EXPECT_TRUE(f.ok);
    QMFLog log;
    // There is neither a %NODES line nor any node block in this file, so the elements have nothing
    // to refer to and the parse fails.
    ParsedFile noNodes("*QMF-1.00\n*ELEMENTS 2\n1 2 3 4 5 6 7 8\n");
    EXPECT_FALSE(noNodes.ok);
    EXPECT_TRUE(log.Has("No valid node block is referenced in the header of *ELEMENTS.")) << log.All();
}

TEST(QMOQMFElementBlock, NodeMapping)
{
    // What the file's references 1 2 become in memory, and are written as.
    const struct {
        // iFirst tells whether a shift took place: 1 means the references were kept as IDs, 0 that
        // they were taken as one-based indices and lowered by one. An explicit mapping line wins
        // over what the node block has, as the last two rows show.
        const char* pszNodes;
        const char* pszMapping;
        int iFirst;
    } cases[] = {
        {"*NODES 1\n%WITH_ID\n1 0 0 0\n2 0 0 0\n", "", 1},  // automatic, node block with IDs: IDs
        {"*NODES 1\n0 0 0\n0 0 0\n", "", 0},                // automatic, node block without IDs: indices
        {"*NODES 5\n0 0 0\n", "", 0},                       // automatic, no such node block: indices
        {"*NODES 1\n0 0 0\n", "%MAP_NODE_IDS\n", 1},
        {"*NODES 1\n%WITH_ID\n1 0 0 0\n", "%MAP_NODE_INDICES\n", 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszNodes) + c.pszMapping);
        ParsedFile f(std::string("*QMF-1.00\n") + c.pszNodes + "*ELEMENTS 2\n%NODES #1\n" + c.pszMapping +
                     "%BEAMS\n1 2\n");
        ASSERT_TRUE(f.ok);
        ASSERT_TRUE(f.parser.ReadBlocks());
        QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
        EXPECT_EQ(p->GetElementGroup(0)->aiConnects[0], c.iFirst);
        EXPECT_EQ(p->GetElementGroup(0)->aiConnects[1], c.iFirst + 1);
        // Written through the same store, the references come back as they were.
        f.parser.SetOutputFileName(Q(dir.Path("m.qmf")));
        // The writer has to undo exactly what the reader did: 0 1 goes out as 1 2 when the
        // references are indices, and 1 2 stays 1 2 when they are IDs. Under the automatic mapping
        // it decides by the same node block as the reader.
        ASSERT_TRUE(f.parser.CreateOutputFile(false, false));
        ASSERT_TRUE(p->WriteBlock());
        f.parser.CloseOutputFile();
        EXPECT_NE(Slurp(dir.Path("m.qmf")).find("%BEAMS\n1 2 \n"), std::string::npos);
    }
    // A 0 among one-based references.
    for (const char* pszLine : {"0 1\n", "1 -4\n"}) {
        QMFLog log;
        ParsedFile f(AsciiElements(std::string("%BEAMS\n") + pszLine));
        ASSERT_TRUE(f.ok);
        // The parse succeeds because it does not judge the values; the read does. Lowering 0 or -4
        // by one would give a negative node index, so the read fails and the block does not count
        // as read.
        EXPECT_FALSE(f.Get<QMFElementBlock>(QMF_ELEMENTS, 2)->ReadBlock());
        EXPECT_FALSE(f.Get<QMFElementBlock>(QMF_ELEMENTS, 2)->IsRead());
        EXPECT_TRUE(log.Has("Inconsistent data. Illegal one based indices")) << log.All();
    }
}

TEST(QMOQMFElementBlock, BinaryHeaderForms)
{
    // A 112-byte header: no group-headers flag, part ID or mapping; every
    // group starts with its code and count.
    {
        Bytes section;
        // Without group headers each group is its type code, its count and its nodes: 1, 1, then 1
        // 2 for the beam; 5, 1, then 1 2 3 4 for the quad. Nothing gives the start of the second
        // group, so it is found by reading the first.
        section.Int(1).Int(1).Int(1).Int(2).Int(5).Int(1).Int(1).Int(2).Int(3).Int(4);  // a beam, a quad
        ParsedFile f(BinaryElements(PartHeader(0, 2, {}), section.str()), false);
        ASSERT_TRUE(f.ok);
        QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
        EXPECT_EQ(p->GetPartID(), -1);
        EXPECT_EQ(p->GetNodeMapping(), QMF_NODE_MAPPING_AUTO);
        EXPECT_FALSE(p->HasGroupHeaders());
        EXPECT_EQ(p->GetNumElementGroups(), 2);
        // The parse has made both groups from the group count alone, and the null type stands in
        // until the read meets the real code.
        EXPECT_EQ(p->GetElementGroup(1)->iElementType, QMFEM_NULL_ELEMENT);
        ASSERT_TRUE(p->ReadBlock());
        EXPECT_EQ(p->GetElementGroup(0)->iElementType, QMFEM_BEAMS);
        EXPECT_EQ(p->GetElementGroup(1)->iElementType, QMFEM_QUADS);
        EXPECT_EQ(p->GetNumElementNodes(), 6);
        EXPECT_EQ(p->GetElementGroup(1)->aiConnects[3], 3);
    }
    // Longer headers: the bytes beyond the known fields are skipped, in the
    // part header and in a group header; the other byte order reads the same.
    for (bool bSwapped : {false, true}) {
        Bytes section(bSwapped);
        // The group header gives its size as 24, four bytes more than the known fields: code 20
        // for pyramids, one element, crossections 8, directions 9, then 77 to be skipped. Taking
        // 77 for a node would shift all five references.
        section.Int(24).Int(20).Int(1).Int(8).Int(9).Int(77).Int(1).Int(2).Int(3).Int(4).Int(5);
        // The optional ints are group-headers flag 1, part ID 3, mapping 1 for IDs, and 99 beyond
        // the known fields. With the ID mapping the nodes are not lowered, so the last one stays
        // 5.
        ParsedFile f(BinaryElements(PartHeader(0, 1, {1, 3, 1, 99}), section.str(), bSwapped), false);
        ASSERT_TRUE(f.ok);
        QMFElementBlock* p = f.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
        EXPECT_EQ(p->GetPartID(), 3);
        EXPECT_EQ(p->GetNodeMapping(), QMF_NODE_MAPPING_IDS);
        ASSERT_TRUE(p->ReadBlock());
        const QMFElementBlockGroup* pGroup = p->GetElementGroup(0);
        EXPECT_EQ(pGroup->iElementType, QMFEM_PYRAMIDS);
        EXPECT_EQ(pGroup->iCrossectionsBlockID, 8);
        EXPECT_EQ(pGroup->iDirectionsBlockID, 9);
        ASSERT_EQ(pGroup->aiConnects.GetNumItems(), 5);
        EXPECT_EQ(pGroup->aiConnects[4], 5);
    }
}

TEST(QMOQMFElementBlock, BinaryCountsAreChecked)
{
    // The number of groups stands in the block header and is checked by the parse: three groups
    // need 3 * 20 = 60 bytes, the section has 20. Element counts and header sizes stand in the
    // section, so those errors let the parse pass and make ReadBlock fail. A group header size of
    // 19 is less than its five ints.
    const struct {
        std::vector<int> aiHeader;
        std::vector<int> aiSection;
        bool bParses;
        const char* pszMessage;
    } cases[] = {
        // More groups than the section holds headers for.
        {PartHeader(0, 3, {1}), {20, 1, 0, -1, -1}, false, "Item count exceeds the data section."},
        {PartHeader(0, -1, {1}), {}, false, "Illegal item count found."},
        // More elements than the section holds, an element count below 0.
        {PartHeader(0, 1, {1}), {20, 9, 1000000, -1, -1, 1}, true, "Item count exceeds the data section."},
        {PartHeader(1, 1, {1}), {20, 1, -2, -1, -1}, true, "Illegal item count found."},
        {PartHeader(0, 1, {1}), {19, 1, 0, -1, -1}, true, "Illegal header size found."},
    };
    for (const auto& c : cases) {
        QMFLog log;
        Bytes section;
        for (int v : c.aiSection) section.Int(v);
        ParsedFile f(BinaryElements(c.aiHeader, section.str()));
        ASSERT_EQ(f.ok, c.bParses) << log.All();
        if (c.bParses) {
            EXPECT_FALSE(f.Get<QMFElementBlock>(QMF_ELEMENTS, 2)->ReadBlock());
        }
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
    }
}

TEST(QMOQMFElementBlock, AddElements)
{
    QMFElementBlock block(nullptr, 1);
    const int aiIDs[2] = {5, 6};
    EXPECT_TRUE(block.AddElements(QMFEM_BEAMS, kHexa, 1, aiIDs));
    // Same type and same references as the last group, so the beam is appended to that group. The
    // next call differs just in its crossections block 3 and therefore opens a second group.
    EXPECT_TRUE(block.AddElements(QMFEM_BEAMS, kHexa + 2, 1, aiIDs + 1));
    EXPECT_EQ(block.GetNumElementGroups(), 1);
    EXPECT_TRUE(block.AddElements(QMFEM_BEAMS, kHexa, 1, aiIDs, 3));
    EXPECT_EQ(block.GetNumElementGroups(), 2);
    EXPECT_TRUE(block.HasElementIDs());
    QMIntArray aiAll;
    block.GetElementIDs(&aiAll);
    ASSERT_EQ(aiAll.GetNumItems(), 3);
    // ID 5 was given twice and is kept twice: AddElements does not look for duplicates. The list
    // follows the order of the groups.
    EXPECT_EQ(aiAll[2], 5);
    // Refused, the block unchanged.
    const struct {
        QMFEMElementType type;
        const int* piIDs;
        const char* pszMessage;
    } refusals[] = {
        {QMFEM_BEAMS, nullptr, "Number of IDs does not match number of elements"},
        {QMFEM_UNKNOWN, aiIDs, "Illegal element type"},
        {QMFEM_POLYHEDRONS, aiIDs, "Polyhedron elements cannot be stored in an element block"},
        {static_cast<QMFEMElementType>(23), aiIDs, "Illegal element type"},
    };
    for (const auto& r : refusals) {
        QMFLog log;
        // The crossections block 3 matches the last group, so a beam wrongly accepted would join
        // it and leave the group count at 2. That is why the element count is compared as well.
        EXPECT_FALSE(block.AddElements(r.type, kHexa, 1, r.piIDs, 3));
        EXPECT_TRUE(log.Has(r.pszMessage)) << log.All();
        EXPECT_EQ(block.GetNumElementGroups(), 2);
        EXPECT_EQ(block.GetNumElements(), 3);
    }
    // The other way: IDs into a block without them.
    QMFElementBlock plain(nullptr, 2);
    EXPECT_TRUE(plain.AddElements(QMFEM_POINTS, kHexa, 2, nullptr));
    QMFLog log;
    EXPECT_FALSE(plain.AddElements(QMFEM_QUADS, kHexa, 1, aiIDs));
    EXPECT_TRUE(log.Has("Number of IDs does not match number of elements")) << log.All();
    // Type 22: elements without nodes.
    EXPECT_TRUE(plain.AddElements(QMFEM_NULL_ELEMENT, nullptr, 3, nullptr));
    EXPECT_EQ(plain.GetNumElements(), 5);
    EXPECT_EQ(plain.GetNumElementNodes(), 2);
}

TEST(QMOQMFElementBlock, WriterRefusesBeforeWriting)
{
    TempDir dir;
    QMFElementBlock noNodes(nullptr, 1);
    // Groups that differ in having IDs, built from records.
    QMFElementBlock mixed(nullptr, 2);
    // Node block ID 0 is a valid reference; without this call the block would be refused for
    // lacking a node block, as noNodes is, and the ID check would not be reached.
    mixed.SetNodeBlockID(0);
    mixed.AddElements(QMFEM_POINTS, kHexa, 2, nullptr);
    QMFElementBlockGroup* pGroup = new QMFElementBlockGroup;
    pGroup->iElementType = QMFEM_POINTS;
    pGroup->iNumElements = 1;
    pGroup->aiConnects.Append(4);
    pGroup->aiElementIDs.Append(9);
    // AddElementGroup takes a ready record and accepts it although its IDs do not fit the first
    // group, which AddElements would refuse. The writer therefore has to check the groups again.
    // The record is handed over to the block and not deleted here.
    ASSERT_TRUE(mixed.AddElementGroup(pGroup));
    // A group whose connectivity is short of its count.
    QMFElementBlock shortGroup(nullptr, 3);
    shortGroup.SetNodeBlockID(0);
    pGroup = new QMFElementBlockGroup;
    pGroup->iElementType = QMFEM_QUADS;
    pGroup->iNumElements = 2;
    // Two quads need 8 node references and the record has one. Writing it by its count would run
    // past the array.
    pGroup->aiConnects.Append(1);
    shortGroup.AddElementGroup(pGroup);
    // Type 22 has no ASCII keyword line.
    QMFElementBlock nullGroup(nullptr, 4);
    nullGroup.SetNodeBlockID(0);
    nullGroup.AddElements(QMFEM_NULL_ELEMENT, nullptr, 1, nullptr);
    const struct {
        QMFElementBlock* pBlock;
        bool bBinary;
        const char* pszMessage;
    } cases[] = {
        {&noNodes, true, "No node block defined\nBlock Type: *ELEMENTS. ID: 1"},
        {&mixed, true, "Number of IDs does not match number of elements\nBlock Type: *ELEMENTS. ID: 2"},
        {&mixed, false, "Number of IDs does not match number of elements"},
        {&shortGroup, true, "Number of connectivities does not match number of elements"},
        {&nullGroup, false, "Elements of type NULL, or without nodes and IDs, have no ASCII form"},
    };
    for (const auto& c : cases) ExpectWriteRefused(dir.Path("w.qmf"), c.pBlock, c.bBinary, c.pszMessage);
    {
        QMFLog log;
        // The conversion makes the same check as the writer and returns null when some groups have
        // IDs and others do not.
        EXPECT_EQ(mixed.CreateFEMElements(), nullptr);
        EXPECT_TRUE(log.Has("Number of connectivities or IDs does not match number of elements")) << log.All();
    }
    // Type 22 in a binary file: its elements come back as unknown ones.
    bool bWritten = false;
    ParsedFile f(WriteBlocks(dir.Path("n.qmf"), true, false, {&nullGroup}, &bWritten));
    ASSERT_TRUE(bWritten && f.ok);
    ASSERT_TRUE(f.parser.ReadBlocks());
    EXPECT_EQ(f.Get<QMFElementBlock>(QMF_ELEMENTS, 4)->GetElementGroup(0)->iElementType, QMFEM_UNKNOWN);
    EXPECT_EQ(f.Get<QMFElementBlock>(QMF_ELEMENTS, 4)->GetNumElements(), 1);
    // A parsed block is written only once it is read.
    QMFLog log;
    ParsedFile unread(AsciiElements("1 2 3 4 5 6 7 8\n"));
    // The block is parsed but ReadBlock was not called, so there is no connectivity to write. The
    // output has the file header and no trace of the block.
    EXPECT_EQ(WriteBlocks(dir.Path("u.qmf"), false, false, {unread.Get<QMFElementBlock>(QMF_ELEMENTS, 2)}, &bWritten),
              "*QMF-1.00\n\n");
    EXPECT_TRUE(log.Has("Block data not read")) << log.All();
}

TEST(QMOQMFElementBlock, AutomaticMappingIsNeverShiftedByAWriterWithoutTheNodeBlock)
{
    // Read with the automatic mapping from files whose node block has IDs or
    // not, then written alone through another parser: the values keep what
    // they are, and the file says so.
    for (bool bNodeIDs : {true, false}) {
        for (bool bBinary : {false, true}) {
            SCOPED_TRACE(testing::Message() << "node IDs " << bNodeIDs << ", binary " << bBinary);
            TempDir dir;
            const std::string sNodes = bNodeIDs ? "%WITH_ID\n100 0 0 0\n101 0 0 0\n102 0 0 0\n"
                                                : "0 0 0\n0 0 0\n0 0 0\n";
            // Both sets name the same three nodes. As IDs they stay 100 101 102 in memory, as
            // one-based indices they become 0 1 2, which the last check of the loop confirms on
            // the first value.
            const std::string sRefs = bNodeIDs ? "100 101 102\n" : "1 2 3\n";
            ParsedFile in("*QMF-1.00\n*NODES 1\n" + sNodes + "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n" + sRefs, false);
            ASSERT_TRUE(in.ok);
            QMFElementBlock* pRead = in.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
            ASSERT_TRUE(pRead && pRead->ReadBlock());
            ASSERT_EQ(pRead->GetNodeMapping(), QMF_NODE_MAPPING_AUTO);
            bool bWritten = false;
            const std::string sOut = WriteBlocks(dir.Path("out.qmf"), bBinary, false, {pRead}, &bWritten);
            ASSERT_TRUE(bWritten);
            // Read back beside the node block it refers to.
            QMFNodeBlock* pNodes = in.Get<QMFNodeBlock>(QMF_NODES, 1);
            ASSERT_TRUE(pNodes->ReadBlock());
            const std::string sBoth = WriteBlocks(dir.Path("both.qmf"), bBinary, false, {pNodes}) ;
            // Each output starts with a file header: 16 bytes in binary, the version line and an
            // empty line in ASCII. It is cut from the element output, so that the joined file has
            // one header followed by the node block and the element block.
            const std::string sHeader = bBinary ? std::string(sBoth, 0, 16) : std::string("*QMF-1.00\n\n");
            const std::string sFile = sBoth + sOut.substr(sHeader.size());
            ParsedFile back(sFile, false);
            ASSERT_TRUE(back.ok);
            QMFElementBlock* pBack = back.Get<QMFElementBlock>(QMF_ELEMENTS, 2);
            ASSERT_TRUE(pBack && pBack->ReadBlock());
            // The automatic mapping has been replaced in the file by the one that was used when
            // reading, so the meaning of the values no longer depends on the node block.
            EXPECT_EQ(pBack->GetNodeMapping(), bNodeIDs ? QMF_NODE_MAPPING_IDS : QMF_NODE_MAPPING_INDICES);
            const QMIntArray& aiBack = pBack->GetElementGroup(0)->aiConnects;
            const QMIntArray& aiRead = pRead->GetElementGroup(0)->aiConnects;
            ASSERT_EQ(aiBack.GetNumItems(), 3);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(aiBack[i], aiRead[i]);
            EXPECT_EQ(aiRead[0], bNodeIDs ? 100 : 0);
        }
    }
    // Made in memory with the automatic mapping: nothing tells what its
    // values are, so the block is refused before anything is written.
    TempDir dir;
    // The block comes from NewElements and was handed to no parser that would keep it, so it is
    // deleted at the end of the test.
    QMFElementBlock* pMade = NewElements(2, false, QMF_NODE_MAPPING_AUTO);
    for (bool bBinary : {false, true})
        ExpectWriteRefused(dir.Path("made.qmf"), pMade, bBinary,
                           "Automatic node mapping of block #2: node block #1 is not in the file");
    delete pMade;
}

TEST(QMOQMFElementBlock, EmptyBlockWrittenInAscii)
{
    TempDir dir;
    QMFElementBlock empty(nullptr, 2);
    empty.SetNodeBlockID(1);
    empty.SetNodeMapping(QMF_NODE_MAPPING_AUTO);
    QMFNodeBlock* pNodes = NewNodes(1, false);
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("e.qmf"), false, false, {pNodes, &empty}, &bWritten);
    delete pNodes;
    ASSERT_TRUE(bWritten);
    // Without groups the writer puts out the header lines and no element keyword. This text is
    // what the two parses below read in different ways, depending on whether another block
    // follows.
    EXPECT_NE(s.find("*ELEMENTS 2\n%NODES #1\n%NO_ID\n\n"), std::string::npos) << s;
    // As the last block: one empty group of hexahedra; followed by another: no data.
    ParsedFile last(s, false);
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.Get<QMFElementBlock>(QMF_ELEMENTS, 2)->GetNumElementGroups(), 1);
    QMFLog log;
    ParsedFile followed(s + "*NODES 3\n");
    EXPECT_FALSE(followed.ok);
    EXPECT_TRUE(log.Has("No data in element block")) << log.All();
}

TEST(QMOQMFElementBlock, Verify)
{
    // A null message marks a file that must parse. The missing references are reported by the
    // parse itself, so a dangling node or description block makes the whole file fail. In the last
    // row the description block stands before the elements.
    const struct {
        const char* pszFile;
        const char* pszMessage;
    } cases[] = {
        // Node block ID 0 is a block like any other.
        {"*NODES 0\n0 0 0\n*ELEMENTS 2\n%NODES #0\n%POINTS\n1\n", nullptr},
        {"*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #4\n%POINTS\n1\n", "Node block (*NODES) with id = 4 not found in file"},
        {"*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #1\n%DESCRIPTION #6\n%POINTS\n1\n",
         "Description block (*DESCRIPTION) with id = 6 not found in file"},
        {"*DESCRIPTION 6\n%BEGIN\n%END\n*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #1\n%DESCRIPTION #6\n%POINTS\n1\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n") + c.pszFile, false);
        EXPECT_EQ(f.ok, c.pszMessage == nullptr) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    QMFLog log;
    QMFElementBlock built(nullptr, 1);
    // Verification needs a parsed block, so one built in memory fails whatever it holds.
    EXPECT_FALSE(built.VerifyBlock());
    EXPECT_TRUE(log.Has("Element Block not parsed")) << log.All();
}

TEST(QMOQMFElementBlock, CreateFEMElements)
{
    std::unique_ptr<QMFElementBlock> pBlock(NewElements(1, true, QMF_NODE_MAPPING_INDICES));
    QMDataFEMElements* pElements = pBlock->CreateFEMElements();
    ASSERT_TRUE(pElements);
    // The reference taken here is given back by Release below. Without it the Release would have
    // no matching count.
    QMRefCountClass::AddRef(pElements);
    EXPECT_EQ(pElements->GetNumElements(), 4);
    EXPECT_EQ(pElements->GetNumConnects(), 22);
    EXPECT_EQ(pElements->GetElementType(1), QMFEM_HEXAHEDRONS);
    EXPECT_EQ(pElements->GetElementType(2), QMFEM_TRIANGLES);
    // Elements 0 to 2 use 8 + 8 + 3 = 19 nodes, so element 3 starts at position 19. Its nodes are
    // 9 8 7, and the one at index 2 is 7.
    EXPECT_EQ(pElements->GetStartNode(3), 19);
    EXPECT_EQ(pElements->GetElementNode(3, 2), 7);
    EXPECT_EQ(pElements->GetElementID(2), 21);
    QMRefCountClass::Release(pElements);
    // One group: the common type.
    QMFElementBlock single(nullptr, 2);
    single.AddElements(QMFEM_QUADS, kHexa, 3, nullptr);
    pElements = single.CreateFEMElements();
    ASSERT_TRUE(pElements);
    QMRefCountClass::AddRef(pElements);
    EXPECT_EQ(pElements->GetCommonElementType(), QMFEM_QUADS);
    // With a single group the type is held once for all elements and there is no array of types,
    // so callers must be ready for null here. Node 3 of quad 2 is at 2 * 4 + 3 = 11, which is also
    // its value in kHexa.
    EXPECT_EQ(pElements->GetElementTypes(), nullptr);
    EXPECT_EQ(pElements->GetElementNode(2, 3), 11);
    EXPECT_EQ(pElements->GetElementID(0), -1);
    QMRefCountClass::Release(pElements);
}

} // namespace test_QMOQMFElementBlock
