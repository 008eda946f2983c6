#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"

namespace zipkit {

using namespace detail;

bool ZipArchive::AddNewFile(ZipMemFile& source, const std::string& entryName, int level, int smartness,
                            std::size_t)
{
    Impl& a = *m_impl;
    if (!a.IsOpen() || !a.CanWrite() || a.staged)
        return false;
    const std::string name = ToStoredName(entryName);
    if (name.empty() || name.size() > kMax16)
        return false;
    const bool directory = name.back() == '/';
    const std::uint64_t size = source.GetLength();
    if (directory && size)
        return false;
    level = Impl::NormalLevel(level);
    if (directory || ((smartness & zipsmNotCompSmall) && size < 5))
        level = 0;
    const bool encrypt = a.Encrypting() && !(directory && (smartness & zipsmCPassDir)) &&
                         !(size == 0 && (smartness & zipsmCPFile0));
    a.dirty = true;  // from the first byte on, the old directory may be overwritten
    EntryWriter writer(*a.out, Impl::NewHeader(name, directory), level, encrypt ? &a.password : nullptr,
                       a.encryption, static_cast<std::int64_t>(size));
    writer.Write(source.GetData(), static_cast<std::size_t>(size));
    a.AddEntry(writer.Finish());
    return true;
}

} // namespace zipkit
