// QMFxElementBlock: groups written one-based and read back zero-based in both
// data modes, ids, indices, beams, polyhedrons and properties, the reading
// option, the FEM collection, and damaged documents and entries.

#include "QMFxElementBlock.h"
#include "QMOFEMElements.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_QMFxElementBlock {

using namespace qmfxtest;

namespace {

// Tests of writing element blocks and reading them back, in binary and in text mode. A block owns
// groups of one element type each; writing stores one entry per array next to the XML document
// that names them, with node indices shifted to start at 1, and reading shifts them back. Blocks
// are built in memory, written, and fetched again after a reopen, when ReadBlock loads the groups.
// The damage test changes one stored entry before the reopen, using this helper, which replaces
// the first occurrence and reports a missing one.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        s.replace(pos, from.size(), to);
    return s;
}

// The caller gets a raw pointer; a block that accepts the group takes it over, while a refused one
// stays with the caller.
QMFxElementBlockGroup* Quads(bool bWithIDs)
{
    QMFxElementBlockGroup* pGroup = new QMFxElementBlockGroup;
    pGroup->iElementType = QMFEM_QUADS;
    pGroup->iNumElements = 2;
    // Four nodes per element: 0, 1, 2, 3 and then 1, 4, 5, 2, so the two quads share nodes 1 and
    // 2.
    pGroup->aiConnects = Ints({0, 1, 2, 3, 1, 4, 5, 2});
    if (bWithIDs)
        pGroup->aiElementIDs = Ints({101, 102});
    return pGroup;
}

QMFxElementBlockGroup* Polyhedrons()
{
    QMFxElementBlockGroup* pGroup = new QMFxElementBlockGroup;
    pGroup->iElementType = QMFEM_POLYHEDRONS;
    pGroup->iNumElements = 2;
    // Nine entries for two elements, 4 + 5 as the node counts on the next line say. Reading checks
    // that sum.
    pGroup->aiConnects = Ints({0, 1, 2, 3, 4, 5, 6, 7, 8});
    pGroup->aiPolyhedronElementNodeCounts = Ints({4, 5});
    pGroup->aiPolyhedronFaceCounts = Ints({4, 5});
    pGroup->aiPolyhedronFaceLocalNodes = Ints({0, 1, 2});
    pGroup->aiPolyhedronFaceNodeCounts = Ints({3});
    pGroup->aiElementIDs = Ints({201, 202});
    return pGroup;
}

// Block 1: quads with ids and indices, beams, polyhedrons, two property arrays
// of which the first is empty.
void FillBlock(QMFxElementBlock* pBlock)
{
    pBlock->SetNodeBlockID(3);
    pBlock->SetCrossSectionsID(4);
    pBlock->SetNumEccPerElement(1);
    QMFxElementBlockGroup* pQuads = Quads(true);
    // The indices of the three groups, {1, 0}, {2} and {3, 4}, use the numbers 0 to 4 once each
    // and so give the five elements their order across groups.
    pQuads->aiElementIndices = Ints({1, 0});
    ASSERT_TRUE(pBlock->AddElementGroup(pQuads));
    QMFxElementBlockGroup* pBeams = new QMFxElementBlockGroup;
    pBeams->iElementType = QMFEM_BEAMS;
    pBeams->iNumElements = 1;
    pBeams->aiConnects = Ints({6, 7});
    pBeams->aiElementIDs = Ints({103});
    pBeams->aiElementIndices = Ints({2});
    pBeams->aiElementToCrossSectionMapping = Ints({0});
    pBeams->avDirections.Append(QMVectorFloat(0.f, 0.f, 1.f));
    // One vector for the one beam, matching the single eccentricity per element set above.
    pBeams->avEccentricities.Append(QMVectorFloat(0.5f, 0.f, 0.f));
    ASSERT_TRUE(pBlock->AddElementGroup(pBeams));
    QMFxElementBlockGroup* pPoly = Polyhedrons();
    pPoly->aiElementIndices = Ints({3, 4});
    ASSERT_TRUE(pBlock->AddElementGroup(pPoly));
    // An empty array writes no entry but still uses up its number, so the next array is stored as
    // 0002.
    ASSERT_TRUE(pBlock->AddUserProperties(QMIntArray()));
    // One value for each of the block's five elements.
    ASSERT_TRUE(pBlock->AddUserProperties(Ints({7, 8, 9, 10, 11})));
}

// The parameter selects the data mode: false for binary entries, true for text.
class ElementBlockModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(ElementBlockModes, GroupsReadBackEqual)
{
    BlockFile f(GetParam());
    const std::string ext = f.Ext();
    {
        QMFxElementBlock block(f.db.get(), 1);
        FillBlock(&block);
        // Two quads, one beam and two polyhedrons make 5 elements, with 8 + 2 + 9 = 19
        // connectivity entries.
        EXPECT_EQ(block.GetNumElements(), 5);
        EXPECT_EQ(block.GetNumConnects(), 19);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        QMFxElementBlock byIDs(f.db.get(), 2);
        // The connectivity now holds node IDs instead of indices, so it must be stored without the
        // shift by one.
        byIDs.SetMapToNodeIDs(true);
        ASSERT_TRUE(byIDs.AddElementGroup(Quads(false)));
        ASSERT_TRUE(byIDs.WriteToDatabase(f.db.get()));
    }
    if (GetParam()) {
        // Block 1 is stored one-based, so its first quad 0, 1, 2, 3 becomes 1, 2, 3, 4; block 2
        // keeps its IDs unchanged.
        EXPECT_EQ(f.Get("Elements\\Elements0001-0001.txt"), "1\n2\n3\n4\n2\n5\n6\n3\n");
        EXPECT_EQ(f.Get("Elements\\Elements0002-0001.txt"), "0\n1\n2\n3\n1\n4\n5\n2\n");
    } else {
        // Compares the last 32 bytes, which are the eight connectivity entries of four bytes each.
        EXPECT_EQ(f.Get("Elements\\Elements0001-0001.dat").substr(f.Get("Elements\\Elements0001-0001.dat").size() - 32),
                  Bytes<int>({1, 2, 3, 4, 2, 5, 6, 3}));
    }
    // The number in a suffix is that of the group, counted from 1; for Properties it is that of
    // the property array.
    for (const char* suffix : {"-0001-IDs", "-0001-ElementIndices", "-0002-ExpansionMapping", "-0002-Directions",
                               "-0002-Eccentricities", "-0003-PolyhedronStartNodes", "-0003-PolyhedronFaceCounts",
                               "-0003-PolyhedronFaceLocalNodes", "-0003-PolyhedronFaceNodeCounts", "-0002-Properties"})
        EXPECT_NE(f.Get("Elements\\Elements0001" + std::string(suffix) + ext), "<unreadable>") << suffix;
    EXPECT_EQ(f.Get("Elements\\Elements0001-0001-Properties" + ext), "<unreadable>");
    const std::string xml = f.Get("Elements\\Elements0001.xml");
    EXPECT_NE(xml.find("NodeBlock=\"3\" MapToNodeIDs=\"false\" WithID=\"true\" CrossSectionsID=\"4\" NumEccPerElement=\"1\""),
              std::string::npos)
        << xml;
    // NumElementNodes is the length of the group's connectivity, 2 x 4 = 8, not the number of
    // nodes of one quad.
    EXPECT_NE(xml.find("<ElementGroup Type=\"Quad\" NumElementNodes=\"8\">"), std::string::npos) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    // Block 2 has no cross sections set, so the attribute is left out.
    EXPECT_EQ(f.Get("Elements\\Elements0002.xml").find("CrossSectionsID"), std::string::npos);

    ASSERT_TRUE(f.Reopen());
    QMFxElementBlock* pBlock = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 1);
    ASSERT_TRUE(pBlock);
    // The element count is known before ReadBlock, while the groups are still empty at this point.
    EXPECT_EQ(pBlock->GetNumElements(), 5);  // from the document
    EXPECT_EQ(pBlock->GetNumElementGroups(), 0);
    // The node block can also be asked for before the groups are loaded.
    EXPECT_EQ(pBlock->ReadNodeBlockID(), 3);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_TRUE(pBlock->HasElementIDs());
    EXPECT_EQ(pBlock->GetCrossSectionsID(), 4);
    EXPECT_EQ(pBlock->GetNumEccPerElement(), 1);
    ASSERT_EQ(pBlock->GetNumElementGroups(), 3);
    const QMFxElementBlockGroup* pQuads = pBlock->GetElementGroup(0);
    EXPECT_EQ(pQuads->iElementType, QMFEM_QUADS);
    EXPECT_EQ(pQuads->iNumElements, 2);
    EXPECT_EQ(Values(pQuads->aiConnects), std::vector<int>({0, 1, 2, 3, 1, 4, 5, 2}));
    EXPECT_EQ(Values(pQuads->aiElementIDs), std::vector<int>({101, 102}));
    EXPECT_EQ(Values(pQuads->aiElementIndices), std::vector<int>({1, 0}));
    const QMFxElementBlockGroup* pBeams = pBlock->GetElementGroup(1);
    EXPECT_EQ(Values(pBeams->aiConnects), std::vector<int>({6, 7}));
    EXPECT_EQ(Values(pBeams->aiElementToCrossSectionMapping), std::vector<int>({0}));
    ASSERT_EQ(pBeams->avDirections.GetNumItems(), 1);
    EXPECT_EQ(pBeams->avDirections[0], QMVectorFloat(0.f, 0.f, 1.f));
    EXPECT_EQ(pBeams->avEccentricities[0], QMVectorFloat(0.5f, 0.f, 0.f));
    const QMFxElementBlockGroup* pPoly = pBlock->GetElementGroup(2);
    EXPECT_EQ(pPoly->iElementType, QMFEM_POLYHEDRONS);
    EXPECT_EQ(pPoly->aiConnects.GetNumItems(), 9);
    EXPECT_EQ(Values(pPoly->aiPolyhedronElementNodeCounts), std::vector<int>({4, 5}));
    EXPECT_EQ(Values(pPoly->aiPolyhedronFaceLocalNodes), std::vector<int>({0, 1, 2}));
    // The empty array is not brought back, so the array written as the second is now the first.
    ASSERT_EQ(pBlock->GetNumUserProperties(), 1);
    EXPECT_EQ(Values(*pBlock->GetUserProperties(0)), std::vector<int>({7, 8, 9, 10, 11}));
    // Positions count across groups: the beam follows two quads, hence 2, and the second
    // polyhedron is last at 4. An unknown ID gives -1.
    EXPECT_EQ(pBlock->FindElementIndex(103), 2);
    EXPECT_EQ(pBlock->FindElementIndex(202), 4);
    EXPECT_EQ(pBlock->FindElementIndex(999), -1);
    QMIntArray ids;
    EXPECT_TRUE(pBlock->GetElementIDs(&ids));
    // The IDs come in group order; the element indices {1, 0} do not swap 101 and 102 here.
    EXPECT_EQ(Values(ids), std::vector<int>({101, 102, 103, 201, 202}));

    // Element order follows the indices.
    qdl::ref<QMDataFEMElements> elements(pBlock->CreateFEMElements());
    ASSERT_TRUE(elements.notNull());
    ASSERT_EQ(elements->GetNumElements(), 5);
    EXPECT_EQ(elements->GetElementType(0), QMFEM_QUADS);
    EXPECT_EQ(elements->GetElementType(2), QMFEM_BEAMS);
    // The quads carry the indices {1, 0}, so element 0 has the nodes 1, 4, 5, 2 and element 1 the
    // nodes 0, 1, 2, 3.
    EXPECT_EQ(elements->GetElementNode(0, 0), 1);  // element 0 is the second quad
    EXPECT_EQ(elements->GetElementNode(1, 3), 3);
    // Element 4 is the second polyhedron, whose node count is 5.
    EXPECT_EQ(elements->GetNumElementNodes(4), 5);

    QMFxElementBlock* pByIDs = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 2);
    ASSERT_TRUE(pByIDs && pByIDs->ReadBlock());
    EXPECT_TRUE(pByIDs->GetMapToNodeIDs());
    EXPECT_FALSE(pByIDs->HasElementIDs());
    // What was stored as IDs must come back unshifted, too.
    EXPECT_EQ(Values(pByIDs->GetElementGroup(0)->aiConnects), std::vector<int>({0, 1, 2, 3, 1, 4, 5, 2}));

    // Releasing drops groups and properties, and the block can then be read again in full.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumElementGroups(), 0);
    EXPECT_EQ(pBlock->GetNumUserProperties(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumElementGroups(), 3);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, ElementBlockModes, ::testing::Values(false, true));

// A group above the size from which entries deflate on several threads: its
// node indices are stored one-based across every piece.
TEST(QMFxElementBlock, LargeGroupsAreStoredOneBasedWithoutChangingTheBlock)
{
    BlockFile f(false);
    // Eight nodes per element make 800,000 integers, or 3.2 MB of connectivity.
    const int iNumElements = 100000;
    QMFxElementBlockGroup* pGroup = new QMFxElementBlockGroup;
    pGroup->iElementType = QMFEM_HEXAHEDRONS;
    pGroup->iNumElements = iNumElements;
    std::string expected;
    for (int i = 0; i < 8 * iNumElements; ++i) {
        // The product reaches about 6.3 billion, beyond a 32-bit int, hence the wider type. The
        // remainders do not repeat within the range, so a piece that is misplaced or shifted twice
        // shows up.
        const int iIndex = static_cast<int>((static_cast<long long>(i) * 7919) % 1000003);
        pGroup->aiConnects.Append(iIndex);
        const int iStored = iIndex + 1;
        expected.append(reinterpret_cast<const char*>(&iStored), sizeof iStored);
    }
    // Kept for the comparison after writing: the shift to one-based must happen on the way to the
    // entry and not in the block's own array.
    const QMIntArray aiGiven(pGroup->aiConnects);
    {
        QMFxElementBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.AddElementGroup(pGroup));
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        EXPECT_TRUE(Values(block.GetElementGroup(0)->aiConnects) == Values(aiGiven));
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of raw bytes.
    EXPECT_TRUE(f.Get("Elements\\Elements0001-0001.dat") == expected);
    ASSERT_TRUE(f.Reopen());
    QMFxElementBlock* pBlock = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_TRUE(Values(pBlock->GetElementGroup(0)->aiConnects) == Values(aiGiven));
}

TEST(QMFxElementBlock, GroupsWithAndWithoutIDsAreRefused)
{
    // No database is needed as long as the block is neither read nor written.
    QMFxElementBlock block(nullptr, 7);
    EXPECT_FALSE(block.HasElementIDs());
    ASSERT_TRUE(block.AddElementGroup(Quads(true)));
    EXPECT_TRUE(block.HasElementIDs());
    // The group will be refused and so remains the test's to free; get() hands it over without
    // giving up ownership.
    std::unique_ptr<QMFxElementBlockGroup> pWithout(Quads(false));
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(block.AddElementGroup(pWithout.get()));
    EXPECT_EQ(cap.messages(), std::vector<std::string>({"Either all element groups must have IDs or none. (Element block ID 7)"}));
    // The refused group must leave no trace in the counts or in the ID lookup.
    EXPECT_EQ(block.GetNumElementGroups(), 1);
    EXPECT_EQ(block.GetNumElements(), 2);
    EXPECT_EQ(block.FindElementIndex(102), 1);

    qdl::ref<QMDataFEMElements> elements(block.CreateFEMElements());
    ASSERT_TRUE(elements.notNull());
    // With a single element type, the collection stores that type once and has no array of types
    // per element.
    EXPECT_EQ(elements->GetCommonElementType(), QMFEM_QUADS);
    EXPECT_EQ(elements->GetElementTypes(), nullptr);
    // Without element indices the storage order holds: element 1 is 1, 4, 5, 2, and its node 1 is
    // 4.
    EXPECT_EQ(elements->GetElementNode(1, 1), 4);
    EXPECT_EQ(elements->GetElementID(1), 102);

    // Inconsistent groups built in memory give no collection.
    QMFxElementBlock bad(nullptr, 8);
    QMFxElementBlockGroup* pShort = Quads(false);
    // Three quads need 12 connectivity entries but there are 8. Adding the group still succeeds;
    // the mismatch is found when the collection is made, which gives null.
    pShort->iNumElements = 3;
    ASSERT_TRUE(bad.AddElementGroup(pShort));
    EXPECT_EQ(bad.CreateFEMElements(), nullptr);

    // A negative id (read from a damaged file) is refused as damage: no assertion.
    QMFxElementBlock negative(nullptr, 9);
    QMFxElementBlockGroup* pNegative = Quads(true);
    pNegative->aiElementIDs[1] = -5;
    ASSERT_TRUE(negative.AddElementGroup(pNegative));
    // Empties the capture, so that the list below holds just the message about the negative ID.
    cap.take();
    EXPECT_EQ(negative.CreateFEMElements(), nullptr);
    EXPECT_EQ(cap.messages(), std::vector<std::string>({"Invalid element id -5"}));
}

TEST(QMFxElementBlock, SkippedVolumeGroupsAndUnknownTypes)
{
    // The first pass skips volume groups by option; the second gives the hexahedron a type name
    // that the reader does not know.
    for (const bool bLowerCase : {false, true}) {
        SCOPED_TRACE(bLowerCase);
        BlockFile f(false);
        {
            QMFxElementBlock block(f.db.get(), 1);
            QMFxElementBlockGroup* pHexa = new QMFxElementBlockGroup;
            pHexa->iElementType = QMFEM_HEXAHEDRONS;
            pHexa->iNumElements = 1;
            pHexa->aiConnects = Ints({0, 1, 2, 3, 4, 5, 6, 7});
            // The hexahedron is element 0 and the quads are 1 and 2, so leaving it out opens a gap
            // at the start of the indices.
            pHexa->aiElementIndices = Ints({0});
            ASSERT_TRUE(block.AddElementGroup(pHexa));
            QMFxElementBlockGroup* pQuads = Quads(false);
            pQuads->aiElementIndices = Ints({1, 2});
            ASSERT_TRUE(block.AddElementGroup(pQuads));
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        if (bLowerCase) {
            // The document is changed in the archive after writing, since the block itself would
            // write the proper name.
            ASSERT_TRUE(f.Put("Elements\\Elements0001.xml", Replace(f.Get("Elements\\Elements0001.xml"),
                                                                     "Type=\"Hexahedron\"", "Type=\"hexahedron\"")));
        }
        ASSERT_TRUE(f.Reopen());
        QMFxElementBlock* pBlock = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 1);
        ASSERT_TRUE(pBlock);
        // The option works while groups are being read, so it has to be set before ReadBlock.
        pBlock->SetSkipVolumeElements(!bLowerCase);
        ASSERT_TRUE(pBlock->ReadBlock());
        if (bLowerCase) {
            ASSERT_EQ(pBlock->GetNumElementGroups(), 2);
            // An unknown type does not fail the block: its group stays with its element count, so
            // positions still add up, but without connectivity.
            EXPECT_EQ(pBlock->GetElementGroup(0)->iElementType, QMFEM_UNKNOWN);
            EXPECT_EQ(pBlock->GetElementGroup(0)->iNumElements, 1);
            EXPECT_EQ(pBlock->GetElementGroup(0)->aiConnects.GetNumItems(), 0);
        } else {
            ASSERT_EQ(pBlock->GetNumElementGroups(), 1);
            EXPECT_EQ(pBlock->GetElementGroup(0)->iElementType, QMFEM_QUADS);
            // With the hexahedron gone, the indices 1 and 2 close up to 0 and 1, so that they
            // remain valid for the two elements left.
            EXPECT_EQ(Values(pBlock->GetElementGroup(0)->aiElementIndices), std::vector<int>({0, 1}));
        }
    }
}

TEST_P(ElementBlockModes, DamagedDocumentsAndEntriesFailWithTheirMessage)
{
    const bool bAscii = GetParam();
    const std::string ext = bAscii ? ".txt" : ".dat";
    const std::string doc = "Elements\\Elements0001.xml";
    const std::string base = "Elements\\Elements0001";
    auto inDoc = [](std::string from, std::string to) {
        // The texts are captured by value, because the returned function runs long after the
        // parameters are gone.
        return [from, to](const std::string& s) { return Replace(s, from, to); };
    };
    // Binary: three bytes short; text: without the last line.
    auto truncate = [bAscii](const std::string& s) {
        // The search starts before the final newline: for "4\n5\n" it finds the one after 4 and
        // keeps "4\n". Cutting three bytes in binary mode leaves the last integer incomplete.
        return bAscii ? s.substr(0, s.rfind('\n', s.size() - 2) + 1) : s.substr(0, s.size() - 3);
    };
    struct Damage {
        const char* what;
        std::string entry;
        // Takes the stored contents of the entry and returns the damaged ones.
        std::function<std::string(const std::string&)> change;
        // The last message logged by ReadBlock; earlier ones are not compared.
        std::string message;
    };
    // The counts in the document are made to disagree with the stored arrays, arrays are cut
    // short, and values are put out of range. A count of 2000000000 quads would need 8 billion
    // connectivity entries, more than a 32-bit int can hold, and has to end in the same error as a
    // small mismatch.
    const std::vector<Damage> damages = {
        {"no file child", doc, inDoc("<File ", "<Other "), "Cannot get element info from Xml (Element block ID 1)"},
        {"more elements", doc, inDoc("NumItems=\"2\" IDs", "NumItems=\"3\" IDs"), "Error reading element data"},
        {"negative count", doc, inDoc("NumItems=\"2\" IDs", "NumItems=\"-1\" IDs"), "Error reading element data"},
        {"huge count", doc, inDoc("NumItems=\"2\" IDs", "NumItems=\"2000000000\" IDs"), "Error reading element data"},
        {"truncated connectivity", base + "-0001" + ext, truncate, "Error reading element data"},
        {"zero in one-based connectivity", base + "-0001" + ext,
         [bAscii](const std::string& s) {
             // A stored 0 becomes -1 after the shift to zero-based. The message counts groups from
             // 1 but connectivity entries from 0.
             return bAscii ? Replace(s, "1\n2\n3\n4\n", "0\n2\n3\n4\n")
                           : Replace(s, Bytes<int>({1, 2, 3, 4}), Bytes<int>({0, 2, 3, 4}));
         },
         "Element block 1: node index -1 in element group 1 (connectivity entry 0) is negative."},
        {"truncated ids", base + "-0001-IDs" + ext, truncate, "Error reading element data"},
        {"element index out of range", base + "-0001-ElementIndices" + ext,
         [bAscii](const std::string& s) {
             // Index 9 is out of range, as the block has five elements, numbered 0 to 4.
             return bAscii ? Replace(s, "1\n0\n", "1\n9\n") : Replace(s, Bytes<int>({1, 0}), Bytes<int>({1, 9}));
         },
         "Error reading element indices"},
        {"truncated indices", base + "-0001-ElementIndices" + ext, truncate, "Error reading element indices"},
        {"truncated directions", base + "-0002-Directions" + ext, truncate, "Error reading element data"},
        {"no eccentricities child", doc, inDoc("<Eccentricities ", "<Other "), "Error reading element data"},
        {"truncated polyhedron counts", base + "-0003-PolyhedronStartNodes" + ext, truncate,
         "Error reading polyhedrons (PolyhedronElementNodeCounts)"},
        {"polyhedron counts against connectivity", base + "-0003-PolyhedronStartNodes" + ext,
         [bAscii](const std::string& s) {
             // The counts now add up to 4 + 9 = 13, while the connectivity has nine entries.
             return bAscii ? Replace(s, "4\n5\n", "4\n9\n") : Replace(s, Bytes<int>({4, 5}), Bytes<int>({4, 9}));
         },
         "Error reading polyhedrons (PolyhedronElementNodeCounts)"},
        {"truncated face nodes", base + "-0003-PolyhedronFaceLocalNodes" + ext, truncate,
         "Error reading polyhedrons (PolyhedronFaceLocalNodes)"},
        {"truncated properties", base + "-0002-Properties" + ext, truncate, "Error reading element data"},
        {"broken document", doc, [](const std::string& s) { return s.substr(0, s.size() / 2); }, "Invalid XML"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each damage is applied to a newly written file, so the cases do not add up.
        BlockFile f(bAscii);
        {
            QMFxElementBlock block(f.db.get(), 1);
            FillBlock(&block);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Put(d.entry, d.change(f.Get(d.entry))));
        // Reopening must succeed even with the document cut in half: the damage is reported by
        // ReadBlock, and the block is listed until then.
        ASSERT_TRUE(f.Reopen());
        QMFxElementBlock* pBlock = f.Block<QMFxElementBlock>(QMFX_ELEMENTS, 1);
        ASSERT_TRUE(pBlock);
        // Capturing starts after the reopen, so the messages are those of ReadBlock.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(pBlock->ReadBlock());
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), d.message);
        // What was read stays consistent enough to be handed on safely.
        qdl::ref<QMDataFEMElements> elements(pBlock->CreateFEMElements());
    }
}

} // namespace test_QMFxElementBlock
