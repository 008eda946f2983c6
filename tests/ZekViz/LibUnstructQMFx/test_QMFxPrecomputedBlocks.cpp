// The precomputed blocks (item, cutting plane, iso surface, iso volume,
// particle trace group): written and read back in both data modes, documents
// written by hand with missing attributes and foreign children, and failures.

#include "QMFxBlockFactory.h"
#include "QMFxPrecomputedCuttingPlaneBlock.h"
#include "QMFxPrecomputedIsosurfaceBlock.h"
#include "QMFxPrecomputedIsovolumeBlock.h"
#include "QMFxPrecomputedItemBlock.h"
#include "QMFxPrecomputedParticleTraceGroupBlock.h"
#include "test_QMFxBlockDocuments.h"

#include <gtest/gtest.h>

namespace test_QMFxPrecomputedBlocks {

using namespace qmfxtest;

namespace {

// Gives the part four consecutive ids, so Part(10) holds 10, 11, 12 and 13. As the four differ,
// two swapped attributes show up when ExpectPart checks the same pattern after reading. The caller
// hands the pointer on to a state's apParts.
QMFxPrecomputedPart* Part(int iBase, QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES)
{
    QMFxPrecomputedPart* p = new QMFxPrecomputedPart;
    p->iIFSBlockID = iBase;
    p->iNodeBlockID = iBase + 1;
    p->iFringesResultBlockID = iBase + 2;
    p->fringesResultMapping = mapping;
    p->iVectorResultBlockID = iBase + 3;
    return p;
}

// Works for any state class with iStateID and apParts. The list order becomes the part order,
// which the checks by index rely on. An empty list gives a state without parts.
template <class STATE>
STATE* State(int iStateID, std::initializer_list<QMFxPrecomputedPart*> parts)
{
    STATE* p = new STATE;
    p->iStateID = iStateID;
    for (QMFxPrecomputedPart* pPart : parts)
        p->apParts.Add(pPart);
    return p;
}

// Counterpart of Part: takes the same iBase and expects the ids counted up from it. The ASSERT
// leaves only this helper when p is null, and the calling test goes on.
void ExpectPart(const QMFxPrecomputedPart* p, int iBase, int iMapping)
{
    ASSERT_TRUE(p);
    EXPECT_EQ(p->iIFSBlockID, iBase);
    EXPECT_EQ(p->iNodeBlockID, iBase + 1);
    EXPECT_EQ(p->iFringesResultBlockID, iBase + 2);
    EXPECT_EQ(p->fringesResultMapping, iMapping);
    EXPECT_EQ(p->iVectorResultBlockID, iBase + 3);
}

// A plain substring search, so the expected texts also fix the attribute order, the blanks and the
// line breaks of the written document.
bool Contains(const std::string& xml, const std::string& part) { return xml.find(part) != std::string::npos; }

// The document of a block read by hand, written into a new container.
template <class HANDWRITTEN>
std::string WrittenBack(HANDWRITTEN& h)
{
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. The text is fetched
    // under the name of the document that was read, so the block has to be stored under that same
    // name again.
    BlockFile g(false);
    EXPECT_TRUE(h.pBlock->WriteToDatabase(g.db.get()));
    return g.Get(h.name);
}

// The parameter goes to the BlockFile constructor and selects the data mode. The values come from
// the INSTANTIATE line at the end, and a TEST_P without it would not run.
class PrecomputedModes : public ::testing::TestWithParam<bool> {};

} // namespace

TEST(QMFxPrecomputedBlocks, EveryBlockClassIsRegistered)
{
    // Pairs each type number with a check of the class the factory makes for it. The first row is
    // a negative check: a cross sections block must not be a QMFxPrecomputedBlock. The last two
    // rows compare only the type number.
    const struct {
        int iType;
        std::function<bool(QMFxBlock*)> isClass;
    } classes[] = {
        {QMFX_CROSS_SECTIONS, [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedBlock*>(p) == nullptr; }},
        {QMFX_PRECOMPUTED_ITEM, [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedItemBlock*>(p) != nullptr; }},
        {QMFX_PRECOMPUTED_CUTTING_PLANE,
         [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedCuttingPlaneBlock*>(p) != nullptr; }},
        {QMFX_PRECOMPUTED_ISOSURFACE,
         [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedIsosurfaceBlock*>(p) != nullptr; }},
        {QMFX_PRECOMPUTED_ISOVOLUME,
         [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedIsovolumeBlock*>(p) != nullptr; }},
        {QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP,
         [](QMFxBlock* p) { return dynamic_cast<QMFxPrecomputedParticleTraceGroupBlock*>(p) != nullptr; }},
        {QMFX_PLOT2D, [](QMFxBlock* p) { return p->GetBlockType() == QMFX_PLOT2D; }},
        {QMFX_POSITION_RESULT_VALUES, [](QMFxBlock* p) { return p->GetBlockType() == QMFX_POSITION_RESULT_VALUES; }},
    };
    for (const auto& c : classes) {
        // Adds the type number to failure messages, since the failing line is the same for every
        // row.
        SCOPED_TRACE(c.iType);
        ASSERT_TRUE(QMFxHasBlockClass(c.iType));
        // The block is made without a database, so construction and the type and ID queries have
        // to work with a null one.
        QMFxBlock* pBlock = QMFxCreateBlock(c.iType, nullptr, 3);
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(pBlock->GetBlockType(), c.iType);
        EXPECT_EQ(pBlock->GetID(), 3);
        EXPECT_TRUE(c.isClass(pBlock));
        // The block is reference counted and is not deleted directly. Taking one reference and
        // dropping it again lets the count dispose of it.
        QMRefCountClass::AddRef(pBlock);
        QMRefCountClass::Release(pBlock);
    }
}

TEST_P(PrecomputedModes, ItemsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        // The writing blocks live only in this inner scope. They are gone before the file is
        // reopened, so the later checks look at blocks obtained from the file and not at these
        // objects.
        QMFxPrecomputedItemBlock trace(f.db.get(), 1);
        trace.SetItemType(QMFX_ITEM_PARTICLETRACE);
        trace.SetItemID(5);
        trace.SetCaseID(2);
        // The time and vector ids of this state stay unset. The expected ParticleTrace element has
        // no attributes for them, and they have to read back as -1.
        QMFxPrecomputedItemState* pState = State<QMFxPrecomputedItemState>(3, {Part(10, QMFEM_RESMAPPING_ELEMENT)});
        pState->iTracePositionNodeBlockID = 7;
        pState->iTraceScalarResultBlockID = 8;
        pState->iGridNodeBlockID = 4;  // not a cut plane: not written
        ASSERT_TRUE(trace.AddState(pState));
        // A state with no trace ids and no parts. It still gets an empty ParticleTrace element,
        // because the item type decides on the element and not the ids.
        ASSERT_TRUE(trace.AddState(State<QMFxPrecomputedItemState>(4, {})));
        ASSERT_TRUE(trace.WriteToDatabase(f.db.get()));

        QMFxPrecomputedItemBlock cut(f.db.get(), 2);
        cut.SetItemType(QMFX_ITEM_CUTPLANE);
        QMFxPrecomputedItemState* pGrid = State<QMFxPrecomputedItemState>(1, {Part(20), Part(30)});
        // 0 is the lowest id that counts as a grid. Only -1 means no grid, so a writer testing for
        // "greater than 0" would lose this one.
        pGrid->iGridNodeBlockID = 0;
        // Only NumI is set. The Grid element writes its unset values as -1, whereas ParticleTrace
        // leaves unset ones out.
        pGrid->iGridNumI = 12;
        ASSERT_TRUE(cut.AddState(pGrid));
        ASSERT_TRUE(cut.AddState(State<QMFxPrecomputedItemState>(2, {})));
        ASSERT_TRUE(cut.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("PrecomputedItem\\PrecomputedItem0001.xml");
    EXPECT_TRUE(Contains(xml, "ItemType=\"ParticleTrace\" ItemID=\"5\" CaseID=\"2\"")) << xml;
    EXPECT_TRUE(Contains(xml, "<ParticleTrace PositionNodeBlockID=\"7\" ScalarResultBlockID=\"8\" />")) << xml;
    EXPECT_TRUE(Contains(xml, "<State ID=\"4\">\n\t\t<ParticleTrace />")) << xml;
    EXPECT_TRUE(Contains(xml, "<Part IFSBlockID=\"10\" NodeBlockID=\"11\" FringesResultBlockID=\"12\" "
                              "FringesResultMapping=\"Element\" VectorResultBlockID=\"13\" />"))
        << xml;
    EXPECT_FALSE(Contains(xml, "<Grid")) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    const std::string cutXml = f.Get("PrecomputedItem\\PrecomputedItem0002.xml");
    EXPECT_TRUE(Contains(cutXml, "<Grid NodeBlockID=\"0\" NumI=\"12\" NumJ=\"-1\" ComputedResultBlockID=\"-1\" "
                                 "ScalarResultBlockID=\"-1\" VectorResultBlockID=\"-1\" />"))
        << cutXml;
    // The first and the last occurrence are the same, so there is exactly one Grid. The check
    // above has already shown that there is one at all; without it, two failed searches would
    // compare equal too.
    EXPECT_EQ(cutXml.find("<Grid"), cutXml.rfind("<Grid")) << cutXml;  // none for grid node block -1
    EXPECT_FALSE(Contains(cutXml, "<ParticleTrace")) << cutXml;

    ASSERT_TRUE(f.Reopen());
    QMFxPrecomputedItemBlock* pTrace = f.Block<QMFxPrecomputedItemBlock>(QMFX_PRECOMPUTED_ITEM, 1);
    // The block pointer is tested before the read. The members and states checked below are only
    // filled by ReadBlock.
    ASSERT_TRUE(pTrace && pTrace->ReadBlock());
    EXPECT_EQ(pTrace->GetItemType(), QMFX_ITEM_PARTICLETRACE);
    EXPECT_EQ(pTrace->GetItemID(), 5);
    EXPECT_EQ(pTrace->GetCaseID(), 2);
    ASSERT_EQ(pTrace->GetNumStates(), 2);
    const QMFxPrecomputedItemState* pState = pTrace->GetState(0);
    EXPECT_EQ(pState->iStateID, 3);
    EXPECT_EQ(pState->iTracePositionNodeBlockID, 7);
    EXPECT_EQ(pState->iTraceTimeResultBlockID, -1);
    EXPECT_EQ(pState->iTraceScalarResultBlockID, 8);
    // The value 4 set before writing is gone, since a particle trace item writes no Grid element.
    EXPECT_EQ(pState->iGridNodeBlockID, -1);
    ASSERT_EQ(pState->apParts.GetSize(), 1);
    ExpectPart(pState->apParts[0], 10, QMFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(pTrace->GetState(1)->iTraceVectorResultBlockID, -1);
    // FindState looks for the state ID and GetState takes the index: ID 4 is at index 1. ID 7
    // finds nothing, as the block has two states and neither has that ID.
    EXPECT_EQ(pTrace->FindState(4), pTrace->GetState(1));
    EXPECT_EQ(pTrace->FindState(7), nullptr);

    QMFxPrecomputedItemBlock* pCut = f.Block<QMFxPrecomputedItemBlock>(QMFX_PRECOMPUTED_ITEM, 2);
    ASSERT_TRUE(pCut && pCut->ReadBlock());
    ASSERT_EQ(pCut->GetNumStates(), 2);
    EXPECT_EQ(pCut->GetState(0)->iGridNodeBlockID, 0);
    EXPECT_EQ(pCut->GetState(0)->iGridNumI, 12);
    ASSERT_EQ(pCut->GetState(0)->apParts.GetSize(), 2);
    ExpectPart(pCut->GetState(0)->apParts[1], 30, QMFEM_RESMAPPING_NODES);
    EXPECT_EQ(pCut->GetState(1)->iGridNodeBlockID, -1);

    // Read once; read again after ReleaseData, which keeps the members.
    ASSERT_TRUE(pCut->ReadBlock());
    // Still two and not four: a second ReadBlock succeeds without appending the states again.
    EXPECT_EQ(pCut->GetNumStates(), 2);
    pCut->ReleaseData();
    // ReleaseData drops the states and also lets the next ReadBlock load them again. The count of
    // two below shows that they come back once.
    EXPECT_EQ(pCut->GetNumStates(), 0);
    EXPECT_EQ(pCut->GetItemType(), QMFX_ITEM_CUTPLANE);
    ASSERT_TRUE(pCut->ReadBlock());
    ASSERT_EQ(pCut->GetNumStates(), 2);
    EXPECT_EQ(pCut->GetState(0)->apParts.GetSize(), 2);

    // Set up only here, so that it covers just the out-of-range call. With two states, index 2 is
    // the first invalid one: GetState reports the failed condition and returns null. The text
    // looked for is the condition itself, so rewording that condition breaks this check.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(pCut->GetState(2), nullptr);
    EXPECT_TRUE(asserts.saw("nIndex >= 0 && nIndex < m_nSize"));
}

TEST(QMFxPrecomputedItemBlock, HandWrittenDocuments)
{
    {
        // Grid and trace children of an iso surface item are skipped; missing
        // attributes take their defaults, an unknown mapping gives 99.
        HandWrittenBlock<QMFxPrecomputedItemBlock> h(
            QMFX_PRECOMPUTED_ITEM,
            "<PrecomputedItem ID=\"1\" ItemType=\"isoSURFACE\"><State><Grid NodeBlockID=\"3\"/>"
            "<ParticleTrace PositionNodeBlockID=\"4\"/><Part/><Part FringesResultMapping=\"bogus\"/></State>"
            "<Other/></PrecomputedItem>");
        ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
        // Item types are matched without regard to case.
        EXPECT_EQ(h.pBlock->GetItemType(), QMFX_ITEM_ISOSURFACE);
        EXPECT_EQ(h.pBlock->GetItemID(), -1);
        ASSERT_EQ(h.pBlock->GetNumStates(), 1);
        const QMFxPrecomputedItemState* pState = h.pBlock->GetState(0);
        // A State without an ID attribute gets -1, the value that the FindState checks below
        // depend on.
        EXPECT_EQ(pState->iStateID, -1);
        EXPECT_EQ(pState->iGridNodeBlockID, -1);
        EXPECT_EQ(pState->iTracePositionNodeBlockID, -1);
        // Both Part elements count, even the one with a bogus mapping. The Other element after the
        // state adds neither a part nor a state.
        ASSERT_EQ(pState->apParts.GetSize(), 2);
        EXPECT_EQ(pState->apParts[0]->iIFSBlockID, -1);
        // A missing mapping and an unreadable one differ: missing means nodes, while a text that
        // matches nothing gives the unknown value.
        EXPECT_EQ(pState->apParts[0]->fringesResultMapping, QMFEM_RESMAPPING_NODES);
        EXPECT_EQ(pState->apParts[1]->fringesResultMapping, QMFEM_RESMAPPING_UNKNOWN);
        // One state of ID -1 answers for every state.
        EXPECT_EQ(h.pBlock->FindState(4), h.pBlock->GetState(0));
        // With a second state the rule for a single state no longer applies. State 0 keeps its ID
        // of -1 but does not answer for ID 4 any more, and only exact IDs are found.
        h.pBlock->AddState(State<QMFxPrecomputedItemState>(7, {}));
        EXPECT_EQ(h.pBlock->FindState(4), nullptr);
        EXPECT_EQ(h.pBlock->FindState(7), h.pBlock->GetState(1));
    }
    {
        // A text with a blank between the words is no item type.
        HandWrittenBlock<QMFxPrecomputedItemBlock> h(QMFX_PRECOMPUTED_ITEM,
                                                     "<PrecomputedItem ID=\"1\" ItemType=\"Cut Plane\"/>");
        // An unknown item type is no read error. The block loads and keeps the unknown type, which
        // is then written as "Unknown", so the original text "Cut Plane" is lost.
        ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
        EXPECT_EQ(h.pBlock->GetItemType(), QMFX_ITEM_UNKNOWN);
        const std::string xml = WrittenBack(h);
        EXPECT_TRUE(Contains(xml, "ItemType=\"Unknown\" ItemID=\"-1\" CaseID=\"-1\" />")) << xml;
    }
    EXPECT_EQ(PrecomputedItemTypeFromText(QMString(L"cutPlane")), QMFX_ITEM_CUTPLANE);
    EXPECT_EQ(PrecomputedItemTypeFromText(QMString(L"")), QMFX_ITEM_UNKNOWN);
    // Text and number have to be inverse to each other for the types 0 to 5. A type added beyond 5
    // is not covered until the bound is raised.
    for (int iType = 0; iType <= 5; ++iType)
        EXPECT_EQ(PrecomputedItemTypeFromText(PrecomputedItemTypeToText(iType)), iType);
    EXPECT_EQ(Utf8(PrecomputedItemTypeToText(-1)), "Unknown");
}

TEST_P(PrecomputedModes, CuttingPlanesReadBackEqual)
{
    BlockFile f(GetParam());
    {
        // Nothing is set on this block, so its document shows the constructor's defaults. The
        // normal is (0, 0, 1) here, unlike the (0, 0, 0) that reading a document without a Normal
        // gives.
        QMFxPrecomputedCuttingPlaneBlock fresh(f.db.get(), 2);
        ASSERT_TRUE(fresh.WriteToDatabase(f.db.get()));

        QMFxPrecomputedCuttingPlaneBlock plane(f.db.get(), 1);
        plane.SetCaseID(1);
        plane.SetCuttingPlaneID(6);
        // Values such as 1.5, 0.25 and 0.125 are exact in binary and short in decimal. That is why
        // the checks after reading can use plain equality.
        plane.SetPoint(QMVector(1.5, -2, 0.25));
        // Deliberately not of length 1: the normal is written and read back as (0, 3, 0), without
        // being normalized.
        plane.SetNormal(QMVector(0, 3, 0));
        plane.SetMapScalarResultId(8);
        plane.SetMapVectorResultId(9);
        plane.SetGridSpacing(0.125);
        plane.SetSurfaceVisible(false);
        // Colours are written as fractions of 255 with six significant digits: 12 / 255 becomes
        // 0.0470588 and 200 / 255 becomes 0.784314. Reading has to round, since 0.0470588 * 255 is
        // slightly below 12 and truncating would give 11.
        plane.SetSurfaceColor(QMByteColor(12, 200, 255));
        plane.SetOpacity(0.25f);
        plane.SetSpecularIntensity(0.75f);
        plane.SetUseClipping(true);
        plane.SetGridLinesVisible(true);
        plane.SetDrawStyle(QMString(L"wireframe"));
        QMFxPrecomputedPart* pPart = Part(40);
        // Differs from the colour of the plane, so reading the part's own colour can be told from
        // falling back to the plane's.
        pPart->surfaceColor = QMByteColor(255, 128, 1);
        QMFxPrecomputedCuttingPlaneState* pState = State<QMFxPrecomputedCuttingPlaneState>(2, {pPart});
        // Only NumJ is set this time, so mixing up NumI and NumJ would show in the document and
        // after reading.
        pState->iGridNodeBlockID = 5;
        pState->iGridNumJ = 3;
        ASSERT_TRUE(plane.AddState(pState));
        ASSERT_TRUE(plane.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("PrecomputedCuttingPlane\\PrecomputedCuttingPlane0001.xml");
    EXPECT_TRUE(Contains(xml, "CaseID=\"1\" CuttingPlaneID=\"6\" Point=\"1.5 -2 0.25\" Normal=\"0 3 0\" "
                              "MapScalarResultId=\"8\" MapVectorResultId=\"9\" GridSpacing=\"0.125\" "
                              "SurfaceVisible=\"false\" SurfaceColor=\"0.0470588 0.784314 1\" Opacity=\"0.25\" "
                              "SpecularIntensity=\"0.75\" UseClipping=\"true\" GridLinesVisible=\"true\" "
                              "DrawStyle=\"wireframe\""))
        << xml;
    // Parts of a cutting plane carry their own SurfaceColor as the last attribute. Parts of an
    // item end with VectorResultBlockID.
    EXPECT_TRUE(Contains(xml, "VectorResultBlockID=\"43\" SurfaceColor=\"1 0.501961 0.00392157\" />")) << xml;
    EXPECT_TRUE(Contains(xml, "<Grid NodeBlockID=\"5\" NumI=\"-1\" NumJ=\"3\"")) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    EXPECT_TRUE(Contains(f.Get("PrecomputedCuttingPlane\\PrecomputedCuttingPlane0002.xml"),
                         "Point=\"0 0 0\" Normal=\"0 0 1\""));

    ASSERT_TRUE(f.Reopen());
    QMFxPrecomputedCuttingPlaneBlock* p = f.Block<QMFxPrecomputedCuttingPlaneBlock>(QMFX_PRECOMPUTED_CUTTING_PLANE, 1);
    ASSERT_TRUE(p && p->ReadBlock());
    EXPECT_EQ(p->GetCaseID(), 1);
    EXPECT_EQ(p->GetCuttingPlaneID(), 6);
    EXPECT_EQ(p->GetPoint().y, -2.0);
    EXPECT_EQ(p->GetPoint().z, 0.25);
    EXPECT_EQ(p->GetNormal().y, 3.0);
    EXPECT_EQ(p->GetMapScalarResultId(), 8);
    EXPECT_EQ(p->GetMapVectorResultId(), 9);
    EXPECT_EQ(p->GetGridSpacing(), 0.125);
    EXPECT_FALSE(p->GetSurfaceVisible());
    EXPECT_TRUE(p->GetSurfaceColor() == QMByteColor(12, 200, 255));
    EXPECT_EQ(p->GetOpacity(), 0.25f);
    EXPECT_EQ(p->GetSpecularIntensity(), 0.75f);
    EXPECT_TRUE(p->GetUseClipping());
    EXPECT_TRUE(p->GetGridLinesVisible());
    EXPECT_EQ(Utf8(p->GetDrawStyle()), "wireframe");
    ASSERT_EQ(p->GetNumStates(), 1);
    EXPECT_EQ(p->GetState(0)->iGridNodeBlockID, 5);
    EXPECT_EQ(p->GetState(0)->iGridNumJ, 3);
    ASSERT_EQ(p->GetState(0)->apParts.GetSize(), 1);
    ExpectPart(p->GetState(0)->apParts[0], 40, QMFEM_RESMAPPING_NODES);
    EXPECT_TRUE(p->GetState(0)->apParts[0]->surfaceColor == QMByteColor(255, 128, 1));
    EXPECT_EQ(p->FindState(2), p->GetState(0));
    // The single state has ID 2, and -1 is not taken as a request for any state.
    EXPECT_EQ(p->FindState(-1), nullptr);
}

TEST(QMFxPrecomputedCuttingPlaneBlock, HandWrittenDocuments)
{
    // No normal reads as (0, 0, 0); parts without a colour take the plane's,
    // which is then written for each part.
    HandWrittenBlock<QMFxPrecomputedCuttingPlaneBlock> h(
        QMFX_PRECOMPUTED_CUTTING_PLANE,
        "<PrecomputedCuttingPlane ID=\"1\" SurfaceColor=\"1 0 0\"><State ID=\"-1\"><Part/><Part/>"
        "<Grid/></State></PrecomputedCuttingPlane>");
    ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
    // The constructor's normal has z = 1, so the 0 shows that reading replaces it even when the
    // attribute is missing.
    EXPECT_EQ(h.pBlock->GetNormal().z, 0.0);
    EXPECT_EQ(h.pBlock->GetCaseID(), -1);
    // Other missing attributes read as usable values and not as zero: the surface is visible, the
    // specular intensity is 0.5 and the draw style is "surface".
    EXPECT_TRUE(h.pBlock->GetSurfaceVisible());
    EXPECT_EQ(h.pBlock->GetSpecularIntensity(), 0.5f);
    EXPECT_EQ(Utf8(h.pBlock->GetDrawStyle()), "surface");
    ASSERT_EQ(h.pBlock->GetNumStates(), 1);
    const QMFxPrecomputedCuttingPlaneState* pState = h.pBlock->GetState(0);
    ASSERT_EQ(pState->apParts.GetSize(), 2);
    EXPECT_TRUE(pState->apParts[1]->surfaceColor == QMByteColor(255, 0, 0));
    // A Grid element without attributes reads as node block -1, which is the same as no grid.
    // Hence no Grid is written back below.
    EXPECT_EQ(pState->iGridNodeBlockID, -1);
    EXPECT_EQ(h.pBlock->FindState(4), nullptr);  // no single-state rule here
    const std::string xml = WrittenBack(h);
    EXPECT_TRUE(Contains(xml, "Normal=\"0 0 0\"")) << xml;
    // The searched text runs from the end of the first part into the start of the next one, which
    // shows that the colour stands on a part followed by another and not just on the last.
    EXPECT_NE(xml.find("VectorResultBlockID=\"-1\" SurfaceColor=\"1 0 0\" />\n\t\t<Part"), std::string::npos) << xml;
    EXPECT_FALSE(Contains(xml, "<Grid")) << xml;
}

TEST_P(PrecomputedModes, IsosurfacesAndIsovolumesReadBackEqual)
{
    BlockFile f(GetParam());
    {
        QMFxPrecomputedIsosurfaceBlock surface(f.db.get(), 1);
        surface.SetCaseID(3);
        surface.SetIsosurfaceID(4);
        surface.SetIsoValue(-12.5);
        surface.SetIsoScalarResultId(5);
        surface.SetMapScalarResultId(6);
        surface.SetMapVectorResultId(7);
        surface.SetSurfaceColor(QMByteColor(0, 0, 255));
        surface.SetOpacity(0.5f);
        // The parts use the ids 1 to 4 and 5 to 8. Without an overlap, parts read in the wrong
        // order or mixed up cannot pass.
        ASSERT_TRUE(surface.AddState(State<QMFxPrecomputedIsosurfaceState>(1, {Part(1), Part(5)})));
        ASSERT_TRUE(surface.AddState(State<QMFxPrecomputedIsosurfaceState>(2, {Part(9, QMFEM_RESMAPPING_ELEMENT_NODES)})));
        ASSERT_TRUE(surface.WriteToDatabase(f.db.get()));

        // Has the same ID 1 as the iso surface. The two do not collide, because each block type
        // has its own folder and file name.
        QMFxPrecomputedIsovolumeBlock volume(f.db.get(), 1);
        volume.SetIsovolumeID(2);
        volume.SetMinIsoValue(10.0);
        volume.SetMaxIsoValue(-1.0);  // stored unchanged
        // The angle brackets must be escaped in the attribute. The document is expected to hold
        // &lt;1&gt;, and reading has to give the plain name again.
        volume.SetTextureName(QMString(L"Rainbow <1>"));
        volume.SetEnvironmentMapping(true);
        volume.SetDrawStyle(QMString(L"points"));
        ASSERT_TRUE(volume.AddState(State<QMFxPrecomputedIsovolumeState>(3, {Part(2)})));
        ASSERT_TRUE(volume.WriteToDatabase(f.db.get()));
    }
    const std::string surfaceXml = f.Get("PrecomputedIsosurface\\PrecomputedIsosurface0001.xml");
    // The closing bracket right after DrawStyle matters: an iso surface has no attributes behind
    // it, while the iso volume goes on with TextureName and EnvironmentMapping.
    EXPECT_TRUE(Contains(surfaceXml, "CaseID=\"3\" IsosurfaceID=\"4\" IsoValue=\"-12.5\" IsoScalarResultId=\"5\" "
                                     "MapScalarResultId=\"6\" MapVectorResultId=\"7\" SurfaceVisible=\"true\" "
                                     "SurfaceColor=\"0 0 1\" Opacity=\"0.5\" SpecularIntensity=\"0.5\" "
                                     "DrawStyle=\"surface\">"))
        << surfaceXml;
    // The mapping is spelled "ElementNode" in the document, in the singular. The part was made
    // from 9, so its vector id is 12.
    EXPECT_TRUE(Contains(surfaceXml, "FringesResultMapping=\"ElementNode\" VectorResultBlockID=\"12\" />"))
        << surfaceXml;
    const std::string volumeXml = f.Get("PrecomputedIsovolume\\PrecomputedIsovolume0001.xml");
    EXPECT_TRUE(Contains(volumeXml, "CaseID=\"-1\" IsovolumeID=\"2\" MinIsoValue=\"10\" MaxIsoValue=\"-1\" "
                                    "IsoScalarResultId=\"-1\""))
        << volumeXml;
    EXPECT_TRUE(Contains(volumeXml, "DrawStyle=\"points\" TextureName=\"Rainbow &lt;1&gt;\" EnvironmentMapping=\"true\">"))
        << volumeXml;
    EXPECT_EQ(XmllintProblems(f.c.dir, surfaceXml), "");
    EXPECT_EQ(XmllintProblems(f.c.dir, volumeXml), "");

    ASSERT_TRUE(f.Reopen());
    QMFxPrecomputedIsosurfaceBlock* pSurface = f.Block<QMFxPrecomputedIsosurfaceBlock>(QMFX_PRECOMPUTED_ISOSURFACE, 1);
    ASSERT_TRUE(pSurface && pSurface->ReadBlock());
    EXPECT_EQ(pSurface->GetCaseID(), 3);
    EXPECT_EQ(pSurface->GetIsosurfaceID(), 4);
    EXPECT_EQ(pSurface->GetIsoValue(), -12.5);
    EXPECT_EQ(pSurface->GetIsoScalarResultId(), 5);
    EXPECT_EQ(pSurface->GetMapScalarResultId(), 6);
    EXPECT_EQ(pSurface->GetMapVectorResultId(), 7);
    EXPECT_TRUE(pSurface->GetSurfaceColor() == QMByteColor(0, 0, 255));
    EXPECT_EQ(pSurface->GetOpacity(), 0.5f);
    ASSERT_EQ(pSurface->GetNumStates(), 2);
    ASSERT_EQ(pSurface->GetState(0)->apParts.GetSize(), 2);
    ExpectPart(pSurface->GetState(0)->apParts[1], 5, QMFEM_RESMAPPING_NODES);
    ExpectPart(pSurface->FindState(2)->apParts[0], 9, QMFEM_RESMAPPING_ELEMENT_NODES);

    QMFxPrecomputedIsovolumeBlock* pVolume = f.Block<QMFxPrecomputedIsovolumeBlock>(QMFX_PRECOMPUTED_ISOVOLUME, 1);
    ASSERT_TRUE(pVolume && pVolume->ReadBlock());
    EXPECT_EQ(pVolume->GetIsovolumeID(), 2);
    EXPECT_EQ(pVolume->GetMinIsoValue(), 10.0);
    EXPECT_EQ(pVolume->GetMaxIsoValue(), -1.0);
    EXPECT_EQ(Utf8(pVolume->GetTextureName()), "Rainbow <1>");
    EXPECT_TRUE(pVolume->GetEnvironmentMapping());
    EXPECT_EQ(Utf8(pVolume->GetDrawStyle()), "points");
    ASSERT_EQ(pVolume->GetNumStates(), 1);
    EXPECT_EQ(pVolume->GetState(0)->iStateID, 3);
    ExpectPart(pVolume->GetState(0)->apParts[0], 2, QMFEM_RESMAPPING_NODES);
}

TEST(QMFxPrecomputedIsoBlocks, HandWrittenDocuments)
{
    {
        // A grid in a state is read past and not written back; a missing draw
        // style is "surface", written explicitly.
        HandWrittenBlock<QMFxPrecomputedIsosurfaceBlock> h(
            QMFX_PRECOMPUTED_ISOSURFACE,
            "<PrecomputedIsosurface ID=\"1\"><State ID=\"2\"><Grid NodeBlockID=\"1\"/><Part IFSBlockID=\"3\"/>"
            "</State></PrecomputedIsosurface>");
        ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
        EXPECT_EQ(h.pBlock->GetIsoValue(), 0.0);
        EXPECT_EQ(Utf8(h.pBlock->GetDrawStyle()), "surface");
        EXPECT_TRUE(h.pBlock->GetSurfaceColor() == QMByteColor(255, 255, 255));
        ASSERT_EQ(h.pBlock->GetNumStates(), 1);
        // The part behind the foreign Grid element is still read, so skipping a child does not end
        // the reading of the state.
        EXPECT_EQ(h.pBlock->GetState(0)->apParts[0]->iIFSBlockID, 3);
        const std::string xml = WrittenBack(h);
        EXPECT_TRUE(Contains(xml, "DrawStyle=\"surface\"")) << xml;
        EXPECT_FALSE(Contains(xml, "<Grid")) << xml;
    }
    {
        HandWrittenBlock<QMFxPrecomputedIsovolumeBlock> h(QMFX_PRECOMPUTED_ISOVOLUME,
                                                          "<PrecomputedIsovolume ID=\"1\" MinIsoValue=\"x\"/>");
        ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
        // A text that is no number reads as 0, the same as the missing maximum on the next line,
        // and ReadBlock still succeeds.
        EXPECT_EQ(h.pBlock->GetMinIsoValue(), 0.0);
        EXPECT_EQ(h.pBlock->GetMaxIsoValue(), 0.0);
        EXPECT_TRUE(h.pBlock->GetTextureName().IsEmpty());
        EXPECT_FALSE(h.pBlock->GetEnvironmentMapping());
        EXPECT_EQ(h.pBlock->GetNumStates(), 0);
        const std::string xml = WrittenBack(h);
        EXPECT_TRUE(Contains(xml, "MinIsoValue=\"0\" MaxIsoValue=\"0\"")) << xml;
        // An empty texture name is still written as an attribute, and a block without states
        // closes its root element directly.
        EXPECT_TRUE(Contains(xml, "TextureName=\"\" EnvironmentMapping=\"false\" />")) << xml;
    }
}

TEST_P(PrecomputedModes, ParticleTraceGroupsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        // Shows the defaults of the constructor: all four ids are written as -1 and the root has
        // no children.
        QMFxPrecomputedParticleTraceGroupBlock fresh(f.db.get(), 2);
        ASSERT_TRUE(fresh.WriteToDatabase(f.db.get()));

        QMFxPrecomputedParticleTraceGroupBlock group(f.db.get(), 1);
        group.SetCaseID(1);
        group.SetGroupID(3);
        group.SetVectorResultId(4);
        group.SetMapScalarResultId(5);
        // Each trace gets ids of its own: trace 0 has 10, 20 and 30, and trace 2 has 12, 22 and
        // 32. Trace 1 has -1 for its scalars, which must be written as -1 and must not drop the
        // trace.
        for (int i = 0; i < 3; ++i) {
            QMFxPrecomputedParticleTrace* pTrace = new QMFxPrecomputedParticleTrace;
            pTrace->iPositionsBlockID = 10 + i;
            pTrace->iTimeStampsBlockID = 20 + i;
            pTrace->iMapScalarsBlockID = i == 1 ? -1 : 30 + i;
            ASSERT_TRUE(group.AddTrace(pTrace));
        }
        ASSERT_TRUE(group.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("PrecomputedParticleTraceGroup\\PrecomputedParticleTraceGroup0001.xml");
    EXPECT_TRUE(Contains(xml, "CaseID=\"1\" GroupID=\"3\" VectorResultId=\"4\" MapScalarResultId=\"5\">")) << xml;
    EXPECT_TRUE(Contains(xml, "<Trace PositionsBlockID=\"11\" TimeStampsBlockID=\"21\" MapScalarsBlockID=\"-1\" />"))
        << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    const std::string fresh = f.Get("PrecomputedParticleTraceGroup\\PrecomputedParticleTraceGroup0002.xml");
    EXPECT_TRUE(Contains(fresh, "CaseID=\"-1\" GroupID=\"-1\" VectorResultId=\"-1\" MapScalarResultId=\"-1\" />"))
        << fresh;

    ASSERT_TRUE(f.Reopen());
    QMFxPrecomputedParticleTraceGroupBlock* p =
        f.Block<QMFxPrecomputedParticleTraceGroupBlock>(QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1);
    ASSERT_TRUE(p && p->ReadBlock());
    EXPECT_EQ(p->GetCaseID(), 1);
    EXPECT_EQ(p->GetGroupID(), 3);
    EXPECT_EQ(p->GetVectorResultId(), 4);
    EXPECT_EQ(p->GetMapScalarResultId(), 5);
    ASSERT_EQ(p->GetNumTraces(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p->GetTrace(i)->iPositionsBlockID, 10 + i);
        EXPECT_EQ(p->GetTrace(i)->iTimeStampsBlockID, 20 + i);
    }
    EXPECT_EQ(p->GetTrace(1)->iMapScalarsBlockID, -1);
    EXPECT_EQ(p->GetTrace(2)->iMapScalarsBlockID, 32);
    // Releasing removes the traces but keeps the ids of the group, and the next ReadBlock loads
    // the three traces again.
    p->ReleaseData();
    EXPECT_EQ(p->GetNumTraces(), 0);
    EXPECT_EQ(p->GetGroupID(), 3);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetNumTraces(), 3);

    QMFxPrecomputedParticleTraceGroupBlock* pFresh =
        f.Block<QMFxPrecomputedParticleTraceGroupBlock>(QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP, 2);
    ASSERT_TRUE(pFresh && pFresh->ReadBlock());
    // Reads as -1 because the attribute was written with that value. A document without GroupID
    // gives 0 instead, as the test with the hand-written document shows.
    EXPECT_EQ(pFresh->GetGroupID(), -1);
    EXPECT_EQ(pFresh->GetNumTraces(), 0);
}

TEST(QMFxPrecomputedParticleTraceGroupBlock, HandWrittenDocuments)
{
    HandWrittenBlock<QMFxPrecomputedParticleTraceGroupBlock> h(
        QMFX_PRECOMPUTED_PARTICLE_TRACE_GROUP,
        "<PrecomputedParticleTraceGroup ID=\"1\"><Trace/><Other/></PrecomputedParticleTraceGroup>");
    ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
    EXPECT_EQ(h.pBlock->GetGroupID(), 0);  // not the constructor's -1
    EXPECT_EQ(h.pBlock->GetCaseID(), -1);
    // The Trace without attributes counts and gets -1 for its ids. The Other element is skipped.
    ASSERT_EQ(h.pBlock->GetNumTraces(), 1);
    EXPECT_EQ(h.pBlock->GetTrace(0)->iPositionsBlockID, -1);
    const std::string xml = WrittenBack(h);
    // The 0 from the missing attribute is written out, so reading and writing such a document
    // turns an absent GroupID into an explicit 0.
    EXPECT_TRUE(Contains(xml, "GroupID=\"0\"")) << xml;
    EXPECT_TRUE(Contains(xml, "<Trace PositionsBlockID=\"-1\" TimeStampsBlockID=\"-1\" MapScalarsBlockID=\"-1\" />"))
        << xml;
}

TEST(QMFxPrecomputedBlocks, BrokenDocumentsAndFailedWrites)
{
    // A document that gives no root leaves the block unread and unchanged.
    for (const char* xml : {"<PrecomputedIsovolume ID=\"1\"", "<PrecomputedIsovolume ID=\"2\"/>", "<Other ID=\"1\"/>"}) {
        SCOPED_TRACE(xml);
        HandWrittenBlock<QMFxPrecomputedIsovolumeBlock> h(QMFX_PRECOMPUTED_ISOVOLUME, xml);
        // The block object exists even for a broken document. The error only appears when
        // ReadBlock is called.
        ASSERT_TRUE(h.pBlock);
        // A value that is neither the default -1 nor 0, so a failed read that reset or partly
        // filled the members would be noticed.
        h.pBlock->SetCaseID(9);
        // Has to be in place before ReadBlock, since the check below needs the messages logged by
        // that call.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(h.pBlock->ReadBlock());
        EXPECT_FALSE(cap.messages().empty());
        EXPECT_EQ(h.pBlock->GetCaseID(), 9);
        EXPECT_EQ(h.pBlock->GetNumStates(), 0);
    }
    // A failed store is logged at the writing block's own location.
    BlockFile f(false);
    // Closing the file access while the database object stays alive makes the following stores
    // fail.
    ASSERT_TRUE(f.c.access.Close());
    QMFxPrecomputedIsovolumeBlock volume(f.db.get(), 1);
    QMFxPrecomputedParticleTraceGroupBlock group(f.db.get(), 1);
    qdltest::CaptureLogger cap(kQmfxLogger);
    // Both writes run under one capture, and their order fixes which entry of the list belongs to
    // which block.
    EXPECT_FALSE(volume.WriteToDatabase(f.db.get()));
    EXPECT_FALSE(group.WriteToDatabase(f.db.get()));
    std::vector<std::string> where;
    for (const qdl::LogEvent& e : cap.take()) {
        // Other messages may be logged as well, so only the write errors are collected. Exactly
        // two are expected, one for each block, and the ASSERT on the size protects the indexing
        // after it.
        if (qdltest::ascii(e.message()) == "File write error")
            where.push_back(e.location().functionName());
    }
    ASSERT_EQ(where.size(), 2u);
    // The function name has to be the WriteBlock of the concrete class. Logging from a shared
    // helper with the helper's own location would fail here.
    EXPECT_NE(where[0].find("QMFxPrecomputedIsovolumeBlock::WriteBlock"), std::string::npos) << where[0];
    EXPECT_NE(where[1].find("QMFxPrecomputedParticleTraceGroupBlock::WriteBlock"), std::string::npos) << where[1];
}

// Runs each TEST_P of the fixture twice, once for each data mode. The plain TEST cases are not
// affected.
INSTANTIATE_TEST_SUITE_P(BinaryAndText, PrecomputedModes, ::testing::Values(false, true));

} // namespace test_QMFxPrecomputedBlocks
