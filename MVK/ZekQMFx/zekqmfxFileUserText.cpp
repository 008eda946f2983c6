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

namespace zek {
namespace qmfx {

namespace {

const wchar_t* const kUserDataFolder = L"UserData";

// The entries directly in "UserData", in archive order.
void listUserTextFiles(QMFxAccess* access, QMStringArray* names)
{
    access->FindFiles(QMString(kUserDataFolder), false, names);
}

// The entry of the user text file at that index; false (logged) when there
// is none.
bool findUserTextFile(QMFxAccess* access, size_t textFileIndex, QMString* entry)
{
    QMStringArray names;
    listUserTextFiles(access, &names);
    if (textFileIndex >= static_cast<size_t>(names.GetNumItems())) {
        QMFX_API_ERROR(
            qdl::String("No user text file was found at index %1").arg(static_cast<qdl::uint64>(textFileIndex)));
        return false;
    }
    *entry = names[static_cast<int>(textFileIndex)];
    return true;
}

} // namespace

size_t File::userTextFileCount() const
{
    return m_private->userTextFileCount();
}

zek::Str File::userTextFileName(size_t textFileIndex) const
{
    return m_private->userTextFileName(textFileIndex);
}

zek::Str File::userTextFileContent(size_t textFileIndex) const
{
    return m_private->userTextFileContent(textFileIndex);
}

bool File::addUserTextFile(const zek::Str& filename, const zek::Str& content)
{
    return m_private->addUserTextFile(filename, content);
}

size_t FilePrivate::userTextFileCount() const
{
    QDL_ASSERT(m_qmfxAccess);
    if (!m_qmfxAccess) return 0;
    QMStringArray names;
    listUserTextFiles(m_qmfxAccess, &names);
    return static_cast<size_t>(names.GetNumItems());
}

zek::Str FilePrivate::userTextFileName(size_t textFileIndex) const
{
    QDL_ASSERT(m_qmfxAccess);
    QMString entry;
    if (!m_qmfxAccess || !findUserTextFile(m_qmfxAccess, textFileIndex, &entry)) return zek::Str();
    return QMToStr(QMFile::GetFileName(entry, false));
}

zek::Str FilePrivate::userTextFileContent(size_t textFileIndex) const
{
    QDL_ASSERT(m_qmfxAccess);
    QMString entry;
    if (!m_qmfxAccess || !findUserTextFile(m_qmfxAccess, textFileIndex, &entry)) return zek::Str();
    QMString content;
    if (!m_qmfxAccess->ReadDataString(entry, &content)) {
        QMFX_API_ERROR(qdl::String("Not able to read user text file : %1").arg(QMToQdlString(entry)));
        return zek::Str();
    }
    return QMToStr(content);
}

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
    const QMString entry =
        QMString(kUserDataFolder) + QMFxAccess::PathSeparator() + QMFromStr(filename) + QMString(L".txt");
    if (!m_qmfxAccess->WriteDataString(entry, QMFromStr(content))) {
        QMFX_API_ERROR(qdl::String("Error writing the user file to the QMFx file."));
        return false;
    }
    return true;
}

} // namespace qmfx
} // namespace zek
