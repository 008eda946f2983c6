#pragma once
// Streaming zip archive: entries are written to the file as they are added and
// the central directory when the archive closes; reading checks every size,
// offset and count against the archive before using it.
//
// Errors of the archive's data or of the file arrive as ZipException. A call
// that the archive's state does not allow (closed, read-only, a new entry still
// open, an index out of range) returns false instead. After an exception the
// caller closes the archive with Close(afAfterException).

#include "ZipAbstractFile.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zipkit {

using ZipIndex = std::int64_t;
// Fills n bytes of an entry, those from offset on, into buf. It is called for
// consecutive ranges, possibly several at once on the kit's threads, and may
// throw; the exception then reaches the caller of AddNewFile.
using ZipEntrySource = std::function<void(std::uint64_t offset, unsigned char* buf, std::size_t n)>;
// Makes piece k of an entry cut into pieces of unknown size: writes its bytes
// (at most room) into buf and returns their number. Called once for each
// piece, possibly several at once on the kit's threads; may throw, and the
// exception then reaches the caller of AddNewFilePieces.
using ZipPieceSource = std::function<std::size_t(std::size_t piece, unsigned char* buf, std::size_t room)>;
// Takes the next n decoded bytes of an entry, in order, valid during the call.
// May throw; the exception then reaches the caller of ExtractFile.
using ZipEntrySink = std::function<void(const unsigned char* data, std::size_t n)>;
constexpr ZipIndex ZIP_FILE_INDEX_NOT_FOUND = -1;

class ZipArchive {
public:
    enum OpenMode {
        zipOpen = 1,         // existing archive, read and append
        zipOpenReadOnly = 3, // existing archive, read only
        zipCreate = 4        // new archive; a file already there is replaced
    };
    enum CloseMode {
        afNoException = 0,   // normal close: finishes a new entry, writes the directory
        afAfterException = 1 // abort: writes nothing pending, keeps the last good state
    };
    enum EncryptionMethod {
        encWinZipAes128 = 1,
        encWinZipAes192 = 2,
        encWinZipAes256 = 3,
        encNone = 255
    };
    enum Smartness {
        zipsmCPassDir = 1,     // folders are added without encryption
        zipsmCPFile0 = 2,      // entries of length 0 are added without encryption
        zipsmNotCompSmall = 4, // entries shorter than 5 bytes are stored
        zipsmDefault = 7
    };
    enum CaseSensitivity {
        ffDefault = 0,         // the archive's default: letter case ignored
        ffCaseSens = 1,
        ffNoCaseSens = 2
    };

    ZipArchive();
    ~ZipArchive();  // aborts an archive still open
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens a path (UTF-8) in one of the OpenMode values; volumeSize must be 0.
    // An archive opened for append keeps every byte it had until it closes:
    // new entries and the new directory go behind its end record, which stays
    // valid until the new one is written, so that the archive can be read at
    // every moment. Only then are the records of removed entries and the old
    // directory overwritten with zeros, or, where the dead bytes outweigh the
    // live ones by more than 1 MiB, the archive is written anew beside the
    // file and renamed over it (see README.md).
    // Opened for writing (zipOpen, zipCreate), the file has this archive as its
    // one writer until it closes: another writer's Open, in this process or
    // another, throws fileError and changes nothing. Such an open also
    // removes the copies that a close killed while it wrote the file anew
    // left beside it (hidden files ".NAME.XXXXXX" that no writer holds).
    // Read-only opens are free: one that meets another writer's work (the
    // tail changing, a writer's mark) reads again, a few times at most, and
    // then throws a fileError that says the file is being written by another
    // program.
    // False when already open or for another mode; throws on file or archive errors.
    bool Open(const std::string& path, int mode = zipOpen, std::uint64_t volumeSize = 0);
    // Opens on a file the caller owns and keeps alive until Close. zipCreate empties it.
    bool Open(ZipAbstractFile& file, int mode = zipOpen, bool autoClose = false);
    // Normal close writes what is pending and throws when the archive's new
    // state does not stand, durably:
    // - a failure before the new directory and end records are written
    //   leaves the archive open as it was before the close (the file holds
    //   its last good state): Close can be called again, say once space was
    //   freed, or the archive given up by an abort close. Only a failure while
    //   this session's records move together (which may leave one of them
    //   half moved) ends the archive at once as an abort close does;
    // - a failed sync of the new state (an append's) ends the archive: the
    //   file holds the new state, which may not last a crash.
    // What fails after that (writing the file anew, overwriting the replaced
    // bytes with zeros) leaves the new state standing: Close does not throw,
    // and CloseWarnings() says what was not done. Abort close never throws.
    // The password is forgotten.
    // An archive opened for writing belongs to the process that opened it:
    // in another one (a child forked without exec) every write, and the
    // normal close, throws fileError and changes nothing, and any close
    // there only lets go of that process's descriptors.
    void Close(int closeMode = afNoException, bool updateTimeStamp = false);
    // What the last normal close could not do though the archive's new state
    // stands (each a sentence or two naming the file); empty when it did all.
    const std::vector<std::string>& CloseWarnings() const;
    // Whether the last normal close wrote the archive's new directory and
    // end records, so that the file holds the new state even when the close
    // then threw; false after an open.
    bool CloseWroteNewState() const;
    // Whether the archive is open for writing in a process other than the
    // one that opened it.
    bool IsOpenInAnotherProcess() const;
    // Whether an archive of this process has the file at path open for
    // writing now.
    static bool IsBeingWrittenInThisProcess(const std::string& path);
    bool IsClosed(bool archive = true) const;
    bool IsReadOnly() const;
    // True when the end records do not end the file (bytes follow them, or
    // the ones at the tail are missing or inconsistent) and the archive was
    // read from the last consistent ones before: the state an append left
    // that did not finish. Opened for append, such an archive gets a sound
    // tail again at its next normal close. False while another writer holds
    // the file: its append is going on.
    bool WasInterrupted() const;
    // Whether a writer has since begun to overwrite the bytes of the state
    // this archive read (the end record it read is gone): what the writer
    // replaced no longer reads. Always false for an archive opened for
    // writing. A failed read of an entry of such a state throws fileChanged.
    bool ChangedSinceOpen() const;

    // The entries: one per name, letter case ignored, for a directory read
    // from the file (the last record of a name the directory holds twice);
    // in a session also entries added under a name already there.
    std::size_t GetCount() const;
    // Copy of the header of an entry; false for an index out of range.
    bool GetFileInfo(ZipFileHeader& header, ZipIndex index) const;
    // Header of an entry, valid until the archive changes; null when out of range.
    const ZipFileHeader* GetFileInfo(ZipIndex index) const;
    // Index of the first entry whose whole name (or last component with
    // fileNameOnly) equals name; '\' and '/' are the same. -1 when absent.
    ZipIndex FindFile(const std::string& name, int caseSensitivity = ffDefault,
                      bool fileNameOnly = false) const;
    // The key under which a look-up without letter case finds a name (UTF-8):
    // two names find the same entry when their keys are equal.
    static std::string FoldedName(const std::string& name);

    // Decodes an entry and appends it to the memory file's data (rewind: its
    // position goes back to 0 afterwards, else to the end). False for a folder entry or a bad index;
    // throws for damaged data, wrong password or CRC; the memory file then keeps
    // only what it held before.
    bool ExtractFile(ZipIndex index, ZipMemFile& target, bool rewind = true,
                     std::size_t bufferSize = 65536);
    // Decodes an entry and hands its bytes to sink as they come, holding a
    // buffer of them only: an entry of any size. False for a folder entry or
    // a bad index; throws as the other form does, once sink has taken what
    // came before the failure (the CRC is known only at the end).
    bool ExtractFile(ZipIndex index, const ZipEntrySink& sink, std::size_t bufferSize = 65536);
    // Decodes the first bytes of an entry, at most size of them, into buffer: a
    // look at a header before the whole entry is read. The count decoded (the
    // whole entry when it is shorter; 0 for a bad index); throws as ExtractFile
    // does, but the CRC is checked only for an entry shorter than size.
    std::size_t ExtractHead(ZipIndex index, void* buffer, std::size_t size, std::size_t bufferSize = 65536);
    // The room an extraction of the entry sets aside before decoding: its
    // declared size, but never more than the archive holds or the compressed
    // data can decode to. 0 for a bad index.
    std::uint64_t GetReservableSize(ZipIndex index) const;

    // Adds the whole content of the memory file as a new entry. Level 0 stores,
    // 1..9 deflate, -1 and any other value mean zlib's default. A name ending
    // in a separator adds a folder (the memory file must then be empty).
    bool AddNewFile(ZipMemFile& source, const std::string& entryName, int level = -1,
                    int smartness = zipsmDefault, std::size_t bufferSize = 65536);
    // Adds an entry of size bytes that source makes range by range as they are
    // written: the kit holds a bounded number of ranges, never the whole entry.
    // The stored bytes are those of AddNewFile with a memory file of the same data.
    bool AddNewFile(const ZipEntrySource& source, std::uint64_t size, const std::string& entryName, int level = -1,
                    int smartness = zipsmDefault);
    // Adds an entry of the given number of pieces, each of at most room bytes,
    // that source makes as they are written: with several threads each piece
    // is made, checked and deflated on a worker as soon as it and the piece
    // before it are made, a bounded number at once. The data are the pieces
    // joined in order. Zip64 room and the smartness rules follow from the
    // largest size, pieces x room.
    bool AddNewFilePieces(const ZipPieceSource& source, std::size_t pieces, std::size_t room,
                          const std::string& entryName, int level = -1, int smartness = zipsmDefault);

    // Staged entry: opened, written piece by piece, closed. No other entry is
    // added or read while it is open. filePath and replaceIndex are not
    // supported and must be null and -1.
    bool OpenNewFile(ZipFileHeader& header, int level = -1, const char* filePath = nullptr,
                     ZipIndex replaceIndex = -1);
    bool WriteNewFile(const void* data, std::size_t size);
    bool CloseNewFile(bool afterException = false);

    // Removes the entry from the directory. Its bytes go when the archive
    // closes: the entries this session wrote move together over them (whole
    // entries of up to 64 KiB stay in memory until then and leave nothing),
    // and those of an entry that was there before are overwritten with zeros.
    bool RemoveFile(ZipIndex index, bool removeData = true);

    // Method for entries added from now on; false while a new entry is open or
    // for an unavailable method. It survives Close.
    bool SetEncryptionMethod(int method);
    int GetEncryptionMethod() const;
    // Password for entries added and read from now on (UTF-8 bytes as given);
    // empty disables encryption. False while a new entry is open.
    bool SetPassword(const std::string& password, int codePage = -1);
    std::string GetPassword() const;

    // Opaque parts of the implementation.
    struct Impl;
    struct Dirent;
    class EntryWriter;
    struct Extractor;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace zipkit
