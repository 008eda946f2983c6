// Writes the sample files of the older block format, checks files against
// the sample (for instance their other-byte-order twins), or prints the
// read-only blocks (visibility, transformations, viewpoints) of a file.
// Usage: qmf_sample write DIR | qmf_sample check FILE... | qmf_sample dump FILE
// Exit code 0 when everything was written, matched or read, 1 otherwise.

#include "QMFSampleModel.h"
#include "QMOQMFParser.h"
#include "QMOQMFTarvinVisibilityBlock.h"
#include "QMOQMFTransformationBlock.h"
#include "QMOQMFViewpointBlock.h"
#include "qdlAssert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs one of three commands on the sample model. The write command passes each listed file to
// QMFWriteSample, check compares each given path through QMFCheckSample, and dump parses and reads
// one file and prints the blocks its casts recognise. The dump helpers share standard output and
// partly print unfinished lines, so the order of their calls is the layout of the output.
std::string SampleText(const QMString& s) { return s.ToQdlString().toStdString(); }

// One line a step: number, quoted name and time, then what the step holds.
void DumpStep(int iNumber, const QMString& sName, float fTime)
{
    // Ends without a newline so that the caller can add the step's own values and close the line.
    // Nine significant digits are enough to tell any two floats apart.
    std::printf("step %d \"%s\" %.9g", iNumber, SampleText(sName).c_str(), static_cast<double>(fTime));
}

void DumpTransformations(const char* pszList, const std::vector<QMFTransformation>& aList)
{
    for (const QMFTransformation& t : aList) {
        std::printf("%s %d", pszList, t.iBlockID);
        // All sixteen values go on one line with the row index outermost: [0][0], [0][1] and so on
        // to [3][3].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) std::printf(" %.9g", t.mMatrix[r][c]);
        std::printf("\n");
    }
}

// Parses (quick parse: the blocks they name need not be there) and reads the
// file and prints its read-only blocks in store order.
int DumpReadOnlyBlocks(const char* pszPath)
{
    QMFParser parser{QMString(pszPath)};
    parser.SetQuickParse(true);
    // The order matters: ReadBlocks loads the data of blocks the parse has found, and the short
    // circuit skips it after a failed parse.
    if (!parser.ParseFile() || !parser.ReadBlocks()) {
        std::printf("FAIL cannot read %s\n", pszPath);
        return 1;
    }
    // Ends at the first index without a block; blocks of other classes match no cast and print
    // nothing.
    for (int i = 0; QMFBlock* pBlock = parser.GetBlockByIndex(i); ++i) {
        if (auto* pVis = dynamic_cast<QMFTarvinVisibilityBlock*>(pBlock)) {
            std::printf("*TARVINVISIBILITY %d \"%s\" default %d steps %d\n", pVis->GetID(),
                        SampleText(pVis->GetName()).c_str(), pVis->IsDefaultVisible() ? 1 : 0, pVis->GetNumItems());
            for (int s = 0; s < pVis->GetNumItems(); ++s) {
                const int iNumber = pVis->GetStepNumber(s);
                DumpStep(iNumber, pVis->GetStepName(s), pVis->GetStepTime(s));
                std::printf(" ids");
                // The block IDs are asked for by step number less one, while name and time go by
                // position s. A step numbered 5 at position 0 is thus looked up at index 4.
                for (int k = 0; k < pVis->GetNumResultBlockIDs(iNumber - 1); ++k)
                    std::printf(" %d", pVis->GetResultBlockID(iNumber - 1, k));
                std::printf("\n");
            }
        } else if (auto* pTrans = dynamic_cast<QMFTransformationBlock*>(pBlock)) {
            std::printf("*TRANSFORMATIONS %d \"%s\" ids %d steps %d\n", pTrans->GetID(),
                        SampleText(pTrans->GetName()).c_str(), pTrans->HasIDs() ? 1 : 0, pTrans->GetNumItems());
            for (int s = 0; s < pTrans->GetNumItems(); ++s) {
                DumpStep(pTrans->GetStepNumber(s), pTrans->GetStepName(s), pTrans->GetStepTime(s));
                std::printf("\n");
                DumpTransformations("elements", pTrans->GetElementTransformations(s));
                DumpTransformations("facesets", pTrans->GetIFSTransformations(s));
            }
        } else if (auto* pView = dynamic_cast<QMFViewpointBlock*>(pBlock)) {
            std::printf("*VIEWPOINTS %d \"%s\" steps %d\n", pView->GetID(), SampleText(pView->GetName()).c_str(),
                        pView->GetNumItems());
            for (int s = 0; s < pView->GetNumItems(); ++s) {
                DumpStep(pView->GetStepNumber(s), pView->GetStepName(s), pView->GetStepTime(s));
                QMVector av[3];
                // A viewpoint that cannot be fetched ends the whole dump with code 1, after the
                // earlier blocks were printed.
                if (!pView->GetViewpoint(s, &av[0], &av[1], &av[2])) return 1;
                for (const QMVector& v : av) std::printf(" %.9g %.9g %.9g", v.x, v.y, v.z);
                std::printf("\n");
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        for (const QMFSampleFile& file : QMFSampleFiles()) {
            const std::string sPath = std::string(argv[2]) + "/" + file.pszName;
            // The first failure ends the run and leaves files already written in place, whereas
            // check goes on through all its files.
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
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return DumpReadOnlyBlocks(argv[2]);
    // Reached when no command matched, also when write or dump got more than one path; code 2
    // keeps this apart from a failed check.
    std::fprintf(stderr, "usage: %s write DIR | %s check FILE... | %s dump FILE\n", argv[0], argv[0], argv[0]);
    return 2;
}
