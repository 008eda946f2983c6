// The texture block: binary parse, read and write.

#include "QMOQMFTextureBlock.h"

#include "QMOQMFBlockFactory.h"
#include "qdlAssert.h"

#include <climits>
#include <new>

// Handles one image block of a binary file in two passes. ParseBlock saves the file position,
// reads the header, checks the pixel size against the data section and skips the pixels; ReadBlock
// returns to that position and loads them into a buffer the block owns. ReadBlock takes its byte
// count from the width and height the parse stored, so parsing comes first. WriteBlock hands over
// the pixels before the header fields, because the header carries a stored size that is known only
// when the section is finished.
QMF_REGISTER_BLOCK_CLASS(QMFTextureBlock, QMF_TEXTURES)

namespace {

// Five 4-byte integers (header size, data size, width, height, category) and the 80-byte name make
// 100; without the category 96 remain.
const int QMF_TEXTURE_HEADER_SIZE = 100;
const int QMF_TEXTURE_MIN_HEADER_SIZE = 96;

} // namespace

QMFTextureBlock::QMFTextureBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID), m_iWidth(0), m_iHeight(0), m_iCategory(0), m_pubTexture(nullptr)
{
    m_blockType = QMF_TEXTURES;
}

QMFTextureBlock::~QMFTextureBlock() { delete[] m_pubTexture; }

void QMFTextureBlock::ReleaseData()
{
    // Name, width, height and category stay, so a later ReadBlock can work out the size and load
    // the pixels again.
    delete[] m_pubTexture;
    m_pubTexture = nullptr;
    m_bRead = false;
}

void QMFTextureBlock::SetTextureData(unsigned char* pubTexture)
{
    // Handing in the pointer already held must not free it. Null frees the held pixels and leaves
    // the block without data, which WriteBlock refuses.
    if (pubTexture != m_pubTexture) delete[] m_pubTexture;
    m_pubTexture = pubTexture;
}

std::int64_t QMFTextureBlock::GetNumBytes() const
{
    if (m_iWidth < 0 || m_iHeight < 0) return -1;
    // The cast widens before the multiplication: 40000 x 40000 x 3 is 4800000000, too large for a
    // 32-bit int.
    return static_cast<std::int64_t>(m_iWidth) * m_iHeight * 3;
}

int QMFTextureBlock::GetNumItems()
{
    // The count is clamped, not wrapped: 50000 x 50000 pixels are reported as INT_MAX, and a
    // negative side gives 0.
    const std::int64_t llPixels = m_iWidth < 0 || m_iHeight < 0 ? 0 : static_cast<std::int64_t>(m_iWidth) * m_iHeight;
    return llPixels > INT_MAX ? INT_MAX : static_cast<int>(llPixels);
}

QMString QMFTextureBlock::GetInfoString()
{
    return QMFBlock::GetInfoString() + QMString::Format(L"\nName: %ls", m_sName.CStr()) +
           QMString::Format(L"\nSize: %d x %d", m_iWidth, m_iHeight) +
           QMString::Format(L"\nCategory: %ls (%d)", m_iCategory == 1 ? L"Snapshot" : L"Texture", m_iCategory);
}

bool QMFTextureBlock::ParseBlock()
{
    if (!m_pParser || !SaveFilePosition()) return false;
    if (m_pParser->IsAsciiFile())
        return ReportError(QMString(L"ASCII version of Textures Block is not implemented yet."), QDL_CODE_LOCATION);
    // Counting restarts here so that the byte count can be compared with the header size further
    // down.
    m_pParser->ResetNumBytesRead();
    int iHeaderSize = 0;
    int iDataSize = 0;
    int iWidth = 0;
    int iHeight = 0;
    int iCategory = 0;
    QMString sName;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize)) return false;
    if (!ValidateHeaderSize(iHeaderSize, QMF_TEXTURE_MIN_HEADER_SIZE)) return false;
    if (!m_pParser->ReadC80AsString(&sName) || !m_pParser->ReadOneInt(&iWidth) || !m_pParser->ReadOneInt(&iHeight))
        return false;
    // After the height 96 bytes are consumed. A 96-byte header ends there and the category stays
    // 0; with 100 bytes, 96 < 100 and the category is read.
    if (m_pParser->GetNumBytesRead() < iHeaderSize && !m_pParser->ReadOneInt(&iCategory)) return false;
    if (iHeaderSize > QMF_TEXTURE_HEADER_SIZE && !m_pParser->SkipBytes(iHeaderSize - QMF_TEXTURE_HEADER_SIZE))
        return false;
    std::int64_t llSectionBytes = 0;
    if (!SkipDataSection(iDataSize, &llSectionBytes)) return false;
    // The pixels must fill the section exactly.
    if (iWidth < 0 || iHeight < 0 || static_cast<std::int64_t>(iWidth) * iHeight * 3 != llSectionBytes)
        return ReportError(QMString(L"Texture size does not match its data section."), QDL_CODE_LOCATION);
    // The members change only after every check has passed, so a refused block keeps its earlier
    // name, size and category.
    m_sName = sName;
    m_iWidth = iWidth;
    m_iHeight = iHeight;
    m_iCategory = iCategory;
    m_bParsed = true;
    return true;
}

bool QMFTextureBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!m_pParser || !RestoreFilePosition()) return false;
    if (!SkipHeader()) return ReportError(QMString(L"Error skipping header"), QDL_CODE_LOCATION);
    const std::int64_t llBytes = GetNumBytes();
    // ReadBytes is given the size as an int, so anything above INT_MAX is refused before the
    // allocation.
    if (llBytes < 0 || llBytes > INT_MAX)
        return ReportError(QMString(L"Texture size does not match its data section."), QDL_CODE_LOCATION);
    // An image of 0 x 0 still gets one byte. The nothrow form returns null on failure, which the
    // next line turns into a reported error.
    unsigned char* pub = new (std::nothrow) unsigned char[llBytes > 0 ? llBytes : 1];
    if (!pub) return ReportError(QMString(L"Error allocating memory texture"), QDL_CODE_LOCATION);
    // The block takes the buffer over before reading, which frees any earlier one and lets
    // ReleaseData clean up when the read fails.
    SetTextureData(pub);
    if (!StartDataSection()) return false;
    const bool bOk = m_pParser->ReadBytes(m_pubTexture, static_cast<int>(llBytes));
    // Called before the result is looked at, so the section is finished after a failed read too.
    m_pParser->FinishReadDataBlock();
    if (!bOk) {
        ReleaseData();
        return ReportError(QMString(L"Error reading texture values"), QDL_CODE_LOCATION);
    }
    m_bRead = true;
    return true;
}

bool QMFTextureBlock::WriteBlock()
{
    QDL_ASSERT(m_pParser);
    if (!m_pParser) return false;
    if (m_pParser->IsAsciiFile()) return ReportError(QMString(L"Cannot write ascii texture values"), QDL_CODE_LOCATION);
    // Refused before the header, so a failed block leaves no open frame.
    if (!m_pubTexture) return ReportError(QMString(L"No texture data available"), QDL_CODE_LOCATION);
    const std::int64_t llBytes = GetNumBytes();
    if (llBytes < 0) return ReportError(QMString(L"Illegal texture size."), QDL_CODE_LOCATION);
    if (!ValidateDataSectionSize(llBytes)) return false;
    if (!WriteBlockHeader()) return ReportError(QMString(L"Error writing the header"), QDL_CODE_LOCATION);
    const int iBytes = static_cast<int>(llBytes);
    m_pParser->StartWriteDataBlock(iBytes);
    const bool bOk = m_pParser->Write(m_pubTexture, iBytes);
    int iStoredSize = 0;
    // FinishWriteDataBlock stands first in the condition, so it runs even when writing the pixels
    // failed.
    if (!m_pParser->FinishWriteDataBlock(&iStoredSize) || !bOk)
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    // The fields go out in the order ParseBlock reads them, with the stored size in the place of
    // the data size.
    if (!m_pParser->Write(QMF_TEXTURE_HEADER_SIZE) || !m_pParser->Write(iStoredSize) ||
        !m_pParser->WriteC80(m_sName, QMF_C80_NAME_BYTES) || !m_pParser->Write(m_iWidth) ||
        !m_pParser->Write(m_iHeight) || !m_pParser->Write(m_iCategory) || !m_pParser->WriteDataBlock())
        return ReportError(QMString(L"Error writing data block to file"), QDL_CODE_LOCATION);
    return WriteBlockEnd();
}
