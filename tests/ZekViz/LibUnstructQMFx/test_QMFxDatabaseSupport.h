#pragma once
// Helpers of the container document tests: a container with its main
// document, xmllint as a peer for every document written, a block class of the
// tests that registers for any block type, and short ways to look at entries.

#include "QMFxBlockFactory.h"
#include "QMFxDatabase.h"
#include "QMODateTime.h"
#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmfxtest {

constexpr const char* kQmfxLogger = "zek.qdl.unstruct.qmfx";

// A container in a temporary folder, created with its main document.
class Container {
public:
    Container() : path(dir.File("c.qmfx")), qpath(path.c_str())
    {
        EXPECT_TRUE(access.Open(qpath, QM_ZIP_CREATE));
        const QMDateTime when{2024, 3, 7, 9, 5, 3, 0};
        qdl::ref<qdl::XmlDocument> doc =
            QMFxAccess::CreateMainDocument(QMString(L"TestApp"), QMString(L"Zek"), QMFX_VENDOR_ID, &when);
        EXPECT_TRUE(doc.notNull() && access.WriteXmlFile(QMString(L"QMF.xml"), *doc, false));
    }
    // Closes and opens the archive again in the mode.
    bool Reopen(QMZipAccessMode mode)
    {
        return access.Close() && access.Open(qpath, mode);
    }

    TempDir dir;
    std::string path;
    QMString qpath;
    QMFxAccess access;
};

// The entry's bytes, or "<unreadable>".
inline std::string Entry(QMFxAccess& access, const wchar_t* name) { return Get(access, QMString(name)); }

// The names of the archive's entries in archive order, as Python's zipfile lists them.
inline std::vector<std::string> EntryNames(const TempDir& dir, const std::string& archive)
{
    std::vector<std::string> names;
    std::istringstream lines(PythonListing(dir, archive));
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find('|')));
    return names;
}

// xmllint's verdict on a text: "" when it is well-formed XML, else its output.
inline std::string XmllintProblems(const TempDir& dir, const std::string& xml)
{
    const std::string file = dir.File("lint.xml");
    WriteFile(file, xml);
    const RunResult r = Shell("xmllint --noout '" + file + "'");
    return r.rc == 0 ? std::string() : r.out + " in:\n" + xml;
}

// The UTF-8 bytes of the text.
inline std::string Utf8(const QMString& s)
{
    QMString copy(s);
    const char* p = copy.ToAscii();
    return p ? std::string(p) : std::string();
}

// A block class of the tests: it stores its ints as one data entry named in a
// "File" element, and counts what is done to it.
class TestBlock : public QMFxBlock {
public:
    TestBlock(QMFxDatabase* pDatabase, int iID, int iType) : QMFxBlock(pDatabase, iID)
    {
        m_iBlockType = iType;
        ++s_iLive;
    }
    ~TestBlock() override { --s_iLive; }

    bool ReadBlock() override
    {
        QDL_ASSERT(m_pDatabase);
        if (m_bRead)
            return true;
        ++iReads;
        qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
        const qdl::XmlElement* pRoot = GetRootElement(doc.p());
        QMString sFile;
        int iCount = -1;
        if (!pRoot || !m_pDatabase->ReadFileElement(pRoot, &sFile, &iCount, nullptr) ||
            !m_pDatabase->ReadDataInt(sFile, &aiValues, iCount))
            return false;
        m_bRead = true;
        return true;
    }
    bool WriteBlock() override
    {
        qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
        qdl::XmlElement* pRoot = CreateRootElement(doc.p());
        const QMString sName = GetBaseName() + sValuesSuffix;
        if (!pRoot)
            return false;
        if (bWithData && (!m_pDatabase->WriteDataInt(sName, aiValues, 1) ||
                          !m_pDatabase->AddFileElement(pRoot, sName, aiValues.GetNumItems(), QMString(L""))))
            return false;
        if (bFailBeforeDocument)
            return false;
        return FinishWriteBlock(*doc);
    }
    void ReleaseData() override
    {
        aiValues.Free();
        m_bRead = false;
    }
    bool ReadMetaData() override
    {
        ++iMetaDataReads;
        return bMetaDataFails ? false : QMFxBlock::ReadMetaData();
    }
    bool IsRead() const { return m_bRead; }
    bool IsMetaDataRead() const { return m_bMetaDataRead; }

    QMIntArray aiValues;
    int iReads = 0;
    int iMetaDataReads = 0;
    bool bMetaDataFails = false;
    bool bWithData = true;  // WriteBlock stores the values
    bool bFailBeforeDocument = false;  // WriteBlock fails after its data, before its document
    QMString sValuesSuffix = QMString(L"_Values");  // of the values entry's name
    static int s_iLive;      // blocks alive
    static bool s_bFailMetaData;  // new blocks fail ReadMetaData
};

inline int TestBlock::s_iLive = 0;
inline bool TestBlock::s_bFailMetaData = false;

template <int TYPE>
QMFxBlock* NewTestBlock(QMFxDatabase* pDatabase, int iID)
{
    TestBlock* pBlock = new TestBlock(pDatabase, iID, TYPE);
    pBlock->bMetaDataFails = TestBlock::s_bFailMetaData;
    return pBlock;
}

// For the scope, TestBlock is the class of the type (a class registered
// before comes back afterwards).
template <int TYPE>
class ScopedTestBlockClass {
public:
    ScopedTestBlockClass() : m_pOld(QMFxRegisterBlockClass(TYPE, &NewTestBlock<TYPE>)) {}
    ~ScopedTestBlockClass() { QMFxRegisterBlockClass(TYPE, m_pOld); }

private:
    QMFxBlockCreator m_pOld;
};

// An array of the family with the values, and the values of one.
template <class ARRAY>
ARRAY Make(std::initializer_list<typename ARRAY::Item> values)
{
    ARRAY a;
    for (const typename ARRAY::Item& v : values)
        a.Append(v);
    return a;
}

template <class ARRAY>
std::vector<typename ARRAY::Item> Values(const ARRAY& a)
{
    std::vector<typename ARRAY::Item> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a[i]);
    return v;
}

inline QMIntArray Ints(std::initializer_list<int> values) { return Make<QMIntArray>(values); }

} // namespace qmfxtest
