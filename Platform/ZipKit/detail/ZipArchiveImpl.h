#pragma once
// State of an open archive, shared by the operation files.

#include "ZipArchive.h"
#include "ZipCrypto.h"
#include "ZipEntryWriter.h"
#include "ZipOutput.h"
#include "ZipReplacement.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zipkit {

struct ZipArchive::Impl {
    std::unique_ptr<ZipAbstractFile> ownedFile;
    ZipAbstractFile* file = nullptr;
    std::string path;                     // of a file the archive opened, for messages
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
    // Before it the file holds only records and fillers: this process's last
    // close of the file filled every range there, and nothing changed the
    // file since (0 when that is not known).
    std::uint64_t filledBelow = 0;
    // The end of central directory record of the state read at open. A
    // writer overwrites its signature before anything else of that state, so
    // that a reader that finds it still there knows that all it read before
    // was whole.
    std::uint64_t endRecordAt = 0;
    // Small whole entries stay in memory until close (their offsets there from
    // kHeldBase on), so that one replaced in the same session leaves no bytes.
    std::unique_ptr<ZipMemFile> held;
    std::unordered_set<std::string> replaced;  // folded names removed in this session
    std::uint64_t dataEnd = 0;            // entry data lie below this offset
    bool dirty = false;                   // the directory must be written
    bool zip64EndRecords = false;         // the file's last directory has Zip64 end records
    bool interrupted = false;             // read from an end record before the tail
    std::unique_ptr<detail::Output> out;
    // The file written without dead bytes and renamed over the archive's own
    // at close: kept open, as the archive's file is, until the close ends.
    std::unique_ptr<detail::ZipReplacement> replacement;
    std::unique_ptr<EntryWriter> staged;
    detail::SecretBytes password;
    int encryption = encNone;
    // The process that opened the archive for writing (0: read only).
    pid_t owner = 0;
    // What the last normal close could not do though the new state stands;
    // kept after it, until the next open or close.
    std::vector<std::string> closeWarnings;
    // The last normal close wrote the new directory; kept like closeWarnings.
    bool closeWroteNewState = false;

    // Folded name -> lowest index of the name and how many entries have it;
    // built as the directory is read (else by the first look-up), then kept
    // up to date.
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
    // Open for writing in another process than the one that opened it.
    bool InAnotherProcess() const;
    // Whether entries may be written now; throws fileError in another
    // process than the one that opened the archive. ZipArchive.cpp
    bool Writable() const;
    // The abort close: nothing pending is written; an append's file is cut
    // back to its last good end (not in another process). ZipArchiveClose.cpp
    void Abort() noexcept;
    bool Encrypting() const { return encryption != encNone && !password.Empty(); }
    std::uint64_t DataBound() const { return out ? out->Position() : dataEnd; }

    // Reads the directory of the last end record at the tail or, when that is
    // missing or inconsistent, of the last consistent one before it (sets
    // interrupted). Reads again while another writer changes the file under
    // it, a bounded number of times. ZipArchiveOpen.cpp
    void ReadDirectory();
    void ReadDirectoryOnce();
    // Leaves one entry per name, letter case ignored, as other zip tools
    // read a directory that names an entry twice: the last record of the
    // name, the others staying where they are. Builds the index.
    void KeepLastOfEachName();
    // Whether the end record read at open is still in the file.
    bool EndRecordStands() const;
    // Opened for append on a path: the file's writes check that the end
    // record read stays as it was (ZipDiskFile::Watch). ZipArchiveOpen.cpp
    void WatchEndRecord();
    // Throws otherWriter when another writer changed the file under this
    // one (a disk file the archive opened; ZipDiskFile::CheckUnchanged).
    void CheckNoOtherWriter();
    // Throws fileRemoved, the archive ended (cut back to its last good end
    // before the session's state stands), when the disk file the archive
    // opened has no name left: the session would be in no file.
    void CheckNotRemoved();
    // Called with a failure to read the entry h: throws fileChanged instead
    // when the state it belongs to is being overwritten. ZipArchiveExtract.cpp
    void ThrowIfReplaced(const ZipException& e, const ZipFileHeader& h) const;
    // The writing part of a normal close: the held records, the directory
    // and end records, then FinishAppend. ZipArchiveClose.cpp
    void WriteSession();
    // Writes the directory and the end records to o; returns the offset of
    // the directory, and tells in *zip64End whether the end records are
    // Zip64's. ZipArchiveClose.cpp
    std::uint64_t WriteDirectory(detail::Output& o, bool* zip64End = nullptr);
    // Runs a step of close that writes behind out's position only: when it
    // throws, out and the file go back to that position, so that the step
    // can run again. ZipArchiveClose.cpp
    void RetryableStep(const std::function<void()>& step);

    // Dead bytes (ZipArchiveCompact.cpp). Length of the record of an entry:
    // local header, data and descriptor, as far as the header at offset says.
    std::uint64_t RecordLength(ZipAbstractFile& from, std::uint64_t offset, std::uint64_t comprSize) const;
    // Copies the length bytes of name's record at from to to, within the file,
    // a chunk of buf at a time from the front (to below from, or apart).
    void MoveRecord(std::uint64_t from, std::uint64_t to, std::uint64_t length, const std::string& name,
                    std::vector<unsigned char>& buf);
    // The same, or nothing where no whole local header is there (other
    // failures throw).
    std::optional<std::uint64_t> RecordLengthIfAny(ZipAbstractFile& from, std::uint64_t offset,
                                                   std::uint64_t comprSize) const;
    // Moves the entries behind sessionStart together, over the bytes of
    // removed and dropped ones; out then continues behind the last of them.
    void CompactSession();
    // What an append does once its new directory, from directoryAt on,
    // stands: writes the archive anew without dead bytes when they outweigh
    // the live ones, else syncs the file and overwrites the old bytes.
    // Throws a ZipException that says the file holds the new state when
    // that state may not last a crash (a failed sync, a rename that may not
    // last); what else fails goes to closeWarnings.
    void FinishAppend(std::uint64_t directoryAt);
    // Puts filler records over what this append freed before sessionStart
    // (the old directory and end records, the records of replaced and
    // removed entries), once the new directory stands and is synced; while
    // readers have the file open, over the old directory alone, the records
    // staying for them until a close that finds none. The failure, as a
    // warning; empty when none. ZipArchiveFreeSpace.cpp
    std::string FillFreedSpace(std::uint64_t directoryAt);
    // The length of the filler record at offset at when it lies wholly
    // before to, else 0.
    std::uint64_t FillerAt(std::uint64_t at, std::uint64_t to) const;
    // Before the fillers of ranges are written (but that over the old
    // directory): where the file would then start with fillers rather than
    // a record its directory lists, puts a copy of the record of a small
    // entry there, the rest of what it ends in made a filler first (its
    // bytes counted in written), behind the directory at directoryAt a
    // directory that lists it there (directoryAt then names it), and adds
    // the first directory and the record's old copy to ranges (see
    // ZipArchiveFirstRecord.cpp). True when it leaves the old copy for
    // readers (or, after a failure, the first directory with it) to a later
    // close. A failure goes to closeWarnings.
    bool PutRecordFirst(std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges, bool readers,
                        std::uint64_t& directoryAt, std::uint64_t& written);
    // Whether a record may be put at the file's start after this append: no
    // record lies at offset 0 (the held ones written), and the directory has
    // Zip64 end records (7z refuses such a file only).
    bool FirstRecordMayMove() const;
    // Where everything before the first record (at start) is fillers or in
    // ranges: the entry whose record goes to offset 0 and its length; then,
    // where the copy ends within a filler or a range, what becomes of the
    // rest of it: a filler header at the copy's end over zeros up to
    // headerTo, or a filler from there to rangeTo over a range of this
    // close's; before either, zeros over [zeroFrom, zeroTo) (the header of
    // a filler taken in). Null when the file starts otherwise or no record fits.
    struct FirstRecordPlan {
        std::uint64_t length = 0;
        std::uint64_t headerTo = 0;
        std::uint64_t rangeTo = 0;
        std::uint64_t zeroFrom = 0;
        std::uint64_t zeroTo = 0;
    };
    ZipFileHeader* RecordToPutFirst(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                                    FirstRecordPlan& plan);
    // The ranges to fill: the old directory and end records, and, without
    // readers, every range before them that no entry's record uses and that
    // holds dead bytes of an archive (not yet a filler); below filledBelow
    // only the records this session removed. trusted: false when the
    // directory does not match the records, and nothing between them is
    // filled.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> FreedRanges(bool readersPresent, bool& trusted) const;
    // At an open for append: filledBelow from the last close of the file in
    // this process, when nothing has changed the file since.
    void TakeFilledBelow();
    // After a close that filled every range: the file as it stands now, its
    // fillers ending at directoryAt.
    void NoteFilled(std::uint64_t directoryAt) const;
    // Adds [from, to) to ranges when it holds dead bytes, past the fillers at its start.
    void AddGap(std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges, std::uint64_t from,
                std::uint64_t to) const;
    // Writes fillers over [from, to) (zeros where it is too short for one),
    // counting the bytes written; headersFirstOnly: only what goes first,
    // the headers under another name (see NotYetFillerHeader), which a
    // later call over the same range completes.
    void WriteFiller(std::uint64_t from, std::uint64_t to, std::uint64_t& written, bool headersFirstOnly = false);

    // The bytes the directory at directoryAt and its entries' records take,
    // local extra fields left out (never more than there are).
    // ZipArchiveRewrite.cpp
    std::uint64_t LiveBytes(std::uint64_t directoryAt) const;

    // Writing the archive anew (ZipArchiveRewrite.cpp). When the file is a
    // disk file the archive opened and the bytes its directory does not
    // reference pass the referenced ones plus a slack, writes the entries'
    // records, one after the other, and a directory into a new file and
    // renames it over the archive's. False when not worth it or not possible
    // (see ZipReplacement::Begin; *why then says which applies, and stays
    // empty when it was not worth it); throws for a failure, and the file
    // then holds the archive as the directory at directoryAt describes it.
    bool RewriteWithoutDeadBytes(std::uint64_t directoryAt, std::string* why);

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
