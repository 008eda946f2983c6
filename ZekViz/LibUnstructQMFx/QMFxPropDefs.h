#pragma once
// Operations over all property classes: validation of a case's property sets and the
// HTML page that documents the classes.

#include "QMFxPropDef.h"
#include "qdlPropertySetCollection.h"
#include "qdlString.h"

#include <cstddef>
#include <ostream>
#include <vector>

class QMFxPropDefs {
public:
    // True when every property set of the collection names a known property class and
    // passes that class's validatePropertySet. Every offence of the collection is
    // reported: the messages are appended to errorMessages (never cleared) when it is not
    // null; the result does not depend on it. Null entries are skipped. Logs nothing.
    static bool Validate(const qdl::PropertySetCollection& collection, std::vector<qdl::String>* errorMessages);

    // Writes the documentation page of all property classes to the file at path (UTF-8;
    // an existing file is replaced). False, after logging, when the file cannot be opened
    // or the page could not be written completely.
    static bool WriteHtmlDocumentation(const qdl::String& path);

    // Writes one class's section: heading, description paragraph and a table with one row
    // per definition that is not hidden. propDefs holds propDefsCount entries; null
    // entries are skipped.
    static void WriteClassDocumentation(std::ostream& out, const char* classType, const char* classDescription,
                                        const QMFxPropDef* const* propDefs, size_t propDefsCount);
};
