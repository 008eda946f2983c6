#pragma once
// Simulation, solution and reference types of the database model and their
// texts. The simulation and solution texts are the stored form of the two
// types (attributes of the container's database document), read back with
// the FromText functions.

#include "QMOString.h"

// 0 Structural, 1 Thermal, 2 Electric, 3 Magnetic, 4 Fluid, 5 Acoustic,
// 6 Diffusion, 7 Other.
typedef int QMFEMSimulationType;
// 0 Static, 1 Steady State, 2 Vibration, 3 Buckling, 4 Transient,
// 5 Superelement, 6 Frequency response, 7 Complex eigenvalues, 8 Quasi Static,
// 9 Output, 10 Singular, 11 Other.
typedef int QMFEMSolutionType;
// What a state's reference value is: 0 time, 1 frequency, 2 load case, 3 other.
typedef int QMFEMReferenceType;

constexpr QMFEMSimulationType QMFEM_SIMULATION_OTHER = 7;
constexpr QMFEMSolutionType QMFEM_SOLUTION_OTHER = 11;

// The text of the value; "Unknown" for a value outside the table.
QMString QMFEMSimulationTypeToText(QMFEMSimulationType type);
QMString QMFEMSolutionTypeToText(QMFEMSolutionType type);
// The value whose text equals sText exactly (case-sensitive, no trimming);
// Other (7 / 11) for any other text, "Other" and "Unknown" included.
QMFEMSimulationType QMFEMSimulationTypeFromText(const QMString& sText);
QMFEMSolutionType QMFEMSolutionTypeFromText(const QMString& sText);
