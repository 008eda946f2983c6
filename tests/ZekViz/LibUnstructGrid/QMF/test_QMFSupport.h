#pragma once
// Helpers of the QMF tests: temporary files, hand-built binary files in
// either byte order, a stand-in block class that publishes the base's
// data-section members, and scoped registration of block classes.

#include "QMOQMFBlock.h"
#include "QMOQMFBlockFactory.h"
#include "QMOQMFParser.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qmftest {

// A folder of its own per test, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        char szTemplate[] = "/tmp/qmf-test-XXXXXX";
        const char* p = mkdtemp(szTemplate);
        m_path = p ? p : "/tmp";
    }
    // The tests write plain files only.
    ~TempDir()
    {
        if (m_path == "/tmp") return;
        if (DIR* pDir = opendir(m_path.c_str())) {
            while (const dirent* pEntry = readdir(pDir))
                if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
                    unlink(Path(pEntry->d_name).c_str());
            closedir(pDir);
        }
        rmdir(m_path.c_str());
    }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string Slurp(const std::string& path)
{
    std::string data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    std::fclose(f);
    return data;
}

inline void Spill(const std::string& path, const std::string& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
    std::fclose(f);
}

inline QMString Q(const std::string& s) { return QMString(s.c_str()); }

// The exit code and output (standard error folded in) of a shell command.
inline int Shell(const std::string& command, std::string* psOutput = nullptr)
{
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (psOutput) *psOutput = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveCommand(const std::string& name) { return Shell("command -v " + name + " >/dev/null") == 0; }

// Bytes of a binary QMF file: ints and floats in this platform's order, or
// reversed for a file of the other byte order; raw bytes never.
class Bytes {
public:
    explicit Bytes(bool bSwapped = false) : m_bSwapped(bSwapped) {}
    Bytes& Int(int v)
    {
        unsigned char ab[4];
        std::memcpy(ab, &v, 4);
        return Word(ab);
    }
    Bytes& Float(float v)
    {
        unsigned char ab[4];
        std::memcpy(ab, &v, 4);
        return Word(ab);
    }
    Bytes& Raw(const std::string& s)
    {
        m_data += s;
        return *this;
    }
    // The file header: version 1, or version 2 with the compression flag.
    Bytes& Header(bool bCompressed = false)
    {
        Int(231272).Int(-160871).Int(251271);
        return bCompressed ? Int(2).Int(4).Int(1) : Int(1);
    }
    // A block of binary ID 1001 + type with a header record of the given
    // extra ints and a data section of plain bytes, and its end marker.
    Bytes& Block(int iType, int iID, const std::vector<int>& aiHeaderInts, const std::string& sData)
    {
        Int(1001 + iType).Int(iID).Int(8 + 4 * static_cast<int>(aiHeaderInts.size()));
        Int(static_cast<int>(sData.size()));
        for (int v : aiHeaderInts) Int(v);
        return Raw(sData).Int(-999);
    }
    const std::string& str() const { return m_data; }
    size_t size() const { return m_data.size(); }

private:
    Bytes& Word(unsigned char* ab)
    {
        if (m_bSwapped) {
            std::swap(ab[0], ab[3]);
            std::swap(ab[1], ab[2]);
        }
        m_data.append(reinterpret_cast<const char*>(ab), 4);
        return *this;
    }
    bool m_bSwapped;
    std::string m_data;
};

// A block class of any type: its binary frame is skipped like an unknown
// block's and its ASCII lines are skipped; ReadBlock keeps the loaded data
// section; WriteBlock writes a payload as its data section. It publishes the
// base's protected members for the tests.
class StandInBlock : public QMFBlock {
public:
    StandInBlock(QMFParser* pParser, int iID, QMFBlockType type) : QMFBlock(pParser, iID) { m_blockType = type; }

    bool ParseBlock() override
    {
        if (!SaveFilePosition()) return false;
        if (m_pParser->IsAsciiFile()) {
            QMString sLine;
            do {
                if (!m_pParser->ReadLine(&sLine)) return false;
            } while (!sLine.IsEmpty() && sLine[0] != L'*');
            if (!sLine.IsEmpty()) m_pParser->PushBackLine();
        } else {
            int iHeaderSize = 0;
            int iDataSize = 0;
            if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize) ||
                !ValidateHeaderSize(iHeaderSize, 8) || !m_pParser->SkipBytes(iHeaderSize - 8) ||
                !SkipDataSection(iDataSize, &m_llLoadedSize))
                return false;
        }
        m_bParsed = true;
        return true;
    }
    bool ReadBlock() override
    {
        if (m_bRead) return true;
        if (!RestoreFilePosition()) return false;
        if (m_pParser->IsAsciiFile()) return m_bRead = true;
        if (!SkipHeader()) return false;
        int iSize = 0;
        if (!m_pParser->StartReadDataBlock(m_iDataSize, &iSize)) return false;
        const unsigned char* p = iSize > 0 ? m_pParser->ReadDataBytes(iSize) : nullptr;
        m_sLoaded = p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(iSize)) : std::string();
        m_pParser->FinishReadDataBlock();
        m_bRead = true;
        return true;
    }
    bool WriteBlock() override
    {
        if (!WriteBlockHeader()) return false;
        if (m_pParser->IsAsciiFile()) return WriteBlockEnd();
        const int n = static_cast<int>(m_sPayload.size());
        m_pParser->StartWriteDataBlock(n + m_iUnwrittenBytes);
        if (!m_pParser->Write(reinterpret_cast<const unsigned char*>(m_sPayload.data()), n)) return false;
        int iDataSize = 0;
        return m_pParser->FinishWriteDataBlock(&iDataSize) && m_pParser->Write(8) && m_pParser->Write(iDataSize) &&
               m_pParser->WriteDataBlock() && WriteBlockEnd();
    }
    int GetNumItems() override { return static_cast<int>(m_sLoaded.size()); }
    void ReleaseData() override { m_bRead = false; }

    // What WriteBlock writes, and how many announced bytes it leaves unwritten.
    std::string m_sPayload;
    int m_iUnwrittenBytes = 0;
    // What ReadBlock loaded, and what the parse pass gave as its size.
    std::string m_sLoaded;
    std::int64_t m_llLoadedSize = -1;

    using QMFBlock::CountIntRangeList;
    using QMFBlock::GetQuotedString;
    using QMFBlock::ParseBlockReference;
    using QMFBlock::Read1DData;
    using QMFBlock::Read3DData;
    using QMFBlock::ReadCommaSeparatedData;
    using QMFBlock::ReadData;
    using QMFBlock::ReadIntRangeList;
    using QMFBlock::ReportError;
    using QMFBlock::RestoreFilePosition;
    using QMFBlock::SkipDataSection;
    using QMFBlock::SkipHeader;
    using QMFBlock::ValidateHeaderSize;
    using QMFBlock::WriteCommaSeparatedData;
};

template <QMFBlockType TYPE>
QMFBlock* NewStandIn(QMFParser* pParser, QMFBlockType, int iID)
{
    return new StandInBlock(pParser, iID, TYPE);
}

// Registers a creator (of a class with a binary form) for a type for the
// scope; the previous one comes back with its form.
class ScopedBlockClass {
public:
    ScopedBlockClass(QMFBlockType type, QMFBlockCreator pCreator)
        : m_type(type), m_bOldBinaryForm(QMFBlockHasBinaryForm(type)), m_pOld(QMFRegisterBlockClass(type, pCreator))
    {
    }
    ~ScopedBlockClass() { QMFRegisterBlockClass(m_type, m_pOld, m_bOldBinaryForm); }

private:
    QMFBlockType m_type;
    bool m_bOldBinaryForm;
    QMFBlockCreator m_pOld;
};

// The messages logged on the format's logger in the scope.
class QMFLog : public qdltest::CaptureLogger {
public:
    QMFLog() : qdltest::CaptureLogger("zek.qdl.unstruct.qmf") {}
    bool Has(const std::string& sText) const
    {
        for (const std::string& s : messages())
            if (s.find(sText) != std::string::npos) return true;
        return false;
    }
    std::string All() const
    {
        std::string s;
        for (const std::string& m : messages()) s += m + "\n";
        return s;
    }
};

// A parser over a file with the given bytes, parsed (quick parse by default).
struct ParsedFile {
    TempDir dir;
    std::string path;
    QMFParser parser;
    bool ok = false;

    explicit ParsedFile(const std::string& sBytes, bool bQuickParse = true) : path(dir.Path("in.qmf"))
    {
        Spill(path, sBytes);
        parser.SetFileName(Q(path));
        parser.SetQuickParse(bQuickParse);
        ok = parser.ParseFile();
    }
    template <class BLOCK>
    BLOCK* Get(QMFBlockType type, int iID)
    {
        return dynamic_cast<BLOCK*>(parser.GetBlock(type, iID));
    }
};

// Writes the blocks, each through the writer for the call, into a new file
// and gives its bytes; *pbAllWritten: every WriteBlock succeeded.
inline std::string WriteBlocks(const std::string& sPath, bool bBinary, bool bCompressed,
                               const std::vector<QMFBlock*>& apBlocks, bool* pbAllWritten = nullptr)
{
    QMFParser writer;
    writer.SetOutputFileName(Q(sPath));
    bool bAll = writer.CreateOutputFile(bBinary, bCompressed);
    for (QMFBlock* pBlock : apBlocks) {
        QMFParser* pOwner = pBlock->GetParser();
        pBlock->SetParser(&writer);
        bAll = pBlock->WriteBlock() && bAll;
        pBlock->SetParser(pOwner);
    }
    bAll = writer.CloseOutputFile() && bAll;
    if (pbAllWritten) *pbAllWritten = bAll;
    return Slurp(sPath);
}

// Writes the block alone and expects WriteBlock to fail with the message
// before it wrote anything: the file holds its header only.
inline void ExpectWriteRefused(const std::string& sPath, QMFBlock* pBlock, bool bBinary, const std::string& sMessage)
{
    SCOPED_TRACE(sMessage);
    QMFLog log;
    bool bWritten = true;
    const std::string s = WriteBlocks(sPath, bBinary, false, {pBlock}, &bWritten);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(s.size(), bBinary ? 16u : 11u);
    EXPECT_TRUE(log.Has(sMessage)) << log.All();
}

// The text of a QMString as UTF-8.
inline std::string Text(const QMString& s) { return qdltest::ascii(s.ToQdlString()); }

} // namespace qmftest
