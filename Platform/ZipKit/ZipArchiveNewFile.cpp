#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipFormat.h"

namespace zipkit {

using namespace detail;

bool ZipArchive::OpenNewFile(ZipFileHeader& header, int level, const char* filePath, ZipIndex replaceIndex)
{
    Impl& a = *m_impl;
    if (!a.Writable() || a.staged || filePath || replaceIndex != -1)
        return false;
    const std::string& name = header.m_name;
    if (name.empty() || name.size() > kMax16)
        return false;
    const bool directory = name.back() == '/';
    a.dirty = true;  // from the first byte on, the old directory may be overwritten
    a.staged.reset(new EntryWriter(*a.out, Impl::NewHeader(name, directory), Impl::NormalLevel(level),
                                   a.Encrypting() ? &a.password : nullptr, a.encryption, -1));
    return true;
}

bool ZipArchive::WriteNewFile(const void* data, std::size_t size)
{
    Impl& a = *m_impl;
    if (!a.staged || (size && !data) || !a.Writable())
        return false;
    if (size)
        a.staged->Write(static_cast<const unsigned char*>(data), size);
    return true;
}

bool ZipArchive::CloseNewFile(bool afterException)
{
    Impl& a = *m_impl;
    if (!a.staged || (!afterException && !a.Writable()))
        return false;
    // Taken out first: an entry that fails to finish is dropped, never finished twice.
    std::unique_ptr<EntryWriter> writer = std::move(a.staged);
    if (afterException)
        return true;  // its bytes go when the archive closes
    a.AddEntry(writer->Finish());
    return true;
}

} // namespace zipkit
