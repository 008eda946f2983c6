/*
 * Checks how an XmlElement stores, prints and reads back attributes, and how it handles child
 * elements and text. The fixture gives a test an empty root element to write to. The reader tests
 * instead parse a one-element document through withAttribute, so that the attribute text is
 * exactly what the test wrote. Attribute readers are judged by two results, the value returned and
 * the found flag, and these do not always agree. Documents whose well-formedness matters are also
 * passed to xmllint.
 */
#include "qdlXmlDocument.h"
#include "qdlTestSupport.h"
#include "xmlTestUtil.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <clocale>
#include <cmath>

namespace test_qdlXmlElement {

namespace {

using qdl::String;
using qdl::XmlDocument;
using qdl::XmlElement;

class XmlElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object for each test, so nothing written to root reaches
        // the next test. root is a plain pointer into doc and is used only while doc holds the
        // document.
        doc = XmlDocument::create();
        root = doc->createRootElement(String("r"), -1, String());
    }
    // The element parsed from <r NAME="TEXT"/>.
    const XmlElement* withAttribute(const std::string& text)
    {
        // The text goes between double quotes unescaped, so a caller must not pass a double quote
        // or a bare markup character. The new document replaces the one from the previous call, so
        // an element returned earlier must not be used afterwards.
        parsedDoc = xmltest::parsed("<r a=\"" + text + "\"/>");
        return parsedDoc.notNull() ? parsedDoc->getRootElement() : nullptr;
    }
    std::string attributeText(const char* name)
    {
        // Reads the stored text as a string, so a test sees the written form itself and not a
        // number parsed back from it.
        return root->getAttributeString(String(name)).toStdString();
    }
    qdl::ref<XmlDocument> doc;
    qdl::ref<XmlDocument> parsedDoc;
    XmlElement* root = nullptr;
};

TEST_F(XmlElementTest, WrittenTextForms)
{
    root->setAttribute(String("b"), true);
    root->setAttribute(String("i"), -12);
    // This value does not fit into 32 bits, so it shows that the 64-bit overload keeps the whole
    // number.
    root->setAttribute(String("l"), static_cast<qdl::int64>(-9000000000LL));
    // Floating-point values are written with six significant digits, and with an exponent when
    // they are large or small: 1234567 becomes 1.23457e+06 and 1.0 / 3 becomes 0.333333. Reading
    // such a text back therefore need not give the same number.
    root->setAttribute(String("f"), 0.1f);
    root->setAttribute(String("f2"), 1234567.0f);
    root->setAttribute(String("f3"), 0.00001f);
    root->setAttribute(String("fu"), FLT_MAX);
    root->setAttribute(String("d"), 1.0 / 3);
    root->setAttribute(String("du"), DBL_MAX);
    root->setAttribute(String("v"), qdl::Vector3<double>(1, 0.5, -2e10));
    root->setAttribute(String("c"), qdl::Color3f(1, 0.5f, 0));
    root->setAttribute(String("s"), String::fromUtf8("\xe2\x82\xac \"q\""));
    EXPECT_EQ(attributeText("b"), "true");
    EXPECT_EQ(attributeText("i"), "-12");
    EXPECT_EQ(attributeText("l"), "-9000000000");
    EXPECT_EQ(attributeText("f"), "0.1");
    EXPECT_EQ(attributeText("f2"), "1.23457e+06");
    EXPECT_EQ(attributeText("f3"), "1e-05");
    EXPECT_EQ(attributeText("fu"), "Undefined");
    EXPECT_EQ(attributeText("d"), "0.333333");
    EXPECT_EQ(attributeText("du"), "Undefined");
    EXPECT_EQ(attributeText("v"), "1 0.5 -2e+10");
    EXPECT_EQ(attributeText("c"), "1 0.5 0");
    EXPECT_EQ(root->getAttributeString(String("s")), String::fromUtf8("\xe2\x82\xac \"q\""));
    // The largest float and double are written as the word Undefined, and the readers turn that
    // word back into the same limit, so these two values survive although their digits are not
    // stored.
    EXPECT_EQ(root->getAttributeFloat(String("fu"), 0.0f), FLT_MAX);
    EXPECT_EQ(root->getAttributeDouble(String("du"), 0.0), DBL_MAX);
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*doc));
}

TEST_F(XmlElementTest, AttributesKeepTheirFirstPlace)
{
    root->setAttributeString(String("a"), String("1"));
    root->setAttributeInt(String("b"), 2);
    root->setAttributeString(String("a"), String("3"));
    // Both vectors start with one entry to show that getAttributes appends and does not clear: one
    // old entry plus two attributes gives three. Setting "a" again changes its value in place, so
    // it still comes before "b".
    std::vector<String> names(1, String("earlier")), values(1, String("kept"));
    root->getAttributes(&names, &values);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], String("a"));
    EXPECT_EQ(values[1], String("3"));
    EXPECT_EQ(names[2], String("b"));
    EXPECT_EQ(values[0], String("kept"));
}

TEST_F(XmlElementTest, TextLiteralsAreStrings)
{
    // A pointer converts to bool by a standard conversion, which C++ prefers to a user-defined
    // conversion to String. Without overloads that take literals, this call would choose the bool
    // setter and store "true".
    root->setAttribute(String("a"), "yes please");
    root->setAttribute(String("w"), L"wide");
    root->setAttributeString(String("s"), "text");
    EXPECT_EQ(attributeText("a"), "yes please");
    EXPECT_EQ(attributeText("w"), "wide");
    EXPECT_EQ(attributeText("s"), "text");
    EXPECT_EQ(root->getAttribute(String("missing"), "fallback"), String("fallback"));
    EXPECT_EQ(root->getAttributeString(String("missing"), "fallback"), String("fallback"));
}

TEST_F(XmlElementTest, BoolReader)
{
    // The default passed is the opposite of the expected answer, so a reader that merely returned
    // its default would fail. Words match in either case, and numbers count as well: "10" is true,
    // while "0.5" is false in the loop below.
    for (const char* t : {"1", "10", "Yes", "ON", "true"}) {
        bool found = false;
        EXPECT_TRUE(withAttribute(t)->getAttributeBool(String("a"), false, &found)) << t;
        EXPECT_TRUE(found);
    }
    for (const char* t : {"0", "0.5", "No", "off", "FALSE"}) {
        bool found = false;
        EXPECT_FALSE(withAttribute(t)->getAttributeBool(String("a"), true, &found)) << t;
        EXPECT_TRUE(found);
    }
    bool found = false;
    // An unknown word gives the default but still reports found as true, so found here means that
    // there was some text, not that it was understood. An empty or absent attribute gives the
    // default and found as false.
    EXPECT_TRUE(withAttribute("maybe")->getAttributeBool(String("a"), true, &found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(withAttribute("maybe")->getAttributeBool(String("a"), false, &found));
    EXPECT_TRUE(withAttribute("")->getAttributeBool(String("a"), true, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(withAttribute("x")->getAttributeBool(String("absent"), true, &found));
    EXPECT_FALSE(found);
    // The found pointer is optional, so null must be accepted.
    EXPECT_TRUE(withAttribute("x")->getAttributeBool(String("absent"), true, nullptr));
}

TEST_F(XmlElementTest, NumberReaders)
{
    bool found = false;
    // The integer reader skips leading blanks, takes the number at the start and ignores what
    // follows. With no number there, or one outside the range of the type, it returns the default
    // and sets found to false.
    EXPECT_EQ(withAttribute("12abc")->getAttributeInt(String("a"), -1, &found), 12);
    EXPECT_TRUE(found);
    EXPECT_EQ(withAttribute(" -7")->getAttributeInt(String("a"), -1, &found), -7);
    EXPECT_EQ(withAttribute("abc")->getAttributeInt(String("a"), -1, &found), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(withAttribute("99999999999")->getAttributeInt(String("a"), -1, &found), -1);
    EXPECT_FALSE(found);
    // This is the smallest 64-bit value and must still be read. The text two checks below is one
    // more than the largest, 9223372036854775807, so the default 5 comes back.
    EXPECT_EQ(withAttribute("-9223372036854775808")->getAttributeInt64(String("a"), 0, &found), INT64_MIN);
    EXPECT_TRUE(found);
    EXPECT_EQ(withAttribute("9223372036854775808")->getAttributeInt64(String("a"), 5, &found), 5);
    EXPECT_FALSE(found);

    // Unlike the integer reader, the floating-point readers leave found true when the text is no
    // number, although they return the default. Only the empty text makes found false here.
    EXPECT_EQ(withAttribute("abc")->getAttributeFloat(String("a"), 2.5f, &found), 2.5f);
    EXPECT_TRUE(found);
    EXPECT_EQ(withAttribute("")->getAttributeFloat(String("a"), 2.5f, &found), 2.5f);
    EXPECT_FALSE(found);
    EXPECT_EQ(withAttribute("1.5e3x")->getAttributeDouble(String("a"), 0.0, &found), 1500.0);
    EXPECT_TRUE(found);
    // The word is matched with its capital letter. In lower case it is ordinary unreadable text
    // and yields the default 4.0.
    EXPECT_EQ(withAttribute("Undefined")->getAttributeFloat(String("a"), 0.0f), FLT_MAX);
    EXPECT_EQ(withAttribute("undefined")->getAttributeDouble(String("a"), 4.0), 4.0);
    // A double beyond the float range reads as an infinity, not as undefined behaviour.
    EXPECT_TRUE(std::isinf(withAttribute("1e300")->getAttributeFloat(String("a"), 0.0f)));
}

TEST_F(XmlElementTest, VectorAndColourReaders)
{
    const qdl::Vector3<double> def(9, 9, 9);
    bool found = false;
    // Two blanks in a row count as one separator; otherwise the text would split into more than
    // three parts and give the default.
    qdl::Vector3<double> v = withAttribute("1  2  3")->getAttributeVec3d(String("a"), def, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(v.x(), 1.0);
    EXPECT_EQ(v.z(), 3.0);
    // The number of parts decides whether the default is used, not their content: three words that
    // are no numbers read as three zeros. Two or four parts give the default 9, with found still
    // true.
    v = withAttribute("a b c")->getAttributeVec3d(String("a"), def, &found);
    EXPECT_TRUE(v.isZero());
    v = withAttribute("1 2")->getAttributeVec3d(String("a"), def, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(v.x(), 9.0);
    v = withAttribute("1 2 3 4")->getAttributeVec3d(String("a"), def, &found);
    EXPECT_EQ(v.x(), 9.0);
    v = withAttribute("")->getAttributeVec3d(String("a"), def, &found);
    EXPECT_FALSE(found);
    const qdl::Color3f c = withAttribute("1 0.5 0")->getAttributeColor3f(String("a"), qdl::Color3f(), &found);
    EXPECT_EQ(c, qdl::Color3f(1, 0.5f, 0));
    // The parsed element has only an attribute "a", so asking for "b" returns the white default.
    EXPECT_EQ(withAttribute("x")->getAttributeColor3f(String("b"), qdl::Color3f(qdl::WHITE), &found),
              qdl::Color3f(1, 1, 1));
    EXPECT_FALSE(found);
}

TEST_F(XmlElementTest, EmptyStringAttribute)
{
    root->setAttributeString(String("s"), String());
    bool found = false;
    // An attribute set to the empty string exists, so the string reader returns the empty text
    // with found true and ignores the default. The integer reader finds no number in it and
    // returns 4 with found false.
    EXPECT_EQ(root->getAttributeString(String("s"), String("d"), &found), String());
    EXPECT_TRUE(found);
    EXPECT_EQ(root->getAttributeInt(String("s"), 4, &found), 4);
    EXPECT_FALSE(found);
    EXPECT_EQ(root->getAttributeString(String("none"), String("d"), &found), String("d"));
    EXPECT_FALSE(found);
}

TEST_F(XmlElementTest, NumberTextsIgnoreTheProcessLocale)
{
    qdltest::GermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale could be built";
    // Makes sure that the decimal comma is really in force; with a point the checks below would
    // pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    root->setAttributeDouble(String("d"), 0.5);
    EXPECT_EQ(attributeText("d"), "0.5");
    EXPECT_EQ(root->getAttributeDouble(String("d"), 0.0), 0.5);
}

TEST_F(XmlElementTest, ChildrenAndSiblings)
{
    XmlElement* a = root->addChildElement(String("a"), String());
    XmlElement* b = root->addChildElement(String("b"), String("text"));
    XmlElement* a2 = root->addChildElement(String("a"), String());
    root->setValueText(String("root text"));  // a text node among the children is skipped
    EXPECT_EQ(root->firstChildElement(), a);
    EXPECT_EQ(root->firstChildElement(String("b")), b);
    EXPECT_EQ(root->firstChildElement(String("none")), nullptr);
    EXPECT_EQ(a->nextSiblingElement(), b);
    EXPECT_EQ(a->nextSiblingElement(String("a")), a2);
    EXPECT_EQ(a2->nextSiblingElement(), nullptr);
    // The same searches through const pointers, which must lead to the same elements.
    const XmlElement* ca = a;
    EXPECT_EQ(ca->nextSiblingElement(String("a")), a2);
    const XmlElement* croot = root;
    EXPECT_EQ(croot->firstChildElement(String("a")), a);
    EXPECT_EQ(croot->firstChildElement(), a);
    EXPECT_EQ(b->name(), String("b"));
    EXPECT_EQ(b->valueText(), String("text"));
    EXPECT_EQ(a->valueText(), String());
    // An element that holds only text stays on one line, while the root, which mixes elements and
    // text, puts its parts on lines of their own, indented by a tab.
    EXPECT_EQ(xmltest::rawText(*doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<r>\n\t<a />\n\t<b>text</b>\n\t<a />\n\troot text\n</r>\n");
    // Setting the text of an element that already has some replaces it and does not append to it.
    EXPECT_TRUE(b->setValueText(String("new")));
    EXPECT_EQ(b->valueText(), String("new"));
    EXPECT_TRUE(a->setValueText(String()));
    EXPECT_EQ(a->valueText(), String());
}

TEST_F(XmlElementTest, RemoveChild)
{
    XmlElement* a = root->addChildElement(String("a"), String());
    XmlElement* inner = a->addChildElement(String("inner"), String());
    EXPECT_FALSE(root->removeChild(nullptr));
    EXPECT_FALSE(root->removeChild(inner));  // a grandchild is not a child
    EXPECT_EQ(a->firstChildElement(), inner);
    qdl::ref<XmlDocument> other = XmlDocument::create();
    XmlElement* foreign = other->createRootElement(String("f"), -1, String())->addChildElement(String("x"), String());
    EXPECT_FALSE(root->removeChild(foreign));
    // A refused removal must leave the other document as it was, with the element still attached.
    EXPECT_EQ(other->getRootElement()->firstChildElement(), foreign);
    EXPECT_TRUE(root->removeChild(a));
    EXPECT_EQ(root->firstChildElement(), nullptr);
}

TEST_F(XmlElementTest, TextsXmlCannotHoldStillGiveWellFormedDocuments)
{
    // Holds pieces that look like character references, whole and broken, as well as markup, the
    // end mark of a CDATA section and a four-byte UTF-8 character. They must come back as plain
    // characters: "&#x41;" stays six characters and does not become "A".
    const String tricky = String::fromUtf8("&#x41; &#xZZ &#x26;#x <tag> ]]> \xf0\x9f\x98\x80 end &#x");
    root->addChildElement(String("t"), tricky);
    root->setAttributeString(String("a"), tricky);
    std::u16string controls = u"a";
    // XML 1.0 allows none of the three characters added here, while the tab further on is allowed.
    // Hex escapes are used because C++ refuses a surrogate written as a universal character name.
    controls.push_back(u'\x01');
    controls.push_back(u'\xD800');  // an unpaired surrogate
    controls.push_back(u'\xFFFF');
    controls += u"b\tc";
    root->addChildElement(String("c"), String(controls));
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*doc));

    EXPECT_EQ(root->firstChildElement(String("t"))->valueText(), tricky);
    qdl::ref<XmlDocument> back = xmltest::parsed(xmltest::rawText(*doc));
    ASSERT_TRUE(back.notNull());
    EXPECT_EQ(back->getRootElement()->firstChildElement(String("t"))->valueText(), tricky);
    EXPECT_EQ(back->getRootElement()->getAttributeString(String("a")), tricky);
    const String replaced = back->getRootElement()->firstChildElement(String("c"))->valueText();
    // One U+FFFD stands for each of the three forbidden characters, so the length is kept, and the
    // tab survives.
    EXPECT_EQ(replaced, String(u"a\uFFFD\uFFFD\uFFFDb\tc"));
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*back));
}

} // namespace

} // namespace test_qdlXmlElement
