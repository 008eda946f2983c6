/*
 * Checks the XML format of property sets in both directions: the exact text written, and what the
 * reader accepts, drops or converts. The helper write() puts a collection under a root element,
 * body() cuts that part out for comparison, and readBack() parses text and fills a collection from
 * it. Hand-written XML passes through wrap() first, so it reaches the reader by the same path as
 * written documents. The round trip tests join both halves and show which values come back equal
 * and which are rounded by the number of digits written.
 */
#include "qdlPropertyXmlSerializer.h"
#include "qdlXmlDocument.h"
#include "qdlTestSupport.h"
#include "xmlTestUtil.h"

#include <gtest/gtest.h>
#include <cmath>

namespace test_qdlPropertyXmlSerializer {

namespace {

using qdl::PropertySet;
using qdl::PropertySetCollection;
using qdl::PropertyXmlSerializer;
using qdl::String;
using qdl::Variant;
using qdl::XmlDocument;
using qdl::XmlElement;

// The collection written under a root "QMFxProperties", as the container stores it.
qdl::ref<XmlDocument> write(const PropertySetCollection& coll)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    // The id -1 writes no ID attribute on the root.
    XmlElement* root = doc->createRootElement(String("QMFxProperties"), -1, XmlDocument::namespaceUri());
    PropertyXmlSerializer::toXml(coll, root);
    return doc;
}

// Reads the collection back from the document's text (through a parse, as stored files are read).
PropertySetCollection readBack(const std::string& text, PropertySetCollection start = PropertySetCollection())
{
    // The checks here are EXPECT and not ASSERT because fatal gtest assertions work only in
    // functions returning void. After a failure the start collection is returned as it came in.
    qdl::ref<XmlDocument> doc = xmltest::parsed(text);
    EXPECT_TRUE(doc.notNull()) << text;
    if (doc.isNull()) return start;
    const XmlElement* xmlColl = doc->getRootElement()->firstChildElement(String("PropertySetCollection"));
    EXPECT_NE(xmlColl, nullptr);
    if (xmlColl) PropertyXmlSerializer::toPropertySetCollection(*xmlColl, &start);
    return start;
}

// Returns the text from the collection's start tag up to the root's end tag, which keeps the
// declaration and the namespace out of the comparisons. The first line loses its indentation this
// way, the later ones keep theirs. If there is no collection, the whole text is returned, so that
// a failing comparison shows it.
std::string body(const qdl::XmlDocument& doc)
{
    const std::string raw = xmltest::rawText(doc);
    const size_t b = raw.find("<PropertySetCollection");
    const size_t e = raw.rfind("</QMFxProperties>");
    return (b == std::string::npos) ? raw : raw.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// The root has no namespace and no declaration; the reader needs neither in the text.
std::string wrap(const std::string& collectionXml)
{
    return "<QMFxProperties>" + collectionXml + "</QMFxProperties>";
}

TEST(PropertyXmlSerializer, WritesTheFormat)
{
    PropertySetCollection coll;
    // Sets are created with new and handed to the collection; the tests never delete them.
    PropertySet* ps = new PropertySet(String("View"));
    ps->setValue(String("a"), Variant(-3));
    ps->setValue(String("B"), Variant(7u));
    ps->setValue(String("d"), Variant(1.0 / 3));
    ps->setValue(String("e"), Variant(1e20));
    ps->setValue(String("f"), Variant(1234567.0f));
    ps->setValue(String("g"), Variant(true));
    ps->setValue(String("h"), Variant(qdl::Vector3<double>(0.1, -2, 1.0 / 3)));
    ps->setValue(String("i"), Variant(qdl::Color3f(1, 0.5f, 0.25f)));
    ps->setValue(String("j"), Variant(String::fromUtf8("x < y & \xe2\x82\xac")));
    ps->setValue(String("k"), Variant(std::vector<Variant>{Variant(1), Variant(), Variant(2)}));
    ps->setValue(String("z"), Variant());
    coll.addPropertySet(ps);
    coll.addPropertySet(new PropertySet(String("Empty")));
    const qdl::ref<XmlDocument> doc = write(coll);
    // Keys come out in character code order, so "B" (66) precedes "a" (97) although "a" was set
    // first. Unset variants are not written: key "z" is missing, and the array of three has two
    // elements left. Doubles get 15 significant digits and floats 6, so 1234567 becomes
    // 1.23457e+06.
    EXPECT_EQ(body(*doc),
              "<PropertySetCollection>\n"
              "\t\t<PropertySet classType=\"View\">\n"
              "\t\t\t<UInt key=\"B\">7</UInt>\n"
              "\t\t\t<Int key=\"a\">-3</Int>\n"
              "\t\t\t<Double key=\"d\">0.333333333333333</Double>\n"
              "\t\t\t<Double key=\"e\">1e+20</Double>\n"
              "\t\t\t<Float key=\"f\">1.23457e+06</Float>\n"
              "\t\t\t<Bool key=\"g\">true</Bool>\n"
              "\t\t\t<Vec3d key=\"h\">0.1 -2 0.333333333333333</Vec3d>\n"
              "\t\t\t<Color3f key=\"i\">1 0.5 0.25</Color3f>\n"
              "\t\t\t<String key=\"j\">x &lt; y &amp; \xe2\x82\xac</String>\n"
              "\t\t\t<Array key=\"k\">\n"
              "\t\t\t\t<Int>1</Int>\n"
              "\t\t\t\t<Int>2</Int>\n"
              "\t\t\t</Array>\n"
              "\t\t</PropertySet>\n"
              "\t\t<PropertySet classType=\"Empty\" />\n"
              "\t</PropertySetCollection>\n");
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*doc));
}

TEST(PropertyXmlSerializer, RoundTripGivesAnEqualCollection)
{
    PropertySetCollection coll;
    PropertySet* ps = new PropertySet(String("Viewer"));
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int: the
    // negated literal would have a wider type.
    ps->setValue(String("int"), Variant(-2147483647 - 1));
    ps->setValue(String("uint"), Variant(4294967295u));
    ps->setValue(String("double"), Variant(0.1));
    ps->setValue(String("float"), Variant(0.1f));
    ps->setValue(String("bool"), Variant(false));
    ps->setValue(String("vec"), Variant(qdl::Vector3<double>(1.5, -0.25, 1e-300)));
    // Floats are written with 6 significant digits: values that need no more come back equal.
    ps->setValue(String("color"), Variant(qdl::Color3f(0.5f, 0.25f, 0.125f)));
    ps->setValue(String("empty"), Variant(String()));
    // Strings of nothing but spaces, or with spaces at the ends, must not be trimmed by the parse.
    ps->setValue(String("spaces"), Variant(String("   ")));
    ps->setValue(String("padded"), Variant(String("  a b  ")));
    ps->setValue(String("multi"), Variant(String("line 1\nline 2\ttab")));
    // Characters of two, three and four UTF-8 bytes.
    ps->setValue(String("utf"), Variant(String::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")));
    // The empty array inside must survive as an element of its own, unlike an unset variant, which
    // would be dropped and shorten the array.
    const Variant inner(std::vector<Variant>{Variant(1), Variant("two"), Variant(std::vector<Variant>())});
    ps->setValue(String("nested"), Variant(std::vector<Variant>{inner, Variant(3.5), inner}));
    coll.addPropertySet(ps);
    // A second set of the same class type must stay separate and in order; the reader does not
    // merge sets by type.
    PropertySet* second = new PropertySet(String("Viewer"));
    second->setValue(String("x"), Variant(1));
    coll.addPropertySet(second);
    coll.addPropertySet(new PropertySet(String()));

    const qdl::ref<XmlDocument> doc = write(coll);
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*doc));
    const PropertySetCollection back = readBack(xmltest::rawText(*doc));
    ASSERT_EQ(back.count(), coll.count());
    for (size_t i = 0; i < coll.count(); ++i) {
        // Compares the contents of the sets, not their addresses.
        EXPECT_TRUE(*back.propertySet(i) == *coll.propertySet(i)) << i;
    }
    // The float 0.1 is written with 6 digits and reads back as the same float.
    EXPECT_EQ(back.propertySet(0)->value(String("float")).getFloat(), 0.1f);
    // A colour of 128/255 comes back as the float nearest to its 6-digit text.
    PropertySetCollection gray;
    PropertySet* g = new PropertySet(String("G"));
    g->setValue(String("c"), Variant(qdl::Color3f(qdl::GRAY)));
    gray.addPropertySet(g);
    const PropertySetCollection grayBack = readBack(xmltest::rawText(*write(gray)));
    // 128/255 is 0.50196078..., written as 0.501961, so the colour read back is not exactly the
    // one stored.
    EXPECT_EQ(grayBack.propertySet(0)->value(String("c")).getColor3f().r(), 0.501961f);
    // A double needing 17 digits reads back as the nearest double to its 15-digit text.
    PropertySetCollection precise;
    PropertySet* p = new PropertySet(String("P"));
    p->setValue(String("v"), Variant(0.1 + 0.2));
    precise.addPropertySet(p);
    const PropertySetCollection preciseBack = readBack(xmltest::rawText(*write(precise)));
    // 0.1 + 0.2 is 0.30000000000000004 as a double; 15 digits turn it into 0.3.
    EXPECT_EQ(preciseBack.propertySet(0)->value(String("v")).getDouble(), 0.3);
    // Also through a real file.
    const std::string path = xmltest::tempPath("properties.xml");
    ASSERT_TRUE(doc->saveFile(String::fromUtf8(path)));
    EXPECT_TRUE(xmltest::xmllintAccepts(path));
    qdl::ref<XmlDocument> loaded = XmlDocument::create();
    // A new document already holds the XML declaration; clear() removes it, so the load starts
    // from nothing.
    loaded->clear();
    ASSERT_TRUE(loaded->loadFile(String::fromUtf8(path)));
    PropertySetCollection fromFile;
    PropertyXmlSerializer::toPropertySetCollection(
        *loaded->getRootElement()->firstChildElement(String("PropertySetCollection")), &fromFile);
    // The third set, with the empty class type and no properties, is counted too.
    ASSERT_EQ(fromFile.count(), 3u);
    EXPECT_TRUE(*fromFile.propertySet(0) == *coll.propertySet(0));
}

TEST(PropertyXmlSerializer, EmptyCollectionAndSets)
{
    const qdl::ref<XmlDocument> doc = write(PropertySetCollection());
    EXPECT_EQ(body(*doc), "<PropertySetCollection />\n");
    EXPECT_EQ(readBack(xmltest::rawText(*doc)).count(), 0u);
    const PropertySetCollection one = readBack(wrap("<PropertySetCollection><PropertySet classType='T'/></PropertySetCollection>"));
    ASSERT_EQ(one.count(), 1u);
    EXPECT_TRUE(one.propertySet(0)->isEmpty());
    EXPECT_EQ(one.propertySet(0)->classType(), String("T"));
    // A missing classType attribute gives a set with an empty type; the set is not skipped.
    const PropertySetCollection noType = readBack(wrap("<PropertySetCollection><PropertySet/></PropertySetCollection>"));
    ASSERT_EQ(noType.count(), 1u);
    EXPECT_EQ(noType.propertySet(0)->classType(), String());
}

TEST(PropertyXmlSerializer, ReaderRules)
{
    const PropertySetCollection c = readBack(wrap(
        "<PropertySetCollection><PropertySet classType='T'>"
        "<Bool key='b1'>True</Bool><Bool key='b2'>TRUE</Bool><Bool key='b3'>yes</Bool><Bool key='b4'>1</Bool>"
        "<INT key='i1'>5</INT><int key='i2'>6</int><Integer key='i3'>7</Integer>"
        "<UINT key='u1'>8</UINT><UInt key='u2'>-1</UInt><UInt key='u3'>4294967296</UInt>"
        "<Int key='i4'>12abc</Int><Int key='i5'></Int><Int key='i6'>abc</Int>"
        "<Vec3d key='v1'>1  2  3</Vec3d><Vec3d key='v2'>1 2</Vec3d><Vec3d key='v3'>1 2 3 4</Vec3d>"
        "<Vec3d key='v4'>1 x 3</Vec3d><Color3f key='c1'>0.5 0.25 1</Color3f><Color3f key='c2'>1 1</Color3f>"
        "<Double key='d1'> 2.5x</Double><Float key='f1'>1.0000001</Float>"
        "<String>no key</String><String key=''>empty key</String>"
        "<String key='dup'>first</String><String key='dup'>second</String>"
        "<String key='s'/>"
        "<Array key='a'><Int>1</Int><Bogus>2</Bogus><Int>x</Int><Array/></Array>"
        "</PropertySet><propertyset classType='lower'/><Other/></PropertySetCollection>"));
    // Element names of sets are matched with their case: "propertyset" and "Other" are passed
    // over, and no set is made for them.
    ASSERT_EQ(c.count(), 1u);
    const PropertySet& ps = *c.propertySet(0);
    EXPECT_TRUE(ps.value(String("b1")).getBool());
    EXPECT_TRUE(ps.value(String("b2")).getBool());
    // Only "true", in whatever case, gives true. Other text such as "yes" or "1" still makes a
    // property, with the value false.
    EXPECT_FALSE(ps.value(String("b3")).getBool());
    EXPECT_EQ(ps.value(String("b3")).type(), Variant::BOOL);
    EXPECT_FALSE(ps.value(String("b4")).getBool());
    // Type names, unlike the set's own element name, are matched without regard to case. "Integer"
    // is no known type, so i3 is dropped.
    EXPECT_EQ(ps.value(String("i1")), Variant(5));
    EXPECT_EQ(ps.value(String("i2")), Variant(6));
    EXPECT_FALSE(ps.contains(String("i3")));
    EXPECT_EQ(ps.value(String("u1")), Variant(8u));
    // Values outside the range are dropped, not wrapped: -1 does not become 4294967295, and
    // 4294967296 (2^32) does not become 0.
    EXPECT_FALSE(ps.contains(String("u2")));
    EXPECT_FALSE(ps.contains(String("u3")));
    // A number is read from the start of the text and the rest is ignored, so "12abc" gives 12.
    // Without a leading number the property is dropped and not set to 0.
    EXPECT_EQ(ps.value(String("i4")), Variant(12));
    EXPECT_FALSE(ps.contains(String("i5")));
    EXPECT_FALSE(ps.contains(String("i6")));
    // A vector needs exactly three numbers; repeated spaces between them do no harm. Two or four
    // numbers, or a word among them, drop the whole property.
    EXPECT_EQ(ps.value(String("v1")), Variant(qdl::Vector3<double>(1, 2, 3)));
    EXPECT_FALSE(ps.contains(String("v2")));
    EXPECT_FALSE(ps.contains(String("v3")));
    EXPECT_FALSE(ps.contains(String("v4")));
    EXPECT_EQ(ps.value(String("c1")), Variant(qdl::Color3f(0.5f, 0.25f, 1)));
    EXPECT_FALSE(ps.contains(String("c2")));
    EXPECT_EQ(ps.value(String("d1")), Variant(2.5));
    // The reader uses more than six digits if the text has them; the limit applies to writing
    // only.
    EXPECT_EQ(ps.value(String("f1")), Variant(1.0000001f));
    // For a repeated key the last element wins.
    EXPECT_EQ(ps.value(String("dup")), Variant("second"));
    EXPECT_EQ(ps.value(String("s")), Variant(String()));
    // Unreadable elements vanish from an array and the later ones move up: "Bogus" and the Int "x"
    // are gone, while the empty inner array stays.
    EXPECT_EQ(ps.value(String("a")),
              Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>())}));
    // Four b, three i, one u, one v, one c, d1, f1, dup, s and a make 15. The strings without a
    // key or with an empty one add nothing.
    EXPECT_EQ(ps.allKeys().size(), 15u);
}

TEST(PropertyXmlSerializer, FloatWrittenWithSixDigits)
{
    PropertySetCollection coll;
    PropertySet* ps = new PropertySet(String("F"));
    ps->setValue(String("f"), Variant(1.0000001f));
    ps->setValue(String("d"), Variant(0.1));
    coll.addPropertySet(ps);
    const std::string text = xmltest::rawText(*write(coll));
    // 1.0000001 needs eight digits, so six leave just 1. Reading this back would give 1 and not
    // the stored float.
    EXPECT_NE(text.find("<Float key=\"f\">1</Float>"), std::string::npos);
    EXPECT_NE(text.find("<Double key=\"d\">0.1</Double>"), std::string::npos);
}

TEST(PropertyXmlSerializer, AppendsToAFilledCollection)
{
    PropertySetCollection start;
    start.addPropertySet(new PropertySet(String("Old")));
    const PropertySetCollection c =
        readBack(wrap("<PropertySetCollection><PropertySet classType='New'/></PropertySetCollection>"), start);
    // The reader adds behind the sets already there and does not clear the collection first.
    ASSERT_EQ(c.count(), 2u);
    EXPECT_EQ(c.propertySet(0)->classType(), String("Old"));
    EXPECT_EQ(c.propertySet(1)->classType(), String("New"));
}

TEST(PropertyXmlSerializer, PreconditionsAreReported)
{
    qdltest::ExpectAsserts expect;
    PropertyXmlSerializer::toXml(PropertySetCollection(), nullptr);
    EXPECT_TRUE(expect.saw("parent"));
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* wrong = doc->createRootElement(String("Wrong"), -1, String());
    PropertySetCollection coll;
    PropertyXmlSerializer::toPropertySetCollection(*wrong, &coll);
    // The count covers both calls so far: one assert for the null parent and one for the element
    // with the wrong name.
    EXPECT_EQ(expect.count(), 2u);
    PropertyXmlSerializer::toPropertySetCollection(*wrong, nullptr);
    EXPECT_TRUE(expect.saw("propertySetCollection"));
}

TEST(PropertyXmlSerializer, ArraysNestedToTheDocumentLimit)
{
    Variant v(1);
    // Each pass wraps the previous value in a new array, which gives 20 arrays around the first 1.
    // With the root, the collection, the set and the innermost Int the document is 24 elements
    // deep.
    for (int i = 0; i < 20; ++i) v = Variant(std::vector<Variant>{v, Variant(i)});
    PropertySetCollection coll;
    PropertySet* ps = new PropertySet(String("Deep"));
    ps->setValue(String("v"), v);
    coll.addPropertySet(ps);
    const PropertySetCollection back = readBack(xmltest::rawText(*write(coll)));
    ASSERT_EQ(back.count(), 1u);
    EXPECT_EQ(back.propertySet(0)->value(String("v")), v);
}

} // namespace

} // namespace test_qdlPropertyXmlSerializer
