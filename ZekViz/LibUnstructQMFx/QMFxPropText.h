#pragma once
// Text helpers shared by the property registry, validation and documentation.

#include "qdlString.h"

#include <initializer_list>

// True when text equals narrow, each byte of narrow widened as qdl::String(const char*)
// widens it (a signed byte; no UTF-8 decoding). A null narrow text equals the empty text.
bool QMFxPropEqualsWidened(const qdl::String& text, const char* narrow);

// Replaces each marker %1, %2, ... of text by the value of that number, in one pass: an
// inserted value is never scanned for markers, so a "%" inside it comes out unchanged.
// Markers numbered beyond the values, and a "%" without digits, are kept as they are.
qdl::String QMFxPropFillMarkers(const qdl::String& text, std::initializer_list<qdl::String> values);
