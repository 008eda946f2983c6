#pragma once
// A German locale (decimal comma) for the scope of a test, so that tests can
// show that numbers ignore the process locale.

#include <clocale>
#include <cstdlib>
#include <string>

namespace qdltest {

// Switches the process to a German locale (decimal comma) for the scope: an
// installed one, or else one compiled into a temporary folder when the
// system has the locale sources. ok() tells whether it is in force.
class CommaLocale {
public:
    CommaLocale() : m_ok(false)
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                m_ok = true;
                return;
            }
        }
        char dir[] = "/tmp/qmoutils_locale_XXXXXX";
        if (!mkdtemp(dir)) return;
        m_dir = dir;
        const std::string cmd = "localedef -i de_DE -f ISO-8859-1 " + m_dir + "/de_DE >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        setenv("LOCPATH", m_dir.c_str(), 1);
        m_ok = std::setlocale(LC_ALL, "de_DE") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (!m_dir.empty()) {
            unsetenv("LOCPATH");
            std::system(("rm -rf " + m_dir).c_str());
        }
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
    std::string m_dir;
};

} // namespace qdltest
