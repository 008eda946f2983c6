#pragma once
// Record layouts and limits of the zip format as the kit uses them.

#include <cstdint>
#include <ctime>

namespace zipkit::detail {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEocdSig = 0x06054b50;
constexpr std::uint32_t kZip64EocdSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;

constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEocdSize = 22;
constexpr std::size_t kZip64EocdSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;

constexpr std::uint16_t kExtraZip64 = 0x0001;
constexpr std::uint16_t kExtraAes = 0x9901;
// Room kept in the local header of an entry of unknown size, turned into the
// Zip64 field when the entry grows past 4 GiB; readers skip an unknown field.
constexpr std::uint16_t kExtraReserve = 0x4b5a;
constexpr std::size_t kZip64LocalExtraSize = 20;  // header + two 8-byte sizes

constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodBzip2 = 12;
constexpr std::uint16_t kMethodAes = 99;

constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kFlagDescriptor = 1u << 3;
constexpr std::uint16_t kFlagStrong = 1u << 6;
constexpr std::uint16_t kFlagUtf8 = 1u << 11;

constexpr std::uint32_t kMax32 = 0xffffffffu;
constexpr std::uint16_t kMax16 = 0xffffu;

// Sizes and offsets from this value on are written in their Zip64 form: kMax32,
// from where the 32-bit fields no longer hold them. Tests lower it to have
// small archives written in the forms of large ones. ZipDirent.cpp
std::uint64_t& Zip64Threshold();
inline bool TakesZip64(std::uint64_t value) { return value >= Zip64Threshold(); }

constexpr std::size_t kAesSaltMax = 16;
constexpr std::size_t kAesVerifierSize = 2;
constexpr std::size_t kAesMacSize = 10;
constexpr std::size_t kAesExtraSize = 11;  // header + 7 bytes

inline std::size_t AesSaltSize(int strength) { return 4 + 4 * static_cast<std::size_t>(strength); }
inline std::size_t AesKeySize(int strength) { return 8 + 8 * static_cast<std::size_t>(strength); }
inline std::size_t AesOverhead(int strength) { return AesSaltSize(strength) + kAesVerifierSize + kAesMacSize; }

// DOS date and time of a local time (1980 is the earliest).
void ToDosTime(std::time_t t, std::uint16_t& dosTime, std::uint16_t& dosDate);
std::time_t FromDosTime(std::uint16_t dosTime, std::uint16_t dosDate);

} // namespace zipkit::detail
