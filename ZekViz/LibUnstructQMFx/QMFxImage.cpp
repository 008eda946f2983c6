// QMFxAccess: case images as raw or JPEG entries.

#include "QMFxAccess.h"

#include "QMFxImageJpeg.h"
#include "QMOFile.h"
#include "QMOImage.h"

#include <climits>
#include <cstring>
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
bool ReadRawEntry(const unsigned char* pBytes, unsigned int uiNumBytes, QMRGBImage* pImage)
{
    if (uiNumBytes < static_cast<unsigned int>(kRawHeaderSize))
        return false;
    const std::int32_t iWidth = GetInt32(pBytes), iHeight = GetInt32(pBytes + 4);
    if (iWidth < 1 || iHeight < 1)
        return false;
    const std::uint64_t uPixelBytes = static_cast<std::uint64_t>(iWidth) * static_cast<std::uint64_t>(iHeight) * 3;
    // An image holds at most INT_MAX bytes.
    if (uPixelBytes > uiNumBytes - static_cast<unsigned int>(kRawHeaderSize) || uPixelBytes > INT_MAX)
        return false;
    return pImage->SetData(pBytes + kRawHeaderSize, iWidth, iHeight);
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
    if (!WriteDataRaw(sFilename, bytes.data(), static_cast<unsigned int>(bytes.size()), true)) {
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
    QMFxZipRawData rawData;
    if (!ReadDataRaw(sFilename, &rawData))
        return false;
    if (rawData.GetNumBytes() == 0) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error reading JPEG image from archive"));
        return false;
    }
    if (IsRawName(sFilename)) {
        if (!ReadRawEntry(rawData.GetData(), rawData.GetNumBytes(), pImage)) {
            QDL_LOG_ERROR(m_pLogger.p(),
                          qdl::String("Invalid raw image '%1': its size does not fit the entry.")
                              .arg(QMToQdlString(sFilename)));
            return false;
        }
        return true;
    }
    const std::vector<unsigned char> bytes(rawData.GetData(), rawData.GetData() + rawData.GetNumBytes());
    if (!QMJpegDecodeBuffer(pImage, bytes)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Error decoding JPEG image '%1'").arg(QMToQdlString(sFilename)));
        return false;
    }
    return true;
}
