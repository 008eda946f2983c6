#pragma once
// One-shot bzip2 compression of buffers (block size 9, work factor 30), for
// the data sections of compressed QMF files. Nothing here logs or keeps state;
// every call runs its own bzip2 stream.

#include <memory>

class QMUbyteArray;

// Compresses iSourceLength bytes into pDest (capacity *puiDestLength, set to
// the compressed length on success). *pbOutputFull (may be null) becomes true
// exactly when bzip2 reported a too small destination. False on any failure.
bool CompressBuffer(unsigned char* pDest, unsigned* puiDestLength, const unsigned char* pSource, int iSourceLength,
                    bool* pbOutputFull = nullptr);

// Decompresses one stream of iSourceLength bytes into pDest (capacity
// *puiDestLength, set to the decompressed length on success). *pbOutputFull
// (may be null) as for CompressBuffer, so a caller can tell a destination it
// sized too small from a damaged stream.
bool DecompressBuffer(unsigned char* pDest, unsigned* puiDestLength, const unsigned char* pSource, int iSourceLength,
                      bool* pbOutputFull = nullptr);

// The destination gets 4 times the source's bytes (at least 64) of room and
// the compressed bytes as its items; false on failure (the destination then
// holds meaningless bytes).
bool CompressByteArray(const QMUbyteArray& aubSource, QMUbyteArray* paubDest);

// Empties the destination for a size of 0 and an empty source; otherwise the
// destination gets exactly uiUncompressedSize bytes, which the stream must
// fill (assertion "iUncompressedSize == (QMuint)iOriginalSize" otherwise).
bool DecompressByteArray(const QMUbyteArray& aubSource, QMUbyteArray* paubDest, unsigned uiUncompressedSize);

// DecompressByteArray in place (asserts "pubData").
bool DecompressByteArrayCopy(QMUbyteArray* pubData, unsigned uiUncompressedSize);

// One bzip2 stream inflated piece by piece, so that a reader decompresses
// only as much of it as it reads. The source stays the caller's until End.
class QMFStreamInflater {
public:
    QMFStreamInflater();
    ~QMFStreamInflater();
    QMFStreamInflater(const QMFStreamInflater&) = delete;
    QMFStreamInflater& operator=(const QMFStreamInflater&) = delete;

    // Starts on iSourceLength bytes (ends a stream still open first).
    bool Begin(const unsigned char* pSource, int iSourceLength);
    // Writes up to uiRoom further bytes to pDest; *puiProduced gets their
    // count. False on a damaged stream or without Begin.
    bool Inflate(unsigned char* pDest, unsigned uiRoom, unsigned* puiProduced);
    // The stream's end mark has been decoded.
    bool IsFinished() const { return m_bFinished; }
    void End();

private:
    struct State;
    std::unique_ptr<State> m_pState;
    bool m_bFinished;
};
