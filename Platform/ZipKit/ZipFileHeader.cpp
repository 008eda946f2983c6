/*
 * Answers callers' questions about an entry from its decoded fields: names and times are converted
 * by the detail helpers, the rest follows from flags, sizes and attributes.
 */
#include "ZipFileHeader.h"

#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"

namespace zipkit {

std::string ZipFileHeader::GetFileName() const { return detail::ToCallerName(m_name); }

void ZipFileHeader::SetFileName(const std::string& name)
{
    m_name = detail::ToStoredName(name);
    // Both forms change together, so that no bytes of an earlier name remain.
    m_rawName = m_name;
}

int ZipFileHeader::GetEncryptionMethod() const
{
    if (!IsEncrypted())
        return 255;
    return m_aesVersion ? m_aesStrength : 0;
}

bool ZipFileHeader::IsDirectory() const
{
    if (!m_name.empty() && m_name.back() == '/')
        return true;
    // MS-DOS directory attribute, whatever the host.
    return (m_externalAttr & 0x10u) != 0 && m_uncomprSize == 0;
}

float ZipFileHeader::GetCompressionRatio() const
{
    if (m_uncomprSize == 0)
        return 0.0f;
    // Can exceed 100: 10 bytes stored as 38 give 380.
    return static_cast<float>(static_cast<double>(m_comprSize) * 100.0 /
                              static_cast<double>(m_uncomprSize));
}

std::time_t ZipFileHeader::GetTime() const { return detail::FromDosTime(m_modTime, m_modDate); }

} // namespace zipkit
