// Writes the sample files of the older block format, or checks files against
// the sample (for instance their other-byte-order twins).
// Usage: qmf_sample write DIR | qmf_sample check FILE...
// Exit code 0 when everything was written or matched, 1 otherwise.

#include "QMFSampleModel.h"
#include "qdlAssert.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        for (const QMFSampleFile& file : QMFSampleFiles()) {
            const std::string sPath = std::string(argv[2]) + "/" + file.pszName;
            if (!QMFWriteSample(sPath, file.bBinary, file.bCompressed)) {
                std::fprintf(stderr, "cannot write %s\n", sPath.c_str());
                return 1;
            }
            std::printf("wrote %s\n", sPath.c_str());
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0) {
        int iResult = 0;
        for (int i = 2; i < argc; ++i) {
            const std::string sDifference = QMFCheckSample(argv[i]);
            if (sDifference.empty()) {
                std::printf("ok %s\n", argv[i]);
            } else {
                std::printf("FAIL %s\n", sDifference.c_str());
                iResult = 1;
            }
        }
        return iResult;
    }
    std::fprintf(stderr, "usage: %s write DIR | %s check FILE...\n", argv[0], argv[0]);
    return 2;
}
