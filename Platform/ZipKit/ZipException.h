#pragma once
// The kit's one exception type: every failure to read, write or decode an
// archive arrives as a ZipException with a cause and a description.

#include <exception>
#include <string>

namespace zipkit {

class ZipException : public std::exception {
public:
    enum Cause {
        generic = 0,
        badZipFile,      // structure of the archive is damaged or inconsistent
        badCrc,          // data do not match their checksum
        badPassword,     // password verifier of an encrypted entry differs
        badAuthCode,     // authentication code of an encrypted entry differs
        notSupported,    // valid zip, but a feature the kit does not offer
        fileError,       // the operating system refused a file operation
        memoryError,     // a memory file cannot grow or an allocation failed
        compressionError,// the compression library reported a failure
        cryptoError,     // the crypto library reported a failure
        tooLarge,        // a size does not fit where it must be stored
        fileChanged,     // another writer overwrote what a reader read (a replaced entry)
        otherWriter,     // another writer changed the file that a writer had open (a lock not kept)
        fileRemoved      // the file a writer had open was removed: no name of its own, nor its path, leads to it
    };

    ZipException(Cause cause, std::string description);

    Cause GetCause() const noexcept { return m_cause; }
    // The kit's text for the cause of the exception.
    const std::string& GetErrorDescription() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    [[noreturn]] static void Throw(Cause cause, const std::string& description);
    // Throws badZipFile: the archive's bytes contradict the format.
    [[noreturn]] static void Damaged(const std::string& description) { Throw(badZipFile, description); }

private:
    Cause m_cause;
    std::string m_description;
};

} // namespace zipkit
