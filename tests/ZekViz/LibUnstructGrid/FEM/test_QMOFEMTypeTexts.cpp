// Simulation and solution type texts.
#include "QMOFEMTypeTexts.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace test_QMOFEMTypeTexts {

namespace {

// Round-trips each simulation and solution type through its text and back, then checks what
// happens outside the tables. The expected texts sit at the index equal to the type's value, so
// the arrays pin down both wording and numbering. Values without a text give "Unknown", and the
// parsers turn any text tried here that has no exact match into the last type, Other.
std::string Text(const QMString& s) { return qdltest::ascii(QMToQdlString(s)); }

TEST(QMOFEMTypeTexts, EveryValueSurvivesTextAndBack)
{
    const char* const simulation[] = {"Structural", "Thermal", "Electric", "Magnetic",
                                      "Fluid",      "Acoustic", "Diffusion", "Other"};
    const char* const solution[] = {"Static",       "Steady State", "Vibration",          "Buckling",
                                    "Transient",    "Superelement", "Frequency response", "Complex eigenvalues",
                                    "Quasi Static", "Output",       "Singular",           "Other"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Text(QMFEMSimulationTypeToText(i)), simulation[i]);
        EXPECT_EQ(QMFEMSimulationTypeFromText(QMFEMSimulationTypeToText(i)), i);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Text(QMFEMSolutionTypeToText(i)), solution[i]);
        EXPECT_EQ(QMFEMSolutionTypeFromText(QMFEMSolutionTypeToText(i)), i);
    }
}

TEST(QMOFEMTypeTexts, OtherTextsParseToOther)
{
    // -1 and 8 are the neighbours of the valid range 0 to 7. Their text "Unknown" has no entry of
    // its own, so the way back ends at Other and not at the number put in.
    for (int iValue : {-1, 8, 1000}) {
        EXPECT_EQ(Text(QMFEMSimulationTypeToText(iValue)), "Unknown");
        EXPECT_EQ(QMFEMSimulationTypeFromText(QMFEMSimulationTypeToText(iValue)), QMFEM_SIMULATION_OTHER);
    }
    for (int iValue : {-1, 12}) {
        EXPECT_EQ(Text(QMFEMSolutionTypeToText(iValue)), "Unknown");
        EXPECT_EQ(QMFEMSolutionTypeFromText(QMFEMSolutionTypeToText(iValue)), QMFEM_SOLUTION_OTHER);
    }
    // Matching is exact: a change of case or a trailing space is enough to miss "Static". The last
    // text, "Other", reaches 11 by a real match.
    for (const char* pszText : {"STATIC", "steady state", "Static ", "", "Other"})
        EXPECT_EQ(QMFEMSolutionTypeFromText(QMString(pszText)), 11) << pszText;
    EXPECT_EQ(QMFEMSimulationTypeFromText(QMString("structural")), 7);
    EXPECT_EQ(QMFEMSimulationTypeFromText(QMString()), 7);
}

} // namespace

} // namespace test_QMOFEMTypeTexts
