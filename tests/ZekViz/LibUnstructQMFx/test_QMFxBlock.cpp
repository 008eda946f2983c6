// QMFxBlock and its factory: registration, identity, base names, root
// elements of block documents, writing into another database; and the
// enumeration texts of block documents.

#include "test_QMFxDatabaseSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test_QMFxBlock {

using namespace qmfxtest;

namespace {

// The numbers left out are types for which the factory test expects no class, even while this
// registration is active.
constexpr bool CanHaveClass(int t) { return t != 6 && t != 7 && t != 9 && t != 13; }

// Registers TestBlock for every type that can have a class, for the scope.
class AllTestBlockClasses {
public:
    // NewTestBlock takes the type as a template argument, which a run-time loop could not supply.
    // The integer sequence therefore makes one registration call for each type at compile time.
    AllTestBlockClasses() : m_apOld(Register(std::make_integer_sequence<int, QMFX_NUM_BLOCK_TYPES>())) {}
    ~AllTestBlockClasses()
    {
        // Puts back the creators that were registered before, so that a test leaves the factory,
        // which all tests share, as it found it.
        for (int t = 0; t < QMFX_NUM_BLOCK_TYPES; ++t)
            if (CanHaveClass(t))
                QMFxRegisterBlockClass(t, m_apOld[t]);
    }

private:
    template <int... T>
    static std::vector<QMFxBlockCreator> Register(std::integer_sequence<int, T...>)
    {
        // Skipped types still get a null entry, so the index in the vector equals the block type,
        // as the destructor needs. A braced list is evaluated from left to right, so the calls run
        // in type order.
        return {(CanHaveClass(T) ? QMFxRegisterBlockClass(T, &NewTestBlock<T>) : nullptr)...};
    }
    std::vector<QMFxBlockCreator> m_apOld;
};

bool SawMessage(qdltest::ExpectAsserts& asserts, const std::string& message)
{
    // The message is searched with its quotes around it, so a text that only contains it as a part
    // does not count.
    for (const std::string& e : asserts.exprs())
        if (e.find("'" + message + "'") != std::string::npos)
            return true;
    return false;
}

// A block class that notes the type the base alone gives, before it sets its own.
class BarePart : public QMFxBlock {
public:
    // The order matters: the base is built first, then the member stores what GetBlockType gives,
    // and only then does the body set the type. Setting it earlier would hide the base's own
    // value.
    BarePart() : QMFxBlock(nullptr, 1), iTypeOfTheBase(GetBlockType()) { m_iBlockType = QMFX_NODES; }
    bool ReadBlock() override { return false; }
    bool WriteBlock() override { return false; }
    void ReleaseData() override {}
    const int iTypeOfTheBase;
};

// Puts the name and attributes on one line, such as "Nodes xmlns=... ID=1", in the order
// getAttributes returns them. Comparing this text therefore also checks the order, and that there
// is no further attribute.
std::string Attributes(const qdl::XmlElement& e)
{
    std::vector<qdl::String> names, values;
    e.getAttributes(&names, &values);
    std::string out = e.name().toStdString();
    for (size_t i = 0; i < names.size(); ++i)
        out += " " + names[i].toStdString() + "=" + values[i].toStdString();
    return out;
}

} // namespace

TEST(QMFxBlockFactory, MakesTheRegisteredClassOfEachType)
{
    AllTestBlockClasses registered;
    for (int t = 0; t < QMFX_NUM_BLOCK_TYPES; ++t) {
        if (!CanHaveClass(t))
            continue;
        SCOPED_TRACE(t);
        EXPECT_TRUE(QMFxHasBlockClass(t));
        // The ID is the type plus 40, so the two always differ and mixed-up arguments would be
        // noticed.
        QMFxBlock* pBlock = QMFxCreateBlock(t, nullptr, 40 + t);
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(pBlock->GetBlockType(), t);
        EXPECT_EQ(pBlock->GetID(), 40 + t);
        // A new block starts with a count of zero and belongs to nobody yet. The AddRef and
        // Release pair below brings the count to one and back to zero, which deletes it; the live
        // count after the loop confirms that.
        EXPECT_EQ(pBlock->refCount(), 0);
        QMRefCountClass::AddRef(pBlock);
        QMRefCountClass::Release(pBlock);
    }
    EXPECT_EQ(TestBlock::s_iLive, 0);

    qdltest::ExpectAsserts asserts;
    for (int t : {6, 7, 9, 13, 23, -1, 999999}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(QMFxHasBlockClass(t));
        EXPECT_EQ(QMFxCreateBlock(t, nullptr, 1), nullptr);
    }
    // Seven values give seven assertions in all, so the refused creation is reported and the
    // question whether a class exists stays quiet.
    EXPECT_EQ(asserts.count(), 7u);
    EXPECT_TRUE(SawMessage(asserts, "Block type not implemented"));
    // Types without a class refuse a registration.
    EXPECT_EQ(QMFxRegisterBlockClass(QMFX_TEXTURE, &NewTestBlock<QMFX_TEXTURE>), nullptr);
    EXPECT_FALSE(QMFxHasBlockClass(QMFX_TEXTURE));
    EXPECT_TRUE(SawMessage(asserts, "Block type cannot have a block class"));
}

TEST(QMFxBlock, IdentityBaseNamesAndRootElements)
{
    BarePart bare;
    EXPECT_EQ(bare.iTypeOfTheBase, QMFX_INVALID_BLOCK_TYPE);
    EXPECT_EQ(bare.GetBlockType(), QMFX_NODES);
    TestBlock invalid(nullptr, 1, QMFX_INVALID_BLOCK_TYPE);
    EXPECT_STREQ(invalid.GetBlockTypeName(), "INVALID_BLOCK");

    // The number is padded to four digits and never cut: 7 gives 0007 and 12345 stays whole. The
    // sign comes on top of the digits, so -1 gives -0001.
    const struct {
        int type;
        int id;
        const char* baseName;
    } names[] = {{QMFX_NODES, 1, "Nodes\\Nodes0001"},
                 {QMFX_NODES, 12345, "Nodes\\Nodes12345"},
                 {QMFX_NODES, -1, "Nodes\\Nodes-0001"},
                 {QMFX_RESULTS, 7, "Results\\Results0007"}};
    for (const auto& n : names) {
        TestBlock block(nullptr, n.id, n.type);
        EXPECT_EQ(Utf8(block.GetBaseName()), n.baseName);
        // The base name is derived from type and ID, while the file name is a separate value that
        // is still empty; asking for the first does not fill the second.
        EXPECT_EQ(Utf8(block.GetFileName()), "");
        EXPECT_FALSE(block.IsRead());
        qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
        const qdl::XmlElement* pRoot = block.CreateRootElement(doc.p());
        ASSERT_TRUE(pRoot);
        // A negative ID means that the block has no number, so the root element gets no ID
        // attribute at all.
        const std::string id = n.id >= 0 ? " ID=" + std::to_string(n.id) : "";
        EXPECT_EQ(Attributes(*pRoot),
                  std::string(QMFxDatabase::GetBlockTypeName(n.type)) + " xmlns=" QDL_XML_NAMESPACE_URI + id);
    }
    // The base reads no meta data.
    TestBlock block(nullptr, 3, QMFX_NODES);
    // The qualified name calls the version of the base class directly, whatever TestBlock does in
    // its own.
    EXPECT_TRUE(block.QMFxBlock::ReadMetaData());
    EXPECT_TRUE(block.IsMetaDataRead());

    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(block.CreateRootElement(nullptr), nullptr);
    EXPECT_FALSE(block.WriteToDatabase(nullptr));
    EXPECT_TRUE(asserts.saw("pDoc"));
    EXPECT_TRUE(asserts.saw("pDatabase"));
}

TEST(QMFxBlock, BlockDocumentsAreCheckedAgainstTheTableOfContents)
{
    Container c;
    QMFxDatabase db(&c.access);
    ASSERT_TRUE(db.Create(QMString(L"M"), 1, QMString(L""), 0, 0, QMString(L"")));
    TestBlock nodes(&db, 1, QMFX_NODES);
    nodes.aiValues = Ints({4, 5});
    ASSERT_TRUE(nodes.WriteBlock());
    // Put straight into the archive, without a block, to get a valid Nodes document whose ID is 2.
    ASSERT_TRUE(Put(c.access, QMString(L"Database001\\Nodes\\Nodes0002.xml"), "<Nodes ID=\"2\"/>"));
    // The ID -1 is written without an ID attribute, and one case below reads it back as -1. The
    // file then matches a block that has no number either.
    TestBlock unnumbered(&db, -1, QMFX_NODES);
    unnumbered.bWithData = false;
    ASSERT_TRUE(unnumbered.WriteBlock());
    EXPECT_EQ(Entry(c.access, L"Database001\\Nodes\\Nodes-0001.xml").find("ID="), std::string::npos);

    // An empty message list stands for success. The first two cases open a document that exists
    // but has the wrong root name or the wrong ID; the third names a file that does not exist.
    const struct {
        const char* what;
        int type;
        int id;
        const wchar_t* file;
        std::vector<std::string> messages;
    } cases[] = {
        {"listed under another type", QMFX_ELEMENTS, 1, L"Nodes\\Nodes0001.xml",
         {"Illegal root element in Elements block Xml 'Nodes/Nodes0001.xml'"}},
        {"another ID", QMFX_NODES, 1, L"Nodes\\Nodes0002.xml",
         {"Nodes block ID 2 in 'Nodes/Nodes0002.xml' does not match ID 1 in Database-TOC"}},
        {"no document", QMFX_NODES, 3, L"Nodes\\Nodes0003.xml",
         {"Unable to read raw data from 'Database001/Nodes/Nodes0003.xml', file not found."}},
        {"no ID, read as -1", QMFX_NODES, -1, L"Nodes\\Nodes-0001.xml", {}},
        {"its own document", QMFX_NODES, 1, L"Nodes\\Nodes0001.xml", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TestBlock block(&db, k.id, k.type);
        // The file name is set by hand, so a case can pair a block with a document that is not its
        // own.
        block.SetFileName(QMString(k.file));
        qdltest::CaptureLogger cap(kQmfxLogger);
        qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
        // A root element must come back exactly when no message is expected, so a silent failure
        // is caught as well as a success that complains.
        EXPECT_EQ(block.GetRootElement(doc.p()) != nullptr, k.messages.empty());
        EXPECT_EQ(cap.messages(), k.messages);
    }
}

TEST(QMFxBlock, WriteToDatabaseWritesIntoTheOtherDatabaseOnly)
{
    Container c;
    // The three databases share one archive and differ by their number, which selects the folder.
    // The last one is never created, so writing into it must fail.
    QMFxDatabase first(&c.access), second(&c.access), uncreated(&c.access);
    ASSERT_TRUE(first.Create(QMString(L"A"), 1, QMString(L""), 0, 0, QMString(L"")));
    ASSERT_TRUE(second.Create(QMString(L"B"), 2, QMString(L""), 0, 0, QMString(L"")));
    TestBlock block(&first, 1, QMFX_NODES);
    block.aiValues = Ints({1});
    ASSERT_TRUE(block.WriteToDatabase(&second));
    EXPECT_EQ(block.GetDatabase(), &first);
    // Both tables of contents are written out before the checks, so that the archive shows which
    // database has listed the block.
    ASSERT_TRUE(first.WriteTOC());
    ASSERT_TRUE(second.WriteTOC());
    EXPECT_EQ(Entry(c.access, L"Database001\\Nodes\\Nodes0001.xml"), "<unreadable>");
    EXPECT_NE(Entry(c.access, L"Database002\\Nodes\\Nodes0001.xml"), "<unreadable>");
    // The value 1 is stored as four bytes with the lowest first. The length is given because the
    // literal contains zero bytes.
    EXPECT_EQ(Entry(c.access, L"Database002\\Nodes\\Nodes0001_Values.dat"), std::string("\1\0\0\0", 4));
    EXPECT_EQ(Entry(c.access, L"Database001\\Database-TOC.xml").find("<Nodes"), std::string::npos);
    EXPECT_NE(Entry(c.access, L"Database002\\Database-TOC.xml").find("<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\""),
              std::string::npos);
    {
        // A failed write gives the block its own database back too.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(block.WriteToDatabase(&uncreated));
        // WriteToDatabase changes the block's database only for the duration of the write. If a
        // failure left the change in place, later writes would go into the wrong database.
        EXPECT_EQ(block.GetDatabase(), &first);
    }
    // The document cannot be stored: the database's message, then the block's.
    block.bWithData = false;
    ASSERT_TRUE(c.Reopen(QM_ZIP_READ_ONLY));
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(block.WriteBlock());
    EXPECT_EQ(cap.messages(), std::vector<std::string>({"The file is read only.",
                                                        "Error writing block xml file (type 'Nodes' ID 1)",
                                                        "File write error"}));
}

// A write that failed after its data entries leaves none of them counted as
// the next write's own: a block written again without data loses them.
TEST(QMFxBlock, AFailedWriteLeavesNoEntryToTheNextWrite)
{
    Container c;
    QMFxDatabase db(&c.access);
    ASSERT_TRUE(db.Create(QMString(L"A"), 1, QMString(L""), 0, 0, QMString(L"")));
    TestBlock block(&db, 1, QMFX_NODES);
    block.sValuesSuffix = QMString(L"-Values");  // named after the block, as the real blocks' entries
    block.aiValues = Ints({7});
    ASSERT_TRUE(block.WriteToDatabase(&db));
    const wchar_t* kValues = L"Database001\\Nodes\\Nodes0001-Values.dat";
    // Makes sure that the first write produced the entry. Without this, finding it gone at the end
    // would prove nothing.
    ASSERT_EQ(Entry(c.access, kValues), std::string("\7\0\0\0", 4));
    // The second write stores its values and then fails before the document. That is the moment
    // when a record of written entries could be left behind.
    block.bFailBeforeDocument = true;
    EXPECT_FALSE(block.WriteToDatabase(&db));
    block.bFailBeforeDocument = false;
    block.bWithData = false;
    ASSERT_TRUE(block.WriteToDatabase(&db));
    // The third write has no data, so it must remove the values entry from before. Were that entry
    // still counted as written, it would survive beside a document that no longer refers to it.
    EXPECT_EQ(Entry(c.access, kValues), "<unreadable>");
    EXPECT_NE(Entry(c.access, L"Database001\\Nodes\\Nodes0001.xml"), "<unreadable>");
}

TEST(QMFxBlockTypes, EnumerationTextsAndTheirFallbacks)
{
    const auto T = [](const wchar_t* s) { return QMString(s); };
    // Result types: keywords in any case, every other text scalar, 0 written but never read.
    for (const wchar_t* s : {L"scalar", L"Scalar", L"SCALAR", L" Scalar", L"None", L""})
        EXPECT_EQ(ResultTypeFromText(T(s)), QM_RESTYPE_SCALAR) << Utf8(T(s));
    // Reading and writing are not symmetric here: 0 is written as "None", but that text is read as
    // scalar, as the loop above shows.
    EXPECT_EQ(Utf8(ResultTypeToText(0)), "None");
    // The round trip also shows that the six texts differ from each other, since two equal ones
    // could not both lead back to their own number.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ResultTypeFromText(ResultTypeToText(i)), i);
    EXPECT_EQ(Utf8(ResultTypeToText(7)), "Unknown");

    EXPECT_EQ(StrainTypeFromText(T(L"")), 0);
    EXPECT_EQ(StrainTypeFromText(T(L"engineering")), 1);
    EXPECT_EQ(StrainTypeFromText(StrainTypeToText(2)), 2);
    EXPECT_EQ(Utf8(StrainTypeToText(7)), "None");
    // An unknown strain type is written as "None" and comes back as 0, so the number 7 is lost on
    // the way.
    EXPECT_EQ(StrainTypeFromText(StrainTypeToText(7)), 0);

    EXPECT_EQ(ResultMappingFromText(T(L"")), QMFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(ResultMappingFromText(T(L"polygonnode")), QMFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(ResultMappingFromText(T(L"Polygon")), QMFEM_RESMAPPING_ELEMENT);
    // Looks like the other keywords but is not one of them; unknown texts give the unknown mapping
    // and not the nearest match.
    EXPECT_EQ(ResultMappingFromText(T(L"SurfaceNode")), QMFEM_RESMAPPING_UNKNOWN);
    for (int m : {1, 2, 3, 4})
        EXPECT_EQ(ResultMappingFromText(ResultMappingToText(m)), m);
    EXPECT_EQ(Utf8(ResultMappingToText(0)), "Unknown");
    EXPECT_EQ(Utf8(ResultMappingToText(3)), "ElementNode");

    // Texts that are not recognised give 99. The number 42 is written as "Unknown" and therefore
    // also comes back as 99, not as 42.
    EXPECT_EQ(DeriveOperationFromText(T(L"")), 99);
    EXPECT_EQ(Utf8(DeriveOperationToText(11)), "Von Mises");
    EXPECT_EQ(DeriveOperationFromText(T(L"von mises")), 11);
    EXPECT_EQ(Utf8(DeriveOperationToText(42)), "Unknown");
    EXPECT_EQ(DeriveOperationFromText(DeriveOperationToText(42)), 99);
    for (int d = 0; d <= 18; ++d)
        EXPECT_EQ(DeriveOperationFromText(DeriveOperationToText(d)), d) << d;
    EXPECT_EQ(Utf8(DeriveOperationToText(15)), "1st Principal Vector");
}

} // namespace test_QMFxBlock
