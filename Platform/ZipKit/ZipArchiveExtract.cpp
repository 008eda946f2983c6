/*
 * Reads entries back out of an archive, into a memory file, a sink or a caller's buffer. Each
 * public method checks the request, flushes pending output and calls RunWhereStored, which chooses
 * between held memory and the file; Run then pushes the stored bytes through optional AES
 * decryption and a decoder into a bounded target. Size, CRC and authentication code are checked at
 * the end, so bytes can reach the target before an entry is known to be good. Failures leave as
 * exceptions, and ThrowIfReplaced first looks whether a later write of the file explains them.
 */
#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBzip2.h"
#include "detail/ZipDirent.h"
#include "detail/ZipFormat.h"
#include "detail/ZipTarget.h"
#include "detail/ZipZlib.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace zipkit {

using namespace detail;

namespace {

void ReadExactly(ZipAbstractFile& file, std::uint64_t at, unsigned char* buf, std::size_t n, const std::string& name)
{
    if (file.ReadAt(at, buf, n) != n)
        ZipException::Damaged("Data of '" + name + "' are cut off.");
}

// Output of one decoding step: small enough that its CRC runs while the bytes
// are still in the cache.
const std::size_t kDecodeStep = 256u << 10;

// Deflate codes at most 258 bytes in 2 bits.
const std::uint64_t kDeflateMaxRatio = 1032;

// "Deflate64 (method 9)": the name of a method of the zip format that is not
// read, with its number; "method N" alone for a number the format does not name.
std::string MethodText(std::uint16_t method)
{
    static const struct {
        std::uint16_t method;
        const char* name;
    } kNames[] = {
        {1, "Shrink"},          {2, "Reduce"},          {3, "Reduce"},
        {4, "Reduce"},          {5, "Reduce"},          {6, "Implode"},
        {7, "Tokenize"},        {9, "Deflate64"},       {10, "PKWARE DCL Implode"},
        {14, "LZMA"},           {16, "IBM z/OS CMPSC"}, {18, "IBM TERSE"},
        {19, "IBM LZ77"},       {20, "Zstandard"},      {93, "Zstandard"},
        {94, "MP3"},            {95, "XZ"},             {96, "JPEG"},
        {97, "WavPack"},        {98, "PPMd"},
    };
    const std::string number = "method " + std::to_string(method);
    for (const auto& known : kNames)
        if (known.method == method)
            return std::string(known.name) + " (" + number + ")";
    return number;
}

} // namespace

struct ZipArchive::Extractor {
    // The declared size, but never more than the compressed data (which lie
    // within the archive) can decode to by their method: for a method without
    // a known ratio, no more than the archive holds.
    static std::uint64_t Reservable(const ZipFileHeader& h, std::uint64_t fileLength)
    {
        // Both sizes come from the header and may be wrong, so the result is capped by what the
        // file can hold. A deflate entry of 1000 compressed bytes that declares 5 GB gets at most
        // 1,032,000 bytes reserved.
        const std::uint64_t compr = std::min(h.m_comprSize, fileLength);
        std::uint64_t most = fileLength;
        if (h.m_method == kMethodStore)
            most = compr;
        else if (h.m_method == kMethodDeflate)
            most = compr <= UINT64_MAX / kDeflateMaxRatio ? compr * kDeflateMaxRatio : UINT64_MAX;
        return std::min(h.m_uncomprSize, most);
    }

    // Where an entry's bytes go: the end of a memory file (with room set
    // aside for them up front), or a sink.
    struct Into {
        // One pointer is set and the other null; Run looks at file first and uses sink only
        // without it.
        ZipMemFile* file;
        const ZipEntrySink* sink;
    };

    // Reads the entry from file, whose records lie below bound. With a stop
    // below the entry's size, HeadComplete ends the decoding once that many
    // bytes are in (nothing after them is checked).
    static void Run(Impl& a, const ZipFileHeader& h, ZipAbstractFile& file, std::uint64_t bound, Into into,
                    std::size_t chunk, std::uint64_t stop = UINT64_MAX)
    {
        const std::string& name = h.m_name;
        // These refusals come before any data are read or the target is touched.
        if (h.m_flags & kFlagStrong)
            ZipException::Throw(ZipException::notSupported, "Strong encryption of '" + name + "' is not supported.");
        if (h.IsEncrypted() && !h.m_aesVersion)
            ZipException::Throw(ZipException::notSupported,
                                "Traditional zip encryption of '" + name + "' is not supported.");
        if (h.m_method != kMethodStore && h.m_method != kMethodDeflate && h.m_method != kMethodBzip2)
            ZipException::Throw(ZipException::notSupported, "The compression of '" + name + "', " +
                                                                MethodText(h.m_method) +
                                                                ", is not supported: only store, deflate and "
                                                                "bzip2 are read.");
        std::uint64_t at = Dirent::DataOffset(file, h, bound);
        std::uint64_t left = h.m_comprSize;

        // Room is counted from the current length because the entry is appended. With a stop of
        // 16, at most 16 further bytes are reserved, however large the entry is.
        if (into.file)
            into.file->Reserve(
                static_cast<std::size_t>(into.file->GetLength() + std::min(stop, Reservable(h, file.GetLength()))));
        BoundedTarget out = into.file ? BoundedTarget(*into.file, h.m_uncomprSize, stop)
                                      : BoundedTarget(*into.sink, h.m_uncomprSize);
        // A large read chunk doesn't enlarge the decoding step: 16 MB read at once are still
        // decoded in steps of 256 KB.
        const std::size_t step = std::min(chunk, kDecodeStep);
        std::unique_ptr<ByteSink> decoder;
        if (h.m_method == kMethodStore)
            decoder.reset(new StoreDecodeSink(out));
        else if (h.m_method == kMethodDeflate)
            decoder.reset(new InflateSink(out, step));
        else
            decoder.reset(new Bunzip2Sink(out, step));

        // The first stage that stored bytes enter: the decoder itself, or the AES stage, which
        // passes its plain text on to the decoder.
        ByteSink* head = decoder.get();
        std::unique_ptr<AesKeys> keys;
        std::unique_ptr<AesDecodeSink> aes;
        if (h.m_aesVersion) {
            const int strength = h.m_aesStrength;
            const std::size_t saltLen = AesSaltSize(strength);
            // The overhead is salt, verifier and authentication code. It has to be ruled out here,
            // since left is unsigned and would wrap in the subtraction below. With a 16-byte salt,
            // a 2-byte verifier and a 10-byte code, 128 stored bytes leave 100 of ciphertext.
            if (left < AesOverhead(strength))
                ZipException::Damaged("Encrypted entry '" + name + "' is too short.");
            if (a.password.Empty())
                ZipException::Throw(ZipException::badPassword, "Entry '" + name + "' needs a password.");
            unsigned char salt[kAesSaltMax + kAesVerifierSize];
            ReadExactly(file, at, salt, saltLen + kAesVerifierSize, name);
            keys.reset(new AesKeys(a.password, salt, strength));
            // Two bytes catch most wrong passwords early, but about one in 65,536 gets through;
            // the authentication code at the end settles those.
            if (keys->verifier[0] != salt[saltLen] || keys->verifier[1] != salt[saltLen + 1])
                ZipException::Throw(ZipException::badPassword, "Wrong password for '" + name + "'.");
            at += saltLen + kAesVerifierSize;
            left -= AesOverhead(strength);
            aes.reset(new AesDecodeSink(*keys, *decoder));
            head = aes.get();
        }
        // Compared only after the AES overhead is taken off, so that it holds for encrypted stored
        // entries too.
        if (h.m_method == kMethodStore && left != h.m_uncomprSize)
            ZipException::Damaged("Sizes of the stored entry '" + name + "' differ.");

        if (h.m_method == kMethodStore && !aes) {
            // Plain stored data are read straight into the target, a step at a
            // time so that the CRC finds them in the cache.
            while (left) {
                std::size_t room = 0;
                unsigned char* region = out.Region(step, room);
                // The region may be larger than what is left, so the read is cut to the smaller of
                // the two.
                const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(left, room));
                ReadExactly(file, at, region, k, name);
                out.Commit(region, k);
                at += k;
                left -= k;
            }
        }
        // After the direct copy above left is 0, so no buffer is allocated and the loop below
        // doesn't run.
        const std::size_t bufSize = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk));
        std::unique_ptr<unsigned char[]> buf(bufSize ? new unsigned char[bufSize] : nullptr);
        bool decodeFailed = false;
        ZipException failure(ZipException::generic, "");
        while (left) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(left, bufSize));
            ReadExactly(file, at, buf.get(), k, name);
            if (decodeFailed) {
                // The authentication code covers the whole ciphertext, so the rest must still be
                // run through it after decoding has failed.
                aes->Authenticate(buf.get(), k);
            } else {
                try {
                    head->Put(buf.get(), k);
                } catch (const ZipException& e) {
                    // Garbage from a wrong key is told apart by the authentication code.
                    if (!aes)
                        throw;
                    failure = e;
                    decodeFailed = true;
                }
            }
            at += k;
            left -= k;
        }
        if (aes) {
            unsigned char mac[kAesMacSize];
            ReadExactly(file, at, mac, sizeof mac, name);
            // Verify comes before the kept failure is thrown: a wrong code is reported as such,
            // and the decoder's own error only appears when the code matches.
            aes->Verify(mac);
            if (decodeFailed)
                throw failure;
        }
        head->Finish();
        if (out.Produced() != h.m_uncomprSize)
            ZipException::Damaged("Data of '" + name + "' are shorter than the declared size.");
        // In AES version 2 entries the CRC field is not used; the authentication code does its
        // work.
        if (h.m_aesVersion != 2 && out.Crc() != h.m_crc)
            ZipException::Throw(ZipException::badCrc, "CRC of '" + name + "' differs.");
    }

    // Reads the entry from memory when it is still held, else from the file.
    static void RunWhereStored(Impl& a, const ZipFileHeader& h, Into into, std::size_t chunk,
                               std::uint64_t stop = UINT64_MAX)
    {
        // A held record's offset is kHeldBase plus its place in the held memory. The shift is done
        // on a copy, so the listed header stays marked as held.
        if (Impl::IsHeld(h)) {
            ZipFileHeader inHeld = h;
            inHeld.m_localOffset -= Impl::kHeldBase;
            Run(a, inHeld, *a.held, a.held->GetLength(), into, chunk, stop);
        } else {
            Run(a, h, *a.file, a.DataBound(), into, chunk, stop);
        }
    }
};

// Returns normally when a replaced file can't be the reason; callers must then rethrow the
// original exception. Only causes that foreign bytes at the old offsets could produce are
// considered.
void ZipArchive::Impl::ThrowIfReplaced(const ZipException& e, const ZipFileHeader& h) const
{
    switch (e.GetCause()) {
    case ZipException::badZipFile:
    case ZipException::badCrc:
    case ZipException::badPassword:
    case ZipException::badAuthCode:
    case ZipException::compressionError:
        break;
    default:
        return;
    }
    // Held records don't come from the file, and while the end record still stands the damage is
    // the entry's own.
    if (mode != zipOpenReadOnly || IsHeld(h) || EndRecordStands())
        return;
    ZipException::Throw(ZipException::fileChanged, "'" + h.m_name + "' was replaced by a later write of the file '" +
                                                       path + "'; open the file again to read it.");
}

bool ZipArchive::ChangedSinceOpen() const
{
    const Impl& a = *m_impl;
    return a.mode == zipOpenReadOnly && !a.EndRecordStands();
}

// The same limit Run uses for its reservation, not the true size: it may be below the declared
// size, and is 0 for an unknown index or a closed archive.
std::uint64_t ZipArchive::GetReservableSize(ZipIndex index) const
{
    const Impl& a = *m_impl;
    const ZipFileHeader* h = GetFileInfo(index);
    if (!h || !a.IsOpen())
        return 0;
    return Extractor::Reservable(*h, Impl::IsHeld(*h) ? a.held->GetLength() : a.file->GetLength());
}

// Appends the entry to whatever the target already holds. On an exception the target gets its old
// length and position back.
bool ZipArchive::ExtractFile(ZipIndex index, ZipMemFile& target, bool rewind, std::size_t bufferSize)
{
    Impl& a = *m_impl;
    const ZipFileHeader* h = GetFileInfo(index);
    if (!a.IsOpen() || a.staged || !h)
        return false;
    // A directory entry that does carry data is extracted like a file.
    if (h->IsDirectory() && h->m_uncomprSize == 0)
        return false;
    // Run reads the file directly and would miss bytes still waiting in the output.
    if (a.out)
        a.out->Flush();
    const std::uint64_t startLength = target.GetLength();
    const std::uint64_t startPosition = target.GetPosition();
    // Keeps the read size between 4 KB and 16 MB; a bufferSize of 0 becomes 4096.
    const std::size_t chunk = std::clamp<std::size_t>(bufferSize, 4096, 16u << 20);
    try {
        // The inner try may swap the exception for fileChanged; the outer one restores the target
        // whichever of them leaves.
        try {
            Extractor::RunWhereStored(a, *h, {&target, nullptr}, chunk);
        } catch (const ZipException& e) {
            a.ThrowIfReplaced(e, *h);
            throw;
        }
    } catch (...) {
        // A failure to shrink is swallowed so that the caller gets the original exception.
        try {
            target.SetLength(startLength);
        } catch (...) {
        }
        target.Seek(startPosition);
        throw;
    }
    target.Seek(rewind ? 0 : target.GetLength());
    return true;
}

// Unlike the memory overload this one undoes nothing: what the sink took before an exception stays
// with it.
bool ZipArchive::ExtractFile(ZipIndex index, const ZipEntrySink& sink, std::size_t bufferSize)
{
    Impl& a = *m_impl;
    const ZipFileHeader* h = GetFileInfo(index);
    if (!a.IsOpen() || a.staged || !h || !sink)
        return false;
    if (h->IsDirectory() && h->m_uncomprSize == 0)
        return false;
    if (a.out)
        a.out->Flush();
    try {
        Extractor::RunWhereStored(a, *h, {nullptr, &sink}, std::clamp<std::size_t>(bufferSize, 4096, 16u << 20));
    } catch (const ZipException& e) {
        a.ThrowIfReplaced(e, *h);
        throw;
    }
    return true;
}

// Returns the number of bytes placed in buffer, and 0 for a refused request as well as for an
// empty entry. Asking for 16 bytes of a 5-byte entry decodes all of it, with its final checks, and
// returns 5.
std::size_t ZipArchive::ExtractHead(ZipIndex index, void* buffer, std::size_t size, std::size_t bufferSize)
{
    Impl& a = *m_impl;
    const ZipFileHeader* h = GetFileInfo(index);
    if (!a.IsOpen() || a.staged || !h || !buffer || size == 0)
        return 0;
    if (a.out)
        a.out->Flush();
    ZipMemFile target(buffer, size, 0);  // lent: never grown
    // Starting at length 0 makes Run append from the buffer's first byte, and passing size as the
    // stop keeps its reservation within the lent room.
    target.SetLength(0);
    try {
        Extractor::RunWhereStored(a, *h, {&target, nullptr}, std::clamp<std::size_t>(bufferSize, 4096, 16u << 20),
                                  size);
    } catch (const HeadComplete&) {
    } catch (const ZipException& e) {
        a.ThrowIfReplaced(e, *h);
        throw;
    }
    // The length is taken before the target lets go of the buffer.
    const std::size_t n = static_cast<std::size_t>(target.GetLength());
    target.Detach();
    return n;
}

} // namespace zipkit
