// QMFxAccess: case images as raw or JPEG entries.

#include "QMFxAccess.h"

#include "QMFxImageJpeg.h"
#include "QMOFile.h"
#include "QMOImage.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

const int kRawHeaderSize = 8;

bool IsRawName(const QMString& sFilename)
{
    return QMFile::GetFileExtension(sFilename).CompareNoCase(QMString(L".raw")) == 0;
}

void PutInt32(unsigned char* p, std::int32_t iValue)
{
    const std::uint32_t u = static_cast<std::uint32_t>(iValue);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const unsigned char* p)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// The raw entry of the image: header, then its pixel buffer as it is.
std::vector<unsigned char> RawEntry(const QMRGBImage& image)
{
    const QMImageSize size = image.GetSize();
    const std::size_t dataSize = static_cast<std::size_t>(image.GetDataSize());
    std::vector<unsigned char> bytes(kRawHeaderSize + dataSize);
    PutInt32(&bytes[0], size.x);
    PutInt32(&bytes[4], size.y);
    if (dataSize > 0 && image.GetData())
        std::memcpy(&bytes[kRawHeaderSize], image.GetData(), dataSize);
    return bytes;
}

// The pixels of a raw entry; false when the entry is too short for the size in
// its header, or the width or height is below 1.
bool ReadRawEntry(const unsigned char* pBytes, std::size_t uNumBytes, QMRGBImage* pImage)
{
    if (uNumBytes < static_cast<std::size_t>(kRawHeaderSize))
        return false;
    const std::int32_t iWidth = GetInt32(pBytes), iHeight = GetInt32(pBytes + 4);
    if (iWidth < 1 || iHeight < 1)
        return false;
    const std::uint64_t uPixelBytes = static_cast<std::uint64_t>(iWidth) * static_cast<std::uint64_t>(iHeight) * 3;
    // An image holds at most INT_MAX bytes.
    if (uPixelBytes > uNumBytes - static_cast<std::size_t>(kRawHeaderSize) || uPixelBytes > INT_MAX)
        return false;
    return pImage->SetData(pBytes + kRawHeaderSize, iWidth, iHeight);
}

// The most bytes an image entry may hold, from the header at its start: a raw
// entry its header and pixels, a JPEG entry 8 bytes a sample (of its blocks)
// at most; each also some trailing bytes. False when the header is not there
// or declares no image the reader accepts.
bool ImageEntryBound(bool bRaw, const unsigned char* pHead, std::size_t uHeadBytes, std::uint64_t* puMaxBytes)
{
    std::uint64_t uBytes = 0;
    if (bRaw) {
        if (uHeadBytes < static_cast<std::size_t>(kRawHeaderSize))
            return false;
        const std::int32_t iWidth = GetInt32(pHead), iHeight = GetInt32(pHead + 4);
        if (iWidth < 1 || iHeight < 1)
            return false;
        uBytes = static_cast<std::uint64_t>(iWidth) * static_cast<std::uint64_t>(iHeight) * 3;
        if (uBytes > INT_MAX)
            return false;
        uBytes += kRawHeaderSize + QMFX_MAX_RAW_TRAILING_BYTES;
    } else {
        int iWidth = 0, iHeight = 0, iComponents = 0;
        if (!QMJpegFrameSize(pHead, uHeadBytes, &iWidth, &iHeight, &iComponents) ||
            static_cast<std::int64_t>(iWidth) * iHeight > QMJpegMaxPixels)
            return false;
        // Blocks of up to 16 x 16 pixels (with subsampling) cover the image.
        const std::uint64_t uPadded = static_cast<std::uint64_t>((iWidth + 15) / 16 * 16) *
                                      static_cast<std::uint64_t>((iHeight + 15) / 16 * 16);
        uBytes = 8 * uPadded * static_cast<std::uint64_t>(iComponents) + QMFX_MAX_JPEG_TRAILING_BYTES;
    }
    *puMaxBytes = uBytes;
    return true;
}

} // namespace

bool QMFxAccess::WriteImage(const QMString& sFilename, const QMRGBImage& image)
{
    std::vector<unsigned char> bytes;
    if (IsRawName(sFilename)) {
        // The raw format holds three bytes a pixel: a 4-component image loses its alpha.
        bytes = image.GetNumComponents() == 3 ? RawEntry(image) : RawEntry(QMRGBImage(image));
    } else if (!QMJpegEncodeBuffer(image, &bytes)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error encoding JPEG image"));
        return false;
    }
    if (!WriteDataRaw(sFilename, bytes.data(), bytes.size(), true)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error writing snapshot image to QMFx"));
        return false;
    }
    return true;
}

bool QMFxAccess::ReadImage(const QMString& sFilename, QMRGBImage* pImage)
{
    QDL_ASSERT(pImage);
    if (!pImage)
        return false;
    try {
        return ReadImageEntry(sFilename, pImage);
    } catch (const std::bad_alloc&) {
        pImage->Free();
        QDL_LOG_ERROR(m_pLogger.p(),
                      qdl::String("Image '%1' is too large to be read into memory.").arg(QMFxShownEntryName(sFilename)));
        return false;
    }
}

bool QMFxAccess::ReadImageEntry(const QMString& sFilename, QMRGBImage* pImage)
{
    // The header first: it bounds what the entry may hold.
    const bool bRaw = IsRawName(sFilename);
    std::vector<unsigned char> head(bRaw ? kRawHeaderSize : QMFX_IMAGE_HEAD_BYTES);
    std::size_t uHeadBytes = 0;
    std::uint64_t uEntryBytes = 0;
    if (!ReadDataHead(sFilename, head.data(), head.size(), &uHeadBytes, &uEntryBytes))
        return false;
    if (uEntryBytes == 0) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading JPEG image from archive"));
        return false;
    }
    std::uint64_t uMaxBytes = 0;
    if (!ImageEntryBound(bRaw, head.data(), uHeadBytes, &uMaxBytes)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String(bRaw ? "Invalid raw image '%1': its size does not fit the entry."
                                                      : "Error decoding JPEG image '%1'")
                                         .arg(QMFxShownEntryName(sFilename)));
        return false;
    }
    // An entry shorter than the head's room was decoded whole (and its CRC
    // checked): it is not read again.
    QMFxZipRawData rawData;
    const unsigned char* pBytes = head.data();
    std::size_t uNumBytes = uHeadBytes;
    if (uHeadBytes < uEntryBytes || uHeadBytes == head.size()) {
        if (!ReadDataRaw(sFilename, &rawData, uMaxBytes))
            return false;
        pBytes = rawData.GetData();
        uNumBytes = rawData.GetNumBytes();
    }
    if (bRaw) {
        if (!ReadRawEntry(pBytes, uNumBytes, pImage)) {
            QDL_LOG_ERROR(m_pLogger.p(),
                          qdl::String("Invalid raw image '%1': its size does not fit the entry.")
                              .arg(QMFxShownEntryName(sFilename)));
            return false;
        }
        return true;
    }
    if (!QMJpegDecodeBytes(pImage, pBytes, uNumBytes)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error decoding JPEG image '%1'").arg(QMFxShownEntryName(sFilename)));
        return false;
    }
    return true;
}
