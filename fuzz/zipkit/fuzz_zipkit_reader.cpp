// libFuzzer target over the zip kit's reader: open, list, look up and extract
// every entry of the input; then append to it and read the result again.
// Only ZipException may come out of the kit; anything else is a finding.

#include "ZipKit.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace zipkit;

namespace {

void ReadAll(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ZipMemFile mem(bytes.empty() ? nullptr : &bytes[0], bytes.size(), 0);
    ZipArchive zip;
    try {
        zip.Open(mem, ZipArchive::zipOpenReadOnly);
    } catch (const ZipException&) {
        return;
    }
    zip.SetPassword("password");
    const std::size_t count = zip.GetCount() < 64 ? zip.GetCount() : 64;
    for (std::size_t i = 0; i < count; ++i) {
        const ZipFileHeader* h = zip.GetFileInfo(static_cast<ZipIndex>(i));
        if (!h)
            abort();
        const std::string name = h->GetFileName();
        (void)ZipPathComponent(name).GetFileName();
        (void)h->GetCompressionRatio();
        if (!name.empty() && zip.FindFile(name) < 0)
            abort();  // every listed name must be found again
        ZipMemFile out;
        try {
            if (zip.ExtractFile(static_cast<ZipIndex>(i), out, true, 4096) && out.GetLength() != h->GetUncomprSize())
                abort();  // a successful read gives exactly the declared size
        } catch (const ZipException&) {
        }
    }
    zip.Close();
}

void AppendAndReopen(const uint8_t* data, size_t size)
{
    ZipMemFile mem(1024);
    mem.Write(data, size);
    std::size_t expected = 0;
    {
        ZipArchive zip;
        try {
            zip.Open(mem, ZipArchive::zipOpen);
            if (zip.GetCount())
                zip.RemoveFile(0);
            char byte = 'x';
            ZipMemFile source(&byte, 1, 0);
            if (!zip.AddNewFile(source, "fuzz\\added.txt"))
                abort();
            expected = zip.GetCount();
            zip.Close();
        } catch (const ZipException&) {
            zip.Close(ZipArchive::afAfterException);
            return;
        }
    }
    // What the kit wrote, it must read.
    ZipArchive again;
    try {
        again.Open(mem, ZipArchive::zipOpenReadOnly);
    } catch (const ZipException&) {
        abort();
    }
    if (again.GetCount() != expected || again.FindFile("FUZZ/ADDED.TXT") < 0)
        abort();
    ZipMemFile out;
    if (!again.ExtractFile(again.FindFile("fuzz/added.txt"), out) || out.GetLength() != 1)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAll(data, size);
    AppendAndReopen(data, size);
    return 0;
}
