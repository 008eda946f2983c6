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
#include "test_QMFZeroBomb.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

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

// A binary block: its binary ID, ID, header words after the two sizes and
// section words, framed.
void QMFFuzzBlock(std::vector<int>* paiWords, int iBinaryID, int iID, const std::vector<int>& aiHeader,
                  const std::vector<int>& aiSection)
{
    paiWords->insert(paiWords->end(), {iBinaryID, iID, 8 + 4 * static_cast<int>(aiHeader.size()),
                                       4 * static_cast<int>(aiSection.size())});
    paiWords->insert(paiWords->end(), aiHeader.begin(), aiHeader.end());
    paiWords->insert(paiWords->end(), aiSection.begin(), aiSection.end());
    paiWords->push_back(-999);
}

std::string QMFFuzzBytes(const std::vector<int>& aiWords)
{
    return std::string(reinterpret_cast<const char*>(aiWords.data()), aiWords.size() * sizeof(int));
}

// The header words of an element or face-set block after the node block ID:
// a 20-word text "part", no colour, then the given words.
std::vector<int> QMFFuzzPartHeader(const std::vector<int>& aiRest)
{
    std::vector<int> ai = {1, 0x74726170};
    ai.insert(ai.end(), 19, 0);
    ai.insert(ai.end(), 3, -1082130432);  // -1.0f
    ai.insert(ai.end(), aiRest.begin(), aiRest.end());
    return ai;
}

// Older and longer record forms the writer does not make.
std::string QMFFuzzOldForms()
{
    std::vector<int> ai = {231272, -160871, 251271, 1};
    QMFFuzzBlock(&ai, 1001, 1, {0, 4}, {0, 0, 0, 0x3f800000, 0, 0, 0, 0x3f800000, 0, 0, 0, 0x3f800000});
    // Elements: a 112-byte header (groups of 8 bytes), and one with a 24-byte group header.
    QMFFuzzBlock(&ai, 1007, 1, QMFFuzzPartHeader({0, 2}), {1, 1, 1, 2, 5, 1, 1, 2, 3, 4});
    QMFFuzzBlock(&ai, 1007, 2, QMFFuzzPartHeader({1, 1, 1, 7, 0}), {24, 20, 1, 3, 4, 0, 7, 1, 2, 3, 4, 5});
    // A face set with a 116-byte header.
    QMFFuzzBlock(&ai, 1006, 1, QMFFuzzPartHeader({1, 2, 5}), {8, 1, 2, -3, 9, 4, -1});
    // Cross sections: an old 12-byte record header and a 24-byte one.
    QMFFuzzBlock(&ai, 1028, 1, {2}, {12, 1, 2, 0x3f000000, 0x3e000000, 24, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0x3f800000, 0, 0});
    // State records of 100 and 120 bytes.
    std::vector<int> aiStates = {100, 0, 1, 1, 0x74617473};
    aiStates.insert(aiStates.end(), 19, 0);
    aiStates.push_back(0x3f000000);
    aiStates.insert(aiStates.end(), {120, 0, 2, 2, 0});
    aiStates.insert(aiStates.end(), 19, 0);
    aiStates.insert(aiStates.end(), {0, 1, 1, 1, 7, 7});
    QMFFuzzBlock(&ai, 1031, 1, {2}, aiStates);
    // A set with a 16-byte list header and an empty list; element properties with a 100-byte header.
    std::vector<int> aiSet = {3, 0x20746573};
    aiSet.insert(aiSet.end(), 19, 0);
    aiSet.insert(aiSet.end(), {4, 0, 2, 1, 0});
    QMFFuzzBlock(&ai, 1033, 1, aiSet, {16, 1, 2, 99, 1, 2, 12, 2, 0});
    std::vector<int> aiProps = {2, 1};
    aiProps.insert(aiProps.end(), 20, 0);
    aiProps.push_back(5);
    QMFFuzzBlock(&ai, 1035, 1, aiProps, {4, 5});
    QMFFuzzBlock(&ai, 1029, 1, {1}, {0, 0, 0x3f800000});
    // A colour frame: skipped as an unknown block.
    QMFFuzzBlock(&ai, 1003, 1, {}, {1, 2, 3});
    // Step blocks with their shortest headers (no optional fields): a
    // geometry step of a 104-byte record, a scalar step of a 92-byte one.
    std::vector<int> aiName(20, 0);
    std::vector<int> aiGeometry = {1, 0x3f000000, 1, 1, 0, -1, 6, 5};
    aiGeometry.insert(aiGeometry.begin() + 1, aiName.begin(), aiName.end());
    std::vector<int> aiHeader = aiName;
    aiHeader.push_back(1);
    QMFFuzzBlock(&ai, 1008, 1, aiHeader, aiGeometry);
    std::vector<int> aiScalar = {2, 0x3f000000, 1, 8};
    aiScalar.insert(aiScalar.begin() + 1, aiName.begin(), aiName.end());
    QMFFuzzBlock(&ai, 1010, 1, aiHeader, aiScalar);
    // Results with IDs, position results of a scalar and a position result step.
    QMFFuzzBlock(&ai, 1009, 8, {1, 1, 0, 1, 2}, {4, 0x3f800000, 5, 0x40000000});
    QMFFuzzBlock(&ai, 1023, 1, {1, 1, 1, 1, 1, 0, 1, 255, 0, 7, 0x3f800000}, {3, 0, 0, 0, 0x3f800000});
    std::vector<int> aiPositionSteps = {7};
    aiPositionSteps.insert(aiPositionSteps.end(), aiName.begin(), aiName.end());
    aiPositionSteps.push_back(1);
    std::vector<int> aiPositionStep = {1, 0x3f000000, 1, 8};
    aiPositionStep.insert(aiPositionStep.begin() + 1, aiName.begin(), aiName.end());
    QMFFuzzBlock(&ai, 1024, 1, aiPositionSteps, aiPositionStep);
    // A command frame: skipped as an unknown block.
    QMFFuzzBlock(&ai, 1015, 1, {}, {1});
    return QMFFuzzBytes(ai);
}

// Properties blocks: every record code, a longer record header, records the
// reader skips, both keywords, a user class and a class type without a
// context count.
std::string QMFFuzzProperties()
{
    const int iOne = 0x3f800000;  // 1.0f
    std::vector<int> aiSection = {1, 7, 16, 4, 1001, 1, 5, 20, 4, 1002, 2, 0, iOne, 16, 4, 1003, 3, 1,
                                  16, 12, 1004, 4, iOne, 0, iOne, 16, 64, 1005, 5};
    aiSection.insert(aiSection.end(), 16, iOne);
    aiSection.insert(aiSection.end(), {16, 4, 1006, 6, 0x00636261, 16, 12, 1007, 7, 1, 2, 300, 16, 8, 1008, 8, 12, 3,
                                       16, 3, 1009, 9, 16, 16, 1010, 10, iOne, 0, iOne, iOne, 16, 24, 1011, 11, 1, 2,
                                       3, 4, 5, 255, 16, 8, 1012, 42, 0, 0, 16, 8, 1013, 1, 0, 0});
    std::vector<int> ai = {231272, -160871, 251271, 1};
    QMFFuzzBlock(&ai, 1030, 1, {101, 13, 8}, aiSection);
    QMFFuzzBlock(&ai, 1036, 2, {125, 1, 12}, {1, 1, 2, 16, 4, 2001, 1, 9});
    QMFFuzzBlock(&ai, 1036, 3, {500, 1, 4}, {1, 16, 4, 50000, 1, 3});
    QMFFuzzBlock(&ai, 1030, 4, {106, 0, 4}, {1});
    return QMFFuzzBytes(ai);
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
    seeds.emplace_back("binary-old-forms.qmf", QMFFuzzOldForms());
    // ASCII forms the writer does not make.
    seeds.emplace_back("ascii-model.qmf",
                       "*QMF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n*COLORS 1\n255 0 0\n%FLOAT_COLORS\n1 1 0\n"
                       "*MATERIALS 1\n%EMISSIVE 1,0,0\n*DESCRIPTION 1\n%BEGIN\nText\n%END\n"
                       "*ELEMENTS 1\n%NODES #1\n%DESCRIPTION #1\n%COLORS 1 0 0\n1 2 3 1 2 3 1 2\n%TRIANGLES\n"
                       "%CROSSECTIONS #1\n1 2 3\n%DIRECTIONS #1\n3 2 1\n*INDEXEDFACESET 1\n%NODES #1\n%WITH_ID\n"
                       "4 1 2 -3\n*CROSSECTIONS 1\n%TYPE bar\n1 2 3 4\n%OFFSETS_YZ\n1 2\n%ECCENTRICITIES\n"
                       "1 0 0 0 1 0\n*DIRECTIONS 1\n1 0 0\n*TARVINSTATEINFO 1\n%STATE_ID -1\n%STEP 3\n"
                       "%REF_LOADCASE\n%GROUP\n%PARENT 0\n*SET 1\n%BLOCK #1\n1\n%TOTAL_NUM_ITEMS 2\n2\n"
                       "*ELEMENTPROPERTIES 1\n%ELEMENTS #1\n3 x\n4\n5\n");
    seeds.emplace_back("ascii-steps.qmf",
                       "*QMF-1.00\n*RESULTS 8\n%WITH_ID\n%PER_ELEMENT_NODE #1\n3 1.5\n*RESULTS 9\n%DIMENSION 3\n"
                       "%PER_NODE #\n1 2 3\n*TARVINGEOMETRY 1\n%DESCRIPTION \"g\"\n1-2\n%STEP 2\n%STEP 3\n"
                       "%GEOMETRY_ID 3\n%ELEMENTS\n1, 4-6\n%STEP 5\n%STEPTIME 2\n7\n*TARVINSCALAR 1\n%SECTION_ID #2\n"
                       "%OFFSET 1\n8\n%STEP 1\n9\n*TARVINVECTOR 1\n%OFFSET 1 2\n%ZVALUES\n%STEPNAME \"v\"\n9\n"
                       "*TARVINDISPLACEMENT 1\n%ABSOLUTE\n%DESCRIPTION \"#1\"\n8-9\n*POSITIONRESULTS 1\n"
                       "%DIMENSION 3\n%MAPTO_ELEMENTS #1\n%MAP_ID\n%VECTORCOLOR 1 2\n%SCALINGFACTOR 3\n"
                       "4 0 0 0 1 0 0 102\n5 1 1 1 0 1 0\n*TARVINPOSITIONRESULT 1\n%NAME \"p\"\n%STEP 2\n1, 3-4\n"
                       "%STEP 4\n%STEPNAME \"x\"\n2\n*TARVINCOMMANDS 1\n%STARTUP\n%NAME \"c\"\nshow all\n"
                       "%STEP 2\nhide 1\n");
    seeds.emplace_back("ascii-transformations.qmf",
                       "*QMF-1.00\n*TRANSFORMATIONRESULT 1\n%IFS_BLOCK_ID #1\n1 0 0\n0 1 0\n0 0 1\n1 2 3\n"
                       "*TARVINTRANSFORMATION 1\n%RESULT_ID #4\n%STEP 2\n1\n*TARVINVISIBILITY 1\n%DEFAULTINVISIBLE\n"
                       "%STEP 1\n8-9\n%STEP 3\n*TRANSFORMATIONS 1\n%WITH_ID\n%STEP 1\n1\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n"
                       "%INDEXEDFACESET\n1\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n*VIEWPOINTS 1\n%STEP 1\n0 0 9\n0 0 0\n0 1 0\n"
                       "*USER 1\nanything\n*INTERNALSTRING 1\n%X\ntext\n*2DPLOTSERIES 1\n%XAXIS_MIN 1\n%SERIES 1\n"
                       "%SERIES_COLOR 1 0 0\n1 2\n%SERIES 2\n%SERIES 3\n3 4\n*2DPLOTDATA 1\n%SEPARATOR ;\n"
                       "%VARIABLE_NAMES\n\"a;b\";c\n%VARIABLE_TYPES\nTIME;STEP\n%DATA\n1;2\n3\n4\n");
    // Binary: a transformation result, a viewpoint step, a user block and an internal string.
    std::vector<int> aiBinary = {231272, -160871, 251271, 1, 1026, 1, 16, 48, -1, 2};
    for (int i = 0; i < 12; ++i) aiBinary.push_back(0x3f800000);
    aiBinary.insert(aiBinary.end(), {-999, 1014, 1, 92, 124});
    aiBinary.insert(aiBinary.end(), 20, 0);
    aiBinary.insert(aiBinary.end(), {1, 1});
    aiBinary.insert(aiBinary.end(), 20, 0);
    aiBinary.insert(aiBinary.end(), 10, 0x3f000000);
    aiBinary.insert(aiBinary.end(), {-999, 1021, 1, 12, 4, 7, 0x72657375, -999, 1022, 1, 8, 4, 0x74786574, -999});
    seeds.emplace_back("binary-format4.qmf", std::string(reinterpret_cast<const char*>(aiBinary.data()),
                                                         aiBinary.size() * sizeof(int)));
    seeds.emplace_back("binary-properties.qmf", QMFFuzzProperties());
    // Compressed: a node, a result and an internal string block, each with
    // a section that declares 1 GiB and a stream that gives it.
    std::vector<int> aiBomb = {231272, -160871, 251271, 2, 4, 1};
    std::vector<int> aiSection = {static_cast<int>(qmftest::kZeroBombInflated)};
    aiSection.resize(1 + (sizeof(qmftest::kZeroBomb) + 3) / 4);
    std::memcpy(&aiSection[1], qmftest::kZeroBomb, sizeof(qmftest::kZeroBomb));
    QMFFuzzBlock(&aiBomb, 1001, 1, {0, 1}, aiSection);
    QMFFuzzBlock(&aiBomb, 1008, 2, {1, 1, 0, 0, 1}, aiSection);
    QMFFuzzBlock(&aiBomb, 1022, 3, {}, aiSection);
    seeds.emplace_back("binary-bomb.qmf", QMFFuzzBytes(aiBomb));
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
