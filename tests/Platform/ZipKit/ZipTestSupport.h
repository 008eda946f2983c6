#pragma once
// Helpers of the zip kit tests: temporary folders, files, peer commands and
// short ways to add and read entries.

#include "ZipKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <dirent.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zktest {

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/zipkit-test-XXXXXX";
        const char* p = mkdtemp(tmpl);
        if (!p)
            throw std::runtime_error("mkdtemp failed");
        m_path = p;
    }
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

struct RunResult {
    int rc;
    std::string out;
};

// Runs a shell command; standard error is folded into the output.
inline RunResult Shell(const std::string& cmd)
{
    RunResult r{-1, ""};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs a Python script with the system interpreter.
inline RunResult Python(const TempDir& dir, const std::string& script)
{
    const std::string path = dir.File("script.py");
    WriteFile(path, script);
    return Shell("/usr/bin/python3 '" + path + "'");
}

// Text-like bytes that deflate well, different per seed.
inline std::string Compressible(std::size_t n, unsigned seed)
{
    static const char* words[] = {"node ", "element ", "result ", "0.125 ", "-3.5e-2 ", "\n", "state ", "part "};
    std::mt19937 rng(seed);
    std::string s;
    s.reserve(n + 16);
    while (s.size() < n)
        s += words[rng() % 8];
    s.resize(n);
    return s;
}

inline std::string Random(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

inline bool Add(zipkit::ZipArchive& zip, const std::string& name, const std::string& data, int level = -1,
                int smartness = zipkit::ZipArchive::zipsmDefault)
{
    zipkit::ZipMemFile mem(const_cast<char*>(data.data()), data.size(), 0);
    return zip.AddNewFile(mem, name, level, smartness);
}

// Content of the named entry; throws what the kit throws, fails the test when absent.
inline std::string Read(zipkit::ZipArchive& zip, const std::string& name)
{
    const zipkit::ZipIndex i = zip.FindFile(name);
    EXPECT_GE(i, 0) << name;
    zipkit::ZipMemFile mem;
    if (i < 0 || !zip.ExtractFile(i, mem))
        return std::string("<not extracted>");
    return std::string(reinterpret_cast<const char*>(mem.GetData()), static_cast<std::size_t>(mem.GetLength()));
}

inline std::string Bytes(const zipkit::ZipMemFile& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetData()), static_cast<std::size_t>(mem.GetLength()));
}

// A memory file that can grow by a budget of bytes only, like a full disk:
// rewriting bytes it already holds always works.
class FailingFile : public zipkit::ZipAbstractFile {
public:
    FailingFile(const std::string& initial, std::uint64_t budget) : m_budget(budget)
    {
        m_mem.WriteAt(0, initial.data(), initial.size());
    }
    std::size_t ReadAt(std::uint64_t o, void* b, std::size_t n) override { return m_mem.ReadAt(o, b, n); }
    void WriteAt(std::uint64_t o, const void* b, std::size_t n) override
    {
        const std::uint64_t end = o + n;
        const std::uint64_t growth = end > m_mem.GetLength() ? end - std::max(o, m_mem.GetLength()) : 0;
        if (growth > m_budget) {
            m_mem.WriteAt(o, b, static_cast<std::size_t>(n - growth + m_budget));
            m_budget = 0;
            zipkit::ZipException::Throw(zipkit::ZipException::fileError, "No space left on device");
        }
        m_budget -= growth;
        m_mem.WriteAt(o, b, n);
    }
    std::uint64_t GetLength() const override { return m_mem.GetLength(); }
    void SetLength(std::uint64_t len) override { m_mem.SetLength(len); }
    std::string Content() const { return Bytes(m_mem); }

private:
    zipkit::ZipMemFile m_mem;
    std::uint64_t m_budget;
};

// A memory file that records its writes, cuts and syncs, so that the file
// can be rebuilt as it stood at any moment: what a process killed then
// leaves.
class RecordingFile : public zipkit::ZipAbstractFile {
public:
    struct Op {
        std::uint64_t offset;  // of a write; the new length of a cut
        std::string bytes;
        bool cut;
        bool sync;  // changes nothing: a moment between writes
    };
    explicit RecordingFile(const std::string& initial) : m_initial(initial)
    {
        m_mem.WriteAt(0, initial.data(), initial.size());
    }
    std::size_t ReadAt(std::uint64_t o, void* b, std::size_t n) override { return m_mem.ReadAt(o, b, n); }
    void WriteAt(std::uint64_t o, const void* b, std::size_t n) override
    {
        m_ops.push_back({o, std::string(static_cast<const char*>(b), n), false, false});
        m_mem.WriteAt(o, b, n);
    }
    std::uint64_t GetLength() const override { return m_mem.GetLength(); }
    void SetLength(std::uint64_t len) override
    {
        m_ops.push_back({len, std::string(), true, false});
        m_mem.SetLength(len);
    }
    void Sync() override { m_ops.push_back({0, std::string(), false, true}); }
    const std::vector<Op>& Ops() const { return m_ops; }
    // The file after the first done operations and part bytes of the next write.
    std::string After(std::size_t done, std::size_t part = 0) const
    {
        zipkit::ZipMemFile mem;
        mem.WriteAt(0, m_initial.data(), m_initial.size());
        for (std::size_t i = 0; i < done; ++i) {
            if (m_ops[i].cut)
                mem.SetLength(m_ops[i].offset);
            else if (!m_ops[i].sync)
                mem.WriteAt(m_ops[i].offset, m_ops[i].bytes.data(), m_ops[i].bytes.size());
        }
        if (part && done < m_ops.size() && !m_ops[done].cut)
            mem.WriteAt(m_ops[done].offset, m_ops[done].bytes.data(), part);
        return Bytes(mem);
    }

private:
    std::string m_initial;
    zipkit::ZipMemFile m_mem;
    std::vector<Op> m_ops;
};

// The entries of an archive (name -> bytes); kit errors come out.
inline std::map<std::string, std::string> EntriesOf(zipkit::ZipAbstractFile& file, bool* interrupted = nullptr)
{
    zipkit::ZipArchive zip;
    zip.Open(file, zipkit::ZipArchive::zipOpenReadOnly);
    if (interrupted)
        *interrupted = zip.WasInterrupted();
    std::map<std::string, std::string> entries;
    for (std::size_t i = 0; i < zip.GetCount(); ++i) {
        zipkit::ZipMemFile out;
        zip.ExtractFile(static_cast<zipkit::ZipIndex>(i), out);
        entries[zip.GetFileInfo(static_cast<zipkit::ZipIndex>(i))->GetFileName()] = Bytes(out);
    }
    return entries;
}

inline std::map<std::string, std::string> EntriesOf(const std::string& bytes, bool* interrupted = nullptr)
{
    zipkit::ZipMemFile mem(const_cast<char*>(bytes.data()), bytes.size(), 0);
    return EntriesOf(mem, interrupted);
}

// Every entry of the archive at path: name -> bytes. Kit errors come out.
inline std::map<std::string, std::string> Entries(const std::string& path)
{
    zipkit::ZipArchive zip;
    zip.Open(path, zipkit::ZipArchive::zipOpenReadOnly);
    std::map<std::string, std::string> entries;
    for (std::size_t i = 0; i < zip.GetCount(); ++i) {
        zipkit::ZipMemFile out;
        zip.ExtractFile(static_cast<zipkit::ZipIndex>(i), out);
        entries[zip.GetFileInfo(static_cast<zipkit::ZipIndex>(i))->GetFileName()] = Bytes(out);
    }
    zip.Close();
    return entries;
}

// An archive of a small text and a large stored entry, and an append that
// replaces the large one with a line and adds a text: what these hold.
// Appended to such an archive, the append leaves the file mostly dead bytes
// when the large entry is over 1 MiB.
inline std::map<std::string, std::string> BaseEntries(std::size_t big)
{
    return {{"keep.txt", Compressible(20000, 1)}, {"big.bin", Random(big, 2)}};
}
inline std::map<std::string, std::string> AppendedEntries()
{
    return {{"keep.txt", Compressible(20000, 1)}, {"big.bin", "replaced by a line"}, {"new.txt", Compressible(5000, 3)}};
}
inline void WriteBase(const std::string& path, std::size_t big)
{
    zipkit::ZipArchive zip;
    zip.Open(path, zipkit::ZipArchive::zipCreate);
    for (const auto& [name, data] : BaseEntries(big))
        EXPECT_TRUE(Add(zip, name, data, name == "big.bin" ? 0 : -1));
    zip.Close();
}
// The append's changes, in an archive of the base open for writing.
inline void ChangeBase(zipkit::ZipArchive& zip)
{
    zip.RemoveFile(zip.FindFile("big.bin"));
    EXPECT_TRUE(Add(zip, "big.bin", AppendedEntries()["big.bin"]));
    EXPECT_TRUE(Add(zip, "new.txt", AppendedEntries()["new.txt"]));
}
// Throws what the kit throws; the archive is then closed as after an
// exception. The warnings of the close, joined, when it throws nothing.
inline std::string AppendToBase(const std::string& path, bool* wroteNewState = nullptr)
{
    zipkit::ZipArchive zip;
    zip.Open(path, zipkit::ZipArchive::zipOpen);
    try {
        ChangeBase(zip);
        zip.Close();
    } catch (...) {
        zip.Close(zipkit::ZipArchive::afAfterException);
        if (wroteNewState) *wroteNewState = zip.CloseWroteNewState();
        throw;
    }
    if (wroteNewState) *wroteNewState = zip.CloseWroteNewState();
    std::string warned;
    for (const std::string& w : zip.CloseWarnings()) warned += (warned.empty() ? "" : " ") + w;
    return warned;
}

// The end of the filler records that start at from (from itself when none
// does): stored local headers named ".zipkit-free" or a start of it, listed
// in no directory, whose data are zeros.
inline std::size_t FreeSpaceEnd(const std::string& bytes, std::size_t from, std::size_t to)
{
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    while (to - from >= 31 && bytes.compare(from, 4, "PK\3\4") == 0) {
        const std::size_t nameLen = u16(from + 26), size = u32(from + 18);
        const std::size_t end = from + 30 + nameLen + size;
        if (u16(from + 6) != 0 || u16(from + 8) != 0 || u32(from + 22) != size || u16(from + 28) != 0 ||
            nameLen == 0 || nameLen > 12 || end > to ||
            std::string(".zipkit-free").compare(0, nameLen, bytes, from + 30, nameLen) != 0 ||
            bytes.find_first_not_of('\0', from + 30 + nameLen) < end)
            break;
        from = end;
    }
    return from;
}

// The names in a folder, hidden ones too (without "." and "..").
inline std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The number of a process that ran and is gone.
inline pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        _exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Sets the folder's times an hour back, before any write of the files in it.
inline void AgeFolder(const std::string& folder)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// unzip and Python's zipfile test the archive whole.
inline void PeersRead(const std::string& path)
{
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    const RunResult py = Shell("/usr/bin/python3 -c \"import sys, zipfile; "
                               "sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)\" '" + path + "'");
    EXPECT_EQ(py.rc, 0) << py.out;
}

inline bool HaveTool(const std::string& tool) { return Shell("command -v " + tool).rc == 0; }

// Cause of the exception a call throws, or -1 when it throws nothing.
template <class F>
int CauseOf(F&& f)
{
    try {
        f();
    } catch (const zipkit::ZipException& e) {
        return e.GetCause();
    }
    return -1;
}

} // namespace zktest
