#pragma once
// File: one QMFx container file. A File is empty until create, open or
// openForAppend; Database and Case objects register with it when they are
// made on it, and close finishes every registered one, then the archive.
//
// A registered object that the application made is not owned by the file; it
// takes itself off the file's list when it is destroyed first. Objects that
// open and openForAppend make are held by one reference of the file until
// close, create, open or the destructor drops it.
//
// What a caller may keep past close (and past create, open and the File's
// destruction): a Database or Case it holds a reference on (zek::PtrRef,
// taken while no other thread can close the file) stays valid, and its calls
// stay safe from any thread; it has lost its container, so it answers as one
// without a file does (its id, name and counts as read, no block read,
// nothing written; see Database and Case). A bare pointer from database() or
// fileCase() of an object made by reading is valid only until close. Blocks
// and item groups handed out hold what they show and stay valid, as do their
// values. settings() is valid while the File lives.
//
// Threads: every call of a File holds its lock, a recursive mutex that its
// databases and cases and the blocks its databases hand out share (each of
// their calls holds it too). So a File opened for reading, and what it hands
// out, may be used from several threads at once: the calls run one after
// another, and a block is read whole before any thread sees it. A File for
// writing is for one thread at a time: the same lock serialises calls from
// several threads, but the order of their writes is theirs. A close on one
// thread while another calls a database or case the caller holds a
// reference on runs before or after that call, never during it.

#include "zekqmfxExport.h"
#include "zekqmfxFileSettings.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

#include <cstddef>
#include <memory>
#include <mutex>

class QMFxAccess;

namespace zek {
namespace qmfx {

class Case;
class Database;
class FilePrivate;

class ZEKQMFX_EXPORT File : public zek::RefCountedObject {
public:
    File();
    // Closes a container still open (with its final writes); when that close
    // fails, the archive is given up and nothing of the session is written:
    // an append's file keeps its last good state, byte for byte; a created
    // one is left as a create killed at that point leaves it, its entries
    // without a zip directory (or empty), so that no reader takes it for a
    // whole file (open fails, saying it holds no zip directory), and an
    // error names it. In a process other than the one that opened the
    // container for writing (a child forked without exec) nothing is
    // written: only that process's descriptors go.
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what is open (a container whose close fails is given up as the
    // destructor gives it up), then creates a new container with the
    // settings; a file at the path is replaced.
    bool create(const zek::Str& filename, const FileSettings& fileSettings);
    // Open an existing container for reading, or for adding to it; one
    // Database and one Case is made per entry of its main document.
    bool open(const zek::Str& filename);
    bool openForAppend(const zek::Str& filename);
    // The same for a container whose entries are encrypted with the password.
    bool open(const zek::Str& filename, const zek::Str& password);
    bool openForAppend(const zek::Str& filename, const zek::Str& password);
    // For a binding that has no password forms of open and openForAppend: a
    // password-protected file is then refused with a message that the binding
    // of this name ("Python") does not open such files, instead of one that
    // asks for the password. Empty, the default, asks for it.
    void setBindingWithoutPasswords(const zek::Str& bindingName);
    // Final writes of every registered database, then case (created or
    // appended containers), then the archive is closed. True only when all
    // of the session is in the file. False with nothing open (after a close
    // that was true, logged: the file is already closed), or when a final
    // write or the archive's close fails; the container then stays open, and
    // close can be called again:
    // - a missing block (a database's state info or geometry block), or a
    //   close that failed before the new state was written (a full disk, say),
    //   leaves everything as it was: once the block is written, or space
    //   freed, a later close writes the whole session;
    // - a session that an error ended (a write that failed, a close that
    //   failed after it began writing the new state) has nothing left to
    //   write: every later close is false and logs again why it ended and
    //   what the file holds (an append's last good state, or its new state
    //   not yet known to last a crash).
    // When the new state is written and only the tidying up fails (the file
    // cannot be written anew without its dead bytes, or those could not be
    // overwritten), close is true and a warning says what was not done.
    // In a process other than the one that opened the container for writing
    // (a child forked without exec) close writes nothing: false, logged.
    // A successful close ends every registration: the entries stay counted,
    // empty, until the next create or open.
    bool close();

    // Registered databases, in registration order; an entry may be empty
    // (null). database() is null for an index not below the count.
    size_t databaseCount() const;
    Database* database(size_t databaseIndex);
    // One more than the largest registered id (0 when none); -1 with no
    // container open.
    int unusedDatabaseId() const;

    size_t fileCaseCount() const;
    Case* fileCase(size_t caseIndex);
    const Case* fileCase(size_t caseIndex) const;
    // One more than the largest registered case id (0 when none, also with
    // no container open).
    int unusedFileCaseId() const;

    // The settings of the last create (defaults before any); valid while the
    // file lives. The password is forgotten when the container closes.
    const FileSettings* settings() const;
    // The name ends in ".qmfx" (any case), the file exists and its archive
    // holds "QMF.xml". Needs no initialisation.
    static bool isQMFxFile(const zek::Str& filename);

    // Free text files of the application, in the container folder "UserData".
    // A content is read up to the entry's first zero byte (the terminator
    // that addUserTextFile writes), or whole where it has none.
    size_t userTextFileCount() const;
    zek::Str userTextFileName(size_t textFileIndex) const;
    zek::Str userTextFileContent(size_t textFileIndex) const;
    // A text of at most 64 MiB of UTF-8. Names ignore letter case: a text of
    // the name replaces the stored one (or one added before), also one whose
    // name differs in letter case only, with a warning naming it.
    bool addUserTextFile(const zek::Str& filename, const zek::Str& content);

    // The container's storage object, null when none is open.
    QMFxAccess* internal_access();
    FilePrivate* internal_private();
    // The mutex that every call of the file holds (see Threads above), for a
    // binding that takes it first to learn whether a call would wait for it.
    const std::shared_ptr<std::recursive_mutex>& internal_callMutex() const;

private:
    FilePrivate* m_private;
};

} // namespace qmfx
} // namespace zek
