// Reads QMF files of a whole generated model: a node block (a grid of n^3
// nodes with IDs), an element block of n^3 hexahedra with IDs on it (node
// indices, a periodic grid; group headers), a geometry step naming it, a
// result block of one scalar per node and the scalar step naming that,
// through the parser (ParseFile with quick parse off, then ReadBlocks) and
// compares the time, measured in the same run, with reading the file's bytes
// with fread into memory, plus BZ2_bzBuffToBuffDecompress of every
// compressed section for the compressed file. Times are the process's CPU
// time (one thread, the files in the page cache), each the best of five.
// Usage: qmf_bench [nodes per edge=100] [folder=/tmp]
// Exit code 1 when a ratio passes 1.5; 2 when writing or reading fails.

#include "QMOQMFElementBlock.h"
#include "QMOQMFNodeBlock.h"
#include "QMOQMFParser.h"
#include "QMOQMFResultBlock.h"
#include "QMOQMFTarvinGeometryBlock.h"
#include "QMOQMFTarvinScalarBlock.h"
#include "qdlAssert.h"

#include <bzlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kRepeats = 5;
const double kLimit = 1.5;

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class F>
double Best(F f)
{
    double dBest = 0;
    for (int r = 0; r < kRepeats; ++r) {
        const double t0 = CpuSeconds();
        if (!f()) {
            std::fprintf(stderr, "a run failed\n");
            std::exit(2);
        }
        const double t = CpuSeconds() - t0;
        dBest = r == 0 ? t : std::min(dBest, t);
    }
    return dBest;
}

bool WriteFile(const std::string& sPath, bool bCompressed, int iPerEdge)
{
    QMFParser parser;
    parser.SetOutputFileName(QMString(sPath.c_str()));
    if (!parser.CreateOutputFile(true, bCompressed)) return false;
    const int n = iPerEdge * iPerEdge * iPerEdge;
    std::vector<float> afXYZ(3 * static_cast<size_t>(n));
    std::vector<int> aiIDs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        afXYZ[3 * static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % iPerEdge);
        afXYZ[3 * static_cast<size_t>(i) + 1] = 0.01f * static_cast<float>(i / iPerEdge % iPerEdge);
        afXYZ[3 * static_cast<size_t>(i) + 2] = 0.01f * static_cast<float>(i / iPerEdge / iPerEdge);
        aiIDs[static_cast<size_t>(i)] = i + 1;
    }
    QMFNodeBlock block(&parser, 1);
    block.SetNodes(afXYZ.data(), n, aiIDs.data());
    // The hexahedron of cell (i, j, k), its corners wrapping round the grid.
    std::vector<int> aiConnects(8 * static_cast<size_t>(n));
    const int aiCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int e = 0; e < n; ++e) {
        const int i = e % iPerEdge, j = e / iPerEdge % iPerEdge, k = e / iPerEdge / iPerEdge;
        for (int c = 0; c < 8; ++c)
            aiConnects[8 * static_cast<size_t>(e) + c] = (i + aiCorner[c][0]) % iPerEdge +
                                                          iPerEdge * ((j + aiCorner[c][1]) % iPerEdge) +
                                                          iPerEdge * iPerEdge * ((k + aiCorner[c][2]) % iPerEdge);
    }
    QMFElementBlock elements(&parser, 1);
    elements.SetNodeBlockID(1);
    elements.SetNodeMapping(QMF_NODE_MAPPING_INDICES);
    if (!elements.AddElements(QMFEM_HEXAHEDRONS, aiConnects.data(), n, aiIDs.data())) return false;
    QMFTarvinGeometryBlock geometry(&parser, 1);
    QMFTarvinGeometryStep* pGeometryStep = new QMFTarvinGeometryStep;
    pGeometryStep->iStepNumber = 1;
    pGeometryStep->iStateID = 1;
    pGeometryStep->aiElementBlockIDs.Append(1);
    if (!geometry.AddStep(pGeometryStep)) return false;
    // One scalar per node: its x coordinate.
    std::vector<float> afScalars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) afScalars[static_cast<size_t>(i)] = afXYZ[3 * static_cast<size_t>(i)];
    QMFResultBlock results(&parser, 1);
    results.SetMappingType(QMF_RESULT_PER_NODE);
    results.SetMapToBlockID(1);
    if (!results.SetResults(afScalars.data(), n)) return false;
    QMFTarvinScalarBlock scalar(&parser, 1);
    scalar.SetName(QMString(L"x"));
    QMFResultStepInfo* pScalarStep = new QMFResultStepInfo;
    pScalarStep->iStepNumber = 1;
    pScalarStep->iStateID = 1;
    pScalarStep->aiBlockIDs.Append(1);
    if (!scalar.AddStep(pScalarStep)) return false;
    return block.WriteBlock() && elements.WriteBlock() && geometry.WriteBlock() && results.WriteBlock() &&
           scalar.WriteBlock() && parser.CloseOutputFile();
}

// The file's bytes, read with fread into memory allocated for them (not
// initialised first, as the parser's section buffer is not).
bool ReadBytes(const std::string& sPath, std::unique_ptr<char[]>* ppData, size_t* pSize)
{
    FILE* f = std::fopen(sPath.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    ppData->reset(new char[static_cast<size_t>(n)]);
    const bool bOk = std::fread(ppData->get(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    std::fclose(f);
    *pSize = static_cast<size_t>(n);
    return bOk;
}

int Word(const char* p, size_t pos)
{
    int v = 0;
    std::memcpy(&v, p + pos, 4);
    return v;
}

// Decompresses every compressed data section of a compressed file (this
// platform's byte order) with bzip2 alone.
bool DecompressSections(const char* pData, size_t iSize)
{
    size_t pos = 16 + 4 + static_cast<size_t>(Word(pData, 16));
    while (pos + 16 <= iSize) {
        const int iHeaderSize = Word(pData, pos + 8);
        const int iDataSize = Word(pData, pos + 12);
        const size_t iSection = pos + 8 + static_cast<size_t>(iHeaderSize);
        const int iUncompressed = Word(pData, iSection);
        if (iUncompressed >= 0) {
            std::vector<char> out(static_cast<size_t>(iUncompressed));
            unsigned uiLength = static_cast<unsigned>(iUncompressed);
            if (BZ2_bzBuffToBuffDecompress(out.data(), &uiLength, const_cast<char*>(pData + iSection + 4),
                                           static_cast<unsigned>(iDataSize - 4), 0, 0) != BZ_OK ||
                uiLength != static_cast<unsigned>(iUncompressed))
                return false;
        }
        pos = iSection + static_cast<size_t>(iDataSize) + 4;
    }
    return true;
}

// The geometry step, the results and their step as written.
bool ReadResults(QMFParser& parser, int iExpectedNodes)
{
    QMFTarvinGeometryBlock* pGeometry = dynamic_cast<QMFTarvinGeometryBlock*>(parser.GetBlock(QMF_TARVINGEOMETRY, 1));
    QMFResultBlock* pResults = dynamic_cast<QMFResultBlock*>(parser.GetBlock(QMF_RESULTS, 1));
    QMFTarvinScalarBlock* pScalar = dynamic_cast<QMFTarvinScalarBlock*>(parser.GetBlock(QMF_TARVINSCALAR, 1));
    return pGeometry && pGeometry->GetElementBlockID(0, 0) == 1 && pResults &&
           pResults->GetNumResults() == iExpectedNodes && pScalar && pScalar->GetResultBlockID(0, 0) == 1;
}

bool ParseAndRead(const std::string& sPath, int iExpectedNodes)
{
    QMFParser parser(QMString(sPath.c_str()));
    parser.SetQuickParse(false);
    if (!parser.ParseFile() || !parser.ReadBlocks()) return false;
    QMFNodeBlock* pNodes = dynamic_cast<QMFNodeBlock*>(parser.GetBlock(QMF_NODES, 1));
    QMFElementBlock* pElements = dynamic_cast<QMFElementBlock*>(parser.GetBlock(QMF_ELEMENTS, 1));
    return pNodes && pNodes->GetNumItems() == iExpectedNodes &&
           pNodes->GetNodeIndex(iExpectedNodes) == iExpectedNodes - 1 && pElements &&
           pElements->GetNumElements() == iExpectedNodes && pElements->GetElementID(iExpectedNodes - 1) == iExpectedNodes &&
           pElements->GetElementGroup(0)->aiConnects[1] == 1 && ReadResults(parser, iExpectedNodes);
}

} // namespace

int main(int argc, char** argv)
{
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONSOLE);
    const int iPerEdge = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string sFolder = argc > 2 ? argv[2] : "/tmp";
    const int iNodes = iPerEdge * iPerEdge * iPerEdge;
    int iResult = 0;
    for (bool bCompressed : {false, true}) {
        const std::string sPath = sFolder + "/qmf_bench_" + std::to_string(getpid()) +
                                  (bCompressed ? "_compressed.qmf" : ".qmf");
        if (!WriteFile(sPath, bCompressed, iPerEdge)) {
            std::fprintf(stderr, "cannot write %s\n", sPath.c_str());
            return 2;
        }
        std::unique_ptr<char[]> pData;
        size_t iSize = 0;
        ReadBytes(sPath, &pData, &iSize);
        const double dFread = Best([&] {
            std::unique_ptr<char[]> p;
            size_t n = 0;
            return ReadBytes(sPath, &p, &n);
        });
        const double dDecompress = bCompressed ? Best([&] { return DecompressSections(pData.get(), iSize); }) : 0.0;
        const double dParser = Best([&] { return ParseAndRead(sPath, iNodes); });
        const double dBase = dFread + dDecompress;
        const double dRatio = dParser / dBase;
        std::printf("%s, %d nodes and %d hexahedra with IDs, a geometry step, %d node scalars and their step, %.1f MB: ParseFile+ReadBlocks %.4f s, fread %.4f s",
                    bCompressed ? "compressed" : "uncompressed", iNodes, iNodes, iNodes, iSize / 1e6, dParser, dFread);
        if (bCompressed) std::printf(" + bzip2 decompress %.4f s", dDecompress);
        std::printf(": ratio %.3f (limit %.2f)\n", dRatio, kLimit);
        if (dRatio > kLimit) iResult = 1;
        unlink(sPath.c_str());
    }
    return iResult;
}
