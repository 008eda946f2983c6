/*
 * Turns a failed null check or a caught C++ exception into a pending managed exception. Both
 * functions are called by cs::run, which afterwards returns a zero value from the export.
 */
#include "csEntry.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace cs {

void reportNull(const Check& check) noexcept
{
    // No allocation: the report itself cannot fail.
    char message[256];
    const char* before = "";
    const char* after = " object is null";
    switch (check.form) {
    case Check::Object: break;
    case Check::ConstRef: after = " const & type is null"; break;
    case Check::Ref: after = " & type is null"; break;
    case Check::Value: before = "Attempt to dereference null "; after = ""; break;
    }
    // snprintf cuts a long type name so that the text fits 255 characters plus the terminator.
    std::snprintf(message, sizeof message, "%s%s%s", before, check.type, after);
    SetPendingArgumentException(ArgumentNullException, message, "");
}

void reportCurrentException(bool containerErrors) noexcept
{
    try {
        // Rethrows the active exception to sort it by type. The two specific handlers must precede
        // std::exception, their base, or they would never be reached.
        throw;
    } catch (const std::out_of_range& e) {
        if (containerErrors) SetPendingArgumentException(ArgumentOutOfRangeException, nullptr, e.what());
        else SetPendingException(ApplicationException, e.what());
    } catch (const std::invalid_argument& e) {
        if (containerErrors) SetPendingArgumentException(ArgumentException, e.what(), "");
        else SetPendingException(ApplicationException, e.what());
    } catch (const std::exception& e) {
        SetPendingException(ApplicationException, e.what());
    } catch (...) {
        SetPendingException(ApplicationException, "UNKNOWN");
    }
}

} // namespace cs
