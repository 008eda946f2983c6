// QMFxCrossSectionsBlock: cross sections with their parameters written and read
// back, the type texts, hand-written documents and refused parameter names.

#include "QMFxCrossSectionsBlock.h"
#include "test_QMFxBlockDocuments.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_QMFxCrossSectionsBlock {

using namespace qmfxtest;

namespace {

// Appends each name and value in step, so index i of both arrays describes the same parameter. The
// section is allocated with new and not deleted by the tests, which pass it straight to
// AddCrossSection.
QMFxCrossSectionData* Section(int iType, std::initializer_list<std::pair<const wchar_t*, float>> parameters)
{
    QMFxCrossSectionData* p = new QMFxCrossSectionData;
    p->iType = iType;
    for (const auto& parameter : parameters) {
        p->asParameterNames.Append(QMString(parameter.first));
        p->afParameters.Append(parameter.second);
    }
    return p;
}

// Converts to UTF-8 and keeps the stored order, so a test can check names and their sequence
// against plain literals.
std::vector<std::string> Names(const QMFxCrossSectionData& d)
{
    std::vector<std::string> names;
    for (int i = 0; i < d.asParameterNames.GetNumItems(); ++i)
        names.push_back(Utf8(d.asParameterNames[i]));
    return names;
}

using HandWritten = HandWrittenBlock<QMFxCrossSectionsBlock>;

// The parameter is the text mode flag handed to BlockFile.
class CrossSectionsModes : public ::testing::TestWithParam<bool> {};

} // namespace

// Writes an empty block and one with three sections, checks the XML text, then reopens and
// compares types, names and values. The later steps cover repeated reading, releasing and an index
// past the end.
TEST_P(CrossSectionsModes, SectionsReadBackEqual)
{
    BlockFile f(GetParam());
    {
        // Block 2 is written before block 1 and without sections. It must still be found by its ID
        // and load successfully with a count of 0.
        QMFxCrossSectionsBlock empty(f.db.get(), 2);
        ASSERT_TRUE(empty.WriteToDatabase(f.db.get()));
        QMFxCrossSectionsBlock block(f.db.get(), 1);
        // AddCrossSection returns the index of the new section, here 0, 1 and 2 in turn; the
        // reader must keep this order.
        EXPECT_EQ(block.AddCrossSection(Section(1, {{L"D", 10.f}, {L"t", 1.5f}})), 0);
        // FLT_MAX stands for an undefined value and is written as the word Undefined, which reads
        // back as FLT_MAX. Type -999 is written as UNKNOWN.
        EXPECT_EQ(block.AddCrossSection(Section(-999, {{L"Big", FLT_MAX}})), 1);
        EXPECT_EQ(block.AddCrossSection(Section(8, {})), 2);
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    const std::string xml = f.Get("CrossSections\\CrossSections0001.xml");
    EXPECT_NE(xml.find("<CrossSection Type=\"PIPE\" D=\"10\" t=\"1.5\" />"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<CrossSection Type=\"UNKNOWN\" Big=\"Undefined\" />"), std::string::npos) << xml;
    EXPECT_EQ(XmllintProblems(f.c.dir, xml), "");
    const std::string bare = f.Get("CrossSections\\CrossSections0002.xml");
    // The root closes itself, so an empty block leaves no child elements.
    EXPECT_NE(bare.find("ID=\"2\" />"), std::string::npos) << bare;

    ASSERT_TRUE(f.Reopen());
    QMFxCrossSectionsBlock* pEmpty = f.Block<QMFxCrossSectionsBlock>(QMFX_CROSS_SECTIONS, 2);
    ASSERT_TRUE(pEmpty && pEmpty->ReadBlock());
    EXPECT_EQ(pEmpty->GetNumCrossSections(), 0);

    QMFxCrossSectionsBlock* pBlock = f.Block<QMFxCrossSectionsBlock>(QMFX_CROSS_SECTIONS, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(pBlock->GetNumCrossSections(), 3);
    const QMFxCrossSectionData* pPipe = pBlock->GetCrossSection(0);
    EXPECT_EQ(pPipe->iType, 1);
    EXPECT_EQ(Names(*pPipe), std::vector<std::string>({"D", "t"}));
    EXPECT_EQ(Values(pPipe->afParameters), std::vector<float>({10.f, 1.5f}));
    EXPECT_EQ(pBlock->GetCrossSection(1)->iType, -999);
    EXPECT_EQ(Values(pBlock->GetCrossSection(1)->afParameters), std::vector<float>({FLT_MAX}));
    EXPECT_EQ(pBlock->GetCrossSection(2)->iType, 8);
    EXPECT_EQ(pBlock->GetCrossSection(2)->afParameters.GetNumItems(), 0);

    // Read once; after ReleaseData the document is read again.
    ASSERT_TRUE(pBlock->ReadBlock());
    // A second ReadBlock succeeds without appending: the count stays 3 and does not become 6.
    EXPECT_EQ(pBlock->GetNumCrossSections(), 3);
    pBlock->ReleaseData();
    EXPECT_EQ(pBlock->GetNumCrossSections(), 0);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(pBlock->GetNumCrossSections(), 3);

    qdltest::ExpectAsserts asserts;
    // Valid indices are 0 to 2. Index 3 raises the array's range assertion and returns null.
    EXPECT_EQ(pBlock->GetCrossSection(3), nullptr);
    EXPECT_TRUE(asserts.saw("nIndex >= 0 && nIndex < m_nSize"));
}

INSTANTIATE_TEST_SUITE_P(BinaryAndText, CrossSectionsModes, ::testing::Values(false, true));

// Checks both directions between type number and text. Text that is not known is logged, while a
// number that is not known raises an assertion, and both end in the unknown type.
TEST(QMFxCrossSectionsBlock, TypeTexts)
{
    // Surrounding blanks and letter case do not matter, so a trailing space here and a leading tab
    // below are accepted.
    EXPECT_EQ(CrossSectionTypeFromText(QMString(L"pipe ")), 1);
    EXPECT_EQ(CrossSectionTypeFromText(QMString(L"\tUnsymmetric_I")), 7);
    EXPECT_EQ(CrossSectionTypeFromText(QMString(L"UNKNOWN")), -999);
    for (int iType : {0, 4, 8, -999})
        EXPECT_EQ(CrossSectionTypeFromText(CrossSectionTypeToText(iType)), iType);
    {
        // A text comes from a file: an unknown one is an error, not an assertion.
        qdltest::CaptureLogger cap(kQmfxLogger);
        // A blank in place of the underscore is not accepted, as only the ends of the text are
        // trimmed.
        EXPECT_EQ(CrossSectionTypeFromText(QMString(L"UNSYMMETRIC I")), -999);
        EXPECT_EQ(CrossSectionTypeFromText(QMString(L"")), -999);
        EXPECT_EQ(cap.messages(), std::vector<std::string>({"Unhandled cross section 'UNSYMMETRIC I'",
                                                            "Unhandled cross section ''"}));
    }
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(Utf8(CrossSectionTypeToText(9)), "UNKNOWN");
    // Takes the recorded assertions out, so that their number and wording can be checked directly.
    const std::vector<std::string> seen = qdltest::takeAsserts();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Unhandled cross section type"), std::string::npos) << seen[0];
}

// Covers attribute order, a section without a type, and documents that must be refused as a whole.
TEST(QMFxCrossSectionsBlock, HandWrittenDocuments)
{
    {
        // "Type" not first: the first attribute is passed over and "Type"
        // becomes a parameter; values that are no number read as undefined.
        HandWritten h(QMFX_CROSS_SECTIONS, "<CrossSections ID=\"1\"><CrossSection W=\"2\" Type=\"box\" H=\"wide\" /></CrossSections>");
        ASSERT_TRUE(h.pBlock && h.pBlock->ReadBlock());
        ASSERT_EQ(h.pBlock->GetNumCrossSections(), 1);
        const QMFxCrossSectionData* p = h.pBlock->GetCrossSection(0);
        // The type is looked up by attribute name and is therefore still found in second place,
        // while the parameter list simply starts after the first attribute. So W is dropped, and
        // Type and H remain as parameters.
        EXPECT_EQ(p->iType, 2);
        EXPECT_EQ(Names(*p), std::vector<std::string>({"Type", "H"}));
        EXPECT_EQ(Values(p->afParameters), std::vector<float>({FLT_MAX, FLT_MAX}));
    }
    {
        HandWritten h(QMFX_CROSS_SECTIONS, "<CrossSections ID=\"1\"><CrossSection D=\"3\" /><Other/></CrossSections>");
        ASSERT_TRUE(h.pBlock);
        qdltest::CaptureLogger cap(kQmfxLogger);
        ASSERT_TRUE(h.pBlock->ReadBlock());
        // Without a Type attribute the type text is empty, which is logged and gives -999. D is
        // the first attribute and is passed over, so no parameter remains, and the other child
        // element is ignored.
        EXPECT_EQ(cap.messages(), std::vector<std::string>({"Unhandled cross section ''"}));
        ASSERT_EQ(h.pBlock->GetNumCrossSections(), 1);
        EXPECT_EQ(h.pBlock->GetCrossSection(0)->iType, -999);
        EXPECT_EQ(h.pBlock->GetCrossSection(0)->afParameters.GetNumItems(), 0);
    }
    // In turn: a document cut off in the middle, an ID that differs from the block's, and a
    // foreign root name. Each must leave the block without sections.
    for (const char* xml : {"<CrossSections ID=\"1\"><CrossSection", "<CrossSections ID=\"2\" />", "<Other ID=\"1\"/>"}) {
        SCOPED_TRACE(xml);
        HandWritten h(QMFX_CROSS_SECTIONS, xml);
        ASSERT_TRUE(h.pBlock);
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(h.pBlock->ReadBlock());
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), "Invalid XML");
        EXPECT_EQ(h.pBlock->GetNumCrossSections(), 0);
    }
}

// Parameter names become attribute names of the section's element, so one unusable name must stop
// the whole write before an entry is created.
TEST(QMFxCrossSectionsBlock, ParameterNamesThatCannotBeAttributesAreRefused)
{
    // The reasons in turn: a blank inside, a clash with the type's own attribute, a leading digit,
    // no characters, a markup character, and a repeat of the D that each section already has. XML
    // allows an attribute name once per element.
    for (const wchar_t* name : {L"Wall thickness", L"Type", L"1st", L"", L"a<b", L"D"}) {
        SCOPED_TRACE(Utf8(QMString(name)));
        BlockFile f(false);
        QMFxCrossSectionsBlock block(f.db.get(), 1);
        block.AddCrossSection(Section(1, {{L"D", 1.f}, {name, 2.f}}));
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(block.WriteToDatabase(f.db.get()));
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), "Illegal cross section parameter name '" + Utf8(QMString(name)) + "'");
        // The text returned for an entry that cannot be read, here showing that nothing was
        // stored.
        EXPECT_EQ(f.Get("CrossSections\\CrossSections0001.xml"), "<unreadable>");
    }
    // Names an XML parser reads: letters beyond ASCII, digits, '-', '.', '_'.
    BlockFile f(false);
    {
        QMFxCrossSectionsBlock block(f.db.get(), 1);
        block.AddCrossSection(Section(0, {{L"_h-1.x", 1.f}, {L"\u00e9paisseur", 2.f}}));
        ASSERT_TRUE(block.WriteToDatabase(f.db.get()));
    }
    EXPECT_EQ(XmllintProblems(f.c.dir, f.Get("CrossSections\\CrossSections0001.xml")), "");
    ASSERT_TRUE(f.Reopen());
    QMFxCrossSectionsBlock* pBlock = f.Block<QMFxCrossSectionsBlock>(QMFX_CROSS_SECTIONS, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    // The accented letter is spelled as its two UTF-8 bytes, matching the conversion in Names.
    EXPECT_EQ(Names(*pBlock->GetCrossSection(0)), std::vector<std::string>({"_h-1.x", "\xc3\xa9paisseur"}));
}

} // namespace test_QMFxCrossSectionsBlock
