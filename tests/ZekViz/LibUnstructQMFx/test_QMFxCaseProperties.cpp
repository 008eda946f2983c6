// QMFxAccess: the case properties entry, written, checked by xmllint and read back.

#include "test_QMFxAccessSupport.h"

#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxCaseProperties {

using namespace qmfxtest;

namespace {

// The logger whose messages CaptureLogger collects in these tests. The expected texts are compared
// with what arrives under this name.
const char* const kLogger = "zek.qdl.unstruct.qmfx";
// The entry used wherever a test names no other. Its folder matters too: the listing check
// searches Case1, and the name with two parent steps starts from that folder.
const wchar_t* const kEntry = L"Case1\\QMFxProperties.xml";

// Builds a set holding a single value and returns it counted by reference, so the caller can add
// further values to the same object, as Viewer does.
qdl::ref<qdl::PropertySet> Set(const char* classType, const char* key, const qdl::Variant& value)
{
    qdl::ref<qdl::PropertySet> set = new qdl::PropertySet(qdl::String(classType));
    set->setValue(qdl::String(key), value);
    return set;
}

// Two sets, the first with one value each of string, double, int and bool, so that each of these
// types goes through the XML. Every call builds new but equal objects, which lets a test compare
// what it read with a second call's result.
qdl::PropertySetCollection Viewer()
{
    qdl::PropertySetCollection c;
    qdl::ref<qdl::PropertySet> viewer = Set("Viewer", "title", qdl::Variant(qdl::String("Front view")));
    viewer->setValue(qdl::String("zoom"), qdl::Variant(2.5));
    viewer->setValue(qdl::String("frames"), qdl::Variant(12));
    viewer->setValue(qdl::String("legend"), qdl::Variant(true));
    c.addPropertySet(viewer.p());
    c.addPropertySet(Set("Camera", "fov", qdl::Variant(30.0)).p());
    return c;
}

// A fresh archive with one entry of the given text.
void PutText(QMFxAccess& access, const TempDir& dir, const std::string& text)
{
    // A fatal check leaves only this helper. The calling test goes on, and its own expectations
    // then fail as well.
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
    ASSERT_TRUE(Put(access, QMString(kEntry), text));
}

} // namespace

// Writes in an inner scope and closes the archive, then opens it again for reading, so everything
// checked afterwards comes from the stored file. The stored text is checked with xmllint first and
// with ReadProperties second.
TEST(QMFxCaseProperties, TheCollectionIsWrittenAsXmlAndReadBack)
{
    TempDir dir;
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
        // Written twice: one entry, holding the second collection.
        ASSERT_TRUE(access.WriteProperties(QMString(kEntry), qdl::PropertySetCollection()));
        ASSERT_TRUE(access.WriteProperties(QMString(kEntry), Viewer()));
        ASSERT_TRUE(access.WriteProperties(QMString(L"Case2\\QMFxProperties.xml"), qdl::PropertySetCollection()));
        ASSERT_TRUE(access.Close());
    }
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
    QMStringArray names;
    // The search is limited to Case1, so the Case2 entry does not show up. A single name also
    // proves that the second write replaced the first entry.
    ASSERT_TRUE(access.FindFiles(QMString(L"Case1"), false, &names));
    EXPECT_EQ(Strings(names), std::vector<std::string>{"Case1\\QMFxProperties.xml"});

    // The peer's view: well-formed, root with the namespace and no ID, the collection below it.
    const std::string text = Get(access, QMString(kEntry));
    WriteFile(dir.File("props.xml"), text);
    // The expression joins five facts with bars: root name, its namespace, the number of ID
    // attributes, the name of the element below the root and the number of sets. local-name() is
    // needed because the elements lie in a namespace, where a plain PropertySet step would match
    // nothing.
    const RunResult lint = Shell("xmllint --xpath 'concat(name(/*), \"|\", namespace-uri(/*), \"|\", count(/*/@ID), "
                                 "\"|\", name(/*/*), \"|\", count(/*/*/*[local-name()=\"PropertySet\"]))' '" +
                                 dir.File("props.xml") + "'");
    EXPECT_EQ(lint.rc, 0) << lint.out;
    EXPECT_EQ(lint.out, "QMFxProperties|http://www.zek.com/QMFx|0|PropertySetCollection|2\n") << text;

    // Read: the sets are appended to what the collection holds.
    qdl::PropertySetCollection read;
    // This set is in the collection before the read. One set here plus two from the entry gives
    // the count of 3 below, with the earlier one still first.
    read.addPropertySet(Set("Earlier", "kept", qdl::Variant(1)).p());
    ASSERT_TRUE(access.ReadProperties(QMString(kEntry), &read));
    const qdl::PropertySetCollection expected = Viewer();
    ASSERT_EQ(read.count(), 3u);
    EXPECT_EQ(read.propertySet(0)->classType().toStdString(), "Earlier");
    // The sets are dereferenced, so their contents are compared and not their addresses.
    EXPECT_TRUE(*read.propertySet(1) == *expected.propertySet(0));
    EXPECT_TRUE(*read.propertySet(2) == *expected.propertySet(1));

    // An empty collection: an empty element, nothing added.
    const std::string empty = Get(access, QMString(L"Case2\\QMFxProperties.xml"));
    EXPECT_NE(empty.find("<PropertySetCollection />"), std::string::npos) << empty;
    qdl::PropertySetCollection none;
    EXPECT_TRUE(access.ReadProperties(QMString(L"Case2\\QMFxProperties.xml"), &none));
    EXPECT_EQ(none.count(), 0u);
}

// Each case must make ReadProperties return false, end with the listed message and keep the two
// sets the collection held before.
TEST(QMFxCaseProperties, BadEntriesAreRefusedAndLeaveTheCollection)
{
    // An entry that does not exist and one that is not well-formed share a message, while an empty
    // entry counts as one without a root. The last two cases are well-formed but have the wrong
    // root name or the wrong child.
    const struct {
        const char* text;  // null: no entry at all
        const char* message;
    } cases[] = {
        {nullptr, "Unable to read properties Xml from archive"},
        {"<QMFxProperties><PropertySet", "Unable to read properties Xml from archive"},
        {"", "No valid root element found in Xml"},
        {"<Properties><PropertySetCollection/></Properties>", "No valid root element found in Xml"},
        {"<QMFxProperties><Other/></QMFxProperties>", "No PropertySetCollection element found in Xml"},
    };
    // The archive has the same file name in each case, so each gets its own folder.
    for (const auto& c : cases) {
        TempDir dir;
        QMFxAccess access;
        if (c.text) {
            PutText(access, dir, c.text);
        } else {
            ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
        }
        qdl::PropertySetCollection collection = Viewer();
        // Capturing starts after the entry has been stored, so only messages of the read are
        // collected.
        qdltest::CaptureLogger cap(kLogger);
        EXPECT_FALSE(access.ReadProperties(QMString(kEntry), &collection));
        const std::vector<std::string> messages = cap.messages();
        ASSERT_FALSE(messages.empty());
        // Only the last message is compared; others may come before it.
        EXPECT_EQ(messages.back(), c.message) << (c.text ? c.text : "<none>");
        EXPECT_EQ(collection.count(), 2u);
    }
}

TEST(QMFxCaseProperties, WritesThatCannotBeMadeAreReported)
{
    TempDir dir;
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
        qdltest::CaptureLogger cap(kLogger);
        EXPECT_FALSE(access.WriteProperties(QMString(L" "), Viewer()));
        EXPECT_EQ(cap.messages(), std::vector<std::string>{"No file name."});
        // Empties the capture, so that the count of 2 below belongs to the next write alone.
        cap.take();
        // The first parent step cancels Case1 and the second would leave the archive, so the name
        // is refused.
        EXPECT_FALSE(access.WriteProperties(QMString(L"Case1\\..\\..\\x.xml"), Viewer()));
        ASSERT_EQ(cap.messages().size(), 2u);
        EXPECT_EQ(cap.messages()[1], "Unable to write properties Xml to archive");
        ASSERT_TRUE(access.Close());
    }
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
    qdltest::CaptureLogger cap(kLogger);
    // The reason comes first and the failed operation second, and the order is part of the check.
    EXPECT_FALSE(access.WriteProperties(QMString(kEntry), Viewer()));
    EXPECT_EQ(cap.messages(),
              (std::vector<std::string>{"The file is read only.", "Unable to write properties Xml to archive"}));

    qdl::PropertySetCollection collection;
    {
        qdltest::ExpectAsserts expect;
        // A blank name or a null collection is a caller's error on reading and raises an
        // assertion, whereas WriteProperties above reports a blank name through the logger.
        EXPECT_FALSE(access.ReadProperties(QMString(L""), &collection));
        EXPECT_FALSE(access.ReadProperties(QMString(kEntry), nullptr));
        EXPECT_TRUE(expect.saw("!sFilename.IsBlank()"));
        EXPECT_TRUE(expect.saw("properties"));
    }
}

} // namespace test_QMFxCaseProperties
