#pragma once
// State of an open archive, shared by the operation files.

#include "ZipArchive.h"
#include "ZipCrypto.h"
#include "ZipEntryWriter.h"
#include "ZipOutput.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zipkit {

struct ZipArchive::Impl {
    std::unique_ptr<ZipAbstractFile> ownedFile;
    ZipAbstractFile* file = nullptr;
    int mode = 0;                         // 0 while closed
    std::vector<ZipFileHeader> entries;
    std::string comment;                  // archive comment, kept on rewrite
    std::uint64_t originalLength = 0;     // file length at open (append mode)
    // End of the last end record that describes a complete archive: an append
    // writes only behind it, so an append cut off anywhere leaves that state.
    std::uint64_t lastGoodEnd = 0;
    std::vector<std::uint64_t> unlisted;  // local headers of removed or dropped entries
    std::uint64_t dataEnd = 0;            // entry data lie below this offset
    bool dirty = false;                   // the directory must be written
    bool interrupted = false;             // read from an end record before the tail
    std::unique_ptr<detail::Output> out;
    std::unique_ptr<EntryWriter> staged;
    detail::SecretBytes password;
    int encryption = encNone;

    // Folded name -> lowest index; rebuilt lazily after a removal.
    mutable std::unordered_map<std::string, std::size_t> index;
    mutable bool indexValid = false;

    bool IsOpen() const { return mode != 0; }
    bool CanWrite() const { return mode == zipOpen || mode == zipCreate; }
    bool Encrypting() const { return encryption != encNone && !password.Empty(); }
    std::uint64_t DataBound() const { return out ? out->Position() : dataEnd; }

    // Reads the directory of the last end record at the tail or, when that is
    // missing or inconsistent, of the last consistent one before it (sets
    // interrupted). ZipArchiveOpen.cpp
    void ReadDirectory();
    void WriteDirectory();                // ZipArchiveClose.cpp
    void EraseUnlisted() noexcept;
    void AddEntry(const ZipFileHeader& h);
    // Header of a new entry made now on this host; name in stored form.
    static ZipFileHeader NewHeader(const std::string& name, bool directory);
    // Level 0..9 or -1: any other value is -1.
    static int NormalLevel(int level) { return level < -1 || level > 9 ? -1 : level; }
    void Reset();                         // forget everything of the open archive
};

} // namespace zipkit
