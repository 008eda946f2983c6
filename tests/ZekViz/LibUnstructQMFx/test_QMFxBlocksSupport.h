#pragma once
// Helpers of the block tests: one database in a container, written in binary
// or text mode, reopened and parsed, with a way to damage single entries.

#include "test_QMFxDatabaseSupport.h"

#include <memory>
#include <string>

namespace qmfxtest {

class BlockFile {
public:
    explicit BlockFile(bool bAscii) : m_bAscii(bAscii), db(new QMFxDatabase(&c.access))
    {
        db->SetAscii(bAscii);
        EXPECT_TRUE(db->Create(QMString(L"Model"), 1, QMString(L""), 0, 0, QMString(L"")));
    }
    // The extension of the data entries.
    std::string Ext() const { return m_bAscii ? ".txt" : ".dat"; }
    // An entry of the database folder, by its name below the folder.
    std::string Get(const std::string& sName) { return Entry(c.access, Wide("Database001\\" + sName).c_str()); }
    // Replaces an entry below the database folder (before Reopen).
    bool Put(const std::string& sName, const std::string& sBytes)
    {
        return c.access.WriteDataRaw(QMString(Wide("Database001\\" + sName).c_str()), sBytes.data(),
                                     static_cast<unsigned int>(sBytes.size()), true);
    }
    // Writes the table of contents, reopens read-only and parses the database.
    bool Reopen()
    {
        if (!db->WriteTOC())
            return false;
        db.reset();
        if (!c.Reopen(QM_ZIP_READ_ONLY))
            return false;
        db.reset(new QMFxDatabase(&c.access));
        QMFxInfoDatabase info;
        return c.access.GetDatabaseByID(1, &info) && db->Parse(info.sFilename, nullptr);
    }
    template <class BLOCK>
    BLOCK* Block(int iType, int iID)
    {
        return dynamic_cast<BLOCK*>(db->GetBlockByID(iType, iID));
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    bool m_bAscii;
    Container c;
    std::unique_ptr<QMFxDatabase> db;
};

// Little-endian bytes of 32-bit ints or floats, for replaced binary entries.
template <class T>
std::string Bytes(std::initializer_list<T> values)
{
    std::string s;
    for (T v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof(T));
    return s;
}

} // namespace qmfxtest
