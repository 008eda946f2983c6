/*
 * Compares scanXmlText with TinyXML, on a fixed list of texts and on 20000 random ones, and checks
 * the scan's white-space record and its limits directly. The comparison goes one way: where
 * TinyXML accepts a text and finds a root, the scan must accept it too and list the same element
 * names in the same order.
 */
#include "qdlXmlTextScanner.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>
#include <vector>

namespace test_qdlXmlTextScanner {

namespace {

using qdl::internal::XmlScan;
using qdl::internal::scanXmlText;

// Adds five null bytes, so that looking a few bytes past the end of the text stays inside the
// buffer.
std::string padded(const std::string& text) { return text + std::string(5, '\0'); }

// Lists a parent before its children, depth first, which is the order of the start tags in the
// text and the order in which the scan's list is compared.
void collect(const TiXmlElement* e, std::vector<std::string>* names)
{
    names->push_back(e->ValueStr());
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) collect(c, names);
}

// Whenever TinyXML accepts a text, the scan accepts it and sees the same elements.
void expectAgreement(const std::string& text)
{
    const std::string buffer = padded(text);
    // This switch is static in TinyXML and so holds for the whole process; it is set before each
    // parse so as not to depend on earlier code.
    TiXmlBase::SetCondenseWhiteSpace(false);
    const XmlScan scan = scanXmlText(buffer.c_str(), 1000);
    TiXmlDocument doc;
    doc.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    // A text that TinyXML refuses is passed over, whatever the scan made of it.
    if (doc.Error() || !doc.RootElement()) return;
    ASSERT_TRUE(scan.ok) << text;
    std::vector<std::string> names;
    collect(doc.RootElement(), &names);
    ASSERT_EQ(names.size(), scan.rootElements.size()) << text;
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], scan.rootElements[i].name) << text;
}

// Some entries are malformed on purpose. The byte \xE3 opens a three-byte sequence in UTF-8 but is
// a whole character in ISO-8859-1, so the declared encoding decides whether the markup after it is
// swallowed.
const char* const kCorpus[] = {
    "<a/>",
    "<a>text</a>",
    "<?xml version=\"1.0\"?><a x='1' y=\"2\">t<b/>u<c>v</c></a>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n",
    "\xEF\xBB\xBF<a>\xEF\xBB\xBF<b/>\xEF\xBB\xBF</a>",
    "<!DOCTYPE a><!-- c --><a><!-- <b> --><![CDATA[<c>]]><d/></a><e/>",
    "<a>&amp;&lt;&#x41;&#65;<b/></a>",
    "<a>&#x<b>x41;</a>",
    "<a v=unquoted><b/></a>",
    "<a v=\"&#x3e;\"><b/></a>",
    "<a v='>'><b/></a>",
    "<?xml version='1.0' encoding='UTF-8'?><a>\xE3</a><b/>",
    "<?xml version='1.0' encoding='UTF-8'?><a x='\xE3'/>'><b/></a>",
    "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE3</a>",
    "<?xml encoding=\"UTF&#x2D;8\"?><a>\xC3\xA9<b/></a>",
    "<a>< b/></a>",
    "<a><_x.y-z:w/></a>",
    "<a></a >",
    "<a></ab>",
    "<a><?pi stuff?><b/></a>",
    "<a><?xml version='1.0'?><b/></a>",
    "  <a/>  junk",
    "<a x='1' x='2'/>",
};

TEST(XmlTextScanner, AgreesWithTinyXmlOnACorpus)
{
    for (const char* text : kCorpus) expectAgreement(text);
}

TEST(XmlTextScanner, FindsWhiteSpaceBeforeEndTags)
{
    const std::string buffer = padded("<a>\n\t<b> x </b>\n\t<c>  </c><d/>\n</a>");
    const XmlScan scan = scanXmlText(buffer.c_str(), 10);
    ASSERT_TRUE(scan.ok);
    ASSERT_EQ(scan.rootElements.size(), 4u);
    // The entries follow the start tags: a, b, c, d. For "a" only the line break after <d/>
    // counts; <d/> has no end tag and so gets an empty string.
    EXPECT_EQ(scan.rootElements[0].endWhiteSpace, "\n");
    EXPECT_EQ(scan.rootElements[1].endWhiteSpace, "");  // part of the text " x "
    EXPECT_EQ(scan.rootElements[2].endWhiteSpace, "  ");
    EXPECT_EQ(scan.rootElements[3].endWhiteSpace, "");
}

TEST(XmlTextScanner, DepthLimit)
{
    // Five nested elements and a leaf make six levels, so a limit of 6 passes and 5 fails.
    std::string text;
    for (int i = 0; i < 5; ++i) text += "<e>";
    text += "<leaf/>";
    for (int i = 0; i < 5; ++i) text += "</e>";
    const std::string buffer = padded(text);
    EXPECT_TRUE(scanXmlText(buffer.c_str(), 6).ok);
    const XmlScan tooDeep = scanXmlText(buffer.c_str(), 5);
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_TRUE(tooDeep.tooDeep);
    // A second top-level element counts as well.
    const std::string second = padded("<a/>" + text);
    EXPECT_FALSE(scanXmlText(second.c_str(), 5).ok);
}

TEST(XmlTextScanner, AttributeLimit)
{
    // The fullest element has three attributes, the unquoted one included, so a limit of 3 passes
    // and 2 fails.
    const std::string buffer = padded("<r a=\"1\"><e x='1' y=\"2\" z=3/><f/></r>");
    EXPECT_TRUE(scanXmlText(buffer.c_str(), 10, 3).ok);
    const XmlScan crowded = scanXmlText(buffer.c_str(), 10, 2);
    EXPECT_FALSE(crowded.ok);
    EXPECT_TRUE(crowded.tooManyAttributes);
    EXPECT_FALSE(crowded.tooDeep);
    EXPECT_EQ(crowded.crowdedElement, "e");
}

TEST(XmlTextScanner, AgreesWithTinyXmlOnMutatedTexts)
{
    // The fixed seed and the plain remainders give the same texts on each run, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    const std::vector<std::string> pieces = {
        "<a>", "</a>", "<b x='1'>", "</b>", "<c/>", " ", "\n", "\t", "text", "&amp;", "&#x41;", "&#x", ";", "<!--",
        "-->", "<![CDATA[", "]]>", "<?xml version='1.0' encoding='UTF-8'?>", "\xE3", "\xC3\xA9", "\xEF\xBB\xBF",
        "'", "\"", "=", "<", ">", "/", "<!DOCTYPE x>", "<d y=\"\xE3\">", "</d>"};
    for (int round = 0; round < 20000; ++round) {
        std::string text = "<r>";
        const int n = static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
        text += "</r>";
        // About one text in four gets one byte replaced by an arbitrary value, possibly a null
        // that ends the text early.
        if (random() % 4 == 0 && !text.empty()) text[random() % text.size()] = static_cast<char>(random() % 256);
        expectAgreement(text);
        if (::testing::Test::HasFailure()) return;
    }
}

} // namespace

} // namespace test_qdlXmlTextScanner
