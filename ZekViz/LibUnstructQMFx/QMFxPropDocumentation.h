#pragma once
// Pieces of the property documentation page, apart so that they can be checked alone.

#include "QMODateTime.h"
#include "qdlString.h"

// The page's closing time-stamp line for dateTime: year, month, day, hour, minute and
// second in decimal without padding, e.g. "<hr><p>File updated: 2024-3-9 7:5:3<br>".
qdl::String QMFxPropHtmlTimeStampLine(const QMDateTime& dateTime);
