// The material block: ASCII parse and write.

#include "QMOQMFMaterialBlock.h"

#include "QMOQMFBlockFactory.h"

// Reads display colours, shininess and alpha from keyword lines and writes them back in a fixed
// order. ParseBlock stores the values straight into the members through small tables that tie a
// keyword to its target, so ReadBlock has nothing left to load and only moves the input past the
// block. WriteBlock depends on a completed ParseBlock, which sets the parsed flag at its very end.
QMF_REGISTER_TEXT_BLOCK_CLASS(QMFMaterialBlock, QMF_MATERIALS)

QMFMaterialBlock::QMFMaterialBlock(QMFParser* pParser, int iID)
    : QMFBlock(pParser, iID),
      m_ambient(0.2f, 0.2f, 0.2f),
      m_diffuse(0.8f, 0.8f, 0.8f),
      m_specular(0.0f, 0.0f, 0.0f),
      m_emissive(0.0f, 0.0f, 0.0f),
      m_fShininess(0.0f),
      m_fAlpha(1.0f)
{
    m_blockType = QMF_MATERIALS;
}

bool QMFMaterialBlock::ParseBlock()
{
    if (!CheckAsciiForm() || !SaveFilePosition()) return false;
    const struct {
        const wchar_t* pszKeyword;
        const wchar_t* pszMessage;
        QMFloatColor* pColor;
    } colors[] = {
        {L"%AMBIENT", L"Not 3 parameters to %AMBIENT section", &m_ambient},
        {L"%DIFFUSE", L"Not 3 parameters to %DIFFUSE section", &m_diffuse},
        {L"%SPECULAR", L"Not 3 parameters to %SPECULAR section", &m_specular},
        {L"%EMISSIVE", L"Not 3 parameters to %EMISSIVE section", &m_emissive},
    };
    const struct {
        const wchar_t* pszKeyword;
        const wchar_t* pszMessage;
        float* pfValue;
    } values[] = {
        {L"%SHININESS", L"Not 1 parameter to %SHININESS section", &m_fShininess},
        {L"%ALPHA", L"Not 1 parameter to %ALPHA section", &m_fAlpha},
    };
    QMString sLine;
    if (!m_pParser->ReadLine(&sLine)) return false;
    // The empty text means the end of the file and a '*' starts the next block; either one ends
    // this block normally.
    while (!sLine.IsEmpty() && sLine[0] != L'*') {
        const QMString sKeyword = sLine.GetFirstWord();
        bool bKnown = false;
        for (const auto& c : colors) {
            if (sKeyword != c.pszKeyword) continue;
            // The count includes the keyword, so "%AMBIENT 0.2 0.2 0.2" has 4 words.
            if (sLine.GetNumWords() != 4) return ReportError(QMString(c.pszMessage), QDL_CODE_LOCATION);
            // GetNextWord goes on from the GetFirstWord call above, so the order of these three
            // calls is the order r, g, b on the line.
            c.pColor->r = sLine.GetNextWord().AsFloat(0.0f);
            c.pColor->g = sLine.GetNextWord().AsFloat(0.0f);
            c.pColor->b = sLine.GetNextWord().AsFloat(0.0f);
            bKnown = true;
        }
        for (const auto& v : values) {
            if (sKeyword != v.pszKeyword) continue;
            if (sLine.GetNumWords() != 2) return ReportError(QMString(v.pszMessage), QDL_CODE_LOCATION);
            *v.pfValue = sLine.GetNextWord().AsFloat(0.0f);
            bKnown = true;
        }
        if (!bKnown) return ReportError(QMString(L"Unknown Identifier found in block."), QDL_CODE_LOCATION);
        if (!m_pParser->ReadLine(&sLine)) return false;
    }
    // The line with the '*' belongs to the next block and must be handed back, or the search for
    // that block would miss its keyword.
    if (!sLine.IsEmpty()) m_pParser->PushBackLine();
    m_bParsed = true;
    return true;
}

bool QMFMaterialBlock::ReadBlock()
{
    if (m_bRead) return true;
    if (!CheckAsciiForm() || !RestoreFilePosition()) return false;
    // Everything was read by the parse pass; this only moves past the lines.
    SkipHeader();
    m_bRead = true;
    return true;
}

bool QMFMaterialBlock::WriteBlock()
{
    if (!m_bParsed) return ReportError(QMString(L"Block not parsed"), QDL_CODE_LOCATION);
    if (!CheckAsciiForm() || !WriteBlockHeader()) return false;
    const struct {
        const wchar_t* pszFormat;
        const QMFloatColor& color;
    } colors[] = {
        {L"%%AMBIENT %g %g %g", m_ambient},
        {L"%%DIFFUSE %g %g %g", m_diffuse},
        {L"%%SPECULAR %g %g %g", m_specular},
        {L"%%EMISSIVE %g %g %g", m_emissive},
    };
    // "%%" in the formats gives the single '%' that ParseBlock expects, and %g keeps six
    // significant digits, so 0.1234567 is written as 0.123457.
    for (const auto& c : colors) m_pParser->WriteLineFormatted(c.pszFormat, c.color.r, c.color.g, c.color.b);
    m_pParser->WriteLineFormatted(L"%%SHININESS %g", m_fShininess);
    m_pParser->WriteLineFormatted(L"%%ALPHA %g", m_fAlpha);
    return true;
}
