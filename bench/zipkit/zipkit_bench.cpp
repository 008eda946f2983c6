// Writes float data through the zip kit and compares the time with zlib's raw
// deflate of the same bytes at the same level; also reports peak memory.
// Usage: zipkit_bench [total MiB=1024] [entry MiB=64] [level=1] [archive path]
// Exit code 1 when the time ratio passes 1.1 or peak memory reaches 200 MiB.

#include "ZipKit.h"

#include <zlib.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Compresses generated floats in two ways and compares the times: DeflateOnly works on the bare
// buffer, then AddNewFile takes the same buffer into an archive. Both run in the same turn of the
// loop, so a change in the machine's speed touches both sums, and filling the buffer stays outside
// both clocks. main adds the archive's Close to the kit's sum, prints the rates, removes the
// archive and derives the exit code.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Result-like values: a smooth field with small noise, changed per entry.
void FillEntry(std::vector<float>& values, unsigned entry)
{
    // A xorshift generator that reaches 0 stays there, hence the large constant under the entry
    // number. The same entry gives the same values in each run.
    std::uint32_t noise = 2463534242u + entry;
    for (std::size_t i = 0; i < values.size(); ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double x = static_cast<double>(i) * 1e-5 + entry;
        // The low 16 bits scale to a noise from 0 to just under 0.01, on a wave of amplitude 100.
        values[i] = static_cast<float>(100.0 * std::sin(x) + 0.01 * static_cast<double>(noise & 0xffff) / 65536.0);
    }
}

// zlib alone: raw deflate of the bytes in 1 MiB steps, output discarded.
std::uint64_t DeflateOnly(const unsigned char* data, std::size_t n, int level, std::vector<unsigned char>& out)
{
    z_stream zs{};
    // Negative window bits make zlib write raw deflate data, without its header and checksum.
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::uint64_t produced = 0;
    const std::size_t step = 1 << 20;
    // New input is handed over only when the last step is used up; a full output buffer just
    // brings another turn with the rest.
    for (std::size_t at = 0; at < n || zs.avail_in; ) {
        if (zs.avail_in == 0 && at < n) {
            const std::size_t k = n - at < step ? n - at : step;
            zs.next_in = const_cast<unsigned char*>(data + at);
            zs.avail_in = static_cast<uInt>(k);
            at += k;
        }
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_NO_FLUSH);
        produced += out.size() - zs.avail_out;
    }
    int rc;
    // With Z_FINISH, deflate returns Z_OK while it still needs output room and Z_STREAM_END once
    // the stream is complete, which ends the loop.
    do {
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&zs, Z_FINISH);
        produced += out.size() - zs.avail_out;
    } while (rc == Z_OK);
    deflateEnd(&zs);
    return produced;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t totalMiB = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    const std::size_t entryMiB = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 64;
    const int level = argc > 3 ? std::atoi(argv[3]) : 1;
    const std::string path = argc > 4 ? argv[4] : "/tmp/zipkit-bench.zip";
    // Rounds down: 1000 MiB in entries of 64 MiB gives 15 entries, and the report then says 960
    // MiB.
    const std::size_t entries = totalMiB / entryMiB;

    std::vector<float> values(entryMiB * (1u << 20) / sizeof(float));
    std::vector<unsigned char> scratch(1 << 20);
    const auto* bytes = reinterpret_cast<unsigned char*>(values.data());
    const std::size_t entryBytes = values.size() * sizeof(float);

    double kitSeconds = 0, zlibSeconds = 0;
    std::uint64_t zlibOut = 0;
    zipkit::ZipArchive zip;
    if (!zip.Open(path, zipkit::ZipArchive::zipCreate))
        return 2;
    for (std::size_t e = 0; e < entries; ++e) {
        FillEntry(values, static_cast<unsigned>(e));
        auto t0 = Clock::now();
        zlibOut += DeflateOnly(bytes, entryBytes, level, scratch);
        auto t1 = Clock::now();
        zipkit::ZipMemFile source(values.data(), entryBytes, 0);
        char name[64];
        std::snprintf(name, sizeof name, "Database001\\Result\\Values%04zu.dat", e);
        if (!zip.AddNewFile(source, name, level))
            return 2;
        auto t2 = Clock::now();
        zlibSeconds += Seconds(t1 - t0);
        kitSeconds += Seconds(t2 - t1);
    }
    // Work the archive leaves for its close belongs to the cost of writing, so it counts as kit
    // time.
    auto t3 = Clock::now();
    zip.Close();
    kitSeconds += Seconds(Clock::now() - t3);

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. The peak covers the whole process, so the buffer of one entry,
    // 64 MiB by default, is part of it.
    const double peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double ratio = kitSeconds / zlibSeconds;
    std::printf("data %zu MiB in %zu entries of %zu MiB, level %d\n", entries * entryMiB, entries, entryMiB, level);
    std::printf("zlib deflate  %.3f s (%.1f MiB/s), %.1f MiB out\n", zlibSeconds,
                static_cast<double>(entries * entryMiB) / zlibSeconds, static_cast<double>(zlibOut) / (1 << 20));
    std::printf("zip kit write %.3f s (%.1f MiB/s)\n", kitSeconds, static_cast<double>(entries * entryMiB) / kitSeconds);
    std::printf("ratio %.3f (limit 1.10), peak memory %.1f MiB (limit 200)\n", ratio, peakMiB);
    std::remove(path.c_str());
    return ratio <= 1.10 && peakMiB < 200.0 ? 0 : 1;
}
