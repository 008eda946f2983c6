// QMFxGeometryInfoBlock: part lists per geometry written and read back, and
// documents with bad counts or indices.

#include "QMFxGeometryInfoBlock.h"
#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

namespace test_QMFxGeometryInfoBlock {

using namespace qmfxtest;

// The tests store part lists for the geometries of a state, reopen the database and compare the
// parts, then feed hand-written XML to the same reader. A block must know its geometry count
// before an info is set at an index, and a reader must call ReadBlock before asking for parts. The
// damaged documents are checked by return value, last log message and the count that remains.
TEST(QMFxGeometryInfoBlock, PartListsReadBackEqual)
{
    BlockFile f(false);
    {
        QMFxGeometryInfoBlock block(f.db.get(), 1);
        block.SetGeometryCountPerState(2);
        QMFxGeometryInfo info;
        // The ampersand has to be escaped in the XML and restored on reading. A parent ID of -1
        // marks a part without a parent, while part 2 below names part 1 as its parent.
        info.AddPartInfo(1, -1, QMString(L"Body & Co"), true);
        info.AddPartInfo(QMFxPartInfo(2, 1, QMString(L"Lid"), false));
        // Only index 0 is filled. Geometry 1 is still written, as an empty element, and reads back
        // with no parts.
        block.SetGeometryInfo(0, info);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("GeometryInfo\\GeometryInfo0001.xml");
    EXPECT_NE(xml.find("GeometryCountPerState=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("<Part PartID=\"2\" ParentPartID=\"1\" PartName=\"Lid\" BoundaryCondition=\"false\" />"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Geometry Index=\"1\" />"), std::string::npos) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");

    ASSERT_TRUE(f.Reopen());
    QMFxGeometryInfoBlock* pBlock = f.Block<QMFxGeometryInfoBlock>(QMFX_GEOMETRY_INFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetGeometryCountPerState(), 2);
    // The info is held by value, so it can still be asked for a part at the end, after the block
    // has been released and read again.
    const QMFxGeometryInfo info = pBlock->GetGeometryInfo(0);
    ASSERT_EQ(info.GetNumParts(), 2);
    EXPECT_EQ(info.GetPartInfo(0).iPartID, 1);
    EXPECT_EQ(Utf8(info.GetPartInfo(0).sPartName), "Body & Co");
    EXPECT_TRUE(info.GetPartInfo(0).bBoundaryCondition);
    EXPECT_EQ(info.GetPartInfo(1).iParentPartID, 1);
    EXPECT_EQ(pBlock->GetGeometryInfo(1).GetNumParts(), 0);

    pBlock->ReleaseData();
    // Releasing resets the count as well as the parts, so every geometry index is out of range
    // until the next ReadBlock.
    EXPECT_EQ(pBlock->GetGeometryCountPerState(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetGeometryInfo(0).GetNumParts(), 2);

    qdltest::ExpectAsserts asserts;
    // An index out of range asserts and yields an empty info, or a part with ID -1.
    EXPECT_EQ(pBlock->GetGeometryInfo(2).GetNumParts(), 0);
    EXPECT_EQ(info.GetPartInfo(5).iPartID, -1);
    EXPECT_TRUE(asserts.saw("iGeometryIndex >= 0 && iGeometryIndex < GetGeometryCountPerState()"));
}

TEST(QMFxGeometryInfoBlock, HandWrittenAndDamagedDocuments)
{
    const std::string head = "<GeometryInfo ID=\"1\"";
    const struct {
        const char* what;
        std::string xml;
        const char* message;  // null: reads
        // The count expected after the read, also when the read fails. A bad index is met once the
        // count has been accepted, so 1 remains; a bad count or broken XML leaves 0. The count
        // alone thus does not tell whether the read succeeded.
        int count;
    } cases[] = {
        {"no geometries", head + " GeometryCountPerState=\"0\"/>", nullptr, 0},
        {"repeated index", head + " GeometryCountPerState=\"2\"><Geometry Index=\"1\"><Part/></Geometry>"
                                  "<Geometry Index=\"1\"><Part PartID=\"4\"/></Geometry></GeometryInfo>",
         nullptr, 2},
        {"no count", head + "/>", "GeometryInfo::GeometryCountPerState invalid", 0},
        {"huge count", head + " GeometryCountPerState=\"2000000000\"/>", "GeometryInfo::GeometryCountPerState invalid",
         0},
        {"index equal to the count", head + " GeometryCountPerState=\"1\"><Geometry Index=\"1\"/></GeometryInfo>",
         "GeometryInfo::Geometry::Index invalid", 1},
        {"no index", head + " GeometryCountPerState=\"1\"><Geometry/></GeometryInfo>",
         "GeometryInfo::Geometry::Index invalid", 1},
        {"broken", head, "Invalid XML", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BlockFile f(false);
        {
            // This block only creates the entry that Put overwrites with the case's XML.
            QMFxGeometryInfoBlock block(f.db.get(), 1);
            ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
        }
        ASSERT_TRUE(f.Put("GeometryInfo\\GeometryInfo0001.xml", k.xml));
        ASSERT_TRUE(f.Reopen());
        QMFxGeometryInfoBlock* pBlock = f.Block<QMFxGeometryInfoBlock>(QMFX_GEOMETRY_INFO, 1);
        ASSERT_TRUE(pBlock);
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_EQ(pBlock->ReadBlock(), k.message == nullptr);
        if (k.message) {
            ASSERT_FALSE(cap.messages().empty());
            EXPECT_EQ(cap.messages().back(), k.message);
        }
        EXPECT_EQ(pBlock->GetGeometryCountPerState(), k.count);
    }
    // Parts of repeated indices land in the same geometry.
    BlockFile f(false);
    {
        QMFxGeometryInfoBlock block(f.db.get(), 1);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    // The repeated-index row is picked by its position, so a row inserted before it would change
    // the document used here.
    ASSERT_TRUE(f.Put("GeometryInfo\\GeometryInfo0001.xml", cases[1].xml));
    ASSERT_TRUE(f.Reopen());
    QMFxGeometryInfoBlock* pBlock = f.Block<QMFxGeometryInfoBlock>(QMFX_GEOMETRY_INFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    // The second element with Index 1 adds to the first instead of replacing it. The bare Part
    // comes first, with ID -1 and no boundary condition, followed by part 4.
    const QMFxGeometryInfo info = pBlock->GetGeometryInfo(1);
    ASSERT_EQ(info.GetNumParts(), 2);
    EXPECT_EQ(info.GetPartInfo(0).iPartID, -1);
    EXPECT_FALSE(info.GetPartInfo(0).bBoundaryCondition);
    EXPECT_EQ(info.GetPartInfo(1).iPartID, 4);
}

} // namespace test_QMFxGeometryInfoBlock
