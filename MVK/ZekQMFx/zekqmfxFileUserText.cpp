// User text files: free text entries of the application in the container
// folder "UserData", one entry "UserData\<name>.txt" per file.

#include "zekqmfxFile.h"

#include "QMFxAccess.h"
#include "QMOFile.h"
#include "qdlAssert.h"
#include "zekConvert.h"
#include "zekqmfxEntryName.h"
#include "zekqmfxFilePrivate.h"
#include "zekqmfxLog.h"

#include <new>

namespace zek {
namespace qmfx {

namespace {

// The listing and addUserTextFile both build on this name; if they differed, added texts would not
// be listed.
const wchar_t* const kUserDataFolder = L"UserData";

} // namespace

// Gives the cached listing while the container's entries stamp is unchanged, else rebuilds it. It
// uses m_qmfxAccess without a test, so callers check for an open container first. The reference
// holds only until the next rebuild.
const std::vector<QMString>& FilePrivate::userTextFiles() const
{
    const std::uint64_t stamp = m_qmfxAccess->GetEntriesStamp();
    if (m_userTextFilesStamp != stamp) {
        QMStringArray names;
        m_qmfxAccess->FindFiles(QMString(kUserDataFolder), false, &names);
        m_userTextFiles.clear();
        m_userTextFiles.reserve(static_cast<size_t>(names.GetNumItems()));
        for (int i = 0; i < names.GetNumItems(); ++i) {
            // A name that no writer here could have given is skipped, not handed out.
            if (!isSafeEntryNamePart(QMToStr(QMFile::GetFileName(names[i], false)))) {
                // A skipped entry takes no index: with entries a, a refused one and b, index 1 is
                // b. Count, name and content therefore agree, as they all use this filtered list.
                QDL_LOG_WARNING(apiLogger(), qdl::String("User text file '%1' skipped: its name holds folder "
                                                         "separators, '..' or control characters.")
                                                 .arg(QMToQdlString(names[i])));
                continue;
            }
            m_userTextFiles.push_back(names[i]);
        }
        // Stored last: if an allocation throws while the list is being filled, the old stamp stays
        // and the next call lists again instead of using a partial list.
        m_userTextFilesStamp = stamp;
    }
    return m_userTextFiles;
}

// On success the entry's full name in the container, folder included, is copied to the caller; on
// false the caller's string is left as it was.
bool FilePrivate::findUserTextFile(size_t textFileIndex, QMString* entry) const
{
    const std::vector<QMString>& names = userTextFiles();
    if (textFileIndex >= names.size()) {
        QMFX_API_ERROR(
            qdl::String("No user text file was found at index %1").arg(static_cast<qdl::uint64>(textFileIndex)));
        return false;
    }
    *entry = names[textFileIndex];
    return true;
}

// Even the const reads need the call lock, since they may rebuild the mutable listing.
size_t File::userTextFileCount() const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return readOrFailure<size_t>("user text file list", 0, [&] { return m_private->userTextFileCount(); });
}

zek::Str File::userTextFileName(size_t textFileIndex) const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return readOrFailure("user text file list", zek::Str(),
                         [&] { return m_private->userTextFileName(textFileIndex); });
}

zek::Str File::userTextFileContent(size_t textFileIndex) const
{
    const CallLock callLock = lockCalls(m_private->calls());
    return readOrFailure("user text file", zek::Str(), [&] { return m_private->userTextFileContent(textFileIndex); });
}

bool File::addUserTextFile(const zek::Str& filename, const zek::Str& content)
{
    const CallLock callLock = lockCalls(m_private->calls());
    return m_private->addUserTextFile(filename, content);
}

size_t FilePrivate::userTextFileCount() const
{
    QDL_ASSERT(m_qmfxAccess);
    if (!m_qmfxAccess) return 0;
    return userTextFiles().size();
}

// Gives the name without folder and extension, the same form that addUserTextFile takes.
zek::Str FilePrivate::userTextFileName(size_t textFileIndex) const
{
    QDL_ASSERT(m_qmfxAccess);
    QMString entry;
    // The container test must come first: findUserTextFile reaches the listing, which uses the
    // container's pointer.
    if (!m_qmfxAccess || !findUserTextFile(textFileIndex, &entry)) return zek::Str();
    return QMToStr(QMFile::GetFileName(entry, false));
}

// An empty result stands for a failure and for an entry without text alike; addUserTextFile
// refuses empty content, so it adds no such entry.
zek::Str FilePrivate::userTextFileContent(size_t textFileIndex) const
{
    QDL_ASSERT(m_qmfxAccess);
    QMString entry;
    if (!m_qmfxAccess || !findUserTextFile(textFileIndex, &entry)) return zek::Str();
    qdl::String content;
    if (!m_qmfxAccess->ReadDataText(entry, &content)) {
        // An entry that a later write replaced: the read said so, naming it.
        if (!m_qmfxAccess->LastReadMetReplacedEntry())
            QMFX_API_ERROR(qdl::String("Not able to read user text file : %1").arg(QMFxShownEntryName(entry)));
        return zek::Str();
    }
    return zek::Str(content.toStdU16String().c_str());
}

// Every check comes before the write, so a refused name or content leaves the container as it was.
// Without an open container the result is false and nothing is logged.
bool FilePrivate::addUserTextFile(const zek::Str& filename, const zek::Str& content)
{
    if (!m_qmfxAccess) return false;
    if (filename.isEmpty()) {
        QMFX_API_ERROR(qdl::String("Given file name string was empty."));
        return false;
    }
    if (content.isEmpty()) {
        QMFX_API_ERROR(qdl::String("Given file content string was empty."));
        return false;
    }
    // The entry must stay directly in "UserData", where the listing finds it.
    if (!isSafeEntryNamePart(filename)) {
        QMFX_API_ERROR(qdl::String("Invalid user text file name '%1'. A file name must not hold folder separators, "
                                   "'..' or control characters.")
                           .arg(zek::Convert::toQdlString(filename)));
        return false;
    }
    // The extension is always appended: "notes" becomes notes.txt in the folder, and "notes.txt"
    // becomes notes.txt.txt.
    const QMString entry =
        QMString(kUserDataFolder) + QMFxAccess::PathSeparator() + QMFromStr(filename) + QMString(L".txt");
    // The entry's name is looked up without letter case: a text of the name
    // in another case (stored, or added in this session) is replaced. One
    // whose folder or extension alone differs is the same text.
    QMString stored;
    // Adding "notes" over a stored "Notes" logs the warning and goes on to write. A stored
    // notes.TXT gives the same bare name, so nothing is logged.
    if (m_qmfxAccess->FindNameInOtherCase(entry, &stored) &&
        QMToStr(QMFile::GetFileName(stored, false)) != filename)
        QDL_LOG_WARNING(apiLogger(), qdl::String("User text file '%1' replaces the user text file '%2': names of user "
                                                 "text files ignore letter case.")
                                         .arg(zek::Convert::toQdlString(filename))
                                         .arg(QMToQdlString(QMFile::GetFileName(stored, false))));
    if (!m_qmfxAccess->WriteDataString(entry, QMFromStr(content))) {
        QMFX_API_ERROR(qdl::String("Error writing the user file to the QMFx file."));
        return false;
    }
    return true;
}

} // namespace qmfx
} // namespace zek
