#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBuffer.h"
#include "detail/ZipDirent.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFormat.h"

namespace zipkit {

using namespace detail;

std::uint64_t ZipArchive::Impl::WriteDirectory(Output& o, bool* zip64End)
{
    const std::uint64_t cdAt = o.Position();
    std::string buf;
    for (const ZipFileHeader& h : entries) {
        Dirent::AppendCentral(buf, h);
        if (buf.size() >= (1u << 20)) {
            o.Write(buf.data(), buf.size());
            buf.clear();
        }
    }
    o.Write(buf.data(), buf.size());
    buf.clear();
    const std::uint64_t cdSize = o.Position() - cdAt;
    const std::uint64_t count = entries.size();
    const bool bigSize = TakesZip64(cdSize), bigOffset = TakesZip64(cdAt);
    const bool zip64 = count >= kMax16 || bigSize || bigOffset;
    if (zip64End)
        *zip64End = zip64;

    // A comment holding an end record signature could be taken for the end record.
    if (comment.find("PK\x05\x06") != std::string::npos)
        comment.clear();
    WriteCursor w(buf);
    if (zip64) {
        const std::uint64_t z64At = o.Position();
        w.u32(kZip64EocdSig);
        w.u64(kZip64EocdSize - 12);
        w.u16((3 << 8) | 63);
        w.u16(45);
        w.u32(0);
        w.u32(0);
        w.u64(count);
        w.u64(count);
        w.u64(cdSize);
        w.u64(cdAt);
        w.u32(kZip64LocatorSig);
        w.u32(0);
        w.u64(z64At);
        w.u32(1);
    }
    const std::uint16_t count16 = count >= kMax16 ? kMax16 : static_cast<std::uint16_t>(count);
    w.u32(kEocdSig);
    w.u16(0);
    w.u16(0);
    w.u16(count16);
    w.u16(count16);
    w.u32(bigSize ? kMax32 : static_cast<std::uint32_t>(cdSize));
    w.u32(bigOffset ? kMax32 : static_cast<std::uint32_t>(cdAt));
    w.u16(static_cast<std::uint16_t>(comment.size()));
    w.bytes(comment);
    o.Write(buf.data(), buf.size());
    o.Flush();
    dirty = false;
    return cdAt;
}

void ZipArchive::Impl::Abort() noexcept
{
    staged.reset();
    if (out)
        out->Discard();
    // Nothing before the last good end record was written: cutting the file
    // there restores that state. Another process's file is left as it is.
    if (mode == zipOpen && out && !InAnotherProcess() &&
        (out->Position() != lastGoodEnd || file->GetLength() != originalLength)) {
        try {
            file->SetLength(lastGoodEnd);
        } catch (...) {
        }
    }
    Reset();
}

void ZipArchive::Impl::RetryableStep(const std::function<void()>& step)
{
    const std::uint64_t at = out->Position();
    try {
        step();
    } catch (...) {
        out.reset(new Output(*file, at));
        try {
            if (file->GetLength() > at)
                file->SetLength(at);  // gives back the space of what was written
        } catch (...) {
        }
        dirty = true;
        throw;
    }
}

void ZipArchive::Impl::CheckNoOtherWriter()
{
    if (ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get()))
        disk->CheckUnchanged();
}

void ZipArchive::Impl::CheckNotRemoved()
{
    // A file written anew holds the state once renamed over the old one.
    const ZipDiskFile* disk = replacement && replacement->Renamed() ? &replacement->File()
                                                                     : dynamic_cast<const ZipDiskFile*>(ownedFile.get());
    if (!disk || !disk->Unlinked())
        return;
    const std::string description =
        "The file '" + path + "' was removed while this session had it open; the session is in no file.";
    if (closeWroteNewState)
        Reset();
    else
        Abort();
    ZipException::Throw(ZipException::fileRemoved, description);
}

void ZipArchive::Close(int closeMode, bool)
{
    Impl& a = *m_impl;
    if (!a.IsOpen()) {
        a.password.Clear();
        return;
    }
    if (closeMode == afAfterException) {
        a.Abort();
        return;
    }
    a.closeWarnings.clear();
    a.closeWroteNewState = false;
    if (a.InAnotherProcess()) {
        a.Abort();
        a.Writable();  // throws
    }
    if (a.staged) {
        try {
            CloseNewFile(false);
        } catch (...) {
            a.Abort();  // the staged entry cannot be finished again
            throw;
        }
    }
    if (a.CanWrite() && a.dirty) {
        try {
            a.WriteSession();
        } catch (const ZipException& e) {
            // Nothing is written over another writer's file, nor cut from it.
            if (e.GetCause() == ZipException::otherWriter && !a.closeWroteNewState)
                a.Abort();
            throw;
        }
    }
    a.Reset();
}

void ZipArchive::Impl::WriteSession()
{
    // Nothing is written into a file no path names; another writer the lock
    // did not keep out may have changed the file: then nothing of this
    // session goes over it.
    CheckNotRemoved();
    CheckNoOtherWriter();
    try {
        out->Flush();
    } catch (...) {
        // Kept to be written again; the space a part of it took goes back.
        try {
            if (file->GetLength() > out->Flushed())
                file->SetLength(out->Flushed());
        } catch (...) {
        }
        throw;
    }
    // Only what this session wrote moves; the old state stays readable
    // until the new end record is written.
    try {
        CompactSession();
    } catch (...) {
        Abort();  // a record may be half moved
        throw;
    }
    // What follows writes behind the records only: after a failure the
    // archive is as it was before this close (the held records may have
    // reached the file, as records of this session), and the close can
    // be tried again.
    std::uint64_t directoryAt = 0;
    RetryableStep([&] {
        WriteHeld(true);
        out->Flush();
    });
    RetryableStep([&] {
        CheckNoOtherWriter();
        if (file->GetLength() > out->Position())
            file->SetLength(out->Position());  // what moved, or what an interrupted append left
        directoryAt = WriteDirectory(*out, &zip64EndRecords);
    });
    lastGoodEnd = out->Position();  // from now on the new state stands
    closeWroteNewState = true;
    try {
        FinishAppend(directoryAt);
    } catch (...) {
        Reset();
        throw;
    }
    CheckNotRemoved();  // removed while the close ran
}

} // namespace zipkit
