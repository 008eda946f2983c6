/*
 * Keeps the cause and its text inside the exception object, which is thrown by value.
 */
#include "ZipException.h"

#include <utility>

namespace zipkit {

ZipException::ZipException(Cause cause, std::string description)
    : m_cause(cause), m_description(std::move(description))
{
}

void ZipException::Throw(Cause cause, const std::string& description)
{
    throw ZipException(cause, description);
}

} // namespace zipkit
