/*
 * Moves documents between XmlDocument and plain text and lets the xmllint program judge them.
 * xmllintAcceptsDocument joins the parts: it writes the raw text and both saved forms to names
 * from tempPath and runs xmllint on them in turn.
 */
#include "xmlTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace xmltest {

std::string rawText(const qdl::XmlDocument& doc)
{
    qdl::Array<unsigned char> raw;
    doc.getAsRawData(&raw);
    return raw.size() ? std::string(reinterpret_cast<const char*>(raw.data()), raw.size()) : std::string();
}

bool parseText(qdl::XmlDocument* doc, const std::string& text)
{
    qdl::Array<unsigned char> raw;
    if (!text.empty()) raw.assign(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return doc->setFromRawData(raw);
}

qdl::ref<qdl::XmlDocument> parsed(const std::string& text)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    doc->clear();
    if (!parseText(doc.p(), text)) return nullptr;
    return doc;
}

namespace {
// A folder of this test program, removed with everything in it at exit.
struct TempFolder {
    TempFolder()
    {
        // mkdtemp writes the final name into this array, so it cannot be a string literal. On
        // failure it returns null and path stays empty.
        char pattern[] = "/tmp/qdlXmlTest.XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
} // namespace

std::string tempPath(const std::string& name)
{
    // Created at the first call and destroyed at program exit. The counter keeps names apart, as
    // in 1_raw.xml and 2_pretty.xml.
    static TempFolder folder;
    static int counter = 0;
    return (folder.path.empty() ? std::string("/tmp") : folder.path) + "/" + std::to_string(++counter) + "_" + name;
}

bool xmllintAccepts(const std::string& path)
{
    // The path stands in single quotes and so must not contain one.
    const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

bool xmllintAcceptsDocument(const qdl::XmlDocument& doc)
{
    // The block closes the stream, so the file is complete before xmllint reads it.
    const std::string raw = tempPath("raw.xml");
    {
        std::ofstream out(raw, std::ios::binary);
        out << rawText(doc);
    }
    const std::string pretty = tempPath("pretty.xml");
    const std::string compact = tempPath("compact.xml");
    return xmllintAccepts(raw) && doc.saveFile(qdl::String::fromUtf8(pretty)) && xmllintAccepts(pretty) &&
           doc.saveFileCompact(qdl::String::fromUtf8(compact)) && xmllintAccepts(compact);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace xmltest
