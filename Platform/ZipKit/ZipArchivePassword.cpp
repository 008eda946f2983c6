/*
 * Keeps the password and encryption method for entries opened later; both setters return false
 * while an entry is staged, since OpenNewFile has already handed its writer the method and
 * possibly a pointer to the password.
 */
#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"

namespace zipkit {

bool ZipArchive::SetEncryptionMethod(int method)
{
    Impl& a = *m_impl;
    if (a.staged)
        return false;
    if (method != encNone && method != encWinZipAes128 && method != encWinZipAes192 && method != encWinZipAes256)
        return false;
    a.encryption = method;
    return true;
}

int ZipArchive::GetEncryptionMethod() const { return m_impl->encryption; }

bool ZipArchive::SetPassword(const std::string& password, int)
{
    Impl& a = *m_impl;
    if (a.staged)
        return false;
    a.password.Assign(password);
    return true;
}

std::string ZipArchive::GetPassword() const { return m_impl->password.Str(); }

} // namespace zipkit
