#pragma once
// QMFPropertiesBlock: one legacy property group (class type, context ints
// and typed values) in a binary file. Types 29 ("*PROPERTIES", binary ID
// 1030) and 35 ("*PROPERTIES_NEW", 1036) both create this class, whose own
// type is 29; the writer takes 1036 for class types above 124. No ASCII form.
//
// Binary: header {20, data size, class type, number of values, context size
// 4 + 4 x context ints}; data: the int 1 (one context), the context ints,
// then per value a record {16, value size, property ID, file type code} and
// the value's bytes. File type codes follow QM_PT_* up to 8 and run one lower
// from QM_PT_RAW on; raw and undefined values (codes 9 and -1) carry no bytes.
// Strings are UTF-8 with a terminating zero.
//
// Groups of user classes (500 on), and of class types below 500 without a
// context count, are parsed but their values are not loaded.

#include "QMOLegacyPropertyGroupAPI.h"
#include "QMOQMFBlock.h"

class QMFPropertiesBlock : public QMFBlock {
public:
    QMFPropertiesBlock(QMFParser* pParser, int iID);
    ~QMFPropertiesBlock() override;

    QMString GetInfoString() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    // WritePropertiesBlock of the block's own group.
    bool WriteBlock() override;
    // The number of values the header gave (0 for a block built in memory).
    int GetNumItems() override { return m_iNumProperties; }
    // Swaps in a new empty group of the same class type.
    void ReleaseData() override;

    // Writes pPropertyGroup as one complete block with this block's ID.
    // Everything is checked before the first byte is written.
    bool WritePropertiesBlock(QMLegacyPropertyGroupAPI* pPropertyGroup);

    // The block's group (the block keeps its reference; replaced by ReleaseData).
    QMLegacyPropertyGroupAPI* GetProperties() const { return m_pProperties; }

private:
    // Reads the context and the value records from the open data section.
    bool ReadGroupData();
    // Reads one value record; false at a failed read or a bad size.
    bool ReadValueRecord();
    // Logs "ASCII Settings not supported" and gives false.
    bool RefuseAscii();

    int m_iNumProperties;
    QMLegacyPropertyGroupAPI* m_pProperties;
};
