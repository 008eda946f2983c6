#pragma once
// The implementation behind File: the registered databases and cases, the
// container's storage object and the settings.
//
// Registration: a Database or Case constructor calls addDatabase / addCase.
// An object the application made is listed without a reference and, when it
// is destroyed while listed, takes itself off the list through link() (its
// entry becomes empty). A database destroyed so hands its private part to
// the file (keepDatabase), which holds it until the registrations end: close
// still runs its final write, and its id stays taken. An object made by
// reading (its private part's isReadFromFile() is true) is held by one
// reference of the file from addDatabase / addCase until close empties its
// entry: the reading code makes it under a zek::PtrRef of its own, so that it
// dies with that holder when it was not registered. A successful close, and the file's destruction, end
// every registration: each object loses its link to the container
// (detachAccess) and to the file, and its entry becomes empty; the empty
// entries go when the next container is created or opened.

#include "QMOString.h"
#include "zekqmfxCallLock.h"
#include "zekqmfxFileSettings.h"
#include "zekStr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QMFxAccess;

namespace zek {
namespace qmfx {

class Case;
class Database;
class DatabasePrivate;
class File;
class FilePrivate;

// The way back from a registered object to its file; file is null once the
// file is gone.
struct FileLink {
    FilePrivate* file;
};

class FilePrivate {
public:
    explicit FilePrivate(File* owner);
    // Ends every registration and frees the storage object (whose destructor
    // closes an archive still open).
    virtual ~FilePrivate();
    FilePrivate(const FilePrivate&) = delete;
    FilePrivate& operator=(const FilePrivate&) = delete;

    bool create(const zek::Str& filename, const FileSettings& fileSettings);
    // The password reads (and, appending, writes) an encrypted container.
    bool open(const zek::Str& filename, const zek::Str& password);
    bool openForAppend(const zek::Str& filename, const zek::Str& password);
    // open or openForAppend; an allocation that fails gives up the container
    // (logged) and false instead of an exception.
    bool openGuarded(const zek::Str& filename, const zek::Str& password, bool forAppend);
    bool close();
    // Before a new container: a container still open (its close failed) is
    // given up (every registration ended; an appended archive cut back to its
    // last good state, a created one left without its zip directory, logged),
    // and the empty entries that a closed one left are dropped, with the name
    // of a closed one.
    void abandon();

    bool addDatabase(Database* database);
    bool addCase(Case* fileCase);
    // Empties the entry of that database, if listed, and takes over its
    // private part; called by its destructor. False when it is not listed
    // (the caller keeps the part).
    bool keepDatabase(const Database* database);
    // Empty the entry of that case, if listed; called by its destructor.
    void removeCase(const Case* fileCase);
    // Logs "Database with id %1 already registered." and gives true when a
    // listed database has that id.
    bool databaseIdRegistered(int databaseId) const;

    int unusedDatabaseId() const;
    int unusedFileCaseId() const;

    size_t userTextFileCount() const;
    zek::Str userTextFileName(size_t textFileIndex) const;
    zek::Str userTextFileContent(size_t textFileIndex) const;
    bool addUserTextFile(const zek::Str& filename, const zek::Str& content);

    const std::shared_ptr<FileLink>& link() const { return m_link; }
    File* owner() const { return m_owner; }
    // The mutex of every call on the file and on what it hands out.
    const CallMutex& calls() const { return m_calls; }
    // That of a database or case made on the file: the file's, a new one
    // without a file.
    static CallMutex callsOf(File* file);

    std::vector<Database*> m_databases;  // registration order; not owning unless made by reading
    // One per entry of m_databases: the private part of the listed database,
    // or the one kept after the application destroyed it.
    std::vector<DatabasePrivate*> m_databaseParts;
    std::vector<std::unique_ptr<DatabasePrivate>> m_keptDatabaseParts;
    std::vector<Case*> m_cases;
    // Where each id was last registered in the lists above; an entry counts
    // only while that slot still holds an object of the id (slots are emptied
    // and the lists cleared without telling these).
    std::unordered_map<int, size_t> m_databaseSlotById;
    std::unordered_map<int, size_t> m_caseSlotById;
    QMFxAccess* m_qmfxAccess;            // owned; null while no container is open
    FileSettings m_settings;
    bool m_openedForRead;
    // The container last given up had met another program's write since it
    // was opened (see QMFxAccess::FileChangedSinceOpen).
    bool m_openMetChange = false;
    // The binding that cannot give a password (File::setBindingWithoutPasswords).
    zek::Str m_bindingWithoutPasswords;
    // The file of the last close that was true, until the next container.
    qdl::String m_closedFile;

private:
    bool openContainer(const zek::Str& filename, const zek::Str& password, bool forAppend);
    // One try of openContainer.
    bool openContainerOnce(const zek::Str& filename, const zek::Str& password, bool forAppend);
    // One Database and one Case per entry of the main document.
    bool makeObjectsFromEntries();
    // Empties the entries of objects made by reading and drops the file's
    // references on them.
    void releaseObjectsMadeByReading();
    // Every listed object loses its container and file links; its entry
    // becomes empty (the counts stay until the next container).
    void endRegistrations();

    // The entries directly in "UserData", in archive order: listed again only
    // when the container's entries may have changed.
    const std::vector<QMString>& userTextFiles() const;
    // The entry of the user text file at that index; false (logged) when
    // there is none.
    bool findUserTextFile(size_t textFileIndex, QMString* entry) const;

    File* m_owner;
    std::shared_ptr<FileLink> m_link;
    const CallMutex m_calls = newCallMutex();
    mutable std::vector<QMString> m_userTextFiles;
    mutable std::uint64_t m_userTextFilesStamp = 0;  // entries stamp of the listing; 0: none
};

} // namespace qmfx
} // namespace zek
