#pragma once
// Helpers of the XML tests: documents to and from text, and xmllint on a real file.

#include "qdlXmlDocument.h"

#include <string>

namespace xmltest {

std::string rawText(const qdl::XmlDocument& doc);
bool parseText(qdl::XmlDocument* doc, const std::string& text);
// A new document parsed from text (cleared first, as callers do); null when it does not parse.
qdl::ref<qdl::XmlDocument> parsed(const std::string& text);
// A fresh file name in a temporary folder of this test program.
std::string tempPath(const std::string& name);
// Runs xmllint --noout on the file; true when it accepts it.
bool xmllintAccepts(const std::string& path);
// Writes the document with getAsRawData to a file and checks it with xmllint; also saveFile and
// saveFileCompact of the same document.
bool xmllintAcceptsDocument(const qdl::XmlDocument& doc);
std::string readFile(const std::string& path);

} // namespace xmltest
