// libFuzzer target over the older block format's reader. The input is a QMF
// file: it is parsed with quick parse on and off; every block the store
// holds (also after a failed parse) is read, describes itself and is written
// back into an ASCII, a binary and a compressed binary file, each of which is
// parsed and read again. Seeds: the sample program's files and a few small
// hand-made ones.

#include "QMFSampleModel.h"
#include "QMOQMFBlock.h"
#include "QMOQMFParser.h"
#include "fuzzSupport.h"

#include <unistd.h>

#include <string>

namespace {

std::string QMFFuzzPath(const char* pszWhat)
{
    const char* pszFolder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(pszFolder) + "/qmf-fuzz-" + std::to_string(getpid()) + "-" + pszWhat;
}

bool QMFFuzzSpill(const std::string& sPath, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(sPath.c_str(), "wb");
    if (!f) return false;
    const bool bOk = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && bOk;
}

std::string QMFFuzzSlurp(const std::string& sPath)
{
    std::string s;
    FILE* f = std::fopen(sPath.c_str(), "rb");
    char buf[65536];
    size_t n;
    while (f && (n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    if (f) std::fclose(f);
    return s;
}

// Reads every stored block and describes it; with writers, writes each read
// block into them.
void QMFFuzzReadAll(QMFParser* pParser, QMFParser** apWriters, int iNumWriters)
{
    for (int i = 0; QMFBlock* pBlock = pParser->GetBlockByIndex(i); ++i) {
        const bool bRead = pBlock->ReadBlock();
        pBlock->GetInfoString();
        if (!bRead) continue;
        pBlock->GetNumItems();
        for (int w = 0; w < iNumWriters; ++w) {
            pBlock->SetParser(apWriters[w]);
            pBlock->WriteBlock();
            pBlock->SetParser(pParser);
        }
    }
}

// Parses a file with the checks of quick parse on or off and reads it.
void QMFFuzzParseAndRead(const std::string& sPath, bool bQuickParse)
{
    QMFParser parser(QMString(sPath.c_str()));
    parser.SetQuickParse(bQuickParse);
    parser.ParseFile();
    QMFFuzzReadAll(&parser, nullptr, 0);
    parser.ReadBlocks();
}

// With all checks, then with quick parse, writing every read block back in
// the three encodings, which read again.
void QMFFuzzOneFile(const std::string& sPath)
{
    QMFFuzzParseAndRead(sPath, false);
    QMFParser parser(QMString(sPath.c_str()));
    parser.ParseFile();
    const struct {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    } outputs[3] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    QMFParser writers[3];
    QMFParser* apWriters[3];
    for (int w = 0; w < 3; ++w) {
        writers[w].SetOutputFileName(QMString(QMFFuzzPath(outputs[w].pszName).c_str()));
        writers[w].CreateOutputFile(outputs[w].bBinary, outputs[w].bCompressed);
        apWriters[w] = &writers[w];
    }
    QMFFuzzReadAll(&parser, apWriters, 3);
    for (int w = 0; w < 3; ++w) {
        writers[w].CloseOutputFile();
        QMFFuzzParseAndRead(QMFFuzzPath(outputs[w].pszName), false);
        unlink(QMFFuzzPath(outputs[w].pszName).c_str());
    }
}

} // namespace

namespace qmfxfuzz {

Seeds FuzzSeeds()
{
    Seeds seeds;
    for (const QMFSampleFile& file : QMFSampleFiles()) {
        const std::string sPath = QMFFuzzPath(file.pszName);
        if (QMFWriteSample(sPath, file.bBinary, file.bCompressed))
            seeds.emplace_back(std::string("sample-") + file.pszName, QMFFuzzSlurp(sPath));
        unlink(sPath.c_str());
    }
    seeds.emplace_back("ascii-blocks.qmf",
                       "*QMF-1.00\n# comment\n*NODES 4\n%WITH_ID\n7 1 2 3\n*SETTINGS 2\nx\n*NOSUCH 1\ny\n"
                       "*QMF-1.00\n*PARTATTRIBUTES 3\n*ITEMS 5\n*NODES 5\n1.5 2 2.5\n");
    // Binary: an unknown block of ID 1040, then *SETTINGS with a stored section.
    const int aiWords[] = {231272, -160871, 251271, 2, 4, 1, 1040, 6, 12, 4, 5, 0x61746164, -999,
                           1018, 7, 8, 8, -1, 0x61746164, -999};
    seeds.emplace_back("binary-unknown.qmf", std::string(reinterpret_cast<const char*>(aiWords), sizeof(aiWords)));
    return seeds;
}

} // namespace qmfxfuzz

QMFX_FUZZ_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string sPath = QMFFuzzPath("input");
    if (QMFFuzzSpill(sPath, data, size)) QMFFuzzOneFile(sPath);
    unlink(sPath.c_str());
    return 0;
}
