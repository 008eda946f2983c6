// main of every GoogleTest program: runs the tests named by the arguments, or
// serves them when QMFX_TEST_SERVE names a socket (qdlTestServer.h).
#include "qdlTestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
int qdlTestMainRun(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
} // namespace

int main(int argc, char** argv)
{
    if (const char* socketPath = std::getenv("QMFX_TEST_SERVE"); socketPath && *socketPath)
        return qdltest::serveTests(socketPath, qdlTestMainRun);
    return qdlTestMainRun(argc, argv);
}
