#pragma once
// Filler records: what an append frees becomes stored local headers named
// ".zipkit-free" (cut to fit a short range) whose data are zeros, listed in no
// directory. ZipArchiveFreeSpace.cpp

#include "ZipFormat.h"

#include <cstdint>
#include <string>

namespace zipkit::detail {

// Ranges shorter than a local header with a name of one byte stay zeros.
constexpr std::uint64_t kFillerMin = kLocalSize + 1;
// The most bytes one filler record takes whose data stay below 4 GiB.
constexpr std::uint64_t kFillerMostBytes = kMax32 - 1;

// The local header of a filler of length bytes in all (at least kFillerMin,
// at most kFillerMostBytes); the bytes behind it must be zeros.
std::string FillerHeader(std::uint64_t length);
// The same header (of a whole name: over more than the header) naming
// ".zipkit-fill": what stands while the zeros behind it are written. No
// close takes it for a filler.
std::string NotYetFillerHeader(std::string header);

} // namespace zipkit::detail
