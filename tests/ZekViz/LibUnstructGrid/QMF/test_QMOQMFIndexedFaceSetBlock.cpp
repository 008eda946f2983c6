// The indexed face set block: round trips in every form, the negated last
// reference in both encodings, the binary polygon ends and counts, the parse
// refusals, building in memory, the writer's refusals and the face set.

#include "QMOIFS.h"
#include "QMOQMFIndexedFaceSetBlock.h"
#include "QMOQMFNodeBlock.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_QMOQMFIndexedFaceSetBlock {

using namespace qmftest;

namespace {

// The last polygon ends at node 0: stored as 0 with node IDs.
const int kConnects[10] = {1, 2, 3, 3, 4, 5, 6, 6, 1, 0};
// The starts are offsets into kConnects, and a polygon ends where the next one starts: {1, 2, 3},
// {3, 4, 5, 6} and {6, 1, 0}. The last one ends at the reference count, 10.
const int kStarts[3] = {0, 3, 7};
const int kIDs[3] = {70, 71, 72};

// The block is allocated with new and the caller has to take it over, either by adding it to a
// parser or by putting it into a smart pointer. Node block 1 is only named here and need not exist
// yet.
QMFIndexedFaceSetBlock* NewFaces(int iID, bool bWithIDs, int iMapping)
{
    QMFIndexedFaceSetBlock* p = new QMFIndexedFaceSetBlock(nullptr, iID);
    p->SetNodeBlockID(1);
    p->SetNodeMapping(iMapping);
    p->SetName(Q("skin"));
    p->SetPartID(4);
    p->SetPolygons(kConnects, 10, kStarts, 3);
    if (bWithIDs) {
        QMIntArray aiIDs;
        aiIDs.SetData(kIDs, 3, 0);
        p->SetPolygonIDs(aiIDs);
    }
    return p;
}

// The references are compared with kConnects itself under all mappings. Whatever the file does to
// them, shifting to one-based or negating the last, must have been undone by the read.
void ExpectPolygons(QMFIndexedFaceSetBlock* p, bool bWithIDs)
{
    ASSERT_EQ(p->GetNumPolygons(), 3);
    ASSERT_EQ(p->GetNumConnects(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ((*p->GetConnects())[i], kConnects[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*p->GetPolygonStarts())[i], kStarts[i]) << i;
    // Without IDs the list must be empty, not filled with default numbers. The writer relies on
    // this, since it refuses an ID count that differs from the polygon count.
    ASSERT_EQ(p->GetPolygonIDs()->GetNumItems(), bWithIDs ? 3 : 0);
    if (bWithIDs) {
        EXPECT_EQ((*p->GetPolygonIDs())[2], 72);
    }
}

std::string FaceFile(const TempDir& dir, bool bBinary, bool bCompressed, bool bWithIDs, int iMapping)
{
    QMFParser parser;
    QMFNodeBlock* pNodes = new QMFNodeBlock(nullptr, 1);
    // The references run from 0 to 6, so seven nodes of three coordinates are needed for them to
    // be valid as indices.
    float afXYZ[21] = {};
    pNodes->SetNodes(afXYZ, 7, nullptr);
    parser.AddBlock(pNodes);
    parser.AddBlock(NewFaces(2, bWithIDs, iMapping));
    parser.SetOutputFileName(Q(dir.Path("f.qmf")));
    EXPECT_TRUE(parser.CreateOutputFile(bBinary, bCompressed));
    EXPECT_TRUE(pNodes->WriteBlock());
    EXPECT_TRUE(parser.GetBlock(QMF_INDEXEDFACESET, 2)->WriteBlock());
    // The file is closed before it is read back, so that the returned bytes are the complete file.
    EXPECT_TRUE(parser.CloseOutputFile());
    return Slurp(dir.Path("f.qmf"));
}

// A binary file with a node block of 4 nodes without IDs and a face set of
// the given header ints (after the two sizes) and section words.
std::string BinaryFaces(const std::vector<int>& aiHeader, const std::vector<int>& aiSection)
{
    Bytes b;
    b.Header();
    Bytes nodes;
    // Twelve floats are the coordinates of four nodes. As the nodes have no IDs, automatic mapping
    // has to take the face references as one-based indices.
    for (int i = 0; i < 12; ++i) nodes.Float(0);
    b.Block(QMF_NODES, 1, {0, 4}, nodes.str());
    Bytes section;
    for (int v : aiSection) section.Int(v);
    return b.Block(QMF_INDEXEDFACESET, 2, aiHeader, section.str()).str();
}

// Header ints after the sizes: node block 1, empty text, no colour, IDs,
// polygons, references, then the optional part ID and mapping.
std::vector<int> FaceHeader(int iWithIDs, int iNumPolygons, int iNumConnects, const std::vector<int>& aiOptional)
{
    // The node block, 20 zero words for the 80 bytes of text, three colour words and three counts
    // are 27 integers, or 108 bytes. With the two sizes in front that is the header of 116 bytes
    // to which the optional values are added.
    std::vector<int> ai = {1};
    for (int i = 0; i < 20; ++i) ai.push_back(0);
    for (int i = 0; i < 3; ++i) ai.push_back(-1082130432);  // -1.0f
    ai.insert(ai.end(), {iWithIDs, iNumPolygons, iNumConnects});
    ai.insert(ai.end(), aiOptional.begin(), aiOptional.end());
    return ai;
}

} // namespace

TEST(QMOQMFIndexedFaceSetBlock, RoundTripsInEveryForm)
{
    TempDir dir;
    // Form 0 is ASCII, 1 binary and 2 compressed binary. With IDs on or off and three mappings
    // this makes 18 files.
    for (int iForm = 0; iForm < 3; ++iForm) {
        for (bool bWithIDs : {true, false}) {
            for (int iMapping : {QMF_NODE_MAPPING_IDS, QMF_NODE_MAPPING_INDICES, QMF_NODE_MAPPING_AUTO}) {
                SCOPED_TRACE(testing::Message() << "form " << iForm << " IDs " << bWithIDs << " mapping " << iMapping);
                ParsedFile f(FaceFile(dir, iForm > 0, iForm == 2, bWithIDs, iMapping), false);
                ASSERT_TRUE(f.ok);
                QMFIndexedFaceSetBlock* p = f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2);
                ASSERT_TRUE(p);
                // Unlike the item count, the number of polygons describes the data in memory, so
                // it stays 0 until the blocks are read.
                EXPECT_EQ(p->GetNumPolygons(), 0);
                ASSERT_TRUE(f.parser.ReadBlocks());
                EXPECT_EQ(p->GetNumItems(), 3);
                ExpectPolygons(p, bWithIDs);
                EXPECT_EQ(p->GetNodeMapping(), iMapping);
                EXPECT_EQ(p->GetPartID(), 4);
                EXPECT_EQ(Text(p->GetName()), "skin");
                // A second read after the release must give the same polygons, neither doubled nor
                // with the sign and offset changes applied twice.
                p->ReleaseData();
                ASSERT_TRUE(p->ReadBlock());
                ExpectPolygons(p, bWithIDs);
            }
        }
    }
}

TEST(QMOQMFIndexedFaceSetBlock, AsciiLastReferenceNegated)
{
    TempDir dir;
    // In the first case 7 is the polygon's ID, and 1 2 -3 becomes 1 2 3 and then 0 1 2. In the
    // second the final 6 is negated to -6 in memory, and negating it again on writing gives back
    // the 6. Commas and tabs separate values as blanks do.
    const struct {
        const char* pszLines;
        std::vector<int> aiConnects;
        const char* pszWritten;
    } cases[] = {
        // Node indices: one-based in the file, the last negated.
        {"%WITH_ID\n7 1 2 -3\n", {0, 1, 2}, "%WITH_ID\n%MAP_NODE_INDICES\n7 1 2 -3 \n"},
        // Node IDs: a last reference written positive stays negative in memory.
        {"%MAP_NODE_IDS\n4 5 6\n4,5\t-6\n", {4, 5, -6, 4, 5, 6}, "%NO_ID\n%MAP_NODE_IDS\n4 5 6 \n4 5 -6 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        // The shared lines already choose node indices, so the second case also shows that a later
        // mapping directive replaces an earlier one.
        ParsedFile f(std::string("*QMF-1.00\n*NODES 1\n0 0 0\n0 0 0\n0 0 0\n*INDEXEDFACESET 2\n%NODES #1\n"
                                 "%NAME \"a\"\n%DESCRIPTION \"outer skin\"\n%MAP_NODE_INDICES\n") +
                         c.pszLines,
                     false);
        ASSERT_TRUE(f.ok);
        QMFIndexedFaceSetBlock* p = f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2);
        ASSERT_TRUE(p->ReadBlock());
        ASSERT_EQ(p->GetNumConnects(), static_cast<int>(c.aiConnects.size()));
        for (size_t i = 0; i < c.aiConnects.size(); ++i) EXPECT_EQ((*p->GetConnects())[i], c.aiConnects[i]) << i;
        EXPECT_EQ(Text(p->GetDescription()), "outer skin");
        bool bWritten = false;
        // The writer states the ID and mapping choices explicitly, "%NO_ID" included, even where
        // the input left them to the default.
        const std::string s = WriteBlocks(dir.Path("w.qmf"), false, false, {p}, &bWritten);
        ASSERT_TRUE(bWritten);
        EXPECT_EQ(s, std::string("*QMF-1.00\n\n*INDEXEDFACESET 2\n%NODES #1\n%NAME \"a\"\n%DESCRIPTION \"outer skin\"\n") +
                         c.pszWritten + "\n");
    }
    // With node indices a last reference written positive is no index.
    QMFLog log;
    // The mapping is automatic and the node block has no IDs, so the values count as indices.
    // Negating the final 1 gives -1, which is below the lowest one-based index. The parse accepts
    // the line and only the read converts and refuses it.
    ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n*INDEXEDFACESET 2\n%NODES #1\n1 1 1\n");
    ASSERT_TRUE(f.ok);
    EXPECT_FALSE(f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2)->ReadBlock());
    EXPECT_TRUE(log.Has("Inconsistent data. Illegal one based indices")) << log.All();
}

TEST(QMOQMFIndexedFaceSetBlock, AsciiParseRefusals)
{
    // This block is stricter than the element properties block: an unknown directive is an error,
    // and so is one that follows the data. With "%WITH_ID" the lone 9 is taken as the polygon's
    // ID, which leaves no references. In the last case the next block begins before any polygon
    // was found.
    const struct {
        const char* pszLines;
        const char* pszMessage;
    } cases[] = {
        {"%NODES 1\n1 -2\n", "No node block ID specified in %NODES. Missing #ID.\nBlock Type: *INDEXEDFACESET. ID: 2"},
        {"%NODES #1\n%TRIANGLES\n1 -2\n", "Illegal token found"},
        {"%NODES #1\n1 -2\n%WITH_ID\n", "A directive (%XX) was found in the data section."},
        {"%NODES #1\n%WITH_ID\n1 2 -3\n9\n", "Polygon without node references found."},
        {"%NODES #1\n*NODES 3\n", "No data in indexed face set block."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(std::string("*QMF-1.00\n*NODES 1\n0 0 0\n*INDEXEDFACESET 2\n") + c.pszLines);
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
    }
}

TEST(QMOQMFIndexedFaceSetBlock, MissingNodeBlockFailsTheRead)
{
    // Without "%NODES" the node block ID stays 0: verified, then unreadable.
    QMFLog log;
    // The file is verified here, and a node block ID of 0 still passes. The element properties
    // block, in contrast, fails its verification when its reference is 0.
    ParsedFile f("*QMF-1.00\n*INDEXEDFACESET 2\n1 2 -3\n", false);
    ASSERT_TRUE(f.ok) << log.All();
    QMFIndexedFaceSetBlock* p = f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2);
    EXPECT_EQ(p->GetNodeBlockID(), 0);
    EXPECT_FALSE(p->ReadBlock());
    EXPECT_FALSE(p->IsRead());
    EXPECT_TRUE(log.Has("IFS block #2 refers to node block #0. The node block is not found.")) << log.All();
    // CreateIFS reads an unread block first, so it runs into the same failure and returns null
    // instead of an empty face set.
    EXPECT_EQ(p->CreateIFS(), nullptr);
}

TEST(QMOQMFIndexedFaceSetBlock, BinaryPolygons)
{
    // In the first row 4 5 -6 4 5 0 splits after -6 and after 0, and negating the ends gives 6 and
    // 0. The three failing rows hold 4 references for a count of 2, 4 for 3, and 2 for 3, where
    // the final 0 is left over after the one polygon.
    const struct {
        std::vector<int> aiHeader;
        std::vector<int> aiSection;
        int iMapping;
        std::vector<int> aiConnects;  // empty: the read fails
        const char* pszMessage;
    } cases[] = {
        // A polygon ends at its first value that is not positive, -6 or 0.
        {FaceHeader(0, 2, 6, {3, 1}), {4, 5, -6, 4, 5, 0}, QMF_NODE_MAPPING_IDS, {4, 5, 6, 4, 5, 0}, nullptr},
        // A 116-byte header: no part ID, no mapping (automatic); with IDs.
        {FaceHeader(1, 1, 2, {}), {9, 1, -2}, QMF_NODE_MAPPING_AUTO, {0, 1}, nullptr},
        // The polygons hold more references than the header counts.
        {FaceHeader(0, 1, 2, {}), {1, 2, 3, -4}, QMF_NODE_MAPPING_AUTO, {}, "Internal error. Wrong number of connectivities."},
        {FaceHeader(0, 2, 3, {}), {1, -2, 3, -4}, QMF_NODE_MAPPING_AUTO, {}, "Internal error. Wrong number of connectivities."},
        // Fewer.
        {FaceHeader(0, 1, 3, {}), {1, -2, 0}, QMF_NODE_MAPPING_AUTO, {}, "Internal error. Wrong number of connectivities."},
    };
    for (const auto& c : cases) {
        QMFLog log;
        ParsedFile f(BinaryFaces(c.aiHeader, c.aiSection));
        // The counts fit the size of the section in all rows, so the parse succeeds. The wrong
        // polygon ends show up only when the read walks through the values.
        ASSERT_TRUE(f.ok) << log.All();
        QMFIndexedFaceSetBlock* p = f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2);
        // Only the row that maps by node IDs has the optional header values, so its mapping also
        // tells which part ID to expect. Without them the part ID is -1.
        EXPECT_EQ(p->GetPartID(), c.iMapping == QMF_NODE_MAPPING_IDS ? 3 : -1);
        EXPECT_EQ(p->GetNodeMapping(), c.iMapping);
        EXPECT_EQ(p->ReadBlock(), !c.aiConnects.empty());
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            // A failed read must not leave the references it had already gathered.
            EXPECT_EQ(p->GetNumConnects(), 0);
            continue;
        }
        ASSERT_EQ(p->GetNumConnects(), static_cast<int>(c.aiConnects.size()));
        for (size_t i = 0; i < c.aiConnects.size(); ++i) EXPECT_EQ((*p->GetConnects())[i], c.aiConnects[i]) << i;
    }
    // Counts the section cannot hold fail the parse.
    for (const std::vector<int>& aiHeader : {FaceHeader(0, 1, 5, {}), FaceHeader(0, 3, 2, {}), FaceHeader(1, 2, 2, {})}) {
        QMFLog log;
        ParsedFile f(BinaryFaces(aiHeader, {1, 2, -3}));
        EXPECT_FALSE(f.ok);
        EXPECT_TRUE(log.Has("Item count exceeds the data section.") || log.Has("Illegal item count found."))
            << log.All();
    }
}

TEST(QMOQMFIndexedFaceSetBlock, AddPolygon)
{
    QMFIndexedFaceSetBlock block(nullptr, 1);
    const int aiNodes[4] = {1, 2, 3, 4};
    // Allocate makes room for two polygons and six references without adding a polygon; AddPolygon
    // then fills it and refuses whatever does not fit.
    block.Allocate(2, 6, false);
    EXPECT_EQ(block.GetNumPolygons(), 0);
    EXPECT_FALSE(block.AddPolygon(aiNodes, 3, 5));  // an ID without room for IDs
    EXPECT_TRUE(block.AddPolygon(aiNodes, 3, -1));
    EXPECT_FALSE(block.AddPolygon(aiNodes, 4, -1));  // 7 references
    // The refused call before this one must have changed nothing: three references are in use, and
    // these three just fill the six. They are 2, 3 and 4, so the polygon starts at 3 and the last
    // reference is 4.
    EXPECT_TRUE(block.AddPolygon(aiNodes + 1, 3, -1));
    EXPECT_FALSE(block.AddPolygon(aiNodes, 1, -1));  // a third polygon
    EXPECT_EQ(block.GetNumPolygons(), 2);
    EXPECT_EQ((*block.GetPolygonStarts())[1], 3);
    EXPECT_EQ((*block.GetConnects())[5], 4);
    // Allocating again starts over, so the next polygon goes to index 0. With room for IDs, an ID
    // is now required where it was refused before.
    block.Allocate(1, 2, true);
    EXPECT_FALSE(block.AddPolygon(aiNodes, 2, -1));  // no ID with room for IDs
    EXPECT_TRUE(block.AddPolygon(aiNodes, 2, 8));
    EXPECT_EQ((*block.GetPolygonIDs())[0], 8);
}

TEST(QMOQMFIndexedFaceSetBlock, WriterRefusesBeforeWriting)
{
    TempDir dir;
    std::unique_ptr<QMFIndexedFaceSetBlock> pFewIDs(NewFaces(1, false, QMF_NODE_MAPPING_INDICES));
    QMIntArray aiIDs;
    aiIDs.Append(1);
    // One ID is set for three polygons. The setter takes it, and the mismatch is found only when
    // the block is written.
    pFewIDs->SetPolygonIDs(aiIDs);
    // Node IDs 0 and -2 cannot stand before a polygon's end in the binary form.
    const int aiZero[3] = {0, 5, 6};
    const int aiLastNegative[3] = {4, 5, -2};
    const int aiStart[1] = {0};
    QMFIndexedFaceSetBlock zero(nullptr, 2);
    zero.SetNodeMapping(QMF_NODE_MAPPING_IDS);
    // In the binary form a value that is not positive ends the polygon, so 0 5 6 would come back
    // as a polygon of just node 0 followed by another one.
    zero.SetPolygons(aiZero, 3, aiStart, 1);
    QMFIndexedFaceSetBlock lastNegative(nullptr, 3);
    lastNegative.SetNodeMapping(QMF_NODE_MAPPING_IDS);
    // The last reference is negated on writing, so -2 would be stored as 2 and would no longer
    // mark the end of the polygon.
    lastNegative.SetPolygons(aiLastNegative, 3, aiStart, 1);
    // Starts that do not fit the references.
    const int aiBadStarts[2] = {0, 3};
    QMFIndexedFaceSetBlock badStarts(nullptr, 4);
    // The second polygon would start at 3, which is already the end of the three references, so it
    // would be empty.
    badStarts.SetPolygons(aiZero, 3, aiBadStarts, 2);
    const struct {
        QMFIndexedFaceSetBlock* pBlock;
        bool bBinary;
        const char* pszMessage;
    } cases[] = {
        {pFewIDs.get(), false, "Num IDs differs from num. polygons\nBlock Type: *INDEXEDFACESET. ID: 1"},
        {pFewIDs.get(), true, "Num IDs differs from num. polygons"},
        {&zero, true, "A node reference of polygon 0 cannot be stored in the file"},
        {&lastNegative, true, "A node reference of polygon 0 cannot be stored in the file"},
        {&badStarts, false, "Polygon starts do not fit the node references"},
    };
    for (const auto& c : cases) ExpectWriteRefused(dir.Path("w.qmf"), c.pBlock, c.bBinary, c.pszMessage);
    // The ASCII form holds them.
    bool bWritten = false;
    ParsedFile f(WriteBlocks(dir.Path("z.qmf"), false, false, {&zero, &lastNegative}, &bWritten));
    ASSERT_TRUE(bWritten && f.ok);
    // In ASCII the end of the line ends the polygon, so the leading 0 is harmless, and the last
    // reference is still written negated.
    EXPECT_NE(Slurp(dir.Path("z.qmf")).find("\n0 5 -6 \n"), std::string::npos);
}

TEST(QMOQMFIndexedFaceSetBlock, CreateIFS)
{
    // A built block gives its face set at once.
    std::unique_ptr<QMFIndexedFaceSetBlock> pBuilt(NewFaces(1, true, QMF_NODE_MAPPING_INDICES));
    for (QMIFS* pIFS : {pBuilt->CreateIFS()}) {
        ASSERT_TRUE(pIFS);
        // The test takes its own reference before it uses the face set and gives it back when
        // done; the pointer must not be used after that.
        QMRefCountClass::AddRef(pIFS);
        EXPECT_EQ(pIFS->GetNumPolygons(), 3);
        EXPECT_EQ(pIFS->GetNumConnects(), 10);
        // Polygon 1 runs from start 3 to 7, four vertices. Polygon 2 has no following start, so
        // its three come from the total of 10.
        EXPECT_EQ(pIFS->GetNumPolygonVertices(1), 4);
        EXPECT_EQ(pIFS->GetNumPolygonVertices(2), 3);
        EXPECT_EQ(pIFS->GetPolygonConnects(2)[0], 6);
        // The source index is the polygon's position in the block, 2, and not its polygon ID,
        // which is 72.
        EXPECT_EQ(pIFS->GetSourceIndex(2), 2);
        QMRefCountClass::Release(pIFS);
    }
    // A parsed block is read first.
    ParsedFile f("*QMF-1.00\n*NODES 1\n0 0 0\n0 0 0\n*INDEXEDFACESET 2\n%NODES #1\n1 2 -1\n");
    QMFIndexedFaceSetBlock* p = f.Get<QMFIndexedFaceSetBlock>(QMF_INDEXEDFACESET, 2);
    QMIFS* pIFS = p->CreateIFS();
    ASSERT_TRUE(pIFS);
    QMRefCountClass::AddRef(pIFS);
    EXPECT_TRUE(p->IsRead());
    // The last reference, -1 in the file, is negated to 1 and shifted to index 0.
    EXPECT_EQ(pIFS->GetPolygonConnects(0)[2], 0);
    QMRefCountClass::Release(pIFS);
    // More vertices than a face set polygon holds.
    std::vector<int> aiLong(300, 1);
    const int iStart = 0;
    QMFIndexedFaceSetBlock large(nullptr, 3);
    large.SetPolygons(aiLong.data(), 300, &iStart, 1);
    QMFLog log;
    // A polygon of 300 vertices is legal in the block itself, but the conversion refuses it as a
    // whole instead of cutting it to 255.
    EXPECT_EQ(large.CreateIFS(), nullptr);
    EXPECT_TRUE(log.Has("A face set polygon has at most 255 vertices")) << log.All();
}

} // namespace test_QMOQMFIndexedFaceSetBlock
