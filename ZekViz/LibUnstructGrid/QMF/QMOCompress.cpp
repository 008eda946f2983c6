// bzip2 buffer-to-buffer calls for compressed data sections.

#include "QMOCompress.h"

#include "QMOArray.h"
#include "qdlAssert.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Wraps bzip2 for whole buffers and for decompression in pieces. The byte array functions size the
// destination, hand its memory to the buffer functions and then settle how many of its bytes
// count. The inflater keeps one bz_stream alive between calls: Begin sets it up over the caller's
// bytes, repeated Inflate calls move it on towards the end mark, and End releases it. An existing
// State object stands for an open stream, and Inflate and End both go by that.
const int QMF_BZ_BLOCK_SIZE = 9;
const int QMF_BZ_VERBOSITY = 0;
const int QMF_BZ_WORK_FACTOR = 30;
const int QMF_BZ_MIN_CAPACITY = 64;

} // namespace

bool CompressBuffer(unsigned char* pDest, unsigned* puiDestLength, const unsigned char* pSource, int iSourceLength,
                    bool* pbOutputFull)
{
    // Cleared ahead of the argument checks, so that an early return does not leave the caller's
    // old flag standing.
    if (pbOutputFull) *pbOutputFull = false;
    if (!pDest || !puiDestLength || !pSource || iSourceLength < 0) return false;
    const int iResult = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(pDest), puiDestLength,
                                                 const_cast<char*>(reinterpret_cast<const char*>(pSource)),
                                                 static_cast<unsigned>(iSourceLength), QMF_BZ_BLOCK_SIZE,
                                                 QMF_BZ_VERBOSITY, QMF_BZ_WORK_FACTOR);
    if (pbOutputFull) *pbOutputFull = iResult == BZ_OUTBUFF_FULL;
    return iResult == BZ_OK;
}

bool DecompressBuffer(unsigned char* pDest, unsigned* puiDestLength, const unsigned char* pSource, int iSourceLength,
                      bool* pbOutputFull)
{
    if (pbOutputFull) *pbOutputFull = false;
    if (!pDest || !puiDestLength || !pSource || iSourceLength < 0) return false;
    const int iResult = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(pDest), puiDestLength,
                                                   const_cast<char*>(reinterpret_cast<const char*>(pSource)),
                                                   static_cast<unsigned>(iSourceLength), 0, QMF_BZ_VERBOSITY);
    if (pbOutputFull) *pbOutputFull = iResult == BZ_OUTBUFF_FULL;
    return iResult == BZ_OK;
}

bool CompressByteArray(const QMUbyteArray& aubSource, QMUbyteArray* paubDest)
{
    if (!paubDest) return false;
    // Computed in 64 bits because four times an int count can pass INT_MAX: 10 source bytes give
    // 40, raised to 64, while 600,000,000 give 2,400,000,000 and are refused below.
    const std::int64_t llCapacity = std::max<std::int64_t>(4 * static_cast<std::int64_t>(aubSource.GetNumItems()),
                                                           QMF_BZ_MIN_CAPACITY);
    if (llCapacity > INT_MAX) return false;
    paubDest->Alloc(static_cast<int>(llCapacity), -1, false);
    unsigned uiLength = static_cast<unsigned>(llCapacity);
    // CompressBuffer refuses a null source, so an empty array is passed as the address of this
    // dummy byte with length 0 and still yields a valid bzip2 stream.
    static const unsigned char s_ubNoData = 0;
    const unsigned char* pSource = aubSource.GetNumItems() > 0 ? aubSource.GetDataPointer() : &s_ubNoData;
    if (!CompressBuffer(paubDest->GetDataPointer(), &uiLength, pSource, aubSource.GetNumItems())) return false;
    // uiLength went in as the capacity and came back as the compressed length, which now becomes
    // the item count.
    paubDest->SetNumItems(static_cast<int>(uiLength));
    return true;
}

bool DecompressByteArray(const QMUbyteArray& aubSource, QMUbyteArray* paubDest, unsigned uiUncompressedSize)
{
    if (!paubDest) return false;
    if (uiUncompressedSize == 0 && aubSource.GetNumItems() == 0) {
        paubDest->Free();
        return true;
    }
    if (uiUncompressedSize == 0 || uiUncompressedSize > static_cast<unsigned>(INT_MAX) ||
        aubSource.GetNumItems() == 0)
        return false;
    const int iOriginalSize = static_cast<int>(uiUncompressedSize);
    paubDest->Alloc(iOriginalSize, -1, true);
    // Goes in as the capacity and comes back as the bytes produced. A stream holding more than
    // that fails inside bzip2, and one holding less is caught by the comparison below.
    unsigned iUncompressedSize = uiUncompressedSize;
    if (!DecompressBuffer(paubDest->GetDataPointer(), &iUncompressedSize, aubSource.GetDataPointer(),
                          aubSource.GetNumItems()))
        return false;
    QDL_ASSERT(iUncompressedSize == (QMuint)iOriginalSize);
    return iUncompressedSize == static_cast<unsigned>(iOriginalSize);
}

bool DecompressByteArrayCopy(QMUbyteArray* pubData, unsigned uiUncompressedSize)
{
    QDL_ASSERT(pubData);
    if (!pubData) return false;
    // DecompressByteArray reallocates its destination before it reads the source, so the
    // compressed bytes need a copy of their own here.
    const QMUbyteArray aubCopy(*pubData);
    return DecompressByteArray(aubCopy, pubData, uiUncompressedSize);
}

struct QMFStreamInflater::State {
    bz_stream stream;
};

QMFStreamInflater::QMFStreamInflater() : m_bFinished(false) {}

QMFStreamInflater::~QMFStreamInflater() { End(); }

bool QMFStreamInflater::Begin(const unsigned char* pSource, int iSourceLength)
{
    End();
    if (!pSource || iSourceLength < 0) return false;
    m_pState.reset(new (std::nothrow) State);
    if (!m_pState) return false;
    // Null bzalloc, bzfree and opaque members make bzip2 use its default allocator; they must be
    // set before the init call.
    std::memset(&m_pState->stream, 0, sizeof(m_pState->stream));
    if (BZ2_bzDecompressInit(&m_pState->stream, QMF_BZ_VERBOSITY, 0) != BZ_OK) {
        // Dropped so that a State never exists without an initialised stream, which End would
        // otherwise pass to bzip2.
        m_pState.reset();
        return false;
    }
    m_pState->stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(pSource));
    m_pState->stream.avail_in = static_cast<unsigned>(iSourceLength);
    return true;
}

bool QMFStreamInflater::Inflate(unsigned char* pDest, unsigned uiRoom, unsigned* puiProduced)
{
    if (puiProduced) *puiProduced = 0;
    if (!m_pState || !pDest || !puiProduced) return false;
    bz_stream& s = m_pState->stream;
    s.next_out = reinterpret_cast<char*>(pDest);
    s.avail_out = uiRoom;
    // Stops when the room is filled or the end mark is decoded. With 100 bytes left and room for
    // 64, two calls produce 64 and 36. If the room is filled exactly by the last byte, the end
    // mark may still be undecoded and m_bFinished false until a further call, which then produces
    // 0 bytes. On failure the count stays 0 even if bytes were already written to pDest.
    while (s.avail_out > 0 && !m_bFinished) {
        const unsigned uiInBefore = s.avail_in;
        const unsigned uiOutBefore = s.avail_out;
        const int iResult = BZ2_bzDecompress(&s);
        if (iResult == BZ_STREAM_END) m_bFinished = true;
        else if (iResult != BZ_OK) return false;
        // A stream cut short makes no progress.
        else if (s.avail_in == uiInBefore && s.avail_out == uiOutBefore) return false;
    }
    *puiProduced = uiRoom - s.avail_out;
    return true;
}

void QMFStreamInflater::End()
{
    // bzip2 has to free its own memory before the State that holds the stream goes. Without an
    // open stream only the flag is reset, so Begin and the destructor call this unconditionally.
    if (m_pState) BZ2_bzDecompressEnd(&m_pState->stream);
    m_pState.reset();
    m_bFinished = false;
}
