#pragma once
// A structural pass over XML text that follows TinyXML 2.6's parsing rules step by step,
// without recursion. It serves two things the library does not do by itself:
// - the nesting depth is known before TinyXML's recursive parser runs, so a text that nests
//   deeper than the limit is refused instead of recursed into;
// - so is the number of attributes of each element, so that an element with more than the
//   limit is refused before TinyXML's duplicate check, whose time grows with their square;
// - the white space directly before each end tag (which TinyXML drops) is found, so the
//   document layer can keep it as a text node.

#include <cstddef>
#include <string>
#include <vector>

namespace qdl {
namespace internal {

struct XmlScannedElement {
    std::string name;           // the element name, as stored bytes
    std::string endWhiteSpace;  // the white space directly before the end tag; empty when none
};

struct XmlScan {
    // False when the text breaks the structure TinyXML accepts (TinyXML fails on it too),
    // nests elements deeper than the limit or gives an element more attributes than the limit.
    bool ok = false;
    bool tooDeep = false;
    bool tooManyAttributes = false;
    std::string crowdedElement;  // the name of the element with too many attributes
    // The first top-level element (the root) and its descendants, in document order.
    std::vector<XmlScannedElement> rootElements;
};

// text must be zero-terminated and followed by at least four more zero bytes, because
// TinyXML can step over the terminator by up to three bytes inside a multi-byte character.
XmlScan scanXmlText(const char* text, size_t maxDepth, size_t maxAttributes = static_cast<size_t>(-1));

} // namespace internal
} // namespace qdl
