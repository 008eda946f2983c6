// The JPEG coder over libjpeg: source and destination managers on an I/O
// table, the error hooks, decoding and encoding.
//
// libjpeg reports a fatal error through its error exit, which must not return.
// Ours jumps back (longjmp) to the setjmp of the C-style function that drives
// libjpeg. Those functions and the callbacks libjpeg runs hold no object with a
// destructor, and no C++ exception ever passes through a libjpeg frame: the
// C++ work (copies, flipping) happens in their callers.

#include "QMFxImageJpeg.h"

#include "QMOImage.h"
#include "qdlAssert.h"
#include "qdlFile.h"
#include "qdlString.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

const std::size_t kBlockSize = 4096;

// libjpeg's error manager, with the jump back to the driving function.
struct QMJpegErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg sees a jpeg_error_mgr*
    std::jmp_buf jump;
    // Set by a warning that the data ended before the image did.
    boolean bCutShort;
};

struct QMJpegStreamSource {
    jpeg_source_mgr pub;
    void* handle;
    const QMJpegIoFunctions* pIo;
    JOCTET* pBuffer;
    boolean bStartOfFile;
};

struct QMJpegStreamDestination {
    jpeg_destination_mgr pub;
    void* handle;
    const QMJpegIoFunctions* pIo;
    JOCTET* pBuffer;
};

// The libjpeg objects of one call, kept by the caller of the driving function
// so that nothing the jump skips over needs cleaning up.
struct QMJpegDecodeContext {
    jpeg_decompress_struct cinfo;
    QMJpegErrorManager err;
};

struct QMJpegEncodeContext {
    jpeg_compress_struct cinfo;
    QMJpegErrorManager err;
};

extern "C" {

// Formats the message and drops it: libjpeg's warnings and errors are neither
// printed nor logged.
static void QMJpegOutputMessage(j_common_ptr cinfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szMessage);
}

// Counts warnings, and notes one of data that end too early (the file cut
// off, or a marker amid the entropy-coded data).
static void QMJpegEmitMessage(j_common_ptr cinfo, int iLevel)
{
    if (iLevel >= 0)
        return;
    ++cinfo->err->num_warnings;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<QMJpegErrorManager*>(cinfo->err)->bCutShort = TRUE;
}

// Ends the coding call: back to the setjmp of the driving function.
static void QMJpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    QMJpegErrorManager* pErr = reinterpret_cast<QMJpegErrorManager*>(cinfo->err);
    std::longjmp(pErr->jump, 1);
}

static void QMJpegInitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<QMJpegStreamSource*>(cinfo->src)->bStartOfFile = TRUE;
}

static boolean QMJpegFillInputBuffer(j_decompress_ptr cinfo)
{
    QMJpegStreamSource* pSrc = reinterpret_cast<QMJpegStreamSource*>(cinfo->src);
    std::size_t n = pSrc->pIo->read(pSrc->pBuffer, 1, kBlockSize, pSrc->handle);
    if (n == 0) {
        if (pSrc->bStartOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Data cut short: an end-of-image marker ends it.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        pSrc->pBuffer[0] = 0xFF;
        pSrc->pBuffer[1] = JPEG_EOI;
        n = 2;
    }
    pSrc->pub.next_input_byte = pSrc->pBuffer;
    pSrc->pub.bytes_in_buffer = n;
    pSrc->bStartOfFile = FALSE;
    return TRUE;
}

static void QMJpegSkipInputData(j_decompress_ptr cinfo, long iNumBytes)
{
    if (iNumBytes <= 0)
        return;
    jpeg_source_mgr* pSrc = cinfo->src;
    while (iNumBytes > static_cast<long>(pSrc->bytes_in_buffer)) {
        iNumBytes -= static_cast<long>(pSrc->bytes_in_buffer);
        (void)(*pSrc->fill_input_buffer)(cinfo);
    }
    pSrc->next_input_byte += iNumBytes;
    pSrc->bytes_in_buffer -= static_cast<std::size_t>(iNumBytes);
}

static void QMJpegTermSource(j_decompress_ptr) {}

static void QMJpegInitDestination(j_compress_ptr cinfo)
{
    QMJpegStreamDestination* pDest = reinterpret_cast<QMJpegStreamDestination*>(cinfo->dest);
    pDest->pBuffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBlockSize));
    pDest->pub.next_output_byte = pDest->pBuffer;
    pDest->pub.free_in_buffer = kBlockSize;
}

static boolean QMJpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    QMJpegStreamDestination* pDest = reinterpret_cast<QMJpegStreamDestination*>(cinfo->dest);
    if (pDest->pIo->write(pDest->pBuffer, 1, kBlockSize, pDest->handle) != kBlockSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    pDest->pub.next_output_byte = pDest->pBuffer;
    pDest->pub.free_in_buffer = kBlockSize;
    return TRUE;
}

static void QMJpegTermDestination(j_compress_ptr cinfo)
{
    QMJpegStreamDestination* pDest = reinterpret_cast<QMJpegStreamDestination*>(cinfo->dest);
    const std::size_t used = kBlockSize - pDest->pub.free_in_buffer;
    if (used > 0 && pDest->pIo->write(pDest->pBuffer, 1, used, pDest->handle) != used)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

} // extern "C"

void QMJpegSetErrorHooks(QMJpegErrorManager* pErr)
{
    jpeg_std_error(&pErr->pub);
    pErr->pub.error_exit = QMJpegErrorExit;
    pErr->pub.output_message = QMJpegOutputMessage;
    pErr->pub.emit_message = QMJpegEmitMessage;
    pErr->bCutShort = FALSE;
}

// Installs the stream source; its record and buffer are made once per decompressor.
void QMJpegSetSource(j_decompress_ptr cinfo, void* handle, const QMJpegIoFunctions* pIo)
{
    if (!cinfo->src) {
        j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
        QMJpegStreamSource* pNew = static_cast<QMJpegStreamSource*>(
            (*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(QMJpegStreamSource)));
        pNew->pBuffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kBlockSize));
        cinfo->src = &pNew->pub;
    }
    QMJpegStreamSource* pSrc = reinterpret_cast<QMJpegStreamSource*>(cinfo->src);
    pSrc->pub.init_source = QMJpegInitSource;
    pSrc->pub.fill_input_buffer = QMJpegFillInputBuffer;
    pSrc->pub.skip_input_data = QMJpegSkipInputData;
    pSrc->pub.resync_to_restart = jpeg_resync_to_restart;
    pSrc->pub.term_source = QMJpegTermSource;
    pSrc->pub.bytes_in_buffer = 0;
    pSrc->pub.next_input_byte = nullptr;
    pSrc->handle = handle;
    pSrc->pIo = pIo;
}

// Installs the stream destination; its record is made once per compressor.
void QMJpegSetDestination(j_compress_ptr cinfo, void* handle, const QMJpegIoFunctions* pIo)
{
    if (!cinfo->dest) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(QMJpegStreamDestination)));
    }
    QMJpegStreamDestination* pDest = reinterpret_cast<QMJpegStreamDestination*>(cinfo->dest);
    pDest->pub.init_destination = QMJpegInitDestination;
    pDest->pub.empty_output_buffer = QMJpegEmptyOutputBuffer;
    pDest->pub.term_destination = QMJpegTermDestination;
    pDest->handle = handle;
    pDest->pIo = pIo;
    pDest->pBuffer = nullptr;
}

// Drives libjpeg's decoder into the 3-component image, rows in scanline order.
// No object with a destructor may live here (see the top of the file).
bool QMJpegDecodeScanlines(QMJpegDecodeContext* pCtx, const QMJpegIoFunctions* pIo, void* handle,
                           QMRGBImage* pImage)
{
    j_decompress_ptr cinfo = &pCtx->cinfo;
    QMJpegSetErrorHooks(&pCtx->err);
    cinfo->err = &pCtx->err.pub;
    if (setjmp(pCtx->err.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    QMJpegSetSource(cinfo, handle, pIo);
    jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
    for (int iMarker = 0; iMarker < 16; ++iMarker)
        jpeg_save_markers(cinfo, JPEG_APP0 + iMarker, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    // An absurd size in the header is refused before libjpeg or the image take memory for it.
    if (static_cast<std::int64_t>(cinfo->image_width) * cinfo->image_height > QMJpegMaxPixels) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3 ||
        !pImage->Allocate(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height), true) ||
        !pImage->GetData()) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo->output_width) * 3;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW pRow = pImage->GetData() + rowBytes * cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &pRow, 1) != 1) {
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    // Data that end early give made-up rows (or, short of the end marker
    // alone, a file cut off): no image.
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return !pCtx->err.bCutShort;
}

// Drives libjpeg's encoder over the rows of the (already flipped) 3-component
// image. No object with a destructor may live here.
bool QMJpegEncodeScanlines(QMJpegEncodeContext* pCtx, QMRGBImage* pImage, void* handle, const QMJpegIoFunctions* pIo)
{
    j_compress_ptr cinfo = &pCtx->cinfo;
    QMJpegSetErrorHooks(&pCtx->err);
    cinfo->err = &pCtx->err.pub;
    if (setjmp(pCtx->err.jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    QMJpegSetDestination(cinfo, handle, pIo);
    cinfo->image_width = static_cast<JDIMENSION>(pImage->GetSize().x);
    cinfo->image_height = static_cast<JDIMENSION>(pImage->GetSize().y);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, 100, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo->image_width) * 3;
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW pRow = pImage->GetData() + rowBytes * cinfo->next_scanline;
        jpeg_write_scanlines(cinfo, &pRow, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

// Closes a memory file when it goes.
struct MemoryFile {
    explicit MemoryFile(QMJpegMemoryFile file) : p(file) {}
    ~MemoryFile() { QMJpegMemoryFileClose(p); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    QMJpegMemoryFile p;
};

// Whether libjpeg can encode the image at all.
bool Encodable(const QMRGBImage& image)
{
    const QMImageSize size = image.GetSize();
    return image.GetData() && size.x > 0 && size.y > 0 && size.x <= JPEG_MAX_DIMENSION &&
           size.y <= JPEG_MAX_DIMENSION;
}

} // namespace

bool QMJpegDecode(const QMJpegIoFunctions* pIo, void* handle, QMRGBImage* pImage)
{
    if (!pIo || !handle || !pImage || pImage->GetNumComponents() != 3)
        return false;
    QMJpegDecodeContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    if (!QMJpegDecodeScanlines(&ctx, pIo, handle, pImage))
        return false;
    pImage->FlipVertical();
    return true;
}

bool QMJpegEncode(const QMJpegIoFunctions* pIo, const QMRGBImage* pImage, void* handle)
{
    if (!pIo || !pImage || !handle)
        return false;
    QMRGBImage flipped(*pImage);  // 3 components: a 4-component source loses its alpha
    flipped.FlipVertical();
    if (!flipped.GetData())
        return false;
    QMJpegEncodeContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    return QMJpegEncodeScanlines(&ctx, &flipped, handle, pIo);
}

bool QMJpegDecodeBuffer(QMRGBImage* pImage, const std::vector<unsigned char>& bytes)
{
    return QMJpegDecodeBytes(pImage, bytes.data(), bytes.size());
}

bool QMJpegDecodeBytes(QMRGBImage* pImage, const unsigned char* pBytes, std::size_t uNumBytes)
{
    if (!pBytes || uNumBytes == 0)
        return false;
    const MemoryFile file(QMJpegMemoryFileOpen(pBytes, uNumBytes));
    QMJpegIoFunctions io;
    QMJpegInitMemoryFunctions(&io);
    return file.p && QMJpegDecode(&io, file.p, pImage);
}

bool QMJpegFrameSize(const unsigned char* pBytes, std::size_t uNumBytes, int* piWidth, int* piHeight,
                     int* piComponents)
{
    if (!pBytes || !piWidth || !piHeight || !piComponents || uNumBytes < 4 || pBytes[0] != 0xFF ||
        pBytes[1] != 0xD8)
        return false;
    std::size_t i = 2;
    for (;;) {
        while (i + 1 < uNumBytes && pBytes[i] == 0xFF && pBytes[i + 1] == 0xFF)
            ++i;  // fill bytes before a marker
        if (i + 2 > uNumBytes || pBytes[i] != 0xFF)
            return false;
        const unsigned char ucMarker = pBytes[i + 1];
        if (ucMarker == 0x01 || (ucMarker >= 0xD0 && ucMarker <= 0xD7)) {
            i += 2;  // markers without a segment
            continue;
        }
        // An image, its end or a second start before any frame header.
        if (ucMarker == 0xD8 || ucMarker == JPEG_EOI || ucMarker == 0xDA || i + 4 > uNumBytes)
            return false;
        const std::size_t uLength = static_cast<std::size_t>(pBytes[i + 2]) << 8 | pBytes[i + 3];
        if (uLength < 2)
            return false;
        // SOF0 to SOF15 but for the tables DHT, JPG and DAC.
        if (ucMarker >= 0xC0 && ucMarker <= 0xCF && ucMarker != 0xC4 && ucMarker != 0xC8 && ucMarker != 0xCC) {
            if (uLength < 8 || i + 10 > uNumBytes)
                return false;
            *piHeight = pBytes[i + 5] << 8 | pBytes[i + 6];
            *piWidth = pBytes[i + 7] << 8 | pBytes[i + 8];
            *piComponents = pBytes[i + 9];
            return *piWidth > 0 && *piHeight > 0 && *piComponents > 0;
        }
        i += 2 + uLength;
    }
}

bool QMJpegEncodeBuffer(const QMRGBImage& image, std::vector<unsigned char>* buffer)
{
    QDL_ASSERT(buffer);
    const MemoryFile file(QMJpegMemoryFileOpen(nullptr, 0));
    QMJpegIoFunctions io;
    QMJpegInitMemoryFunctions(&io);
    const unsigned char* pBytes = nullptr;
    std::size_t length = 0;
    if (!buffer || !file.p || !QMJpegEncode(&io, &image, file.p) ||
        !QMJpegMemoryFileGetBuffer(file.p, &pBytes, &length))
        return false;
    buffer->assign(pBytes, pBytes + length);
    return true;
}

bool QMJpegReadFile(QMRGBImage* pImage, const qdl::String& sPath)
{
    std::FILE* pFile = qdl::File::fopen(sPath, qdl::String("rb"));
    if (!pFile)
        return false;
    QMJpegIoFunctions io;
    QMJpegInitStdioFunctions(&io);
    const bool bDecoded = QMJpegDecode(&io, pFile, pImage);
    std::fclose(pFile);
    return bDecoded;
}

bool QMJpegWriteFile(const QMRGBImage& image, const qdl::String& sPath)
{
    if (!Encodable(image))
        return false;
    std::FILE* pFile = qdl::File::fopen(sPath, qdl::String("wb"));
    if (!pFile)
        return false;
    QMJpegIoFunctions io;
    QMJpegInitStdioFunctions(&io);
    const bool bEncoded = QMJpegEncode(&io, &image, pFile);
    return std::fclose(pFile) == 0 && bEncoded;
}
