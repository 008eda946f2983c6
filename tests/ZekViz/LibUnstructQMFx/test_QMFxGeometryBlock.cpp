// QMFxGeometryBlock: states with their geometries and parts written and read
// back, the older document form, state lookups and damaged documents.

#include "QMFxGeometryBlock.h"
#include "QMODataInfo.h"
#include "QMOProgress.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxGeometryBlock {

using namespace qmfxtest;

// The tests store geometry blocks in a scratch database, reopen it and check what comes back
// through the state, part and legacy lookups. Data goes from a block in memory to an XML entry,
// which is checked as text or replaced by hand-written XML, and then into a second block object by
// ReadBlock after Reopen. The writing blocks live in an inner scope, so they are gone before the
// database is reopened. The legacy test also fills the older info records, once from a document
// and once from a block that has no database.
TEST(QMFxGeometryBlock, StatesReadBackEqual)
{
    BlockFile f(false);
    {
        QMFxGeometryBlock block(f.db.get(), 1);
        block.SetGeometryCountPerState(2);
        QMFxGeometryState* pState = new QMFxGeometryState(5, 2);
        pState->SetAPIGeometryID(0, 7);
        pState->AddPart(0, QMFxGeometryPart(1, 1, QMFX_ELEMENTS));
        pState->AddPart(0, QMFxGeometryPart(2, 2, QMFX_INDEXED_FACE_SET));
        ASSERT_TRUE(block.AddState(pState));
        // A state for 3 geometries does not fit a block set to 2, so AddState refuses it.
        // Ownership then stays with the caller, hence the unique_ptr; accepted states are handed
        // over as bare pointers and not deleted here.
        std::unique_ptr<QMFxGeometryState> pWrongCount(new QMFxGeometryState(6, 3));
        EXPECT_FALSE(block.AddState(pWrongCount.get()));
        // While the block holds a single state, GetStateByID returns it for an ID it does not have
        // (1 here, the state has 5). HasState compares exactly, and the fallback ends once a
        // second state is added, so the same lookup then gives null.
        EXPECT_EQ(block.GetStateByID(1), pState);  // the only state
        EXPECT_FALSE(block.HasState(1));
        ASSERT_TRUE(block.AddState(new QMFxGeometryState(8, 2)));
        EXPECT_EQ(block.GetStateByID(1), nullptr);
        EXPECT_EQ(block.GetStateByID(8)->GetStateID(), 8);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        // A block with a geometry count but no states must also survive the trip; it is read back
        // as block 2 further down.
        QMFxGeometryBlock empty(f.db.get(), 2);
        empty.SetGeometryCountPerState(1);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("Geometry\\Geometry0001.xml");
    EXPECT_NE(xml.find("<Geometry Index=\"0\" APIGeometryID=\"7\">\n"
                       "\t\t\t<Elements BlockID=\"1\" PartID=\"1\" />\n"
                       "\t\t\t<IndexedFaceSet BlockID=\"2\" PartID=\"2\" />"),
              std::string::npos)
        << xml;
    // Geometry 1 was given neither an API ID nor parts, so it is written as an empty element with
    // no APIGeometryID attribute. The ID reads back as -1.
    EXPECT_NE(xml.find("<Geometry Index=\"1\" />"), std::string::npos) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");

    ASSERT_TRUE(f.Reopen());
    // Two geometry blocks are stored, and the lookup without an ID yields block 1.
    EXPECT_EQ(f.db->GetGeometryBlock(), f.db->GetBlockByID(QMFX_GEOMETRY, 1));
    QMFxGeometryBlock* pBlock = f.Block<QMFxGeometryBlock>(QMFX_GEOMETRY, 1);
    ASSERT_TRUE(pBlock);
    EXPECT_TRUE(pBlock->HasGeometryCountPerState());
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetGeometryCountPerState(), 2);
    ASSERT_EQ(pBlock->GetNumStates(), 2);
    const QMFxGeometryState* pState = pBlock->GetState(0);
    EXPECT_EQ(pState->GetStateID(), 5);
    EXPECT_EQ(pState->GetAPIGeometryID(0), 7);
    EXPECT_EQ(pState->GetAPIGeometryID(1), -1);
    ASSERT_EQ(pState->GetNumParts(0), 2);
    EXPECT_EQ(pState->GetPart(0, 1).iBlockType, QMFX_INDEXED_FACE_SET);
    EXPECT_EQ(pState->GetPartByID(0, 2).iBlockID, 2);
    // An unknown part ID gives a part whose block ID is -1, so callers can test the result without
    // a separate lookup.
    EXPECT_EQ(pState->GetPartByID(0, 3).iBlockID, -1);
    EXPECT_EQ(pState->GetElementBlockIDs(0), std::vector<int>({1, 2}));
    EXPECT_EQ(pState->GetNumParts(1), 0);
    int iType = -1;
    // The first argument is an API geometry ID, not an index or a state ID: 7 belongs to geometry
    // 0 of state 5, and its part 2 lies in block 2. The 8 below is a state ID but no geometry's
    // API ID, so it finds nothing, and the type pointer may be null there.
    EXPECT_EQ(pBlock->FindPartBlockID(7, 2, &iType), 2);
    EXPECT_EQ(iType, QMFX_INDEXED_FACE_SET);
    EXPECT_EQ(pBlock->FindPartBlockID(8, 2, nullptr), -1);

    QMFxGeometryBlock* pEmpty = f.Block<QMFxGeometryBlock>(QMFX_GEOMETRY, 2);
    ASSERT_TRUE(pEmpty && pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetNumStates(), 0);

    // ReleaseData drops the states but keeps the block usable: a second ReadBlock loads them
    // again. Pointers from GetState, such as pState, are not used after this point; later checks
    // fetch the state anew.
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumStates(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumStates(), 2);

    // Both indices are one past the end (2 of 2). The asserts are caught here so that the fallback
    // results, null and 0, can be checked as well.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(pBlock->GetState(2), nullptr);
    EXPECT_EQ(pBlock->GetState(0)->GetNumParts(2), 0);
    EXPECT_TRUE(asserts.saw("nIndex >= 0 && nIndex < m_nSize"));
    EXPECT_TRUE(asserts.saw("iGlobalGeometryIndex >= 0 && iGlobalGeometryIndex < GetGeometryCountPerState()"));
}

TEST(QMFxGeometryBlock, OlderFormAndDamagedDocuments)
{
    // The tag is left open so that each case can add its own attributes; used alone it serves as
    // the broken document.
    const std::string head = "<Geometry ID=\"1\"";
    const struct {
        const char* what;
        std::string xml;
        const char* message;  // null: reads
    } cases[] = {
        {"older form", head + "><State ID=\"3\"><Elements BlockID=\"4\" PartID=\"1\"/><TarvinAPIGeometryIDs/>"
                              "<Elements BlockID=\"5\"/></State></Geometry>",
         nullptr},
        {"index equal to the count",
         head + " GeometryCountPerState=\"1\"><State><Geometry Index=\"1\"/></State></Geometry>",
         "Illegal Geometry Index specified in Geometry::State::Geometry block"},
        {"nodes part", head + " GeometryCountPerState=\"1\"><State><Geometry Index=\"0\"><Nodes/></Geometry></State>"
                              "</Geometry>",
         "Only Elements and Indexed face sets are allowed in geometry spec"},
        {"lower-case part", head + "><State><elements/></State></Geometry>",
         "Only Elements and Indexed face sets are allowed in geometry spec"},
        {"negative count", head + " GeometryCountPerState=\"-2\"><State/></Geometry>",
         "Illegal GeometryCountPerState -2 in Geometry block"},
        {"huge count", head + " GeometryCountPerState=\"2000000000\"><State/></Geometry>",
         "Illegal GeometryCountPerState 2000000000 in Geometry block"},
        {"broken", head, "Invalid XML"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BlockFile f(false);
        {
            // Writing an empty block first gives the database a block 1 to find after Reopen. Put
            // then swaps the XML stored under its entry name.
            QMFxGeometryBlock block(f.db.get(), 1);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Put("Geometry\\Geometry0001.xml", k.xml));
        ASSERT_TRUE(f.Reopen());
        QMFxGeometryBlock* pBlock = f.Block<QMFxGeometryBlock>(QMFX_GEOMETRY, 1);
        ASSERT_TRUE(pBlock);
        // Capturing starts after the block is found, so the messages come from ReadBlock alone.
        // Only the last one is compared, which leaves room for others before it.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_EQ(pBlock->ReadBlock(), k.message == nullptr);
        if (k.message) {
            ASSERT_FALSE(cap.messages().empty());
            EXPECT_EQ(cap.messages().back(), k.message);
            EXPECT_EQ(pBlock->GetNumStates(), 0);
            continue;
        }
        // Without the count attribute, parts directly under State form one geometry at index 0.
        // The count then reads as 1 although the document gives none. Blocks 4 and 5 keep document
        // order, the TarvinAPIGeometryIDs element between them is passed over, and the missing
        // PartID becomes -1.
        EXPECT_FALSE(pBlock->HasGeometryCountPerState());
        EXPECT_EQ(pBlock->GetGeometryCountPerState(), 1);
        ASSERT_EQ(pBlock->GetNumStates(), 1);
        EXPECT_EQ(pBlock->GetState(0)->GetElementBlockIDs(0), std::vector<int>({4, 5}));
        EXPECT_EQ(pBlock->GetState(0)->GetPart(0, 1).iPartID, -1);
        EXPECT_EQ(pBlock->GetState(0)->GetAPIGeometryID(0), -1);
    }
}

TEST(QMFxGeometryBlock, LegacyGeometryInfoAndIDs)
{
    BlockFile f(false);
    {
        QMFxGeometryBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    ASSERT_TRUE(f.Put("Geometry\\Geometry0001.xml",
                      "<Geometry ID=\"1\"><State><Elements BlockID=\"4\" PartID=\"3\" PartName=\"Lid\"/>"
                      "<TarvinAPIGeometryIDs/><IndexedFaceSet PartID=\"-1\"/><Elements/></State></Geometry>"));
    ASSERT_TRUE(f.Reopen());
    QMFxGeometryBlock* pBlock = f.Block<QMFxGeometryBlock>(QMFX_GEOMETRY, 1);
    ASSERT_TRUE(pBlock);
    // Lists take records with IDs only.
    auto geometryInfo = [](int iID) {
        QMDataFEMGeometryInfo* pInfo = new QMDataFEMGeometryInfo;
        pInfo->SetFEMGeometryID(iID);
        return pInfo;
    };
    auto stateInfo = [](int iID) {
        QMDataStateInfo* pInfo = new QMDataStateInfo;
        pInfo->m_iID = iID;
        return pInfo;
    };
    QMDataFEMGeometryInfoINPArray infos;
    // The list already holds a record, which shows that GetLegacyGeometryInfo appends: the new
    // record lands at index 1.
    infos.Add(geometryInfo(0));
    QMError error;
    ASSERT_TRUE(pBlock->GetLegacyGeometryInfo(&infos, &error));
    ASSERT_EQ(infos.GetSize(), 2);
    const QMDataFEMGeometryInfo* pInfo = infos.GetAt(1);
    EXPECT_EQ(Values(pInfo->GetFEMGeometryIDs()), std::vector<int>({1}));
    ASSERT_EQ(pInfo->GetPartInfos()->GetSize(), 3);
    EXPECT_EQ(pInfo->GetPartInfos()->GetAt(0)->GetID(), 3);
    EXPECT_EQ(Utf8(pInfo->GetPartInfos()->GetAt(0)->GetName()), "Lid");
    // With one part listed before it, PartID -1 becomes 1 + 1 = 2; with two listed, a missing
    // PartID becomes 2. Two parts can therefore share an ID.
    EXPECT_EQ(pInfo->GetPartInfos()->GetAt(1)->GetID(), 2);  // negative: count + 1
    EXPECT_EQ(pInfo->GetPartInfos()->GetAt(2)->GetID(), 2);  // absent: count
    EXPECT_EQ(pInfo->GetPartInfos()->GetAt(2)->m_iInteger, 0);

    // One state for two state infos; the geometry without an API ID is named
    // by the position of its block list.
    QMFxGeometryBlock block(nullptr, 2);
    block.SetGeometryCountPerState(2);
    QMFxGeometryState* pState = new QMFxGeometryState(-1, 2);
    pState->SetAPIGeometryID(0, 7);
    pState->AddPart(1, QMFxGeometryPart(1, 5, QMFX_ELEMENTS));
    ASSERT_TRUE(block.AddState(pState));
    QMDataFEMGeometryInfoINPArray geoInfos;
    geoInfos.Add(geometryInfo(100));
    geoInfos.Add(geometryInfo(101));
    QMDataStateInfoINPArray stateInfos;
    stateInfos.Add(stateInfo(1));
    stateInfos.Add(stateInfo(2));
    // The placeholder IDs 100 and 101 are replaced. Geometry 0 takes its API ID 7; geometry 1 has
    // none and gets 0, not its index 1. Both state infos are served by the one state, whose ID is
    // -1. Geometry IDs {7, 0} and model IDs {0, 1} differ, so the two lists are not
    // interchangeable.
    block.SetLegacyGeometryIDs(&geoInfos, &stateInfos);
    EXPECT_EQ(Values(geoInfos.GetAt(0)->GetFEMGeometryIDs()), std::vector<int>({7}));
    EXPECT_EQ(Values(geoInfos.GetAt(1)->GetFEMGeometryIDs()), std::vector<int>({0}));
    EXPECT_EQ(Values(stateInfos.GetAt(1)->GetFEMGeometryIDs()), std::vector<int>({7, 0}));
    EXPECT_EQ(Values(stateInfos.GetAt(1)->GetFEMModelIDs()), std::vector<int>({0, 1}));
}

} // namespace test_QMFxGeometryBlock
