// Simulation, solution and reference type texts.
#include "QMOFEMTypeTexts.h"

namespace {

// A text's position is the type's value, so reordering entries changes what stored texts map back
// to, and "Other" has to stay last, at 7, to agree with QMFEM_SIMULATION_OTHER.
const char* const kSimulationTexts[] = {"Structural", "Thermal", "Electric", "Magnetic",
                                        "Fluid",      "Acoustic", "Diffusion", "Other"};
const char* const kSolutionTexts[] = {"Static",    "Steady State", "Vibration",          "Buckling",
                                      "Transient", "Superelement", "Frequency response", "Complex eigenvalues",
                                      "Quasi Static", "Output",    "Singular",           "Other"};

template <int N>
QMString ToText(const char* const (&texts)[N], int iValue)
{
    // N is deduced from the table passed in, so the limit follows its length: the 8 simulation
    // texts accept 0 to 7, and -1 or 8 gives "Unknown".
    return (iValue >= 0 && iValue < N) ? QMString(texts[iValue]) : QMString("Unknown");
}

// The last value, "Other", is the answer for every text that is no other value's.
template <int N>
int FromText(const char* const (&texts)[N], const QMString& sText)
{
    // The last entry is left out of the search because failing to match already yields its index.
    for (int i = 0; i + 1 < N; ++i) {
        if (sText == QMString(texts[i])) return i;
    }
    return N - 1;
}

} // namespace

QMString QMFEMSimulationTypeToText(QMFEMSimulationType type) { return ToText(kSimulationTexts, type); }

QMString QMFEMSolutionTypeToText(QMFEMSolutionType type) { return ToText(kSolutionTexts, type); }

QMFEMSimulationType QMFEMSimulationTypeFromText(const QMString& sText) { return FromText(kSimulationTexts, sText); }

QMFEMSolutionType QMFEMSolutionTypeFromText(const QMString& sText) { return FromText(kSolutionTexts, sText); }

