/*
 * Exercises XmlDocument on top of TinyXML: building documents, parsing raw text, printing, and
 * saving and loading files. Most tests compare the printed text as a whole, because it shows the
 * order of attributes, texts and children as well as the white space that was kept. Several feed
 * printed text back through a parse, where the white space rules decide what survives. Failure
 * cases also check that the document keeps its former content. TinyXML's condensing switch is
 * global to the process, so the test that changes it sets it back.
 */
#include "qdlXmlDocument.h"
#include "qdlTestSupport.h"
#include "xmlTestUtil.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <cstdio>
#include <fstream>

namespace test_qdlXmlDocument {

namespace {

using qdl::String;
using qdl::XmlDocument;
using qdl::XmlElement;
using xmltest::parsed;
using xmltest::rawText;

// The declaration as printed for a new document, with its line break. Compact files have no line
// break there, so their test spells the declaration out.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

std::string ns() { return XmlDocument::namespaceUri().toStdString(); }

TEST(XmlDocument, NewDocumentHoldsTheDeclaration)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    EXPECT_EQ(rawText(*doc), kDecl);
    EXPECT_FALSE(doc->hasParseError());
    EXPECT_EQ(doc->getRootElement(String()), nullptr);
    // The returned ref is the sole owner.
    EXPECT_EQ(doc->refCount(), 1);
}

TEST(XmlDocument, RootWithNamespaceAndId)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("Database"), 3, XmlDocument::namespaceUri());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(rawText(*doc), std::string(kDecl) + "<Database xmlns=\"" + ns() + "\" ID=\"3\" />\n");
    std::vector<String> names, values;
    root->getAttributes(&names, &values);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], String("xmlns"));
    EXPECT_EQ(names[1], String("ID"));
    EXPECT_EQ(values[1], String("3"));

    qdl::ref<XmlDocument> bare = XmlDocument::create();
    // The id -1 and an empty namespace each leave their attribute out.
    bare->createRootElement(String("QMF"), -1, String());
    EXPECT_EQ(rawText(*bare), std::string(kDecl) + "<QMF />\n");
    bare->getRootElement()->setAttributeInt(String("n"), 0);
    EXPECT_TRUE(xmltest::xmllintAcceptsDocument(*doc));
}

TEST(XmlDocument, ClearRemovesEverything)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    doc->createRootElement(String("R"), 1, XmlDocument::namespaceUri());
    doc->clear();
    qdl::Array<unsigned char> raw;
    // Filled beforehand to show that getAsRawData() replaces the array's content: an empty
    // document must bring the size to 0.
    raw.resize(5);
    doc->getAsRawData(&raw);
    EXPECT_EQ(raw.size(), 0u);
    doc->createRootElement(String("R"), -1, String());
    // clear() takes the declaration away too, and creating a root does not bring it back.
    EXPECT_EQ(rawText(*doc), "<R />\n");
}

TEST(XmlDocument, GetRootElementByName)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("Case"), -1, String());
    EXPECT_EQ(doc->getRootElement(String("Case")), root);
    EXPECT_EQ(doc->getRootElement(String("case")), nullptr);
    // An empty name matches a root of whatever name; a given name is compared with its case.
    EXPECT_EQ(doc->getRootElement(String()), root);
    const XmlDocument& c = *doc;
    EXPECT_EQ(c.getRootElement(String("Case")), root);
}

TEST(XmlDocument, RawDataEndings)
{
    // The last byte is dropped before parsing unless it is '>'. Data may thus end in a zero or a
    // line break, but a text cut off inside a tag loses one more character.
    EXPECT_TRUE(parsed("<r>a</r>").notNull());    // ends in '>' without a zero
    EXPECT_TRUE(parsed("<r>a</r>\n").notNull());  // the line break is not parsed
    // The explicit length keeps the zero byte in the string; without it the string would end
    // before the zero.
    EXPECT_TRUE(parsed(std::string("<r/>\0", 5)).notNull());
    EXPECT_TRUE(parsed("<r>a</r>Z").notNull());   // the last byte is not parsed
    EXPECT_TRUE(parsed("<r/").isNull());         // "<r" is left
    EXPECT_TRUE(parsed("<r><a></r>").isNull());
    EXPECT_TRUE(parsed("no xml").isNull());
    // Well formed as far as it goes, but without a root element, so it is refused.
    EXPECT_TRUE(parsed("<!-- only a comment -->").isNull());

    qdl::ref<XmlDocument> doc = XmlDocument::create();
    doc->createRootElement(String("keep"), -1, String());
    EXPECT_FALSE(xmltest::parseText(doc.p(), "<broken"));
    EXPECT_EQ(rawText(*doc), std::string(kDecl) + "<keep />\n");  // unchanged
    // Empty text is no error: it succeeds and leaves an empty document, whereas the broken text
    // before it changed nothing.
    EXPECT_TRUE(xmltest::parseText(doc.p(), ""));
    EXPECT_EQ(rawText(*doc), "");
}

TEST(XmlDocument, ParsedRootGetsNamespaceFirst)
{
    qdl::ref<XmlDocument> doc = parsed(std::string(kDecl) + "<r a=\"1\" b=\"2\"/>");
    ASSERT_TRUE(doc.notNull());
    // The declaration is not kept by a parse, and a root without a namespace gets the default one
    // ahead of its own attributes.
    EXPECT_EQ(rawText(*doc), "<r xmlns=\"" + ns() + "\" a=\"1\" b=\"2\" />\n");
    qdl::ref<XmlDocument> own = parsed("<r a=\"1\" xmlns=\"urn:own\"/>");
    ASSERT_TRUE(own.notNull());
    // A namespace given in the text keeps its value but still moves to the front.
    EXPECT_EQ(rawText(*own), "<r xmlns=\"urn:own\" a=\"1\" />\n");
}

TEST(XmlDocument, TextsComeBeforeChildElements)
{
    qdl::ref<XmlDocument> doc = parsed("<r>A<b/>C<!-- c --><?pi x?></r>");
    ASSERT_TRUE(doc.notNull());
    XmlElement* r = doc->getRootElement();
    // valueText() gives the first text only, not "AC". The comment and the processing instruction
    // are dropped, so they do not show up in the print below.
    EXPECT_EQ(r->valueText(), String("A"));
    EXPECT_EQ(rawText(*doc), "<r xmlns=\"" + ns() + "\">\n\tA\n\tC\n\t<b />\n</r>\n");
}

TEST(XmlDocument, SpacesInTextsSurviveARoundTrip)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("r"), -1, String());
    root->addChildElement(String("padded"), String("  two sides  "));
    root->addChildElement(String("spaces"), String("   "));
    root->addChildElement(String("tabs"), String("\t\n"));  // printed as character references
    qdl::ref<XmlDocument> back = parsed(rawText(*doc));
    ASSERT_TRUE(back.notNull());
    const XmlElement* r = back->getRootElement();
    EXPECT_EQ(r->firstChildElement(String("padded"))->valueText(), String("  two sides  "));
    EXPECT_EQ(r->firstChildElement(String("spaces"))->valueText(), String("   "));
    // Rule 2: white space only after character references are decoded makes no text node.
    EXPECT_EQ(r->firstChildElement(String("tabs"))->valueText(), String());
}

TEST(XmlDocument, WhiteSpaceBeforeAnEndTagIsKept)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("r"), -1, String());
    root->addChildElement(String("item"), String("x"));
    const std::string printed = rawText(*doc);
    ASSERT_EQ(printed, std::string(kDecl) + "<r>\n\t<item>x</item>\n</r>\n");

    qdl::ref<XmlDocument> back = parsed(printed);
    ASSERT_TRUE(back.notNull());
    const XmlElement* r = back->getRootElement();
    // The line break and tab before the item make no node, but the line break before the end tag
    // does. A printed document therefore gains a text when it is read.
    EXPECT_EQ(r->valueText(), String("\n"));  // the line break before </r>
    EXPECT_EQ(r->firstChildElement(String("item"))->valueText(), String("x"));
    // The gained text is printed as a character reference and, like other texts, ahead of the
    // child elements. Printing, parsing and printing again does not give the same text.
    EXPECT_EQ(rawText(*back), "<r xmlns=\"" + ns() + "\">\n\t&#x0A;\n\t<item>x</item>\n</r>\n");

    qdl::ref<XmlDocument> nested = parsed("<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>");
    ASSERT_TRUE(nested.notNull());
    // The white space between the end of c and the end tag of b becomes the text of b.
    EXPECT_EQ(nested->getRootElement()->firstChildElement()->valueText(), String("\n\t"));
    // Rule 1: white space before a child element makes no node; rule 2: white space only after
    // character references makes none either.
    qdl::ref<XmlDocument> rules = parsed("<a>  <b/>&#x20;<c/>x</a>");
    ASSERT_TRUE(rules.notNull());
    // Neither the two spaces before b nor the reference before c made a node, so "x" is the first
    // text.
    EXPECT_EQ(rules->getRootElement()->valueText(), String("x"));
    qdl::ref<XmlDocument> onlySpaces = parsed("<a><b>   </b><c>&#x20;</c></a>");
    ASSERT_TRUE(onlySpaces.notNull());
    // Plain spaces directly between a start and an end tag are content and stay; the same
    // character written as a reference is not kept.
    EXPECT_EQ(onlySpaces->getRootElement()->firstChildElement(String("b"))->valueText(), String("   "));
    EXPECT_EQ(onlySpaces->getRootElement()->firstChildElement(String("c"))->valueText(), String());
}

TEST(XmlDocument, NestingDeeperThanTheLimitIsRefused)
{
    auto nestedText = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<e>";
        for (int i = 0; i < depth; ++i) s += "</e>";
        return s;
    };
    // The root counts as level 1, so a text with exactly the maximum number of nested elements
    // still parses.
    EXPECT_TRUE(parsed(nestedText(XmlDocument::MAX_ELEMENT_DEPTH)).notNull());
    EXPECT_TRUE(parsed(nestedText(XmlDocument::MAX_ELEMENT_DEPTH + 1)).isNull());
    // Far too deep for a recursive parser: refused before TinyXML sees it.
    std::string deep;
    // The end tags are missing, so this text would be refused in any case; what matters is that
    // the call returns and does not run out of stack.
    for (int i = 0; i < 200000; ++i) deep += "<e>";
    EXPECT_TRUE(parsed(deep).isNull());

    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* e = doc->createRootElement(String("e"), -1, String());
    // The root is level 1 and the loop adds the rest, so e ends up at the deepest level allowed.
    // One more child is refused with a null pointer, and the document built this way can still be
    // parsed.
    for (int d = 1; d < XmlDocument::MAX_ELEMENT_DEPTH; ++d) {
        e = e->addChildElement(String("e"), String());
        ASSERT_NE(e, nullptr) << d;
    }
    EXPECT_EQ(e->addChildElement(String("e"), String()), nullptr);
    EXPECT_TRUE(parsed(rawText(*doc)).notNull());
}

TEST(XmlDocument, ElementWithTooManyAttributesIsRefused)
{
    // Builds a child element with attributes a0="0", a1="1" and so on. The names all differ, so a
    // refusal is due to their number and not to a duplicate.
    auto crowded = [](int attributes) {
        std::string s = "<r><e";
        for (int i = 0; i < attributes; ++i) s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return s + "/></r>";
    };
    qdltest::CaptureLogger cap("zek.qdl");
    EXPECT_TRUE(parsed(crowded(XmlDocument::MAX_ELEMENT_ATTRIBUTES)).notNull());
    EXPECT_TRUE(cap.messages().empty());
    // Refused before TinyXML's duplicate check, which takes minutes for 100,000.
    EXPECT_TRUE(parsed(crowded(XmlDocument::MAX_ELEMENT_ATTRIBUTES + 1)).isNull());
    EXPECT_TRUE(parsed(crowded(100000)).isNull());
    // Two refused texts, one message each. The limit stands in the expected text as 256, so
    // changing MAX_ELEMENT_ATTRIBUTES means changing this line.
    EXPECT_EQ(cap.messages(), std::vector<std::string>(2, "The XML element 'e' has more than 256 attributes: the text "
                                                          "is refused."));
}

TEST(XmlDocument, FilesSaveAndLoad)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("r"), 7, XmlDocument::namespaceUri());
    root->addChildElement(String("t"), String::fromUtf8("gr\xc3\xbc\xc3\x9f <&>"));
    const std::string path = xmltest::tempPath("doc.xml");
    ASSERT_TRUE(doc->saveFile(String::fromUtf8(path)));
    // Files are indented by four spaces, the raw text by tabs.
    EXPECT_EQ(xmltest::readFile(path), std::string(kDecl) + "<r xmlns=\"" + ns() +
                                           "\" ID=\"7\">\n    <t>gr\xc3\xbc\xc3\x9f &lt;&amp;&gt;</t>\n</r>\n");
    EXPECT_TRUE(xmltest::xmllintAccepts(path));

    qdl::ref<XmlDocument> back = XmlDocument::create();
    back->clear();
    ASSERT_TRUE(back->loadFile(String::fromUtf8(path)));
    EXPECT_EQ(back->getRootElement(String("r"))->getAttributeInt(String("ID"), -1), 7);
    EXPECT_EQ(back->getRootElement()->firstChildElement()->valueText(), String::fromUtf8("gr\xc3\xbc\xc3\x9f <&>"));

    const std::string compact = xmltest::tempPath("compact.xml");
    ASSERT_TRUE(doc->saveFileCompact(String::fromUtf8(compact)));
    // The compact form has no line breaks or indentation at all, not even after the declaration or
    // at the end.
    EXPECT_EQ(xmltest::readFile(compact), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>") +
                                              "<r xmlns=\"" + ns() + "\" ID=\"7\"><t>gr\xc3\xbc\xc3\x9f &lt;&amp;&gt;</t></r>");
    EXPECT_TRUE(xmltest::xmllintAccepts(compact));
}

TEST(XmlDocument, LoadFileNormalisesLineEnds)
{
    const std::string path = xmltest::tempPath("crlf.xml");
    {
        // Binary mode keeps the line ends exactly as written here. The enclosing block closes the
        // stream, so the bytes are in the file before it is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "<r>\r\n\t<a>x\ry</a>\r\n</r>\r\n";
    }
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    doc->clear();
    ASSERT_TRUE(doc->loadFile(String::fromUtf8(path)));
    // The CR LF before the end tag arrives as a single line feed, and so does the lone CR inside
    // the text below.
    EXPECT_EQ(doc->getRootElement()->valueText(), String("\n"));
    EXPECT_EQ(doc->getRootElement()->firstChildElement()->valueText(), String("x\ny"));
}

TEST(XmlDocument, FileErrorsAreReported)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    doc->createRootElement(String("r"), -1, String());
    EXPECT_FALSE(doc->loadFile(String("/nonexistent/dir/file.xml")));
    EXPECT_FALSE(doc->saveFile(String("/nonexistent/dir/file.xml")));
    EXPECT_FALSE(doc->saveFileCompact(String("/nonexistent/dir/file.xml")));
    // A device that accepts the open but fails every write.
    if (std::FILE* f = std::fopen("/dev/full", "w")) {
        std::fclose(f);
        // Opening the device succeeds, and with buffered output the error may appear only when the
        // data is flushed, so saving must check more than the open. Systems without this device
        // skip both checks.
        EXPECT_FALSE(doc->saveFile(String("/dev/full")));
        EXPECT_FALSE(doc->saveFileCompact(String("/dev/full")));
    }
    const std::string empty = xmltest::tempPath("empty.xml");
    { std::ofstream out(empty); }
    // An empty file is an error, although parsing empty raw text succeeds.
    EXPECT_FALSE(doc->loadFile(String::fromUtf8(empty)));
    const std::string bad = xmltest::tempPath("bad.xml");
    {
        std::ofstream out(bad);
        out << "<r><unclosed></r>";
    }
    EXPECT_FALSE(doc->loadFile(String::fromUtf8(bad)));
    // None of the failed loads touched the document: the root made at the start is still there,
    // along with the declaration.
    EXPECT_EQ(rawText(*doc), std::string(kDecl) + "<r />\n");
    EXPECT_FALSE(doc->hasParseError());
}

TEST(XmlDocument, CondensingIsOffFromTheFirstDocumentAndNeverWrittenAgain)
{
    qdl::ref<XmlDocument> doc = XmlDocument::create();
    // TinyXML condenses white space by default, so the value false shows that creating a document
    // has switched it off.
    EXPECT_FALSE(TiXmlBase::IsWhiteSpaceCondensed());
    // With condensing switched on by someone else, later documents leave it
    // so (no thread writes it any more), and rule 3 is not applied.
    TiXmlBase::SetCondenseWhiteSpace(true);
    doc = XmlDocument::create();
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
    ASSERT_TRUE(xmltest::parseText(doc.p(), "<a>\n\t<b/>\n</a>"));
    // With condensing on, the line break before the end tag makes no text; with it off, the same
    // layout gives "\n".
    EXPECT_EQ(doc->getRootElement()->valueText(), String());
    // The switch is static in TinyXML and outlives this test, while the other tests count on white
    // space being kept.
    TiXmlBase::SetCondenseWhiteSpace(false);
}

} // namespace

} // namespace test_qdlXmlDocument
