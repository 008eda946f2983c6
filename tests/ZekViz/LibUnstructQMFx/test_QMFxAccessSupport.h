#pragma once
// Helpers of the QMFxAccess tests: those of the zip kit's tests (temporary
// folders, files, shell commands), Python's zipfile as a peer, and short ways
// to write and read entries as text.

#include "../../Platform/ZipKit/ZipTestSupport.h"
#include "QMFxAccess.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qmfxtest {

using zktest::HaveTool;
using zktest::ReadFile;
using zktest::RunResult;
using zktest::Shell;
using zktest::WriteFile;

// A temporary folder that also names its files as QMString paths.
class TempDir : public zktest::TempDir {
public:
    QMString Q(const std::string& name) const { return QMString(File(name).c_str()); }
};

// Runs a Python script with the system interpreter; the archive paths follow as arguments.
inline RunResult Python(const TempDir& dir, const std::string& script, const std::vector<std::string>& archives)
{
    const std::string path = dir.File("peer.py");
    WriteFile(path, script);
    std::string cmd = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + path + "'";
    for (const std::string& a : archives)
        cmd += " '" + a + "'";
    return Shell(cmd);
}

// What Python's zipfile sees in each archive: one line per entry,
// "name|encrypted|content" (content of unencrypted entries only, line feeds as
// "\n"), after testzip() found no bad entry.
inline std::vector<std::string> PythonListings(const TempDir& dir, const std::vector<std::string>& archives)
{
    const RunResult r = Python(dir,
                               "import sys, zipfile\n"
                               "for path in sys.argv[1:]:\n"
                               "    z = zipfile.ZipFile(path)\n"
                               "    bad = None if any(i.flag_bits & 1 for i in z.infolist()) else z.testzip()\n"
                               "    assert bad is None, bad\n"
                               "    for i in z.infolist():\n"
                               "        enc = i.flag_bits & 1\n"
                               "        data = '' if enc else z.read(i).decode('latin-1').replace('\\n', '\\\\n')\n"
                               "        print('%s|%d|%s' % (i.filename, enc, data))\n"
                               "    print('--')\n",
                               archives);
    EXPECT_EQ(r.rc, 0) << r.out;
    std::vector<std::string> out;
    std::string current;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line == "--") {
            out.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    out.resize(archives.size());
    return out;
}

inline std::string PythonListing(const TempDir& dir, const std::string& archive)
{
    return PythonListings(dir, {archive})[0];
}

inline std::string Text(const QMFxZipRawData& raw)
{
    return std::string(reinterpret_cast<const char*>(raw.GetData()), raw.GetNumBytes());
}

inline bool Put(QMFxAccess& access, const QMString& name, const std::string& data)
{
    return access.WriteDataRaw(name, data.data(), static_cast<unsigned int>(data.size()), false);
}

// Content of an entry, or "<unreadable>".
inline std::string Get(QMFxAccess& access, const QMString& name)
{
    QMFxZipRawData raw;
    if (!access.ReadDataRaw(name, &raw))
        return "<unreadable>";
    return Text(raw);
}

// A small XML document with root "Root" and one attribute.
inline qdl::ref<qdl::XmlDocument> Doc(const char* value)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* root = doc->createRootElement(qdl::String("Root"), -1, qdl::String());
    root->setAttribute(qdl::String("value"), qdl::String(value));
    return doc;
}

inline std::string RootValue(const qdl::XmlDocument& doc)
{
    const qdl::XmlElement* root = doc.getRootElement(qdl::String("Root"));
    return root ? root->getAttribute(qdl::String("value"), qdl::String("<none>")).toStdString() : "<no root>";
}

// A main document "QMF.xml" holding a "FileInfo" with the given signature text.
inline qdl::ref<qdl::XmlDocument> MainDoc(const char* signature)
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* root = doc->createRootElement(qdl::String("QMF"), -1, qdl::XmlDocument::namespaceUri());
    qdl::XmlElement* info = root->addChildElement(qdl::String("FileInfo"), qdl::String());
    info->addChildElement(qdl::String("DigitalSignature"), qdl::String(signature));
    return doc;
}

inline std::vector<std::string> Strings(const QMStringArray& a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.GetNumItems(); ++i)
        out.push_back(QMToQdlString(a[i]).toStdString());
    return out;
}

} // namespace qmfxtest
