#pragma once
// QMFMaterialBlock: one surface material for display (type 3, "*MATERIALS").
// ASCII only, keyword lines only, read whole by the parse pass:
// "%AMBIENT", "%DIFFUSE", "%SPECULAR", "%EMISSIVE" with r g b, "%SHININESS"
// and "%ALPHA" with one value; a keyword missing keeps its default, one given
// twice takes the later value.
//
// In a binary file the parser skips the type's frames as unknown blocks, and
// the block neither parses nor writes there.

#include "QMOColor.h"
#include "QMOQMFBlock.h"

class QMFMaterialBlock : public QMFBlock {
public:
    QMFMaterialBlock(QMFParser* pParser, int iID);

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Needs a parsed block.
    bool WriteBlock() override;
    int GetNumItems() override { return 1; }
    // The values stay.
    void ReleaseData() override { m_bRead = false; }

    const QMFloatColor& GetAmbient() const { return m_ambient; }
    const QMFloatColor& GetDiffuse() const { return m_diffuse; }
    const QMFloatColor& GetSpecular() const { return m_specular; }
    const QMFloatColor& GetEmissive() const { return m_emissive; }
    float GetShininess() const { return m_fShininess; }
    float GetAlpha() const { return m_fAlpha; }

private:
    QMFloatColor m_ambient;
    QMFloatColor m_diffuse;
    QMFloatColor m_specular;
    QMFloatColor m_emissive;
    float m_fShininess;
    float m_fAlpha;
};
