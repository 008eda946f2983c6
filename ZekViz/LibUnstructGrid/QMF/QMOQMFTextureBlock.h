#pragma once
// QMFTextureBlock: one image of three bytes a pixel with a name (type 19,
// "*TEXTURES"); category 1 is a snapshot, any other a texture. Binary only:
// header {100, data size, 80-byte name, width, height, category} (a 96-byte
// header has no category), then width x height x 3 bytes as held.

#include "QMOQMFBlock.h"

class QMFTextureBlock : public QMFBlock {
public:
    QMFTextureBlock(QMFParser* pParser, int iID);
    ~QMFTextureBlock() override;

    QMString GetInfoString() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    // Refuses an ASCII file and a block without pixels before writing anything.
    bool WriteBlock() override;
    // Width x height.
    int GetNumItems() override;
    void ReleaseData() override;

    // The block takes the bytes over (allocated with new[]); width x height x 3.
    void SetTextureData(unsigned char* pubTexture);
    const unsigned char* GetTextureData() const { return m_pubTexture; }

    QMString m_sName;
    int m_iWidth;
    int m_iHeight;
    int m_iCategory;

private:
    // Width x height x 3 in 64 bits; -1 for a negative side.
    std::int64_t GetNumBytes() const;

    unsigned char* m_pubTexture;
};
