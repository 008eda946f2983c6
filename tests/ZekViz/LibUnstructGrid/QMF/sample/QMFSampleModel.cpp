// The sample model of the older block format.

#include "QMFSampleModel.h"

#include "QMOQMFBlock.h"
#include "QMOQMFNodeBlock.h"
#include "QMOQMFParser.h"

#include <cstdio>
#include <unistd.h>

namespace {

// The bytes a block writes alone into a binary file without compression
// (an ASCII file for blocks the binary form does not write).
std::string QMFSampleSignature(QMFBlock* pBlock, const std::string& sScratch)
{
    QMFParser* pOwner = pBlock->GetParser();
    std::string sBytes;
    for (bool bBinary : {true, false}) {
        QMFParser writer;
        writer.SetOutputFileName(QMString(sScratch.c_str()));
        if (!writer.CreateOutputFile(bBinary, false)) break;
        pBlock->SetParser(&writer);
        const bool bOk = pBlock->WriteBlock();
        pBlock->SetParser(pOwner);
        writer.CloseOutputFile();
        if (!bOk) continue;
        FILE* f = std::fopen(sScratch.c_str(), "rb");
        char buf[65536];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof(buf), f)) > 0) sBytes.append(buf, n);
        if (f) std::fclose(f);
        break;
    }
    unlink(sScratch.c_str());
    return sBytes;
}

} // namespace

const std::vector<QMFSampleFile>& QMFSampleFiles()
{
    static const std::vector<QMFSampleFile> s_files = {
        {"ascii.qmf", false, false}, {"binary.qmf", true, false}, {"compressed.qmf", true, true}};
    return s_files;
}

void QMFSampleNode(int i, float* pfXYZ, int* piID)
{
    pfXYZ[0] = 0.5f * i;
    pfXYZ[1] = -0.25f * i;
    pfXYZ[2] = 1000.0f + i;
    *piID = 100 + 3 * i;
}

void QMFAddSampleBlocks(QMFParser* pParser)
{
    // Node blocks: 10 nodes with IDs, 400 without (a compressed section in a
    // compressed file), and an empty one.
    const int aiCounts[3] = {10, 400, 0};
    for (int b = 0; b < 3; ++b) {
        std::vector<float> afXYZ(3 * static_cast<size_t>(aiCounts[b]) + 3);
        std::vector<int> aiIDs(static_cast<size_t>(aiCounts[b]) + 1);
        for (int i = 0; i < aiCounts[b]; ++i) QMFSampleNode(i, &afXYZ[3 * static_cast<size_t>(i)], &aiIDs[i]);
        QMFNodeBlock* pNodes = new QMFNodeBlock(pParser, b + 1);
        pNodes->SetNodes(afXYZ.data(), aiCounts[b], b == 0 ? aiIDs.data() : nullptr);
        pParser->AddBlock(pNodes);
    }
}

bool QMFWriteSample(const std::string& sPath, bool bBinary, bool bCompressed)
{
    QMFParser parser;
    QMFAddSampleBlocks(&parser);
    parser.SetOutputFileName(QMString(sPath.c_str()));
    if (!parser.CreateOutputFile(bBinary, bCompressed)) return false;
    bool bOk = true;
    for (int i = 0; QMFBlock* pBlock = parser.GetBlockByIndex(i); ++i) bOk = bOk && pBlock->WriteBlock();
    return parser.CloseOutputFile() && bOk;
}

std::string QMFCheckSample(const std::string& sPath)
{
    QMFParser expected;
    QMFAddSampleBlocks(&expected);
    QMFParser parser(QMString(sPath.c_str()));
    parser.SetQuickParse(false);
    if (!parser.ParseFile()) return "cannot parse " + sPath;
    if (!parser.ReadBlocks()) return "cannot read the blocks of " + sPath;
    if (parser.GetNumBlocks() != expected.GetNumBlocks()) return "other number of blocks in " + sPath;
    const std::string sScratch = sPath + ".signature";
    for (int i = 0; QMFBlock* pWant = expected.GetBlockByIndex(i); ++i) {
        QMFBlock* pHave = parser.GetBlock(pWant->GetBlockType(), pWant->GetID());
        const std::string sName = pWant->GetBlockTypeName().ToQdlString().toStdString() + " " +
                                  std::to_string(pWant->GetID());
        if (!pHave) return sName + " missing in " + sPath;
        if (QMFSampleSignature(pHave, sScratch) != QMFSampleSignature(pWant, sScratch))
            return sName + " differs in " + sPath;
    }
    return std::string();
}
