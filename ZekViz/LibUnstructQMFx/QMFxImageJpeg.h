#pragma once
// JPEG coding of QMRGBImage over libjpeg (IJG API 62): decoding from and
// encoding to a byte vector or a file, with all byte input and output going
// through a table of read, write, seek and tell functions bound either to a
// stdio stream or to a growable memory file.
//
// The row order of a JPEG is the opposite of the image's: the first scanline
// is the image's last row. Encoding writes baseline JFIF at quality 100 from 3
// components. Decoding accepts 3-component (colour) files only, and refuses
// files of more than QMJpegMaxPixels pixels before any pixel memory is taken,
// and files whose data end before the image does (cut off, or a marker amid
// the coded data: libjpeg's warnings of a premature end).
// libjpeg's errors end the coding call with false; nothing is printed, logged
// or thrown, and the process goes on. The functions are safe to call from
// several threads on different objects.

#include <cstddef>
#include <cstdint>
#include <vector>

class QMRGBImage;

namespace qdl {
class String;
} // namespace qdl

// Largest number of pixels a decoded image may have (about 400 MB of RGB).
constexpr std::int64_t QMJpegMaxPixels = std::int64_t(1) << 27;

// Byte input and output of the coder, on an opaque handle.
struct QMJpegIoFunctions {
    // The number of whole items read.
    std::size_t (*read)(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle);
    // The number of items written.
    std::size_t (*write)(const void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle);
    // Origin 0 start, 1 current position, 2 end; 0, or -1 on failure.
    int (*seek)(void* handle, long offset, int origin);
    long (*tell)(void* handle);
};

// A memory file: either wraps bytes of the caller (read-only, never freed) or
// owns a buffer that grows as it is written (0, 4096, then doubling).
struct QMJpegMemoryFileState {
    std::int32_t iOwnsBuffer;  // 0: wraps bytes of the caller; 1: owns its buffer
    std::int32_t iLength;      // bytes of valid data
    std::int32_t iCapacity;    // bytes allocated
    std::int32_t iPosition;
    unsigned char* pBuffer;
};
typedef QMJpegMemoryFileState* QMJpegMemoryFile;

// Decodes JPEG bytes into a 3-component image. After a failure the image may
// have been resized and partly filled.
bool QMJpegDecodeBuffer(QMRGBImage* pImage, const std::vector<unsigned char>& bytes);
bool QMJpegDecodeBytes(QMRGBImage* pImage, const unsigned char* pBytes, std::size_t uNumBytes);
// The size a JPEG file's frame header declares, from the first bytes of the
// file: false when the frame header does not lie within them.
bool QMJpegFrameSize(const unsigned char* pBytes, std::size_t uNumBytes, int* piWidth, int* piHeight,
                     int* piComponents);
// On success the vector holds exactly the JPEG bytes; on failure it is unchanged.
bool QMJpegEncodeBuffer(const QMRGBImage& image, std::vector<unsigned char>* buffer);
// Reads or writes a JPEG file (path as UTF-16). Writing refuses an image that
// cannot be encoded (empty, or wider or higher than 65500) before the file is
// opened, so that an existing file is kept.
bool QMJpegReadFile(QMRGBImage* pImage, const qdl::String& sPath);
bool QMJpegWriteFile(const QMRGBImage& image, const qdl::String& sPath);

// The coder on any I/O table; false for a null handle or image.
bool QMJpegDecode(const QMJpegIoFunctions* pIo, void* handle, QMRGBImage* pImage);
bool QMJpegEncode(const QMJpegIoFunctions* pIo, const QMRGBImage* pImage, void* handle);

// The stdio table (handle: FILE*) and the memory-file table (handle: QMJpegMemoryFile).
void QMJpegInitStdioFunctions(QMJpegIoFunctions* pIo);
void QMJpegInitMemoryFunctions(QMJpegIoFunctions* pIo);

// With bytes and a non-zero length: a read-only file wrapping them (the caller
// keeps them alive and owns them). Otherwise an empty file that owns its
// buffer. Null when memory runs out.
QMJpegMemoryFile QMJpegMemoryFileOpen(const void* pBytes, std::size_t length);
// Frees an owned buffer and the file; nothing for null.
void QMJpegMemoryFileClose(QMJpegMemoryFile file);
// The buffer and the length of valid data; false for a null handle.
bool QMJpegMemoryFileGetBuffer(QMJpegMemoryFile file, const unsigned char** ppBuffer, std::size_t* pLength);
// The memory table's functions; handle is a QMJpegMemoryFile.
std::size_t QMJpegMemoryFileRead(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle);
// Fails with 0 on a wrapping file, and when the capacity would pass 2^31 - 1.
std::size_t QMJpegMemoryFileWrite(const void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle);
// A negative result (or one beyond 2^31 - 1) gives -1 and leaves the position.
int QMJpegMemoryFileSeek(void* handle, long offset, int origin);
long QMJpegMemoryFileTell(void* handle);
// Read for a non-null handle (0 otherwise); write only to a file that owns its buffer.
std::size_t QMJpegMemoryFileSafeRead(void* pBuffer, std::size_t itemSize, std::size_t itemCount, void* handle);
std::size_t QMJpegMemoryFileSafeWrite(const void* pBuffer, std::size_t itemSize, std::size_t itemCount,
                                      void* handle);
