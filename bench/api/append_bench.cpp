// Appends to one file many times, as a simulation that adds its states as it
// runs, and prints what the file then holds against its size and what the
// appends cost. Three runs:
//  - a base model of 37 cubed hexahedra (650 kB), then appends that each add
//    a database of 1,000 nodes, then appends that each replace one user text
//    of 60 kB;
//  - appends that each add a user text of 10 kB, then twice as many replacing
//    appends as in the first run that each replace one of 60 kB;
//  - a model of a million nodes whose node block each append replaces.
// Live bytes are what the file's directory references (local headers, data,
// descriptors, the directory and the end records), as Python's zipfile reads
// them. Usage: append_bench [folder=/tmp] [appends of the first runs=200]
// [replacing appends=50] [cells per edge of the big model=100] [its appends=10]
// For each run it prints the wall time and the bytes written (the process's
// write calls) of an append, on average and over the first and the last tenth.
// Exit code 1 when a file passes twice its live bytes plus 1 MiB after a
// close; 2 when the API fails.

#include "BenchSupport.h"

#include "zekInstance.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxStateInfoBlock.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The live bytes of the archive, as Python's zipfile finds its records.
std::uint64_t LiveBytes(const std::string& path)
{
    const std::string script =
        "import os, struct, sys, zipfile\n"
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
        "print(live)\n";
    const std::string cmd = "/usr/bin/python3 -c \"$QMFX_LIVE_SCRIPT\" '" + path + "'";
    setenv("QMFX_LIVE_SCRIPT", script.c_str(), 1);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) Fail("python3");
    unsigned long long live = 0;
    const int got = std::fscanf(p, "%llu", &live);
    if (pclose(p) != 0 || got != 1) Fail("reading the file with Python's zipfile");
    return live;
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

private:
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

// A container with nothing but its main document.
void CreateEmpty(const std::string& path)
{
    File file;
    FileSettings settings;
    settings.applicationName = "append_bench";
    if (!file.create(zek::Str(path.c_str()), settings) || !file.close()) Fail("creating an empty container");
}

// Node block 1 of a grid of cells per edge cubed hexahedra, its nodes moved
// along x by step hundredths.
void WriteGridNodes(Database& database, int cells, int step)
{
    const int n = cells + 1;
    std::vector<float> xyz;
    std::vector<int> ids;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                xyz.insert(xyz.end(), {float(i) + 0.01f * step, float(j), float(k)});
                ids.push_back(1 + i + n * (j + n * k));
            }
    NodeBlock nodes(1, true);
    if (!nodes.setNodes(xyz, ids) || !database.writeBlock(&nodes)) Fail("writing the node block");
}

// A grid of cells per edge cubed hexahedra in the database: node block 1,
// element block 1, its part, and one state.
void WriteGrid(Database& database, int cells)
{
    WriteGridNodes(database, cells, 0);
    const int n = cells + 1;
    std::vector<int> connectivity, elementIds;
    for (int k = 0; k < cells; ++k)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                auto id = [&](int a, int b, int c) { return 1 + a + n * (b + n * c); };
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
    StateInfoBlock states;
    if (!geometry.addElementBlock(0, 1, 1) || !states.addStateInfo(1, "", 0.0f, StateInfoBlock::TIME) ||
        !database.writeBlock(&info) || !database.writeBlock(&geometry) || !database.writeBlock(&states))
        Fail("writing the part and the state");
}

void CreateModel(const std::string& path, int cells)
{
    File file;
    FileSettings settings;
    settings.applicationName = "append_bench";
    if (!file.create(zek::Str(path.c_str()), settings)) Fail("File::create");
    Database database(&file, "Model", 1);
    WriteGrid(database, cells);
    if (!file.close()) Fail("File::close");
}

// Node block 1 of the grid again, its nodes moved by the step.
std::unique_ptr<Database> ReplaceNodes(File& file, int cells, int step)
{
    Database* database = file.databaseCount() == 1 ? file.database(0) : nullptr;
    if (!database) Fail("finding the database");
    WriteGridNodes(*database, cells, step);
    return nullptr;
}

// A database of a grid of 1,000 nodes.
std::unique_ptr<Database> AddSmallDatabase(File& file, int id)
{
    std::unique_ptr<Database> database(new Database(&file, zek::Str(("Step" + std::to_string(id)).c_str()), id));
    WriteGrid(*database, 9);
    return database;
}

// Adds or replaces a user text.
std::unique_ptr<Database> AddText(File& file, const std::string& name, const std::string& text)
{
    if (!file.addUserTextFile(zek::Str(name.c_str()), zek::Str(text.c_str()))) Fail("File::addUserTextFile");
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const int appends = argc > 2 ? std::atoi(argv[2]) : 200;
    const int replacing = argc > 3 ? std::atoi(argv[3]) : 50;
    const int cells = argc > 4 ? std::atoi(argv[4]) : 100;
    const int bigAppends = argc > 5 ? std::atoi(argv[5]) : 10;
    if (appends < 1 || replacing < 0 || cells < 1 || bigAppends < 0) {
        std::fprintf(stderr,
                     "usage: append_bench [folder] [appends >= 1] [replacing >= 0] [cells >= 1] [big appends >= 0]\n");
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
    return ok ? 0 : 1;
}
