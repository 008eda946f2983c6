#pragma once
// Shared set-up of the libFuzzer targets: failed assertions go on quietly (bad
// input may fail them; what counts is that the reader then fails cleanly) or,
// with QMFX_FUZZ_THROW set (not empty), throw, so that an assertion the input
// reaches is found as a crash; logging is off unless QMFX_FUZZ_LOG is set, and
// each target can write its seeds: with QMFX_FUZZ_WRITE_SEEDS=<folder> the target writes the inputs of
// FuzzSeeds() there and exits. Targets whose first input byte picks what the
// rest is fed to define FuzzPicked() and use QMFX_FUZZ_PICKED_TARGET().

#include "qdlAssert.h"
#include "qdlLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace qmfxfuzz {

using Seeds = std::vector<std::pair<std::string, std::string>>;

// Defined by each target: (file name, bytes) of valid inputs.
Seeds FuzzSeeds();
// Defined by targets of QMFX_FUZZ_PICKED_TARGET: the first byte and the rest.
void FuzzPicked(uint8_t pick, const uint8_t* data, size_t size);

inline void QuietFramework()
{
    const char* szThrow = std::getenv("QMFX_FUZZ_THROW");
    qdl::Assert::setFailedAssertAction(szThrow && *szThrow ? qdl::FAILED_ASSERT_THROW : qdl::FAILED_ASSERT_CONTINUE);
    if (!std::getenv("QMFX_FUZZ_LOG"))
        qdl::LogManager::instance()->setLevelRecursive(qdl::String(), 0);
}

inline void WriteSeedsWhenAsked()
{
    const char* folder = std::getenv("QMFX_FUZZ_WRITE_SEEDS");
    if (!folder)
        return;
    for (const auto& seed : FuzzSeeds()) {
        const std::string path = std::string(folder) + "/" + seed.first;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.second.data(), 1, seed.second.size(), f) != seed.second.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write seed %s\n", path.c_str());
            std::exit(1);
        }
    }
    std::exit(0);
}

} // namespace qmfxfuzz

#define QMFX_FUZZ_INITIALIZE()                                      \
    extern "C" int LLVMFuzzerInitialize(int*, char***)              \
    {                                                               \
        qmfxfuzz::QuietFramework();                                 \
        qmfxfuzz::WriteSeedsWhenAsked();                            \
        return 0;                                                   \
    }

// Set-up, and the test function handing a non-empty input to FuzzPicked.
#define QMFX_FUZZ_PICKED_TARGET()                                   \
    QMFX_FUZZ_INITIALIZE()                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                               \
        if (size > 0)                                               \
            qmfxfuzz::FuzzPicked(data[0], data + 1, size - 1);      \
        return 0;                                                   \
    }
