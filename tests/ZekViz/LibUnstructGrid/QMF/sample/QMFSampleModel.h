#pragma once
// The sample model of the older block format, shared by the sample program
// (whose files the Python layout reader checks), the fuzz target's seeds and
// the benchmark's checks: a few blocks of every class that has one, built
// the same way each time. A new block class adds its blocks in
// QMFAddSampleBlocks.

#include <string>
#include <vector>

class QMFParser;

struct QMFSampleFile {
    const char* pszName;
    bool bBinary;
    bool bCompressed;
};

// "ascii.qmf", "binary.qmf", "compressed.qmf".
const std::vector<QMFSampleFile>& QMFSampleFiles();

// The sample's node i: (0.5 i, -0.25 i, 1000 + i), ID 100 + 3 i.
void QMFSampleNode(int i, float* pfXYZ, int* piID);

// Element block 2 of the sample: quadrilaterals whose corner k (0 to 3) is
// node index (e + {0, 1, 21, 20}[k]) % 400 of node block 2.
constexpr int QMF_SAMPLE_NUM_QUADS = 300;
int QMFSampleQuadNode(int iElement, int iCorner);

// Adds the sample's blocks to the parser's store: the colour, material and
// description blocks (ASCII only) by parsing their text with this parser,
// the others built. False when the text blocks cannot be made.
bool QMFAddSampleBlocks(QMFParser* pParser);

// Writes the sample into a new file; false on failure.
bool QMFWriteSample(const std::string& sPath, bool bBinary, bool bCompressed);

// Parses and reads a file and compares every block of the sample with the
// file's block of its type and ID by their written form. Empty on success,
// else what differs.
std::string QMFCheckSample(const std::string& sPath);
