// The cross sections block: records in every form, the ASCII shape table and
// data lines, the binary record headers and their checks, the written forms
// and the writer's refusal.

#include "QMOQMFCrossections.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFCrossections {

using namespace qmftest;

namespace {

// Lets the parameter lists be written in place, as QMFloatArray is filled value by value.
QMFloatArray Floats(std::initializer_list<float> values)
{
    QMFloatArray a;
    for (float f : values) a.Append(f);
    return a;
}

// A pipe with vectors 1 and 3 and offsets; a NONE without anything (its
// offset 1e-31 counts as none); a box with vector 1 only.
void FillSections(QMFCrossections* p)
{
    // The records must exist before any setter is called, as the setters address them by index.
    // Record 1 gets no type and stays NONE.
    p->SetNumCrossections(3);
    p->SetType(QMF_CROSSECTION_PIPE, 0);
    p->SetParams(Floats({0.5f, 0.1f}), 0);
    // The second vector is zero but lies between two others, so it has to be kept for the third to
    // stay in its place.
    p->SetEccentricities(QMVector(1, 0, 0), QMVector(0, 0, 0), QMVector(0, 0, 3), 0);
    p->SetYZOffsets(0.25f, -0.5f, 0);
    p->SetYZOffsets(0.0f, 1e-31f, 1);
    p->SetType(QMF_CROSSECTION_BOX, 2);
    p->SetParams(Floats({1, 2, 3, 4, 5, 6}), 2);
    p->SetEccentricities(QMVector(0, 2, 0), QMVector(0, 0, 0), QMVector(0, 0, 0), 2);
}

// ASSERT in a helper leaves the helper, not the test that called it. It stops here so that a wrong
// record count does not lead to reads of records that are not there.
void ExpectSections(const QMFCrossections& block)
{
    ASSERT_EQ(block.GetNumRecords(), 3);
    const QMFCrossectionData* pPipe = block.GetCrossection(0);
    EXPECT_EQ(pPipe->iType, QMF_CROSSECTION_PIPE);
    ASSERT_EQ(pPipe->afParams.GetNumItems(), 2);
    EXPECT_EQ(pPipe->afParams[1], 0.1f);
    // Three, although only two vectors are non-zero: the count reaches up to the last non-zero
    // one, as the zero in the middle must hold its place.
    EXPECT_EQ(pPipe->GetNumEccentricities(), 3);
    EXPECT_EQ(block.GetEccentricity(2, 0), QMVector(0, 0, 3));
    EXPECT_EQ(block.GetEccentricity(1, 0), QMVector(0, 0, 0));
    EXPECT_EQ(block.GetOffsetZ(0), -0.5f);
    const QMFCrossectionData* pNone = block.GetCrossection(1);
    EXPECT_EQ(pNone->iType, QMF_CROSSECTION_NONE);
    EXPECT_EQ(pNone->afParams.GetNumItems(), 0);
    EXPECT_FALSE(pNone->HasEccentricities());
    EXPECT_FALSE(pNone->HasYZOffsets());
    const QMFCrossectionData* pBox = block.GetCrossection(2);
    EXPECT_EQ(pBox->iType, QMF_CROSSECTION_BOX);
    EXPECT_EQ(pBox->afParams.GetNumItems(), 6);
    EXPECT_EQ(pBox->GetNumEccentricities(), 1);
    EXPECT_EQ(block.GetEccentricity(0, 2), QMVector(0, 2, 0));
    EXPECT_FALSE(pBox->HasYZOffsets());
}

// Builds the block in memory and returns the bytes of the file written from it. The block does not
// outlive the call, so later checks depend on the file alone.
std::string SectionsFile(const TempDir& dir, bool bBinary, bool bCompressed)
{
    QMFCrossections block(nullptr, 4);
    FillSections(&block);
    // GetNumItems stays 0 for a block made by hand, even with three records set. After a parse it
    // gives the number found in the file; GetNumRecords counts what is in memory.
    EXPECT_EQ(block.GetNumItems(), 0);
    bool bWritten = false;
    const std::string s = WriteBlocks(dir.Path("c.qmf"), bBinary, bCompressed, {&block}, &bWritten);
    EXPECT_TRUE(bWritten);
    return s;
}

// The lines follow the block's keyword directly, so a case can also start with a line that is no
// %TYPE.
std::string AsciiSections(const std::string& sLines) { return "*QMF-1.00\n*CROSSECTIONS 1\n" + sLines; }

} // namespace

TEST(QMOQMFCrossections, RoundTripsInEveryForm)
{
    TempDir dir;
    // Form 0 is ASCII, 1 is binary and 2 is compressed binary.
    for (int iForm = 0; iForm < 3; ++iForm) {
        SCOPED_TRACE(iForm);
        ParsedFile f(SectionsFile(dir, iForm > 0, iForm == 2), false);
        ASSERT_TRUE(f.ok);
        QMFCrossections* p = f.Get<QMFCrossections>(QMF_CROSSECTIONS, 4);
        EXPECT_EQ(p->GetNumItems(), 3);
        // The parse has counted three sections; their contents come with this read. The release
        // and second read below must give the same records again.
        ASSERT_TRUE(f.parser.ReadBlocks());
        ExpectSections(*p);
        p->ReleaseData();
        ASSERT_TRUE(p->ReadBlock());
        ExpectSections(*p);
    }
}

TEST(QMOQMFCrossections, WrittenForms)
{
    TempDir dir;
    // Parameters are written with six decimals, the other numbers in their shortest form. Trailing
    // zero vectors are left out, so the box has one vector of three numbers, while the pipe needs
    // all nine. NONE has just its %TYPE line.
    EXPECT_EQ(SectionsFile(dir, false, false),
              "*QMF-1.00\n\n*CROSSECTIONS 4\n%TYPE PIPE\n0.500000 0.100000 \n%ECCENTRICITIES\n1 0 0 0 0 0 0 0 3\n"
              "%CENTER_YZ\n0.25 -0.5\n%TYPE NONE\n%TYPE BOX\n1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 \n"
              "%ECCENTRICITIES\n0 2 0\n\n");
    // Binary: the pipe's record counts 3 vectors and holds all nine floats.
    Bytes want;
    // The fourth int is the size of the data section in bytes: 72 for the pipe, 20 for NONE and 80
    // for the box, 172 in all. The last int is the number of records.
    want.Int(1028).Int(4).Int(12).Int(20 + 8 + 36 + 8 + 20 + 20 + 24 + 36).Int(3);
    // A record header: its own size in bytes, the type, the number of parameters, the number of
    // vectors and the offsets flag. The parameters follow directly.
    want.Int(20).Int(1).Int(2).Int(3).Int(1).Float(0.5f).Float(0.1f);
    for (float f : {1, 0, 0, 0, 0, 0, 0, 0, 3}) want.Float(f);
    want.Float(0.25f).Float(-0.5f);
    // No parameters, vectors or offsets, so the record is its header alone and the next one starts
    // straight after it.
    want.Int(20).Int(-999).Int(0).Int(0).Int(0);
    want.Int(20).Int(2).Int(6).Int(1).Int(0);
    // Six parameters, then nine floats for the vectors although the header counts one. Vector data
    // is written in full or not at all, so a reader must take 36 bytes for any count above zero.
    for (float f : {1, 2, 3, 4, 5, 6, 0, 2, 0, 0, 0, 0, 0, 0, 0}) want.Float(f);
    // The closing mark is not part of the 172 bytes of the data section.
    want.Int(-999);
    // The first 16 bytes come before the block and are left out of the comparison.
    EXPECT_EQ(SectionsFile(dir, true, false).substr(16), want.str());
}

TEST(QMOQMFCrossections, AsciiForms)
{
    // The shape word is trimmed and upper-cased; a NONE takes any parameters;
    // eccentricities of 3 numbers are vector 1; "%OFFSETS_YZ" reads as "%CENTER_YZ".
    ParsedFile f(AsciiSections("%TYPE pipe\n0.5 0.1\n%TYPE NONE\n%ECCENTRICITIES\n0 0 1\n%TYPE NONE\n1 2 3\n"
                               "%OFFSETS_YZ\n0.5 0.25\n%TYPE HEX\n*DIRECTIONS 2\n"),
                 false);
    ASSERT_TRUE(f.ok);
    QMFCrossections* p = f.Get<QMFCrossections>(QMF_CROSSECTIONS, 1);
    // One section for each %TYPE line: a section needs neither parameters nor vectors. The
    // *DIRECTIONS line ends the last one.
    EXPECT_EQ(p->GetNumItems(), 4);
    ASSERT_TRUE(p->ReadBlock());
    EXPECT_EQ(p->GetCrossection(0)->iType, QMF_CROSSECTION_PIPE);
    EXPECT_EQ(p->GetCrossection(0)->afParams[0], 0.5f);
    EXPECT_EQ(p->GetCrossection(1)->GetNumEccentricities(), 1);
    EXPECT_EQ(p->GetEccentricity(0, 1), QMVector(0, 0, 1));
    // This section goes from %TYPE straight to its vectors. The numbers below %ECCENTRICITIES must
    // not be taken for parameters.
    EXPECT_EQ(p->GetCrossection(1)->afParams.GetNumItems(), 0);
    EXPECT_EQ(p->GetCrossection(2)->afParams.GetNumItems(), 3);
    EXPECT_EQ(p->GetOffsetY(2), 0.5f);
    EXPECT_EQ(p->GetOffsetZ(2), 0.25f);
    // A shape outside the table stays NONE.
    EXPECT_EQ(p->GetCrossection(3)->iType, QMF_CROSSECTION_NONE);
}

TEST(QMOQMFCrossections, AsciiChecks)
{
    // The rows separate what stops the parse from what is merely reported. Wrong parameter counts
    // fail the full parse and pass the quick one; data before any %TYPE fails even the quick one.
    // An unknown shape or keyword is logged, and the parse succeeds.
    const struct {
        const char* pszLines;
        bool bQuickParse;
        bool bParses;
        const char* pszMessage;
    } cases[] = {
        {"%TYPE PIPE\n0.5\n", false, false, "Error in PIPE cross section. \n2 values must be provided on the first line."},
        {"%TYPE UNSYMMETRIC_I\n1 2 3\n", false, false,
         "Error in UNSYMMETRIC_I cross section. \n9 values must be provided on the first line."},
        {"%TYPE PIPE\n0.5\n", true, true, nullptr},
        {"0.5 0.1\n", true, false, "No %TYPE identifier in block"},
        {"%TYPE HEX\n", true, true, "Unhandled cross section\nBlock Type: *CROSSECTIONS. ID: 1"},
        {"%SHAPE\n%TYPE BAR\n1 2 3 4\n", false, true, "Unknown identifier found in cross section result block."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        QMFLog log;
        ParsedFile f(AsciiSections(c.pszLines), c.bQuickParse);
        EXPECT_EQ(f.ok, c.bParses) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
        }
    }
    // Data lines of other counts are reported; the numbers there are taken.
    QMFLog log;
    ParsedFile f(AsciiSections("%TYPE NONE\n%ECCENTRICITIES\n1 2 3 4\n%CENTER_YZ\n7\n"));
    ASSERT_TRUE(f.ok);
    QMFCrossections* p = f.Get<QMFCrossections>(QMF_CROSSECTIONS, 1);
    ASSERT_TRUE(p->ReadBlock());
    // Of the four numbers 1, 2, 3 fill the first vector and 4 starts the second, whose missing
    // components are 0.
    EXPECT_EQ(p->GetEccentricity(1, 0), QMVector(4, 0, 0));
    EXPECT_EQ(p->GetOffsetY(0), 7.0f);
    // The single number goes to Y, and Z stays 0.
    EXPECT_EQ(p->GetOffsetZ(0), 0.0f);
    EXPECT_TRUE(log.Has("iNumWords == 3 || iNumWords == 6 || iNumWords == 9")) << log.All();
    EXPECT_TRUE(log.Has("iNumWords == 2")) << log.All();
}

TEST(QMOQMFCrossections, BinaryRecordHeaders)
{
    // A record starts with its header size, so headers of different lengths can follow each other.
    // In the first row the 12-byte header ends after the parameter count, and one parameter
    // follows. The next header has 24 bytes: no parameters, no vectors, offsets flag 1 and an
    // extra 77 to skip, then the offsets 0 and 0.5.
    const struct {
        std::vector<int> aiRecords;  // words; floats given as their bits
        int iNumRecords;
        bool bReads;
        const char* pszMessage;
    } cases[] = {
        // An old record header of three ints, then directly the next record;
        // a longer one has its extra bytes skipped.
        {{12, 1, 1, 1065353216, 24, 6, 0, 0, 1, 77, 0, 1056964608}, 2, true, nullptr},
        {{20, 1, 0, 4, 0}, 1, false, "Illegal number of eccentricity vectors found."},
        {{20, 1, 0, -1, 0}, 1, false, "Illegal number of eccentricity vectors found."},
        {{20, 1, 0, 0, 2}, 1, false, "Illegal offsets flag found."},
        {{20, 1, 1000, 0, 0}, 1, false, "Item count exceeds the data section."},
        {{20, 1, 0, 1, 0, 0, 0}, 1, false, "Error reading one vector from file"},
        {{20, 42, 0, 0, 0}, 1, true, "Unhandled cross section binary id"},
    };
    for (const auto& c : cases) {
        QMFLog log;
        Bytes section;
        for (int v : c.aiRecords) section.Int(v);
        ParsedFile f(Bytes().Header().Block(QMF_CROSSECTIONS, 1, {c.iNumRecords}, section.str()).str());
        // The parse does not look into the records, so it succeeds for the bad ones too; their
        // errors appear when ReadBlock walks the section.
        ASSERT_TRUE(f.ok) << log.All();
        QMFCrossections* p = f.Get<QMFCrossections>(QMF_CROSSECTIONS, 1);
        EXPECT_EQ(p->ReadBlock(), c.bReads) << log.All();
        if (c.pszMessage) {
            EXPECT_TRUE(log.Has(c.pszMessage)) << log.All();
            // The rows with a message end here. What follows holds the values of the first row.
            continue;
        }
        ASSERT_EQ(p->GetNumRecords(), 2);
        EXPECT_EQ(p->GetCrossection(0)->iType, QMF_CROSSECTION_PIPE);
        // The word 1065353216 read as a float. It is right only if the reader found the parameter
        // directly behind the short header.
        EXPECT_EQ(p->GetCrossection(0)->afParams[0], 1.0f);
        EXPECT_EQ(p->GetCrossection(1)->iType, QMF_CROSSECTION_BAR);
        // Would be 0 or a stray number if the extra word 77 had been taken as the first offset.
        EXPECT_EQ(p->GetOffsetZ(1), 0.5f);
    }
    // More records than the section holds fail the parse.
    QMFLog log;
    // Two records are announced, but the section has the 12 bytes of one short header. Even two of
    // those would need 24, so the count can be refused without reading the records.
    ParsedFile f(Bytes().Header().Block(QMF_CROSSECTIONS, 1, {2}, Bytes().Int(12).Int(1).Int(0).str()).str());
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(log.Has("Item count exceeds the data section.")) << log.All();
}

TEST(QMOQMFCrossections, ShapeOutsideTheTableWritesNothing)
{
    TempDir dir;
    QMFCrossections block(nullptr, 2);
    block.SetNumCrossections(2);
    block.SetType(QMF_CROSSECTION_CONE, 0);
    // The types run from 0 to 8, so 9 has no word and no code to write. The setter takes it, and
    // the refusal comes with the write.
    block.SetType(9, 1);
    // The first record is valid, but a block with one bad record must not be written in part. Both
    // encodings have to refuse.
    for (bool bBinary : {false, true}) ExpectWriteRefused(dir.Path("w.qmf"), &block, bBinary, "Unhandled cross section type");
    qdltest::ExpectAsserts expect;
    // With two records the highest index is 1, so 2 is the first one out of range.
    block.SetType(0, 2);
    EXPECT_TRUE(expect.saw("iCSIndex >= 0 && iCSIndex < GetNumRecords()"));
    // A section has three vectors, 0 to 2. The call must raise the assertion and still return, as
    // the test goes on after it.
    block.GetEccentricity(3, 0);
    EXPECT_TRUE(expect.saw("iIndex >= 0 && iIndex <= 2"));
}

} // namespace test_QMOQMFCrossections
