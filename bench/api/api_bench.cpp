// Writes and reads a generated model through the public API and compares the
// times, measured in the same run, with zlib's raw deflate and inflate of the
// same entry bytes at the same level; also reports the peak memory against the
// largest block. The model: a hexahedral grid (cells per edge cubed elements,
// with node and element ids) and per state one scalar and one vector result
// on the nodes. Times are the process's CPU time (the file in the page cache),
// so that other load on the machine does not count, and for writing also the
// wall time, which the kit's deflate threads shorten: that is compared with
// zlib's deflate on one core, and the threads used are printed. Reading and
// inflating are each taken as the best of three runs.
// Level 0 compares with a plain write and read of the same bytes (limit 1.2).
// Usage: api_bench [cells per edge=100] [states=10] [level=5] [path] [nodes=ids|indices] [text]
// ("indices": the elements give their nodes by zero-based index instead of by id;
// "text": the model is also written with text data entries, and that write is
// compared with the binary one, limit 1.5).
// Exit code 1 when a ratio passes its limit (1.1; the wall time on 2 threads
// 0.6, on 8 0.25; the stored size 1.005 of single-stream deflate) or the peak
// memory passes the largest block plus 64 MiB; 2 when the API fails.

#include "ZipKit.h"
#include "detail/ZipParallelDeflate.h"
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

#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

// The CPU time of this process (all its threads).
struct Clock {
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

// The CPU time of the calling thread alone: the work that the deflate threads
// do not share.
struct ThreadClock {
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

// Wall time: what a solver waits for when the kit deflates on several threads.
struct WallClock {
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

const int kRepeats = 3;

// Sums the CPU and the wall time of the scopes it is given.
class Stopwatch {
public:
    class Scope {
    public:
        explicit Scope(Stopwatch& w)
            : m_w(w), m_start(Clock::now()), m_wallStart(WallClock::now()), m_threadStart(ThreadClock::now())
        {
        }
        ~Scope()
        {
            m_w.m_seconds += Clock::now() - m_start;
            m_w.m_wallSeconds += WallClock::now() - m_wallStart;
            m_w.m_threadSeconds += ThreadClock::now() - m_threadStart;
        }

    private:
        Stopwatch& m_w;
        double m_start, m_wallStart, m_threadStart;
    };
    double seconds() const { return m_seconds; }
    double wallSeconds() const { return m_wallSeconds; }
    double threadSeconds() const { return m_threadSeconds; }

private:
    double m_seconds = 0, m_wallSeconds = 0, m_threadSeconds = 0;
};

double PeakMiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "api_bench: %s failed\n", what);
    std::exit(2);
}

// Result-like values: a smooth field with small noise, changed per state.
void FillField(std::vector<float>& values, unsigned seed)
{
    std::uint32_t noise = 2463534242u + seed;
    for (size_t i = 0; i < values.size(); ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double x = static_cast<double>(i) * 1e-5 + seed;
        values[i] = static_cast<float>(100.0 * std::sin(x) + 0.01 * static_cast<double>(noise & 0xffff) / 65536.0);
    }
}

struct Model {
    int cells;   // per edge
    int states;
    bool byIndex = false;  // elements give their nodes by zero-based index
    size_t nodeCount() const { return static_cast<size_t>(cells + 1) * (cells + 1) * (cells + 1); }
    size_t elementCount() const { return static_cast<size_t>(cells) * cells * cells; }
    int nodeId(int i, int j, int k) const { return 1 + i + (cells + 1) * (j + (cells + 1) * k); }
    int nodeRef(int i, int j, int k) const { return nodeId(i, j, k) - (byIndex ? 1 : 0); }
};

const int kNodeBlock = 1, kElementBlock = 1, kScalarResult = 1, kVectorResult = 2;
int ScalarValuesId(int state) { return 2 * state - 1; }
int VectorValuesId(int state) { return 2 * state; }

void WriteModel(const Model& m, const std::string& path, int level, Stopwatch& api, bool binary = true)
{
    File file;
    FileSettings settings;
    settings.binary = binary;
    settings.compressionLevel = level;
    settings.applicationName = "api_bench";
    {
        Stopwatch::Scope t(api);
        if (!file.create(zek::Str(path.c_str()), settings)) Fail("File::create");
    }
    Database database(&file, "Model", 1, Database::SIMULATION_TYPE_STRUCTURAL, Database::SOLUTION_TYPE_TRANSIENT);

    {
        std::vector<float> xyz(3 * m.nodeCount());
        std::vector<int> ids(m.nodeCount());
        size_t n = 0;
        for (int k = 0; k <= m.cells; ++k)
            for (int j = 0; j <= m.cells; ++j)
                for (int i = 0; i <= m.cells; ++i, ++n) {
                    xyz[3 * n] = static_cast<float>(i);
                    xyz[3 * n + 1] = static_cast<float>(j);
                    xyz[3 * n + 2] = static_cast<float>(k);
                    ids[n] = m.nodeId(i, j, k);
                }
        Stopwatch::Scope t(api);
        NodeBlock nodes(kNodeBlock, true);
        if (!nodes.setNodes(xyz, ids)) Fail("NodeBlock::setNodes");
        if (!database.writeBlock(&nodes)) Fail("writing the node block");
    }
    {
        std::vector<int> connectivity;
        connectivity.reserve(8 * m.elementCount());
        std::vector<int> ids;
        ids.reserve(m.elementCount());
        for (int k = 0; k < m.cells; ++k)
            for (int j = 0; j < m.cells; ++j)
                for (int i = 0; i < m.cells; ++i) {
                    const int c[8] = {m.nodeRef(i, j, k),         m.nodeRef(i + 1, j, k),
                                      m.nodeRef(i + 1, j + 1, k), m.nodeRef(i, j + 1, k),
                                      m.nodeRef(i, j, k + 1),     m.nodeRef(i + 1, j, k + 1),
                                      m.nodeRef(i + 1, j + 1, k + 1), m.nodeRef(i, j + 1, k + 1)};
                    connectivity.insert(connectivity.end(), c, c + 8);
                    ids.push_back(static_cast<int>(ids.size()) + 1);
                }
        Stopwatch::Scope t(api);
        ElementBlock elements(kElementBlock, true, !m.byIndex);
        elements.setNodeBlockId(kNodeBlock);
        if (!elements.addElements(ElementBlock::HEXAHEDRONS, connectivity, ids)) Fail("ElementBlock::addElements");
        if (!database.writeBlock(&elements)) Fail("writing the element block");
    }
    {
        Stopwatch::Scope t(api);
        GeometryInfoBlock info(1);
        info.addPartInfo(0, 1, "Grid");
        GeometryBlock geometry(1);
        if (!geometry.addElementBlock(0, kElementBlock, 1)) Fail("GeometryBlock::addElementBlock");
        StateInfoBlock states;
        for (int s = 1; s <= m.states; ++s)
            if (!states.addStateInfo(s, "", 0.1f * s, StateInfoBlock::TIME)) Fail("StateInfoBlock::addStateInfo");
        if (!database.writeBlock(&info) || !database.writeBlock(&geometry) || !database.writeBlock(&states))
            Fail("writing the geometry and state blocks");
    }
    ResultBlock scalar(kScalarResult, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    ResultBlock vector(kVectorResult, ResultBlock::VECTOR, ResultBlock::NODE_MAPPING);
    scalar.setResultId(1);
    vector.setResultId(2);
    for (int s = 1; s <= m.states; ++s) {
        std::vector<float> values(m.nodeCount());
        FillField(values, static_cast<unsigned>(s));
        {
            Stopwatch::Scope t(api);
            ResultValuesBlock block(ScalarValuesId(s), ResultValuesBlock::SCALAR1D, false);
            if (!block.setMapToBlockId(kNodeBlock, Block::NODES) || !block.setResultValues(values))
                Fail("filling a scalar result values block");
            if (!database.writeBlock(&block)) Fail("writing a scalar result values block");
            scalar.addResultValuesBlock(ScalarValuesId(s), s);
        }
        values.resize(3 * m.nodeCount());
        FillField(values, static_cast<unsigned>(1000 + s));
        {
            Stopwatch::Scope t(api);
            ResultValuesBlock block(VectorValuesId(s), ResultValuesBlock::VECTOR3D, false);
            if (!block.setMapToBlockId(kNodeBlock, Block::NODES) || !block.setResultValues(values))
                Fail("filling a vector result values block");
            if (!database.writeBlock(&block)) Fail("writing a vector result values block");
            vector.addResultValuesBlock(VectorValuesId(s), s);
        }
    }
    Stopwatch::Scope t(api);
    if (!database.writeBlock(&scalar) || !database.writeBlock(&vector)) Fail("writing the result blocks");
    if (!file.close()) Fail("File::close");
}

// Reads every block and takes its bulk data out; returns a checksum so that
// nothing is optimised away.
double ReadModel(const std::string& path, Stopwatch& api)
{
    Stopwatch::Scope t(api);
    File file;
    if (!file.open(zek::Str(path.c_str()))) Fail("File::open");
    if (file.databaseCount() != 1) Fail("finding the database");
    Database* database = file.database(0);
    double sum = 0;
    const Block::BlockType types[] = {Block::NODES,    Block::ELEMENTS,  Block::GEOMETRYINFO, Block::GEOMETRY,
                                      Block::STATEINFO, Block::RESULT,   Block::RESULTVALUES};
    for (Block::BlockType type : types) {
        const size_t count = database->blockCount(type);
        if (count == 0) Fail("listing the blocks");
        for (size_t i = 0; i < count; ++i) {
            zek::PtrRef<Block> block = database->blockByIndex(type, i);
            if (!block) Fail("Database::blockByIndex");
            if (auto* nodes = dynamic_cast<NodeBlock*>(block.get())) {
                const std::vector<zek::Vec3f> xyz = nodes->nodes();
                const std::vector<int> ids = nodes->nodeIds();
                sum += xyz.empty() ? 0.0 : xyz.back().x() + ids.size();
            } else if (auto* elements = dynamic_cast<ElementBlock*>(block.get())) {
                std::vector<int> connectivity, ids;
                if (!elements->elementGroup(0, &connectivity, &ids)) Fail("ElementBlock::elementGroup");
                sum += static_cast<double>(connectivity.size() + ids.size());
            } else if (auto* values = dynamic_cast<ResultValuesBlock*>(block.get())) {
                const std::vector<float> v = values->resultValues();
                sum += v.empty() ? 0.0 : v.back();
            }
        }
    }
    if (!file.close()) Fail("closing the opened file");
    return sum;
}

struct Baseline {
    double deflateSeconds = 0, inflateSeconds = 0;
    double deflateWallSeconds = 0;  // one core
    std::uint64_t bytes = 0, compressed = 0;
    std::uint64_t kitCompressed = 0;  // what the kit stored for the same entries
    std::uint64_t largestBlock = 0;
    std::string largestBlockName;
};

// The block an entry belongs to: the name up to the end of the block's
// number ("Database001\Elements\Elements0001"); entries outside blocks are
// their own key.
std::string BlockKey(const std::string& name)
{
    size_t end = name.find_last_of("\\/");
    end = end == std::string::npos ? 0 : end + 1;
    while (end < name.size() && !(name[end] >= '0' && name[end] <= '9')) ++end;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    return name.substr(0, end);
}

bool PlainWrite(int fd, const unsigned char* data, size_t n, std::uint64_t at)
{
    for (size_t done = 0; done < n;) {
        const ssize_t k = ::pwrite(fd, data + done, n - done, static_cast<off_t>(at + done));
        if (k <= 0) return false;
        done += static_cast<size_t>(k);
    }
    return true;
}

bool PlainRead(int fd, unsigned char* data, size_t n, std::uint64_t at)
{
    for (size_t done = 0; done < n;) {
        const ssize_t k = ::pread(fd, data + done, n - done, static_cast<off_t>(at + done));
        if (k <= 0) return false;
        done += static_cast<size_t>(k);
    }
    return true;
}

// zlib alone on the uncompressed bytes of every entry of the archive: raw
// deflate at the level, then raw inflate of that output. At level 0 a plain
// write of the bytes to a file and a plain read of them instead.
Baseline MeasureZlib(const std::string& path, int level)
{
    Baseline b;
    zipkit::ZipArchive zip;
    if (!zip.Open(path, zipkit::ZipArchive::zipOpenReadOnly)) Fail("opening the archive with the zip kit");
    std::map<std::string, std::uint64_t> blocks;
    std::vector<unsigned char> packed, unpacked;
    const std::string plainPath = path + ".plain";
    const int plainFd = level == 0 ? ::open(plainPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644) : -1;
    if (level == 0 && plainFd < 0) Fail("creating the plain file");
    std::uint64_t plainAt = 0;
    for (size_t e = 0; e < zip.GetCount(); ++e) {
        const zipkit::ZipFileHeader* header = zip.GetFileInfo(static_cast<zipkit::ZipIndex>(e));
        zipkit::ZipMemFile entry;
        if (!header || !zip.ExtractFile(static_cast<zipkit::ZipIndex>(e), entry)) Fail("extracting an entry");
        const size_t n = static_cast<size_t>(entry.GetLength());
        blocks[BlockKey(header->GetFileName())] += n;
        b.kitCompressed += header->GetComprSize();
        b.bytes += n;

        if (level == 0) {
            // Stored: the same bytes written to and read from a plain file.
            const double t0 = Clock::now(), w0 = WallClock::now();
            if (!PlainWrite(plainFd, entry.GetData(), n, plainAt)) Fail("write");
            const double t1 = Clock::now(), w1 = WallClock::now();
            double best = 0;
            for (int r = 0; r < kRepeats; ++r) {
                // Into fresh memory, as a reader that returns the array must.
                const double t2 = Clock::now();
                std::unique_ptr<unsigned char[]> fresh(new unsigned char[n + 1]);
                if (!PlainRead(plainFd, fresh.get(), n, plainAt)) Fail("read");
                fresh.reset();
                const double t3 = Clock::now();
                best = r == 0 ? t3 - t2 : std::min(best, t3 - t2);
            }
            plainAt += n;
            b.compressed += n;
            b.deflateWallSeconds += w1 - w0;
            b.deflateSeconds += t1 - t0;
            b.inflateSeconds += best;
            continue;
        }
        packed.resize(compressBound(static_cast<uLong>(n)) + 64);
        z_stream zs{};
        const double t0 = Clock::now(), w0 = WallClock::now();
        if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) Fail("deflateInit2");
        zs.next_in = const_cast<unsigned char*>(entry.GetData());
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&zs, Z_FINISH) != Z_STREAM_END) Fail("deflate");
        const size_t packedSize = zs.total_out;
        deflateEnd(&zs);
        const double t1 = Clock::now(), w1 = WallClock::now();
        b.compressed += packedSize;
        b.deflateWallSeconds += w1 - w0;

        unpacked.resize(n + 1);
        double best = 0;
        for (int r = 0; r < kRepeats; ++r) {
            z_stream is{};
            const double t2 = Clock::now();
            if (inflateInit2(&is, -MAX_WBITS) != Z_OK) Fail("inflateInit2");
            is.next_in = packed.data();
            is.avail_in = static_cast<uInt>(packedSize);
            is.next_out = unpacked.data();
            is.avail_out = static_cast<uInt>(unpacked.size());
            if (inflate(&is, Z_FINISH) != Z_STREAM_END || is.total_out != n) Fail("inflate");
            inflateEnd(&is);
            const double t3 = Clock::now();
            best = r == 0 ? t3 - t2 : std::min(best, t3 - t2);
        }
        b.deflateSeconds += t1 - t0;
        b.inflateSeconds += best;
    }
    zip.Close();
    if (plainFd >= 0) {
        ::close(plainFd);
        std::remove(plainPath.c_str());
    }
    for (const auto& kv : blocks)
        if (kv.second > b.largestBlock) {
            b.largestBlock = kv.second;
            b.largestBlockName = kv.first;
        }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    Model model;
    model.cells = argc > 1 ? std::atoi(argv[1]) : 100;
    model.states = argc > 2 ? std::atoi(argv[2]) : 10;
    const int level = argc > 3 ? std::atoi(argv[3]) : 5;
    const std::string path = argc > 4 ? argv[4] : "/tmp/api-bench.qmfx";
    const std::string nodes = argc > 5 ? argv[5] : "ids";
    model.byIndex = nodes == "indices";
    const bool text = argc > 6 && std::string(argv[6]) == "text";
    if (model.cells < 1 || model.states < 1 || level < 0 || level > 9 || (nodes != "ids" && nodes != "indices") ||
        (argc > 6 && !text)) {
        std::fprintf(stderr,
                     "usage: api_bench [cells per edge >= 1] [states >= 1] [level 0..9] [path] [ids|indices] [text]\n");
        return 2;
    }

    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) Fail("QMFxComponent::initialize");

    Stopwatch write;
    WriteModel(model, path, level, write);
    const double writePeak = PeakMiB();
    double checksum = 0, readSeconds = 0;
    for (int r = 0; r < kRepeats; ++r) {
        Stopwatch read;
        checksum = ReadModel(path, read);
        readSeconds = r == 0 ? read.seconds() : std::min(readSeconds, read.seconds());
    }
    const double apiPeak = PeakMiB();
    const Baseline zlib = MeasureZlib(path, level);
    Stopwatch textWrite;
    if (text) {
        const std::string textPath = path + ".text";
        WriteModel(model, textPath, level, textWrite, false);
        std::remove(textPath.c_str());
    }

    const double MiB = 1024.0 * 1024.0;
    const bool stored = level == 0;
    const int threads = stored ? 1 : zipkit::detail::ParallelDeflateThreads(~0ull);
    const double writeRatio = write.seconds() / zlib.deflateSeconds;
    const double wallRatio = write.wallSeconds() / zlib.deflateWallSeconds;
    // On several threads the wall time counts: 0.6 of zlib's single core on 2, 0.25 on 8.
    const double wallLimit = stored ? 1.20 : threads >= 8 ? 0.25 : threads >= 2 ? 0.6 - 0.35 * (threads - 2) / 6.0 : 1.10;
    const double cpuLimit = stored ? 1.20 : 1.10;
    const double sizeRatio = static_cast<double>(zlib.kitCompressed) / static_cast<double>(zlib.compressed);
    const double readRatio = readSeconds / zlib.inflateSeconds;
    const double memoryLimit = static_cast<double>(zlib.largestBlock) / MiB + 64.0;
    const char* reference = stored ? "plain write" : "zlib deflate on one core";
    std::printf("model %zu nodes, %zu hexahedra (nodes by %s), %d states; level %d; checksum %g\n",
                model.nodeCount(), model.elementCount(), model.byIndex ? "index" : "id", model.states, level, checksum);
    std::printf("entries %.1f MiB, %s %.1f MiB; largest block %s %.1f MiB\n",
                static_cast<double>(zlib.bytes) / MiB, stored ? "stored" : "deflated",
                static_cast<double>(zlib.compressed) / MiB, zlib.largestBlockName.c_str(),
                static_cast<double>(zlib.largestBlock) / MiB);
    std::printf("deflate threads %d\n", threads);
    std::printf("write %.3f s wall, %s %.3f s: ratio %.3f (limit %.2f)\n", write.wallSeconds(), reference,
                zlib.deflateWallSeconds, wallRatio, wallLimit);
    std::printf("write %.3f s CPU, %s %.3f s: ratio %.3f%s\n", write.seconds(), stored ? "plain write" : "zlib deflate",
                zlib.deflateSeconds, writeRatio, threads > 1 ? "" : cpuLimit > 1.15 ? " (limit 1.20)" : " (limit 1.10)");
    std::printf("write %.3f s CPU on the calling thread\n", write.threadSeconds());
    std::printf("stored %.1f MiB against %.1f MiB of %s: ratio %.4f (limit 1.005)\n",
                static_cast<double>(zlib.kitCompressed) / MiB, static_cast<double>(zlib.compressed) / MiB,
                stored ? "the bytes" : "single-stream deflate", sizeRatio);
    std::printf("read  %.3f s, %s %.3f s: ratio %.3f (limit %.2f)\n", readSeconds, stored ? "plain read" : "zlib inflate",
                zlib.inflateSeconds, readRatio, cpuLimit);
    std::printf("peak memory %.1f MiB after writing, %.1f MiB after reading (limit %.1f)\n", writePeak, apiPeak,
                memoryLimit);
    const double textRatio = text ? textWrite.wallSeconds() / write.wallSeconds() : 0.0;
    if (text) {
        std::printf("text write %.3f s wall, binary %.3f s: ratio %.3f (limit 1.50)\n", textWrite.wallSeconds(),
                    write.wallSeconds(), textRatio);
        std::printf("text write %.3f s CPU, binary %.3f s: ratio %.3f; peak memory %.1f MiB\n", textWrite.seconds(),
                    write.seconds(), textWrite.seconds() / write.seconds(), PeakMiB());
    }
    std::remove(path.c_str());
    const bool writeOk = threads > 1 ? wallRatio <= wallLimit : writeRatio <= cpuLimit;
    return writeOk && sizeRatio <= 1.005 && readRatio <= cpuLimit && apiPeak <= memoryLimit && textRatio <= 1.5 ? 0 : 1;
}
