// The sample model of the older block format.

#include "QMFSampleModel.h"

#include "QMOQMFBlock.h"
#include "QMOQMFBlockFactory.h"
#include "QMOQMFCrossections.h"
#include "QMOQMFDirections.h"
#include "QMOQMFElementBlock.h"
#include "QMOQMFElementPropertiesBlock.h"
#include "QMOQMFIndexedFaceSetBlock.h"
#include "QMOQMFNodeBlock.h"
#include "QMOQMFParser.h"
#include "QMOQMFPositionResultBlock.h"
#include "QMOQMFPropertiesBlock.h"
#include "QMOQMFResultBlock.h"
#include "QMOQMFSetBlock.h"
#include "QMOQMFTarvinDisplacementBlock.h"
#include "QMOQMFTarvinGeometryBlock.h"
#include "QMOQMFTarvinScalarBlock.h"
#include "QMOQMFTarvinStateInfoBlock.h"
#include "QMOQMFTarvinVectorBlock.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The blocks that have an ASCII form only, as the file that gives them
// (they are made by parsing, never built).
const char* const QMF_SAMPLE_TEXT_BLOCKS =
    "*QMF-1.00\n"
    "*COLORS 1\n%WITH_ID\n3 255 128 0\n4 0 0 255\n"
    "*COLORS 2\n%FLOAT_COLORS\n0.5 0.25 1\n"
    "*MATERIALS 1\n%DIFFUSE 1 0 0\n%ALPHA 0.5\n"
    "*DESCRIPTION 1\n%BEGIN\nSample model\nof every block\n%END\n";

// The bytes a block writes alone into a binary file without compression
// (an ASCII file for blocks the binary form does not write).
std::string QMFSampleSignature(QMFBlock* pBlock, const std::string& sScratch)
{
    // The block stays in its owner's store, so the owner is remembered here and put back once the
    // block has been pointed at a temporary writer.
    QMFParser* pOwner = pBlock->GetParser();
    std::string sBytes;
    // The binary form is tried first and the ASCII form second. The second pass runs for a block
    // type without binary form, or when the binary write returned false. Each pass uses a fresh
    // writer.
    for (bool bBinary : {true, false}) {
        if (bBinary && !QMFBlockHasBinaryForm(pBlock->GetBlockType())) continue;
        QMFParser writer;
        writer.SetOutputFileName(QMString(sScratch.c_str()));
        // Without an output file there is nothing to write into, so the loop ends and the string
        // stays empty.
        if (!writer.CreateOutputFile(bBinary, false)) break;
        pBlock->SetParser(&writer);
        const bool bOk = pBlock->WriteBlock();
        // The owner is restored before the result is looked at, so that a failed write also leaves
        // the block attached to its own parser and not to a writer that is about to be destroyed.
        pBlock->SetParser(pOwner);
        // The file is closed before it is opened for reading, so that the bytes read back are the
        // complete output.
        writer.CloseOutputFile();
        if (!bOk) continue;
        FILE* f = std::fopen(sScratch.c_str(), "rb");
        char buf[65536];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof(buf), f)) > 0) sBytes.append(buf, n);
        if (f) std::fclose(f);
        // One successful form is enough. Going on would append the ASCII bytes to the binary ones.
        break;
    }
    // Reached from every way out of the loop, so that the next call can use the same scratch path.
    unlink(sScratch.c_str());
    return sBytes;
}

// Parses the text blocks into the parser's store and reads them.
bool QMFAddSampleTextBlocks(QMFParser* pParser)
{
    const char* pszFolder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkstemp replaces the six X in place, which is
    // why it gets the string's own buffer, and sPath holds the real file name afterwards.
    std::string sPath = std::string(pszFolder && *pszFolder ? pszFolder : "/tmp") + "/qmf-sample-XXXXXX";
    const int fd = mkstemp(&sPath[0]);
    if (fd < 0) return false;
    const std::string sText = QMF_SAMPLE_TEXT_BLOCKS;
    // A short write counts as a failure. It is only remembered here, because the descriptor must
    // still be closed and the file removed.
    const bool bWritten = write(fd, sText.data(), sText.size()) == static_cast<ssize_t>(sText.size());
    close(fd);
    pParser->SetFileName(QMString(sPath.c_str()));
    // The parser keeps the file open: it may go at once.
    const bool bOk = bWritten && pParser->ParseFile() && pParser->ReadBlocks();
    // Runs after failures too: the chain above stops at the first step that returns false, but
    // does not leave the function.
    unlink(sPath.c_str());
    return bOk;
}

// Blocks are created with new and handed to the parser by AddBlock; nothing here deletes them. The
// other QMFAddSample functions that build blocks do the same.
void QMFAddSampleNodes(QMFParser* pParser)
{
    // Node blocks: 10 nodes with IDs, 400 without (a compressed section in a
    // compressed file), and an empty one.
    const int aiCounts[3] = {10, 400, 0};
    for (int b = 0; b < 3; ++b) {
        // The extra room keeps both arrays non-empty for the block with no nodes. Ten nodes give
        // 33 floats, of which 30 are used.
        std::vector<float> afXYZ(3 * static_cast<size_t>(aiCounts[b]) + 3);
        std::vector<int> aiIDs(static_cast<size_t>(aiCounts[b]) + 1);
        for (int i = 0; i < aiCounts[b]; ++i) QMFSampleNode(i, &afXYZ[3 * static_cast<size_t>(i)], &aiIDs[i]);
        QMFNodeBlock* pNodes = new QMFNodeBlock(pParser, b + 1);
        // Only the first block passes its IDs on. Elements on block 2 must therefore name their
        // nodes by index, while those on block 1 can use IDs.
        pNodes->SetNodes(afXYZ.data(), aiCounts[b], b == 0 ? aiIDs.data() : nullptr);
        pParser->AddBlock(pNodes);
    }
}

void QMFAddSampleElements(QMFParser* pParser)
{
    // 1: on the nodes with IDs (automatic mapping: node IDs), a hexahedron and
    // two triangles on beam blocks 1, with element IDs.
    QMFElementBlock* pFirst = new QMFElementBlock(pParser, 1);
    pFirst->SetNodeBlockID(1);
    pFirst->SetNodeMapping(QMF_NODE_MAPPING_AUTO);
    pFirst->SetName(QMString("Sample part"));
    pFirst->SetPartID(11);
    int aiHexa[8];
    // Gives 100, 103 up to 121, the IDs of nodes 0 to 7 by the formula in QMFSampleNode. The two
    // formulas must change together.
    for (int i = 0; i < 8; ++i) aiHexa[i] = 100 + 3 * i;
    // Node IDs again: the first triangle takes nodes 0 to 2, the second nodes 3 to 5.
    const int aiTria[6] = {100, 103, 106, 109, 112, 115};
    const int aiIDs[3] = {501, 502, 503};
    pFirst->AddElements(QMFEM_HEXAHEDRONS, aiHexa, 1, aiIDs);
    // The hexahedron took 501, so the offset of one gives the triangles 502 and 503. The second
    // set block refers to 502.
    pFirst->AddElements(QMFEM_TRIANGLES, aiTria, 2, aiIDs + 1, 1, 1);
    pParser->AddBlock(pFirst);
    // 2: 300 quadrilaterals on the nodes without IDs, by index (a compressed
    // section in a compressed file).
    QMFElementBlock* pQuads = new QMFElementBlock(pParser, 2);
    pQuads->SetNodeBlockID(2);
    std::vector<int> aiQuads;
    // Four node indices per element, corner after corner, give 1200 entries for 300
    // quadrilaterals.
    for (int e = 0; e < QMF_SAMPLE_NUM_QUADS; ++e)
        for (int k = 0; k < 4; ++k) aiQuads.push_back(QMFSampleQuadNode(e, k));
    pQuads->AddElements(QMFEM_QUADS, aiQuads.data(), QMF_SAMPLE_NUM_QUADS, nullptr);
    pParser->AddBlock(pQuads);
    // 3: one empty group, by node ID.
    QMFElementBlock* pEmpty = new QMFElementBlock(pParser, 3);
    pEmpty->SetNodeBlockID(3);
    pEmpty->SetNodeMapping(QMF_NODE_MAPPING_IDS);
    pEmpty->AddElements(QMFEM_TETRAHEDRONS, nullptr, 0, nullptr);
    pParser->AddBlock(pEmpty);
}

void QMFAddSampleModelBlocks(QMFParser* pParser)
{
    // A face set of a triangle and a quadrilateral with IDs, by index.
    QMFIndexedFaceSetBlock* pFaces = new QMFIndexedFaceSetBlock(pParser, 1);
    const int aiConnects[7] = {0, 1, 2, 3, 4, 5, 6};
    // Start offsets into aiConnects: the first polygon has entries 0 to 2, the second starts at 3
    // and runs to the total of 7.
    const int aiStarts[2] = {0, 3};
    pFaces->SetNodeBlockID(2);
    pFaces->SetName(QMString("Sample skin"));
    pFaces->SetPolygons(aiConnects, 7, aiStarts, 2);
    QMIntArray aiPolygonIDs;
    // One ID per polygon, in the order of aiStarts.
    aiPolygonIDs.Append(71);
    aiPolygonIDs.Append(72);
    pFaces->SetPolygonIDs(aiPolygonIDs);
    pParser->AddBlock(pFaces);

    QMFCrossections* pSections = new QMFCrossections(pParser, 1);
    // The count comes first because the setters below address a section by index. Only section 0
    // is filled; section 1 stays as this call leaves it.
    pSections->SetNumCrossections(2);
    pSections->SetType(QMF_CROSSECTION_PIPE, 0);
    QMFloatArray afParams;
    afParams.Append(0.5f);
    afParams.Append(0.125f);
    pSections->SetParams(afParams, 0);
    pSections->SetEccentricities(QMVector(1, 0, 0), QMVector(0, 0, 0), QMVector(0, 0, 2), 0);
    pSections->SetYZOffsets(0.25f, -0.5f, 0);
    pParser->AddBlock(pSections);

    QMFDirections* pDirections = new QMFDirections(pParser, 1);
    pDirections->SetNumDirections(2);
    pDirections->SetDirection(QMVector(0, 0, 1), 0);
    pDirections->SetDirection(QMVector(0.5, 0.5, 0), 1);
    pParser->AddBlock(pDirections);

    QMFElementPropertiesBlock* pProperties = new QMFElementPropertiesBlock(pParser, 1);
    QMIntArray aiPropertyIDs;
    // One value per quadrilateral of element block 2, cycling through 0 to 6; element 299 gets 5.
    for (int e = 0; e < QMF_SAMPLE_NUM_QUADS; ++e) aiPropertyIDs.Append(e % 7);
    pProperties->SetPropertyIDs(&aiPropertyIDs);
    pProperties->SetElementBlockID(2);
    pProperties->SetName(QMString("Sample materials"));
    pParser->AddBlock(pProperties);

    QMFTarvinStateInfoBlock* pStates = new QMFTarvinStateInfoBlock(pParser, 1);
    // The parent is given as a state ID, not as a step: the second and third entries hang below
    // state 1, the group, which itself has -1.
    const struct {
        int iID;
        int iStep;
        const char* pszName;
        float fRef;
        int iKind;
        bool bGroup;
        int iParent;
    } states[3] = {{1, 0, "Load step", FLT_MAX, 0, true, -1},
                   {2, 1, "Time 0.5", 0.5f, 0, false, 1},
                   {3, 2, "Mode 1", 12.5f, 1, false, 1}};
    for (const auto& s : states) {
        QMFTarvinStateInfo* pState = new QMFTarvinStateInfo;
        pState->iStateID = s.iID;
        pState->iStep = s.iStep;
        pState->sStateName = QMString(s.pszName);
        pState->fRefValue = s.fRef;
        pState->iRefType = s.iKind;
        pState->bGroup = s.bGroup;
        pState->iParentID = s.iParent;
        pStates->AddStateInfo(pState);
    }
    pParser->AddBlock(pStates);

    // Element indices of block 2, element IDs of block 1 and an empty list.
    QMFSetBlock* pIndices = new QMFSetBlock(pParser, 1);
    // The set ID differs from the block ID 1, so mixing up the two would show in the comparison.
    pIndices->SetSetID(7);
    pIndices->SetName(QMString("Sample set"));
    pIndices->SetGeometryID(1);
    // Includes the first and the last of the 300 quadrilaterals. With fewer of them in block 2,
    // index 299 would point past its end.
    const int aiItems[3] = {0, 5, 299};
    pIndices->AddItems(aiItems, 3, 2);
    pIndices->AddItems(nullptr, 0, 3);
    pParser->AddBlock(pIndices);
    QMFSetBlock* pIDs = new QMFSetBlock(pParser, 2);
    pIDs->SetMapItemIDs(true);
    // 502 is the ID of the first triangle in element block 1, not an index.
    pIDs->AddItem(502, 1);
    pParser->AddBlock(pIDs);
}

// Two property groups (binary only): view settings with a value of each
// type the file stores, and an embedded plot (the newer keyword).
void QMFAddSampleProperties(QMFParser* pParser)
{
    QMFPropertiesBlock* pView = new QMFPropertiesBlock(pParser, 1);
    QMLegacyPropertyGroupAPI* pGroup = pView->GetProperties();
    pGroup->SetClassType(QM_CT_VIEW_SETTINGS);
    pGroup->SetContext(0, 7);
    // Each value type gets its own property ID, from 1001 to 1010.
    pGroup->SetInt(1001, 5, false);
    pGroup->SetFloat(1002, 0.5f, false);
    pGroup->SetBool(1003, true, false);
    pGroup->SetVector(1004, QMVector(1, 2, 3), false);
    QMMatrix4 m;
    m.SetIdentity();
    // Changes one entry off the diagonal, so the matrix differs from a plain identity.
    m.v[12] = 4;
    pGroup->SetMatrix(1005, m, false);
    // The two escaped bytes are the UTF-8 form of one non-ASCII letter, so the text is longer in
    // bytes than in characters.
    pGroup->SetString(1006, QMString("Sample \xc3\xa4"), false);
    pGroup->SetByteColor(1007, QMByteColor(10, 20, 30), false);
    pGroup->SetResultID(1008, QMResultID(12, 3), false);
    pGroup->SetRGBAColor(1009, QMRGBAColor(0.25f, 0.5f, 0.75f, 1.0f), false);
    pGroup->SetPartItem(1010, QMPartItem(2, 1, 3, 4, 5, 255), false);
    pParser->AddBlock(pView);
    QMFPropertiesBlock* pPlot = new QMFPropertiesBlock(pParser, 2);
    // The pointer is reused: from here on the setters fill the group of the second block.
    pGroup = pPlot->GetProperties();
    pGroup->SetClassType(QM_CT_EMBEDDED_2D_PLOT);
    pGroup->SetContext(0, 1);
    pGroup->SetContext(1, 2);
    pGroup->SetString(2001, QMString("Plot"), false);
    pParser->AddBlock(pPlot);
}

// A step record of a result step block.
QMFResultStepInfo* QMFSampleResultStep(int iNumber, const char* pszName, float fTime, int iResultBlockID)
{
    QMFResultStepInfo* pStep = new QMFResultStepInfo;
    pStep->iStepNumber = iNumber;
    // State ID and step number come from the same argument, which keeps the two equal as the step
    // blocks below need.
    pStep->iStateID = iNumber;
    pStep->sStepName = QMString(pszName);
    pStep->fStepTime = fTime;
    pStep->aiBlockIDs.Append(iResultBlockID);
    return pStep;
}

// The step blocks and results, with values both file forms keep (state IDs
// equal to step numbers, unique geometry IDs, no result or section IDs).
void QMFAddSampleStepBlocks(QMFParser* pParser)
{
    QMFTarvinGeometryBlock* pGeometry = new QMFTarvinGeometryBlock(pParser, 1);
    pGeometry->SetName(QMString("Sample geometry"));
    // The lists hold IDs of blocks added earlier. Step 1 shows face set 1 with element blocks 1
    // and 2; step 2 has no face set and takes element blocks 2 and 3.
    const struct {
        int iNumber;
        int iGeometryID;
        const char* pszName;
        float fTime;
        std::vector<int> aiIFS;
        std::vector<int> aiElements;
    } steps[2] = {{1, 10, "", FLT_MAX, {1}, {1, 2}}, {2, 20, "Deformed", 0.5f, {}, {2, 3}}};
    for (const auto& s : steps) {
        QMFTarvinGeometryStep* pStep = new QMFTarvinGeometryStep;
        pStep->iStepNumber = s.iNumber;
        pStep->iStateID = s.iNumber;
        pStep->iGeometryID = s.iGeometryID;
        pStep->sStepName = QMString(s.pszName);
        pStep->fStepTime = s.fTime;
        for (int iID : s.aiIFS) pStep->aiIFSBlockIDs.Append(iID);
        for (int iID : s.aiElements) pStep->aiElementBlockIDs.Append(iID);
        pGeometry->AddStep(pStep);
    }
    pParser->AddBlock(pGeometry);

    // 1: a scalar per node of block 1 with result IDs; 2: a vector per quadrilateral of block 2.
    QMFResultBlock* pScalars = new QMFResultBlock(pParser, 1);
    pScalars->SetMapToBlockID(1);
    pScalars->Allocate(10, true, false);
    // The second argument is the node ID from QMFSampleNode. For i = 9 the value is 2.25 on node
    // 127.
    for (int i = 0; i < 10; ++i) pScalars->Add1DResult(0.25f * i, 100 + 3 * i);
    pParser->AddBlock(pScalars);
    QMFResultBlock* pVectors = new QMFResultBlock(pParser, 2);
    pVectors->SetDimension(3);
    pVectors->SetMappingType(QMF_RESULT_PER_ELEMENT);
    pVectors->SetMapToBlockID(2);
    pVectors->Allocate(QMF_SAMPLE_NUM_QUADS, false, false);
    // No IDs are passed, so a vector belongs to the quadrilateral at the same place in the order:
    // element 299 gets (299, -299, 0.5).
    for (int e = 0; e < QMF_SAMPLE_NUM_QUADS; ++e) pVectors->Add3DResult(QMVector(e, -e, 0.5));
    pParser->AddBlock(pVectors);

    QMFTarvinScalarBlock* pScalarSteps = new QMFTarvinScalarBlock(pParser, 1);
    pScalarSteps->SetName(QMString("Sample scalar"));
    // Step 2 is added before step 1 on purpose of order coverage; both steps point to result block
    // 1.
    pScalarSteps->AddStep(QMFSampleResultStep(2, "Second", 0.5f, 1));
    pScalarSteps->AddStep(QMFSampleResultStep(1, "", FLT_MAX, 1));
    pParser->AddBlock(pScalarSteps);
    QMFTarvinVectorBlock* pVectorSteps = new QMFTarvinVectorBlock(pParser, 1);
    pVectorSteps->SetName(QMString("Sample vector"));
    // The displacement block below refers to the same result block 2, so one set of vectors serves
    // both.
    pVectorSteps->AddStep(QMFSampleResultStep(1, "", FLT_MAX, 2));
    pParser->AddBlock(pVectorSteps);
    QMFTarvinDisplacementBlock* pDisplacements = new QMFTarvinDisplacementBlock(pParser, 1);
    pDisplacements->SetName(QMString("Sample displacement"));
    pDisplacements->SetRelative(true);
    pDisplacements->AddStep(QMFSampleResultStep(1, "", FLT_MAX, 2));
    pParser->AddBlock(pDisplacements);

    // Two vectors at free positions on element block 2, by element index.
    QMFPositionResultBlock* pPositions = new QMFPositionResultBlock(pParser, 1);
    pPositions->SetDimension(3);
    pPositions->SetMapToBlockType(1);
    pPositions->SetMapToBlockID(2);
    pPositions->SetMappingType(QMF_ITEMREFERENCE_INDEX);
    pPositions->SetGlobalResults(false);
    pPositions->SetVectorColor(QMByteColor(10, 20, 30));
    pPositions->SetScalingFactor(0.5f);
    pPositions->Allocate(2, true, true);
    for (int i = 0; i < 2; ++i) {
        pPositions->SetPosition(i, QMVector(0.5 * i, 1, 2));
        // The last argument is the element index, here 0 and 5. The second vector is (1, 0, -1) at
        // position (0.5, 1, 2).
        pPositions->SetVectorResult(i, QMVector(1, 0, -i), 5 * i);
        pPositions->SetVectorType(i, i == 0 ? QMF_VECTOR_NORMAL_ARROW : QMF_VECTOR_SYMMETRIC_ARROW);
    }
    pParser->AddBlock(pPositions);
}

// The sample's blocks the file holds: in ASCII all but the property groups,
// in binary those with a binary form.
bool QMFSampleInFile(const QMFBlock* pBlock, bool bBinary)
{
    if (!bBinary) return pBlock->GetBlockType() != QMF_PROPERTIES;
    return QMFBlockHasBinaryForm(pBlock->GetBlockType());
}

} // namespace

const std::vector<QMFSampleFile>& QMFSampleFiles()
{
    // Built once at the first call, so the returned reference stays valid for later callers.
    static const std::vector<QMFSampleFile> s_files = {
        {"ascii.qmf", false, false}, {"binary.qmf", true, false}, {"compressed.qmf", true, true}};
    return s_files;
}

void QMFSampleNode(int i, float* pfXYZ, int* piID)
{
    // Node 3 lies at (1.5, -0.75, 1003) and has ID 109. The factors are multiples of a quarter, so
    // the coordinates are exact in a float. IDs start at 100 and go up by three, so an ID is
    // always different from its index.
    pfXYZ[0] = 0.5f * i;
    pfXYZ[1] = -0.25f * i;
    pfXYZ[2] = 1000.0f + i;
    *piID = 100 + 3 * i;
}

int QMFSampleQuadNode(int iElement, int iCorner)
{
    // Offsets of the corners, going round a quadrilateral on rows of 20 nodes: element 0 has nodes
    // 0, 1, 21, 20. The modulo keeps the index inside the 400 nodes of block 2; the last element,
    // 299, reaches only node 320.
    static const int s_aiCorner[4] = {0, 1, 21, 20};
    return (iElement + s_aiCorner[iCorner]) % 400;
}

bool QMFAddSampleBlocks(QMFParser* pParser)
{
    // The text blocks come first as the one step that reports failure; the rest is not built then.
    if (!QMFAddSampleTextBlocks(pParser)) return false;
    QMFAddSampleNodes(pParser);
    QMFAddSampleElements(pParser);
    QMFAddSampleModelBlocks(pParser);
    QMFAddSampleProperties(pParser);
    QMFAddSampleStepBlocks(pParser);
    return true;
}

bool QMFWriteSample(const std::string& sPath, bool bBinary, bool bCompressed)
{
    QMFParser parser;
    if (!QMFAddSampleBlocks(&parser)) return false;
    parser.SetOutputFileName(QMString(sPath.c_str()));
    if (!parser.CreateOutputFile(bBinary, bCompressed)) return false;
    bool bOk = true;
    // The loop ends at the first null block. After a failed write no further block is written,
    // since bOk is tested first.
    for (int i = 0; QMFBlock* pBlock = parser.GetBlockByIndex(i); ++i)
        if (QMFSampleInFile(pBlock, bBinary)) bOk = bOk && pBlock->WriteBlock();
    // The close stands on the left so that it also runs when a write failed; in the other order
    // the short circuit would skip it.
    return parser.CloseOutputFile() && bOk;
}

// Returns an empty string when the file matches the sample, otherwise a message naming the first
// difference found.
std::string QMFCheckSample(const std::string& sPath)
{
    QMFParser expected;
    if (!QMFAddSampleBlocks(&expected)) return "cannot build the sample";
    QMFParser parser(QMString(sPath.c_str()));
    parser.SetQuickParse(false);
    if (!parser.ParseFile()) return "cannot parse " + sPath;
    if (!parser.ReadBlocks()) return "cannot read the blocks of " + sPath;
    // The form is taken from the parsed file itself, so the caller does not pass it; it decides
    // which sample blocks are expected.
    const bool bBinary = !parser.IsAsciiFile();
    int iExpected = 0;
    for (int i = 0; QMFBlock* pWant = expected.GetBlockByIndex(i); ++i) iExpected += QMFSampleInFile(pWant, bBinary);
    // The loop below starts from the expected blocks and would not notice an additional one in the
    // file; the count does.
    if (parser.GetNumBlocks() != iExpected) return "other number of blocks in " + sPath;
    const std::string sScratch = sPath + ".signature";
    for (int i = 0; QMFBlock* pWant = expected.GetBlockByIndex(i); ++i) {
        if (!QMFSampleInFile(pWant, bBinary)) continue;
        // Looked up by type and ID, so the order of blocks in the file does not matter.
        QMFBlock* pHave = parser.GetBlock(pWant->GetBlockType(), pWant->GetID());
        const std::string sName = pWant->GetBlockTypeName().ToQdlString().toStdString() + " " +
                                  std::to_string(pWant->GetID());
        if (!pHave) return sName + " missing in " + sPath;
        // Both blocks are written out again by the same code and compared as bytes, which covers
        // what the block writes without naming its fields. One scratch path serves both calls,
        // because each removes its file before it returns.
        if (QMFSampleSignature(pHave, sScratch) != QMFSampleSignature(pWant, sScratch))
            return sName + " differs in " + sPath;
    }
    return std::string();
}
