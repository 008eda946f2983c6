// The I/O tables of the JPEG coder: stdio streams and the growable memory file.

#include "QMFxImageJpeg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Lets the same coder work on a FILE* or on memory by filling a table with functions that share
// one calling shape. A memory file is opened, passed as the opaque handle to read, write, seek and
// tell, and finally closed; its bytes can be fetched with QMJpegMemoryFileGetBuffer before that.
// The calls share the state record: one position serves both reading and writing, and the length
// grows when a write ends beyond it. Sizes are kept in 32-bit fields, so sums are formed in 64
// bits and checked against kMaxSize before they are stored.
const std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

std::size_t StdioRead(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    return handle ? std::fread(pBuffer, itemSize, itemCount, static_cast<std::FILE*>(handle)) : 0;
}

std::size_t StdioWrite(const void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    return handle ? std::fwrite(pBuffer, itemSize, itemCount, static_cast<std::FILE*>(handle)) : 0;
}

int StdioSeek(void* handle, long offset, int origin)
{
    // Indexed by the table's own origin numbers 0, 1 and 2, so callers do not depend on the values
    // of the SEEK_ macros; the range check below must come before the lookup.
    static const int kOrigins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!handle || origin < 0 || origin > 2)
        return -1;
    return std::fseek(static_cast<std::FILE*>(handle), offset, kOrigins[origin]) == 0 ? 0 : -1;
}

long StdioTell(void* handle) { return handle ? std::ftell(static_cast<std::FILE*>(handle)) : -1; }

// The next capacity while growing: 0, 4096, doubling, then 2^31 - 1; 0 when it cannot grow.
std::int32_t NextCapacity(std::int32_t iCapacity)
{
    if (iCapacity == 0)
        return 4096;
    if (iCapacity == kMaxSize)
        return 0;
    // From 2^30 on, doubling would overflow the 32-bit capacity, so the last step goes straight to
    // 2^31 - 1.
    if (iCapacity & (std::int32_t(1) << 30))
        return static_cast<std::int32_t>(kMaxSize);
    return iCapacity * 2;
}

} // namespace

void QMJpegInitStdioFunctions(QMJpegIoFunctions* pIo)
{
    if (pIo)
        *pIo = QMJpegIoFunctions{StdioRead, StdioWrite, StdioSeek, StdioTell};
}

void QMJpegInitMemoryFunctions(QMJpegIoFunctions* pIo)
{
    if (pIo)
        *pIo = QMJpegIoFunctions{QMJpegMemoryFileRead, QMJpegMemoryFileWrite, QMJpegMemoryFileSeek,
                                 QMJpegMemoryFileTell};
}

QMJpegMemoryFile QMJpegMemoryFileOpen(const void* pBytes, std::size_t length)
{
    const bool bWrap = pBytes && length > 0;
    // The length has to fit the 32-bit fields below.
    if (bWrap && length > static_cast<std::size_t>(kMaxSize))
        return nullptr;
    // The record comes from malloc and has no constructor, so each field must be set here;
    // QMJpegMemoryFileClose releases it with free.
    QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(std::malloc(sizeof(QMJpegMemoryFileState)));
    if (!file)
        return nullptr;
    file->iOwnsBuffer = bWrap ? 0 : 1;
    file->iLength = bWrap ? static_cast<std::int32_t>(length) : 0;
    file->iCapacity = file->iLength;
    file->iPosition = 0;
    // A wrapped buffer is only read: writing to such a file is refused.
    file->pBuffer = bWrap ? static_cast<unsigned char*>(const_cast<void*>(pBytes)) : nullptr;
    return file;
}

void QMJpegMemoryFileClose(QMJpegMemoryFile file)
{
    if (!file)
        return;
    if (file->iOwnsBuffer)
        std::free(file->pBuffer);
    std::free(file);
}

// The pointer still belongs to the file: a later write may move the buffer and closing frees it,
// so the bytes must be copied before either. A new owning file gives a null pointer and length 0.
bool QMJpegMemoryFileGetBuffer(QMJpegMemoryFile file, const unsigned char** ppBuffer, std::size_t* pLength)
{
    if (!file)
        return false;
    if (ppBuffer)
        *ppBuffer = file->pBuffer;
    if (pLength)
        *pLength = static_cast<std::size_t>(file->iLength);
    return true;
}

std::size_t QMJpegMemoryFileRead(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(handle);
    if (!file || !pBuffer || itemSize == 0)
        return 0;
    // A seek may have put the position beyond the data; that counts as nothing available instead
    // of a negative difference turned into a huge unsigned one.
    const std::size_t available =
        file->iPosition < file->iLength ? static_cast<std::size_t>(file->iLength - file->iPosition) : 0;
    const std::size_t items = std::min(itemCount, available / itemSize);
    if (items > 0)
        std::memcpy(pBuffer, file->pBuffer + file->iPosition, items * itemSize);
    file->iPosition += static_cast<std::int32_t>(items * itemSize);
    // A short read consumes the rest, including a partial item. With 10 bytes left, 3 items of 4
    // bytes give 2 items (8 bytes), and the last 2 bytes are skipped.
    if (items < itemCount)
        file->iPosition = file->iLength;
    return items;
}

std::size_t QMJpegMemoryFileWrite(const void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(handle);
    if (!file || !file->iOwnsBuffer || !pBuffer)
        return 0;
    // Dividing instead of multiplying keeps the test itself from overflowing; after it the product
    // fits in 31 bits.
    if (itemSize != 0 && itemCount > static_cast<std::size_t>(kMaxSize) / itemSize)
        return 0;
    const std::int64_t n = static_cast<std::int64_t>(itemSize * itemCount);
    if (n == 0)
        return itemCount;
    // Growth also happens when the data would exactly fill the buffer, so at least one spare byte
    // remains. Writing 4096 bytes to an empty file takes the capacity from 0 to 4096 and then to
    // 8192.
    while (file->iPosition + n >= file->iCapacity) {
        const std::int32_t iNew = NextCapacity(file->iCapacity);
        if (iNew == 0)
            return 0;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated; the file then keeps its buffer and data.
        unsigned char* pNew = static_cast<unsigned char*>(std::realloc(file->pBuffer, static_cast<std::size_t>(iNew)));
        if (!pNew)
            return 0;
        file->pBuffer = pNew;
        file->iCapacity = iNew;
    }
    // A gap left by a seek beyond the end reads as zeros, never as old heap bytes.
    if (file->iPosition > file->iLength)
        std::memset(file->pBuffer + file->iLength, 0, static_cast<std::size_t>(file->iPosition - file->iLength));
    std::memcpy(file->pBuffer + file->iPosition, pBuffer, static_cast<std::size_t>(n));
    file->iPosition += static_cast<std::int32_t>(n);
    // Overwriting earlier bytes after a seek back leaves the length alone; it grows only when the
    // write ends past the old end.
    if (file->iPosition > file->iLength)
        file->iLength = file->iPosition;
    return itemCount;
}

int QMJpegMemoryFileSeek(void* handle, long offset, int origin)
{
    QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(handle);
    if (!file || origin < 0 || origin > 2)
        return -1;
    const std::int64_t base = origin == 1 ? file->iPosition : origin == 2 ? file->iLength : 0;
    const std::int64_t position = base + static_cast<std::int64_t>(offset);
    if (position < 0 || position > kMaxSize)
        return -1;
    file->iPosition = static_cast<std::int32_t>(position);
    return 0;
}

long QMJpegMemoryFileTell(void* handle)
{
    const QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(handle);
    return file ? file->iPosition : -1;
}

std::size_t QMJpegMemoryFileSafeRead(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    return handle ? QMJpegMemoryFileRead(pBuffer, itemSize, itemCount, handle) : 0;
}

std::size_t QMJpegMemoryFileSafeWrite(const void* pBuffer, std::size_t itemSize, std::size_t itemCount,
                                      void* handle)
{
    const QMJpegMemoryFile file = static_cast<QMJpegMemoryFile>(handle);
    return file && file->iOwnsBuffer ? QMJpegMemoryFileWrite(pBuffer, itemSize, itemCount, handle) : 0;
}
