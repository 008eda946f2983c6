// libFuzzer target over the XML layer: parses the input from memory and as a
// file (the layer's pre-pass and TinyXML), reads every element and attribute
// through the typed readers, reads property-set collections, and checks that what the
// layer prints from a parsed document parses again.

#include "fuzzSupport.h"
#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"
#include "qdlPropertyXmlSerializer.h"
#include "qdlXmlDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace qdl;

namespace {

Array<unsigned char> Bytes(const std::string& s)
{
    Array<unsigned char> a;
    if (!s.empty())
        a.assign(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    return a;
}

std::string Printed(const XmlDocument& doc)
{
    Array<unsigned char> raw;
    doc.getAsRawData(&raw);
    return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
}

// Well-formed UTF-8 up to the first zero byte, without U+FEFF (past the start),
// U+FFFE and U+FFFF, which TinyXML skips as white space only in UTF-8 mode.
bool IsUtf8(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n && p[i];) {
        const unsigned b = p[i];
        const size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b < 0xE0) ? 2 : (b >= 0xE0 && b < 0xF0) ? 3 : (b >= 0xF0 && b < 0xF5) ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        if (len == 3 && b == 0xEF && ((p[i + 1] == 0xBB && p[i + 2] == 0xBF && i > 0) || (p[i + 1] == 0xBF && p[i + 2] >= 0xBE)))
            return false;
        i += len;
    }
    return true;
}

// Every element below (and with) e, read through every reader; at most
// budget elements.
void ReadElements(const XmlElement* e, int* budget)
{
    for (; e && *budget > 0; e = e->nextSiblingElement()) {
        --*budget;
        (void)e->name();
        (void)e->valueText();
        std::vector<String> names, values;
        e->getAttributes(&names, &values);
        if (names.size() != values.size())
            abort();
        for (size_t i = 0; i < names.size() && i < 8; ++i) {
            // Not checked: that the name finds the attribute again. Bytes that are no
            // well-formed UTF-8 name read back in a form that need not find it.
            (void)e->getAttributeString(names[i], String());
            (void)e->getAttributeBool(names[i], false);
            (void)e->getAttributeInt(names[i], 0);
            (void)e->getAttributeInt64(names[i], 0);
            (void)e->getAttributeFloat(names[i], 0.f);
            (void)e->getAttributeDouble(names[i], 0.0);
            (void)e->getAttributeVec3d(names[i], Vector3<double>(0, 0, 0));
            (void)e->getAttributeColor3f(names[i], Color3f(0, 0, 0));
        }
        if (e->firstChildElement(e->name()) != nullptr && e->firstChildElement() == nullptr)
            abort();
        ReadElements(e->firstChildElement(), budget);
    }
}

size_t NumKeys(const PropertySetCollection& c, size_t i) { return c.propertySet(i)->allKeys().size(); }

// Reads the collection, writes it into a new document and reads that again:
// the same sets with the same keys come back.
void ReadProperties(const XmlElement& xmlCollection)
{
    ref<PropertySetCollection> read = new PropertySetCollection;
    PropertyXmlSerializer::toPropertySetCollection(xmlCollection, read.p());

    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("QMFxProperties"), -1, String());
    PropertyXmlSerializer::toXml(*read, root);
    ref<XmlDocument> parsed = XmlDocument::create();
    if (!parsed->setFromRawData(Bytes(Printed(*doc))))
        abort();
    const XmlElement* xmlAgain = parsed->getRootElement()->firstChildElement(String("PropertySetCollection"));
    if (!xmlAgain)
        abort();
    ref<PropertySetCollection> again = new PropertySetCollection;
    PropertyXmlSerializer::toPropertySetCollection(*xmlAgain, again.p());
    if (again->count() != read->count())
        abort();
    for (size_t i = 0; i < read->count(); ++i)
        if (NumKeys(*again, i) != NumKeys(*read, i))
            abort();
}

// The bytes as a file through loadFile, where it reads them otherwise than
// setFromRawData: line ends are normalised, the text ends at a zero byte, and
// the last byte is parsed.
void LoadAsFile(const uint8_t* data, size_t size)
{
    if (size == 0 || (data[size - 1] == '>' && !std::memchr(data, '\r', size) && !std::memchr(data, '\0', size)))
        return;
    struct TempFile {
        std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                           "/fuzz_xml_document." + std::to_string(getpid()) + ".xml";
        ~TempFile() { std::remove(path.c_str()); }
    };
    static const TempFile file;
    FILE* f = std::fopen(file.path.c_str(), "wb");
    if (!f)
        return;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written)
        return;
    ref<XmlDocument> loaded = XmlDocument::create();
    if (!loaded->loadFile(String::fromUtf8(file.path))) {
        if (loaded->getRootElement())
            abort();  // a failed load leaves the document unchanged (empty)
        return;
    }
    int budget = 2000;
    ReadElements(loaded->getRootElement(), &budget);
}

} // namespace

namespace qmfxfuzz {

Seeds FuzzSeeds()
{
    Seeds seeds;
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("QMFxProperties"), -1, XmlDocument::namespaceUri());
    PropertySetCollection collection;
    ref<PropertySet> set = new PropertySet(String("Case"));
    set->setValue(String("int"), Variant(-12));
    set->setValue(String("uint"), Variant(static_cast<uint>(4000000000u)));
    set->setValue(String("double"), Variant(1.25e-300));
    set->setValue(String("float"), Variant(2.5f));
    set->setValue(String("bool"), Variant(true));
    set->setValue(String("vec"), Variant(Vector3<double>(1, -2, 3.5)));
    set->setValue(String("color"), Variant(Color3f(0.25f, 0.5f, 1.f)));
    set->setValue(String("text"), Variant(String::fromUtf8("a <b> & \"c\" \xC3\xA4")));
    set->setValue(String("array"), Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant(2.f)})}));
    collection.addPropertySet(set.p());
    collection.addPropertySet(new PropertySet(String("Empty")));
    PropertyXmlSerializer::toXml(collection, root);
    seeds.emplace_back("properties.xml", Printed(*doc));

    ref<XmlDocument> attrs = XmlDocument::create();
    XmlElement* r = attrs->createRootElement(String("Database"), 7, XmlDocument::namespaceUri());
    r->setAttributeBool(String("b"), true);
    r->setAttributeInt64(String("i"), -9000000000LL);
    r->setAttributeDouble(String("d"), 1.5);
    r->setAttributeFloat(String("f"), 3.4028235e38f);
    r->setAttributeVec3d(String("v"), Vector3<double>(1, 2, 3));
    r->setAttributeColor3f(String("c"), Color3f(1, 0, 0));
    XmlElement* child = r->addChildElement(String("Name"), String("  spaced  \n text "));
    child->addChildElement(String("Value0"), String("12"));
    seeds.emplace_back("attributes.xml", Printed(*attrs));
    return seeds;
}

} // namespace qmfxfuzz

QMFX_FUZZ_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAsFile(data, size);
    Array<unsigned char> raw;
    if (size)
        raw.assign(data, size);
    ref<XmlDocument> doc = XmlDocument::create();
    if (!doc->setFromRawData(raw)) {
        if (doc->getRootElement())
            abort();  // a failed parse leaves the document unchanged (empty)
        return 0;
    }
    const XmlElement* root = doc->getRootElement();
    int budget = 2000;
    ReadElements(root, &budget);
    if (root && root->name() == "PropertySetCollection")
        ReadProperties(*root);
    else if (root && root->firstChildElement(String("PropertySetCollection")))
        ReadProperties(*root->firstChildElement(String("PropertySetCollection")));

    // What the layer prints from a parsed UTF-8 text, it parses again (bytes of other
    // encodings are kept as they are and printed under the UTF-8 declaration).
    if (root && IsUtf8(data, size)) {
        ref<XmlDocument> again = XmlDocument::create();
        if (!again->setFromRawData(Bytes(Printed(*doc))) || !again->getRootElement())
            abort();
    }
    return 0;
}
