#pragma once
// State of an open archive, shared by the operation files.

#include "ZipArchive.h"
#include "ZipCrypto.h"
#include "ZipEntryWriter.h"
#include "ZipOutput.h"
#include "ZipReplacement.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // Entries removed from the directory: local header and stored size.
    struct Removed {
        std::uint64_t offset;
        std::uint64_t comprSize;
    };
    std::vector<Removed> unlisted;
    // First offset this session writes (0, or the old end for an append):
    // entries behind it are new, and what lies between them when the archive
    // closes goes. Before it, the old directory and end records lie from
    // oldDirectoryAt on.
    std::uint64_t sessionStart = 0;
    std::uint64_t oldDirectoryAt = 0;
    // Small whole entries stay in memory until close (their offsets there from
    // kHeldBase on), so that one replaced in the same session leaves no bytes.
    std::unique_ptr<ZipMemFile> held;
    std::unordered_set<std::string> replaced;  // folded names removed in this session
    std::uint64_t dataEnd = 0;            // entry data lie below this offset
    bool dirty = false;                   // the directory must be written
    bool interrupted = false;             // read from an end record before the tail
    std::unique_ptr<detail::Output> out;
    // The file written without dead bytes and renamed over the archive's own
    // at close: kept open, as the archive's file is, until the close ends.
    std::unique_ptr<detail::ZipReplacement> replacement;
    std::unique_ptr<EntryWriter> staged;
    detail::SecretBytes password;
    int encryption = encNone;

    // Folded name -> lowest index of the name and how many entries have it;
    // built by the first look-up, then kept up to date.
    struct IndexSlot {
        std::size_t first;
        std::size_t count;
    };
    mutable std::unordered_map<std::string, IndexSlot> index;
    mutable bool indexValid = false;
    // Lists entry i in the index. Its entries below i are listed already.
    void IndexEntry(std::size_t i) const;
    // Takes entry i off the list and out of the index. ZipArchiveRemove.cpp
    void EraseEntry(std::size_t i);

    bool IsOpen() const { return mode != 0; }
    bool CanWrite() const { return mode == zipOpen || mode == zipCreate; }
    bool Encrypting() const { return encryption != encNone && !password.Empty(); }
    std::uint64_t DataBound() const { return out ? out->Position() : dataEnd; }

    // Reads the directory of the last end record at the tail or, when that is
    // missing or inconsistent, of the last consistent one before it (sets
    // interrupted). ZipArchiveOpen.cpp
    void ReadDirectory();
    // Writes the directory and the end records to o; returns the offset of
    // the directory. ZipArchiveClose.cpp
    std::uint64_t WriteDirectory(detail::Output& o);

    // Dead bytes (ZipArchiveCompact.cpp). Length of the record of an entry:
    // local header, data and descriptor, as far as the header at offset says.
    std::uint64_t RecordLength(ZipAbstractFile& from, std::uint64_t offset, std::uint64_t comprSize) const;
    // Moves the entries behind sessionStart together, over the bytes of
    // removed and dropped ones; out then continues behind the last of them.
    void CompactSession();
    // What an append does once its new directory, from directoryAt on,
    // stands: writes the archive anew without dead bytes when they outweigh
    // the live ones, else overwrites the old bytes. Throws a ZipException
    // that says the file holds the new state when either fails.
    void FinishAppend(std::uint64_t directoryAt);
    // Overwrites with zeros the records of removed entries that lie before
    // sessionStart and the old directory, once the new directory stands.
    // The failure, as the text of the exception FinishAppend throws; empty
    // when none.
    std::string EraseOldBytes();

    // Writing the archive anew (ZipArchiveRewrite.cpp). When the file is a
    // disk file the archive opened and the bytes its directory does not
    // reference pass the referenced ones plus a slack, writes the entries'
    // records, one after the other, and a directory into a new file and
    // renames it over the archive's. False when not worth it or not possible
    // (see ZipReplacement::Begin); throws for a failure, and the file then
    // holds the archive as the directory at directoryAt describes it.
    bool RewriteWithoutDeadBytes(std::uint64_t directoryAt);

    // Held entries (ZipArchiveHeld.cpp).
    static constexpr std::uint64_t kHeldBase = std::uint64_t(1) << 62;
    static bool IsHeld(const ZipFileHeader& h) { return h.m_localOffset >= kHeldBase; }
    static void MarkHeld(ZipFileHeader& h) { h.m_localOffset += kHeldBase; }
    // Whether a whole entry of this size is held instead of written.
    bool Holds(std::uint64_t size) const;
    // Output into the held records; makes room for one more of size bytes.
    std::unique_ptr<detail::Output> HeldOutput(std::uint64_t size);
    // Writes the held records to out (all, or those of names never replaced).
    void WriteHeld(bool all);
    // Drops the held record of an entry about to be removed.
    void DropHeld(const ZipFileHeader& h);
    void AddEntry(const ZipFileHeader& h);
    // Header of a new entry made now on this host; name in stored form.
    static ZipFileHeader NewHeader(const std::string& name, bool directory);
    // Level 0..9 or -1: any other value is -1.
    static int NormalLevel(int level) { return level < -1 || level > 9 ? -1 : level; }
    void Reset();                         // forget everything of the open archive
};

} // namespace zipkit
