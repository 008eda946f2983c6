/*
 * Finds a property definition by name with a linear scan of a class's table, passing over slots
 * that no definition has filled.
 */
#include "QMFxPropDef.h"

#include "QMFxPropText.h"

const QMFxPropDef* QMFxPropClassDefImpl::findPropDef(const QMFxPropDef* const* propDefs, size_t propDefsCount,
                                                     const qdl::String& name)
{
    if (!propDefs) return nullptr;
    for (size_t i = 0; i < propDefsCount; ++i) {
        const QMFxPropDef* propDef = propDefs[i];
        if (propDef && QMFxPropEqualsWidened(name, propDef->name())) return propDef;
    }
    return nullptr;
}
