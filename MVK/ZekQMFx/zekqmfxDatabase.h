#pragma once

#include "zekqmfxExport.h"
#include "zekRefCountedObject.h"

namespace zek {
namespace qmfx {

class DatabasePrivate;

class ZEKQMFX_EXPORT Database : public zek::RefCountedObject {
public:
    enum SimulationType {
        SIMULATION_TYPE_STRUCTURAL = 0,
        SIMULATION_TYPE_THERMAL = 1,
        SIMULATION_TYPE_ELECTRIC = 2,
        SIMULATION_TYPE_MAGNETIC = 3,
        SIMULATION_TYPE_FLUID = 4,
        SIMULATION_TYPE_ACOUSTIC = 5,
        SIMULATION_TYPE_DIFFUSION = 6,
        SIMULATION_TYPE_OTHER = 7
    };
    enum SolutionType {
        SOLUTION_TYPE_STATIC = 0,
        SOLUTION_TYPE_STEADY_STATE = 1,
        SOLUTION_TYPE_VIBRATION = 2,
        SOLUTION_TYPE_BUCKLING = 3,
        SOLUTION_TYPE_TRANSIENT = 4,
        SOLUTION_TYPE_SUPERELEMENT = 5,
        SOLUTION_TYPE_FREQRESPONSE = 6,
        SOLUTION_TYPE_COMPLEXEIGEN = 7,
        SOLUTION_TYPE_QUASISTATIC = 8,
        SOLUTION_TYPE_OUTPUT = 9,
        SOLUTION_TYPE_SINGULAR = 10,
        SOLUTION_TYPE_OTHER = 11
    };
};

} // namespace qmfx
} // namespace zek
