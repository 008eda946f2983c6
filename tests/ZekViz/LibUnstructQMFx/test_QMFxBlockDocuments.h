#pragma once
// Helpers of the block tests that change stored documents: text replacement
// and a block read from a hand-written document.

#include "test_QMFxBlocksSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qmfxtest {

// s with the first occurrence of from replaced (a test failure when absent).
inline std::string ReplaceFirst(std::string s, const std::string& from, const std::string& to)
{
    const size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        s.replace(pos, from.size(), to);
    return s;
}

// The block of ID 1 parsed from a database in which an empty BLOCK was
// written and its document then replaced by xml.
template <class BLOCK>
struct HandWrittenBlock {
    HandWrittenBlock(int iType, const std::string& xml, bool bAscii = false) : f(bAscii)
    {
        {
            BLOCK block(f.db.get(), 1);
            EXPECT_TRUE(block.WriteToDatabase(f.db.get()));
            name = Utf8(block.GetBaseName()) + ".xml";
        }
        EXPECT_TRUE(f.Put(name, xml));
        EXPECT_TRUE(f.Reopen());
        pBlock = f.Block<BLOCK>(iType, 1);
        EXPECT_TRUE(pBlock);
    }
    BlockFile f;
    std::string name;
    BLOCK* pBlock = nullptr;
};

} // namespace qmfxtest
