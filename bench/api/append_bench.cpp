// Appends to one file many times, as a simulation that adds its states as it
// runs, and prints what the file then holds against its size and what the
// appends cost. The runs:
//  - a base model of 37 cubed hexahedra (650 kB), then appends that each add
//    a database of 1,000 nodes, then appends that each replace one user text
//    of 60 kB;
//  - appends that each add a user text of 10 kB, then twice as many replacing
//    appends as in the first run that each replace one of 60 kB;
//  - a model of a million nodes whose node block each append replaces;
//  - open and openForAppend of a model of 64 nodes whose states, one an
//    append, double from 26 to the largest (each doubling within 2.4 times);
//  - the close of an append of a one-byte text to a file of 1,001 small
//    databases, against the zip kit's close of the same entries on the same
//    file (within 4 times) and against the same append to one database
//    (within 60 times), and the opens of the 1,001 against 100 (within 1.2
//    times 10.01);
//  - 1,000 appends of a database of 50 nodes each to one file: the mean of
//    the last tenth within 20 times that of the first, all within 96 s (a
//    tenth of the 959 s they took on the bench's machine while every close
//    wrote every table of contents);
//  - 100 appends of a database of 9,261 nodes each to a signed file (no limit).
// Live bytes are what the file's directory references (local headers, data,
// descriptors, the directory and the end records), as Python's zipfile reads
// them. Usage: append_bench [folder=/tmp] [appends of the first runs=200]
// [replacing appends=50] [cells per edge of the big model=100] [its appends=10]
// [growth appends=1000] [largest states=401] [databases=1001] [signed
// appends=100]; 0 leaves a run of the last five out.
// For the first runs it prints the wall time and the bytes written (the
// process's write calls) of an append, on average and over the first and the
// last tenth. Exit code 1 when a file passes twice its live bytes plus 1 MiB
// after a close or a limit is lost; 2 when the API fails.

#include "BenchSupport.h"

#include "ZipKit.h"

#include "zekInstance.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

[[noreturn]] void Fail(const char* what) { BenchFail("append_bench", what); }

double WallSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::uint64_t FileSize(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) Fail("stat");
    return static_cast<std::uint64_t>(st.st_size);
}

// The number a Python script prints about the file (its path in sys.argv[1]).
std::uint64_t PythonNumber(const char* script, const std::string& path)
{
    const std::string cmd = "/usr/bin/python3 -c \"$QMFX_BENCH_SCRIPT\" '" + path + "'";
    setenv("QMFX_BENCH_SCRIPT", script, 1);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) Fail("python3");
    unsigned long long number = 0;
    const int got = std::fscanf(p, "%llu", &number);
    if (pclose(p) != 0 || got != 1) Fail("reading the file with Python's zipfile");
    return number;
}

// The live bytes of the archive, as Python's zipfile finds its records.
std::uint64_t LiveBytes(const std::string& path)
{
    return PythonNumber("import os, struct, sys, zipfile\n"
                        "p = sys.argv[1]\n"
                        "z = zipfile.ZipFile(p)\n"
                        "live = os.path.getsize(p) - z.start_dir\n"
                        "with open(p, 'rb') as f:\n"
                        "    for i in z.infolist():\n"
                        "        f.seek(i.header_offset)\n"
                        "        h = f.read(30)\n"
                        "        n, m = struct.unpack('<HH', h[26:30])\n"
                        "        d = 0\n"
                        "        if i.flag_bits & 8:\n"
                        "            f.seek(i.header_offset + 30 + n + m + i.compress_size)\n"
                        "            d = 16 if f.read(4) == b'PK\\x07\\x08' else 12\n"
                        "        live += 30 + n + m + i.compress_size + d\n"
                        "print(live)\n",
                        path);
}

std::uint64_t EntryCount(const std::string& path)
{
    return PythonNumber("import sys, zipfile\nprint(len(zipfile.ZipFile(sys.argv[1]).infolist()))\n", path);
}

std::string Text(std::size_t n, unsigned seed)
{
    static const char* words[] = {"node ", "element ", "result ", "0.125 ", "-3.5e-2 ", "\n", "state ", "part "};
    std::uint32_t x = 2463534242u + seed;
    std::string s;
    while (s.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += words[x % 8];
    }
    s.resize(n);
    return s;
}

// Bytes this process has handed to write calls so far (/proc/self/io).
std::uint64_t WrittenBytes()
{
    FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return 0;
    char key[32];
    unsigned long long value = 0, written = 0;
    while (std::fscanf(f, "%31s %llu", key, &value) == 2)
        if (std::string(key) == "wchar:") written = value;
    std::fclose(f);
    return written;
}

// Tells what the appends of one run did to the file and what they cost.
class Run {
public:
    Run(const char* name, const std::string& path) : m_name(name), m_path(path) {}
    // One append: open, what add does, close; then the bound is checked.
    template <class F>
    void append(F&& add)
    {
        const double t0 = WallSeconds();
        const std::uint64_t w0 = WrittenBytes();
        {
            File file;
            if (!file.openForAppend(zek::Str(m_path.c_str()))) Fail("File::openForAppend");
            // What add made (a database) lives until the file closes.
            const std::unique_ptr<Database> made = add(file);
            if (!file.close()) Fail("File::close");
        }
        m_seconds.push_back(WallSeconds() - t0);
        m_written.push_back(static_cast<double>(WrittenBytes() - w0));
        const std::uint64_t size = FileSize(m_path), live = LiveBytes(m_path);
        if (size > 2 * live + (1u << 20)) ++m_over;
        m_largest = size > m_largest ? size : m_largest;
    }
    // Prints the file after the appends so far; false when one passed the bound.
    bool report() const
    {
        const std::uint64_t size = FileSize(m_path), live = LiveBytes(m_path);
        std::printf("%s, %zu appends: %.2f MB, live %.2f MB, dead %.2f MB; largest after a close %.2f MB, "
                    "%d closes over the bound\n",
                    m_name, m_seconds.size(), size / 1e6, live / 1e6, (size - live) / 1e6, m_largest / 1e6, m_over);
        std::printf("  an append: %s ms; %s kB written\n", Spread(m_seconds, 1e3).c_str(),
                    Spread(m_written, 1e-3).c_str());
        return m_over == 0;
    }
    // The mean time of an append among the last tenth over that among the first.
    double growth() const { return Mean(m_seconds, m_seconds.size() - Tenth()) / Mean(m_seconds, 0); }
    double seconds() const
    {
        double all = 0;
        for (double t : m_seconds) all += t;
        return all;
    }

private:
    std::size_t Tenth() const { return m_seconds.size() / 10 ? m_seconds.size() / 10 : 1; }
    // The mean of the tenth of the appends from the first on.
    double Mean(const std::vector<double>& v, std::size_t first) const
    {
        double sum = 0;
        for (std::size_t i = first; i < first + Tenth(); ++i) sum += v[i];
        return sum / Tenth();
    }
    // The mean of all, of the first tenth and of the last tenth.
    static std::string Spread(const std::vector<double>& v, double scale)
    {
        const std::size_t n = v.size(), tenth = n / 10 ? n / 10 : 1;
        double first = 0, last = 0, all = 0;
        for (std::size_t i = 0; i < n; ++i) {
            all += v[i];
            if (i < tenth) first += v[i];
            if (i + tenth >= n) last += v[i];
        }
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.1f (first tenth %.1f, last tenth %.1f)", scale * all / n,
                      scale * first / tenth, scale * last / tenth);
        return buf;
    }
    const char* m_name;
    std::string m_path;
    std::vector<double> m_seconds, m_written;
    std::uint64_t m_largest = 0;
    int m_over = 0;
};

// Creates the container at path.
void Create(File& file, const std::string& path)
{
    FileSettings settings;
    settings.applicationName = "append_bench";
    if (!file.create(zek::Str(path.c_str()), settings)) Fail("File::create");
}

// A container with nothing but its main document.
void CreateEmpty(const std::string& path)
{
    File file;
    Create(file, path);
    if (!file.close()) Fail("creating an empty container");
}

// A box of hexahedra, cells along x, y and z.
struct Box {
    int x, y, z;
};

Box Cube(int cells) { return {cells, cells, cells}; }

// Node block 1 of the box, its nodes moved along x by step hundredths.
void WriteGridNodes(Database& database, Box box, int step)
{
    std::vector<float> xyz;
    std::vector<int> ids;
    for (int k = 0; k <= box.z; ++k)
        for (int j = 0; j <= box.y; ++j)
            for (int i = 0; i <= box.x; ++i) {
                xyz.insert(xyz.end(), {float(i) + 0.01f * step, float(j), float(k)});
                ids.push_back(1 + i + (box.x + 1) * (j + (box.y + 1) * k));
            }
    NodeBlock nodes(1, true);
    if (!nodes.setNodes(xyz, ids) || !database.writeBlock(&nodes)) Fail("writing the node block");
}

// The box of hexahedra in the database: node block 1, element block 1, its
// part, and one state.
void WriteGrid(Database& database, Box box)
{
    WriteGridNodes(database, box, 0);
    const int nx = box.x + 1, ny = box.y + 1;
    std::vector<int> connectivity, elementIds;
    for (int k = 0; k < box.z; ++k)
        for (int j = 0; j < box.y; ++j)
            for (int i = 0; i < box.x; ++i) {
                auto id = [&](int a, int b, int c) { return 1 + a + nx * (b + ny * c); };
                connectivity.insert(connectivity.end(), {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k),
                                                         id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                                                         id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)});
                elementIds.push_back(static_cast<int>(elementIds.size()) + 1);
            }
    ElementBlock elements(1, true, true);
    elements.setNodeBlockId(1);
    if (!elements.addElements(ElementBlock::HEXAHEDRONS, connectivity, elementIds) ||
        !database.writeBlock(&elements))
        Fail("writing the element block");
    GeometryInfoBlock info(1);
    info.addPartInfo(0, 1, "Grid");
    GeometryBlock geometry(1);
    if (!geometry.addElementBlock(0, 1, 1) || !database.writeBlock(&info) || !database.writeBlock(&geometry))
        Fail("writing the part");
}

// One state, and nothing else, in the database's state info block.
void WriteOneState(Database& database)
{
    StateInfoBlock states;
    if (!states.addStateInfo(1, "", 0.0f, StateInfoBlock::TIME) || !database.writeBlock(&states))
        Fail("writing the state");
}

void CreateModel(const std::string& path, int cells)
{
    File file;
    Create(file, path);
    Database database(&file, "Model", 1);
    WriteGrid(database, Cube(cells));
    WriteOneState(database);
    if (!file.close()) Fail("File::close");
}

// Node block 1 of the grid again, its nodes moved by the step.
std::unique_ptr<Database> ReplaceNodes(File& file, int cells, int step)
{
    Database* database = file.databaseCount() == 1 ? file.database(0) : nullptr;
    if (!database) Fail("finding the database");
    WriteGridNodes(*database, Cube(cells), step);
    return nullptr;
}

// A database of a box of hexahedra and one state.
std::unique_ptr<Database> AddSmallDatabase(File& file, int id, Box box = Cube(9))
{
    std::unique_ptr<Database> database(new Database(&file, zek::Str(("Step" + std::to_string(id)).c_str()), id));
    WriteGrid(*database, box);
    WriteOneState(*database);
    return database;
}

// Adds or replaces a user text.
std::unique_ptr<Database> AddText(File& file, const std::string& name, const std::string& text)
{
    if (!file.addUserTextFile(zek::Str(name.c_str()), zek::Str(text.c_str()))) Fail("File::addUserTextFile");
    return nullptr;
}

// The close on many databases against the close on one: the directory that
// every append writes, and the old one it erases, grow with the entries.
constexpr int kOneRatioLimit = 60;

// The database of the growth runs: 50 nodes, 4 by 4 by 1 hexahedra.
const Box kSmallBox = {4, 4, 1};

void CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!in || !out.flush()) Fail("copying the file");
}

// The best wall seconds of calls of run, each on a fresh copy of the file at
// path (in work); prepare runs untimed before it, finish untimed after it (a
// file still open is closed before the next copy overwrites it).
template <class P, class R, class F>
double BestOf(int calls, const std::string& path, const std::string& work, P&& prepare, R&& run, F&& finish)
{
    double best = 1e30;
    for (int r = 0; r < calls; ++r) {
        CopyFile(path, work);
        prepare();
        const double t0 = WallSeconds();
        run();
        const double t = WallSeconds() - t0;
        finish();
        best = t < best ? t : best;
    }
    std::remove(work.c_str());
    return best;
}

template <class P, class R>
double BestOf(int calls, const std::string& path, const std::string& work, P&& prepare, R&& run)
{
    return BestOf(calls, path, work, prepare, run, [] {});
}

// The time of open and close, and of openForAppend alone, of the file.
struct OpenTimes {
    double open, append;
};

OpenTimes TimeOpen(const std::string& path)
{
    const std::string work = path + ".work";
    File file;
    OpenTimes t;
    t.open = BestOf(3, path, work, [] {}, [&] {
        if (!file.open(zek::Str(work.c_str())) || !file.close()) Fail("File::open");
    });
    t.append = BestOf(
        3, path, work, [] {},
        [&] {
            if (!file.openForAppend(zek::Str(work.c_str()))) Fail("File::openForAppend");
        },
        [&] {
            if (!file.close()) Fail("File::close");
        });
    return t;
}

// An append of the model's state: its values block, and the state info and
// result blocks written again with the states so far.
void AppendState(const std::string& path, int state)
{
    File file;
    if (!file.openForAppend(zek::Str(path.c_str())) || file.databaseCount() != 1) Fail("File::openForAppend");
    Database& database = *file.database(0);
    StateInfoBlock info;
    ResultBlock result(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setResultId(1);
    for (int s = 1; s <= state; ++s)
        if (!info.addStateInfo(s, "", float(s), StateInfoBlock::TIME) || !result.addResultValuesBlock(s, s))
            Fail("listing the states");
    std::vector<float> values(64);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5f * state + i;
    ResultValuesBlock block(state, ResultValuesBlock::SCALAR1D, false);
    if (!block.setMapToBlockId(1, Block::NODES) || !block.setResultValues(values) || !database.writeBlock(&block) ||
        !database.writeBlock(&info) || !database.writeBlock(&result) || !file.close())
        Fail("appending a state");
}

// A file of count small databases.
void CreateDatabases(const std::string& path, int count)
{
    File file;
    Create(file, path);
    std::vector<std::unique_ptr<Database>> made;
    for (int id = 0; id < count; ++id) made.push_back(AddSmallDatabase(file, id, kSmallBox));
    if (!file.close()) Fail("File::close");
}

// Open and openForAppend while the states, one an append, double, each doubling's ratio at
// most 2.4 (twice the time plus a fifth). False when one is lost.
bool OpenScaling(const std::string& folder, int largest)
{
    const std::string path = folder + "/append-bench-states.qmfx";
    bool ok = true;
    OpenTimes before{0, 0};
    std::printf("open of 64 nodes and a result over the states (best of 3; limit 2.4 a doubling):\n");
    CreateModel(path, 3);
    int written = 0;
    for (int states = 26; states <= largest; states = 2 * states - 1) {
        while (written < states) AppendState(path, ++written);
        const OpenTimes t = TimeOpen(path);
        std::printf("  %4d states, %5llu entries: open %8.2f ms, openForAppend %8.2f ms", states,
                    static_cast<unsigned long long>(EntryCount(path)), 1e3 * t.open, 1e3 * t.append);
        if (before.open > 0) {
            const double a = t.open / before.open, b = t.append / before.append;
            std::printf("; ratios %.2f, %.2f", a, b);
            ok = ok && a <= 2.4 && b <= 2.4;
        }
        std::printf("\n");
        before = t;
    }
    std::remove(path.c_str());
    return ok;
}

// The close of an append of a one-byte text to a file of many small
// databases against the same on a file of one, and against the zip kit's
// close of the same entries (the text and the main document written again,
// the old one removed) on the same file: what the close writes, to which the
// close adds releasing what the open read (limit 4). Their opens against a
// file of a tenth of the databases (limit 1.2 times the ratio of the
// databases). Best of 7. False when one is lost.
bool ManyDatabases(const std::string& folder, int count)
{
    const std::string path = folder + "/append-bench-many.qmfx", work = path + ".work";
    auto closeOfText = [&](const std::string& from) {
        File file;
        return BestOf(
            7, from, work,
            [&] {
                if (!file.openForAppend(zek::Str(work.c_str())) || !file.addUserTextFile("note", "x"))
                    Fail("adding a text");
            },
            [&] {
                if (!file.close()) Fail("File::close");
            });
    };
    auto kitCloseOfText = [&](const std::string& from) {
        zipkit::ZipArchive zip;
        return BestOf(
            7, from, work,
            [&] {
                zipkit::ZipMemFile main;
                char text = 'x';
                zipkit::ZipMemFile note(&text, 1, 0);
                const zipkit::ZipIndex old = zip.Open(work, zipkit::ZipArchive::zipOpen) ? zip.FindFile("QMF.xml") : -1;
                if (old < 0 || !zip.ExtractFile(old, main) || !zip.AddNewFile(note, "UserData\\note", 6))
                    Fail("the kit's append");
                if (!zip.AddNewFile(main, "QMF.xml", 6) || !zip.RemoveFile(old)) Fail("the kit's append");
            },
            [&] { zip.Close(); });
    };
    CreateDatabases(path, 1);
    const double oneClose = closeOfText(path);
    CreateDatabases(path, count / 10);
    const OpenTimes tenth = TimeOpen(path);
    CreateDatabases(path, count);
    const unsigned long long entries = EntryCount(path);
    const double manyClose = closeOfText(path), kitClose = kitCloseOfText(path);
    const OpenTimes many = TimeOpen(path);
    std::remove(path.c_str());
    const double oneRatio = manyClose / oneClose, kitRatio = manyClose / kitClose, limit = 1.2 * count / (count / 10);
    const double openRatio = many.open / tenth.open, appendRatio = many.append / tenth.append;
    std::printf("a one-byte text added to %d databases (%llu entries): close %.2f ms; the kit's close of the same "
                "entries %.2f ms, ratio %.2f (limit 4); to one database %.2f ms, ratio %.1f (limit %d)\n",
                count, entries, 1e3 * manyClose, 1e3 * kitClose, kitRatio, 1e3 * oneClose, oneRatio, kOneRatioLimit);
    std::printf("open of %d databases %.2f ms, of %d %.2f ms; ratio %.2f; openForAppend %.2f ms, %.2f ms; ratio %.2f "
                "(limit %.2f)\n",
                count, 1e3 * many.open, count / 10, 1e3 * tenth.open, openRatio, 1e3 * many.append, 1e3 * tenth.append,
                appendRatio, limit);
    return kitRatio <= 4 && oneRatio <= kOneRatioLimit && openRatio <= limit && appendRatio <= limit;
}

// Appends of a small database each to one file: the mean time of an append
// among the last tenth within 20 times that among the first, the whole run
// at the default count within 96 s, the size bound after every close.
bool Growth(const std::string& folder, int appends)
{
    const std::string path = folder + "/append-bench-growth.qmfx";
    CreateEmpty(path);
    Run run("databases of 50 nodes", path);
    for (int a = 0; a < appends; ++a)
        run.append([&](File& file) { return AddSmallDatabase(file, file.unusedDatabaseId(), kSmallBox); });
    bool ok = run.report();
    const double growth = run.growth(), seconds = run.seconds();
    std::printf("  last tenth over first tenth %.2f (limit 20); the appends took %.1f s%s\n", growth, seconds,
                appends == 1000 ? " (limit 96)" : "");
    std::remove(path.c_str());
    return ok && growth <= 20 && (appends != 1000 || seconds <= 96);
}

// Appends of a database of 9,261 nodes each to a signed file: the open of an
// append reads and hashes all the stored data, so it grows with the file.
// So does its close, which signs all of them again. Prints the times of
// openForAppend and close and the file's size over the first and the last
// tenth of the appends; no limit.
void Signed(const std::string& folder, int appends)
{
    const std::string path = folder + "/append-bench-signed.qmfx";
    {
        File file;
        FileSettings settings;
        settings.applicationName = "append_bench";
        settings.createDigitalSignature = true;
        if (!file.create(zek::Str(path.c_str()), settings)) Fail("File::create");
        Database database(&file, "Model", 1);
        WriteGrid(database, Cube(37));
        WriteOneState(database);
        if (!file.close()) Fail("File::close");
    }
    std::vector<double> opens, closes, sizes;
    for (int a = 0; a < appends; ++a) {
        sizes.push_back(static_cast<double>(FileSize(path)));
        File file;
        const double t0 = WallSeconds();
        if (!file.openForAppend(zek::Str(path.c_str()))) Fail("File::openForAppend");
        opens.push_back(WallSeconds() - t0);
        const std::unique_ptr<Database> made = AddSmallDatabase(file, file.unusedDatabaseId(), Cube(20));
        const double t1 = WallSeconds();
        if (!file.close()) Fail("File::close");
        closes.push_back(WallSeconds() - t1);
    }
    const std::size_t tenth = appends / 10 ? appends / 10 : 1;
    auto mean = [&](const std::vector<double>& v, std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + tenth; ++i) sum += v[i];
        return sum / tenth;
    };
    const std::size_t last = opens.size() - tenth;
    std::printf("signed file, %d appends of 9,261 nodes: openForAppend %.1f ms, close %.1f ms at %.2f MB (first "
                "tenth); %.1f ms, %.1f ms at %.2f MB (last tenth); %.2f MB at the end\n",
                appends, 1e3 * mean(opens, 0), 1e3 * mean(closes, 0), 1e-6 * mean(sizes, 0), 1e3 * mean(opens, last),
                1e3 * mean(closes, last), 1e-6 * mean(sizes, last), 1e-6 * FileSize(path));
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const int appends = argc > 2 ? std::atoi(argv[2]) : 200;
    const int replacing = argc > 3 ? std::atoi(argv[3]) : 50;
    const int cells = argc > 4 ? std::atoi(argv[4]) : 100;
    const int bigAppends = argc > 5 ? std::atoi(argv[5]) : 10;
    const int growthAppends = argc > 6 ? std::atoi(argv[6]) : 1000;
    const int largestStates = argc > 7 ? std::atoi(argv[7]) : 401;
    const int databases = argc > 8 ? std::atoi(argv[8]) : 1001;
    const int signedAppends = argc > 9 ? std::atoi(argv[9]) : 100;
    if (appends < 1 || replacing < 0 || cells < 1 || bigAppends < 0 || growthAppends < 0 || largestStates < 0 ||
        (databases != 0 && databases < 10) || signedAppends < 0) {
        std::fprintf(stderr, "usage: append_bench [folder] [appends >= 1] [replacing >= 0] [cells >= 1] "
                             "[big appends >= 0] [growth appends >= 0] [largest states >= 0] [databases 0 or >= 10] "
                             "[signed appends >= 0]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) Fail("QMFxComponent::initialize");
    bool ok = true;
    const std::string replaced60k = Text(60000, 7);

    {
        const std::string path = folder + "/append-bench-databases.qmfx";
        CreateModel(path, 37);
        std::printf("base model: %.1f KB\n", FileSize(path) / 1e3);
        Run run("databases of 1,000 nodes", path);
        for (int a = 0; a < appends; ++a)
            run.append([&](File& file) { return AddSmallDatabase(file, file.unusedDatabaseId()); });
        ok = run.report() && ok;
        for (int a = 0; a < replacing; ++a)
            run.append([&](File& file) { return AddText(file, "replaced", replaced60k + std::to_string(a)); });
        ok = run.report() && ok;
        std::remove(path.c_str());
    }
    {
        const std::string path = folder + "/append-bench-texts.qmfx";
        CreateEmpty(path);
        Run run("texts of 10 kB", path);
        for (int a = 0; a < appends; ++a)
            run.append([&](File& file) { return AddText(file, "text" + std::to_string(a), Text(10000, a)); });
        ok = run.report() && ok;
        for (int a = 0; a < replacing * 2; ++a)
            run.append([&](File& file) { return AddText(file, "replaced", replaced60k + std::to_string(a)); });
        ok = run.report() && ok;
        std::remove(path.c_str());
    }
    if (bigAppends > 0) {
        const std::string path = folder + "/append-bench-model.qmfx";
        CreateModel(path, cells);
        std::printf("model of %d nodes: %.1f MB\n", (cells + 1) * (cells + 1) * (cells + 1), FileSize(path) / 1e6);
        Run run("node block replaced", path);
        for (int a = 1; a <= bigAppends; ++a)
            run.append([&](File& file) { return ReplaceNodes(file, cells, a); });
        ok = run.report() && ok;
        std::remove(path.c_str());
    }
    if (largestStates > 0) ok = OpenScaling(folder, largestStates) && ok;
    if (databases > 0) ok = ManyDatabases(folder, databases) && ok;
    if (growthAppends > 0) ok = Growth(folder, growthAppends) && ok;
    if (signedAppends > 0) Signed(folder, signedAppends);
    return ok ? 0 : 1;
}
