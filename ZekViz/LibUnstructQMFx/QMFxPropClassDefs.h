#pragma once
// The 22 property classes of a case's property sets. Each class holds a fixed table of
// its definitions, indexed by the definition's position within the class; the tables are
// filled at load time by the definitions in QMFxPropDefTables*.cpp.

#include "QMFxPropDef.h"

#include <cstddef>

// Declares a property-class definition with a table of propDefsCount slots. The statics
// are defined next to the class's definitions, so linking the table links its entries.
#define QMFX_DECLARE_PROP_CLASS_DEF(ClassDefName, propDefsCount)                          \
    class ClassDefName : public QMFxPropClassDef<ClassDefName> {                          \
    public:                                                                               \
        /* The class type text a property set of this class carries. */                  \
        static const char* const sm_classType;                                            \
        /* One paragraph of HTML-ready text for the documentation. */                     \
        static const char* const sm_classDescription;                                     \
        static constexpr size_t sm_propDefsCount = propDefsCount;                         \
        /* Slot i holds the definition with index i; not owned. */                        \
        static const QMFxPropDef* sm_propDefs[sm_propDefsCount];                          \
        static const char* classType() { return sm_classType; }                           \
    }

QMFX_DECLARE_PROP_CLASS_DEF(QMFxBackgroundPropClassDef, 3);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxCameraPropClassDef, 6);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxColorMapperContinuousPropClassDef, 10);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxColorMapperFilledContoursPropClassDef, 9);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxColorMapperFilledContoursUniformPropClassDef, 11);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxCuttingPlanePropClassDef, 22);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxIsosurfacePropClassDef, 13);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxIsovolumePropClassDef, 16);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxMirrorSettingsPropClassDef, 14);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxOverlayColorLegendPropClassDef, 25);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxOverlayImagePropClassDef, 7);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxOverlayPlotPropClassDef, 26);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxOverlayPlotCurvePropClassDef, 6);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxPartSettingsPropClassDef, 27);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxParticleTraceGroupPropClassDef, 19);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxResultSelectionPropClassDef, 7);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxScalarSettingsPropClassDef, 9);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxSetSelectionPropClassDef, 2);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxStateSelectionPropClassDef, 5);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxVectorSettingsPropClassDef, 19);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxViewClippingPlanePropClassDef, 2);
QMFX_DECLARE_PROP_CLASS_DEF(QMFxViewerPropClassDef, 10);
