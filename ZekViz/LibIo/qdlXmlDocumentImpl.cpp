/*
 * Implements the XML document on top of TinyXML: creating the root, loading, and printing to files
 * or memory. Both loading paths prepare a zero-terminated, padded text and meet in parseText,
 * which scans it for the limits, parses it into a temporary TinyXML document and only then copies
 * the root into this one. A refused text therefore leaves the document as it was. White-space
 * condensing is process-wide state in TinyXML and has to be off before the first parse, which
 * create() ensures.
 */
#include "qdlXmlDocumentImpl.h"
#include "qdlFile.h"
#include "qdlLog.h"
#include "qdlXmlElementImpl.h"
#include "qdlXmlText.h"
#include "qdlXmlTextScanner.h"

#include <cstdio>
#include <fstream>

namespace qdl {

namespace {

// TinyXML may step up to three bytes past the terminator inside a multi-byte character.
const size_t kPadding = 4;

// Pre-order walk of the parsed root's subtree, compared with the scanned element names.
bool sameElements(const TiXmlElement* root, const std::vector<internal::XmlScannedElement>& scanned)
{
    // The walk visits elements in document order without recursion: for a root a holding b (which
    // holds c) and d, it compares a, b, c, d with scanned entries 0 to 3.
    size_t index = 0;
    const TiXmlElement* e = root;
    while (e) {
        if (index >= scanned.size() || e->ValueStr() != scanned[index].name) return false;
        ++index;
        if (const TiXmlElement* child = e->FirstChildElement()) {
            e = child;
            continue;
        }
        // At a leaf, climb until an ancestor has a next sibling, stopping at the root. In the
        // example, c climbs to b, whose sibling is d.
        while (e && e != root && !e->NextSiblingElement()) {
            const TiXmlNode* parent = e->Parent();
            e = parent ? parent->ToElement() : nullptr;
        }
        // Siblings of the root itself are outside the subtree and end the walk.
        e = (e && e != root) ? e->NextSiblingElement() : nullptr;
    }
    // Entries left over mean the scan saw more elements than TinyXML built, which is a mismatch
    // too.
    return index == scanned.size();
}

} // namespace

namespace {

// TinyXML's switch is process-wide: written once, before the first document, so that
// threads making documents of their own never race on it.
void preserveWhiteSpaceOnce()
{
    // A function-local static is initialized once even when threads arrive together; the comma
    // expression makes the call and yields the value to store.
    static const bool s_whiteSpacePreserved = (XmlDocumentImpl::setPreserveWhiteSpace(true), true);
    (void)s_whiteSpacePreserved;
}

// Written when the library loads (or earlier, by a static constructor's document), so
// that a fork never finds another thread writing it.
[[maybe_unused]] const bool g_whiteSpaceAtLoad = (preserveWhiteSpaceOnce(), true);

} // namespace

ref<XmlDocument> XmlDocument::create()
{
    preserveWhiteSpaceOnce();
    return ref<XmlDocument>(new XmlDocumentImpl);
}

// The declaration has to be the first node, so it is linked before any root can be. After clear()
// nothing links it again, and a document cleared and then loaded prints without one.
XmlDocumentImpl::XmlDocumentImpl() { setDeclaration("1.0", "UTF-8", "yes"); }

XmlDocumentImpl::~XmlDocumentImpl() {}

void XmlDocumentImpl::setPreserveWhiteSpace(bool preserve) { TiXmlBase::SetCondenseWhiteSpace(!preserve); }

void XmlDocumentImpl::setDeclaration(const char* version, const char* encoding, const char* standalone)
{
    TiXmlNode* first = FirstChild();
    if (first && first->ToDeclaration()) {
        *first->ToDeclaration() = TiXmlDeclaration(version, encoding, standalone);
    } else {
        // LinkEndChild takes ownership of the node, and the document's tree deletes it.
        LinkEndChild(new TiXmlDeclaration(version, encoding, standalone));
    }
}

void XmlDocumentImpl::clear() { TiXmlDocument::Clear(); }

bool XmlDocumentImpl::hasParseError() const { return TiXmlDocument::Error(); }

// An existing root is not replaced: a second one is linked behind it, and getRootElement still
// finds the first. An id of 0 is written as "0"; -1 leaves the attribute out.
XmlElement* XmlDocumentImpl::createRootElement(const String& name, int id, const String& namespaceUri)
{
    XmlElementImpl* root = new XmlElementImpl(name.toStdUtf8());
    LinkEndChild(root);
    if (!namespaceUri.isEmpty()) root->setAttribute(String("xmlns"), namespaceUri);
    if (id >= 0) root->setAttribute(String("ID"), id);
    return root;
}

const XmlElement* XmlDocumentImpl::getRootElement(const String& name) const
{
    const TiXmlElement* root = RootElement();
    if (!root) return nullptr;
    // Names are compared as UTF-8 bytes, with exact case.
    if (!name.isEmpty() && root->ValueStr() != name.toStdUtf8()) return nullptr;
    return XmlElementImpl::fromTiXml(root);
}

XmlElement* XmlDocumentImpl::getRootElement(const String& name)
{
    return const_cast<XmlElement*>(static_cast<const XmlDocumentImpl*>(this)->getRootElement(name));
}

bool XmlDocumentImpl::loadFile(const String& fileName)
{
    FILE* file = File::fopen(fileName, String("rb"));
    if (!file) return false;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, before fclose ends the use of the stream. A partly read text is not parsed.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return false;

    // As TinyXML's LoadFile: the text ends at the first zero byte; CR LF and lone CR become LF.
    std::string normalized;
    normalized.reserve(text.size() + kPadding + 1);
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        if (text[i] == '\r') {
            normalized.push_back('\n');
            // The LF of a CR LF pair is skipped because the CR has already produced one: CR LF CR
            // becomes two LFs, not three.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalized.push_back(text[i]);
        }
    }
    // An empty file, or one that starts with a zero byte, is a failure here, while setFromRawData
    // accepts an empty array.
    if (normalized.empty()) return false;
    // One terminator plus the four bytes of padding.
    normalized.append(kPadding + 1, '\0');
    return parseText(normalized);
}

bool XmlDocumentImpl::saveFile(const String& fileName) const
{
    FILE* file = File::fopen(fileName, String("w"));
    if (!file) return false;
    const bool printed = TiXmlDocument::SaveFile(file);
    // Buffered output can fail as late as the flush or the close. The three results are kept apart
    // so that the file is closed even after an earlier step failed.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return printed && flushed && closed;
}

bool XmlDocumentImpl::saveFileCompact(const String& fileName) const
{
    std::ofstream out(fileName.toStdUtf8().c_str(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) return false;
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    Accept(&printer);
    out.write(printer.CStr(), static_cast<std::streamsize>(printer.Size()));
    out.flush();
    // The state is taken before close() and checked again after it, since closing can fail by
    // itself.
    const bool written = out.good();
    out.close();
    return written && !out.fail();
}

// Unlike loadFile, this leaves CR bytes as they are. The empty array is the one input that clears;
// other data is appended behind what the document holds.
bool XmlDocumentImpl::setFromRawData(const Array<unsigned char>& rawData)
{
    const size_t size = rawData.size();
    if (size == 0) {
        clear();
        return true;
    }
    const char* bytes = reinterpret_cast<const char*>(rawData.data());
    std::string text(bytes, size);
    // Makes the last byte a zero in one of three ways: added after '>', kept when already there,
    // or written over another byte. "<a/>" grows from 4 to 5 bytes; with a trailing LF it is 5
    // bytes and stays 5. The padding then makes both 9.
    if (text.back() == '>') text.push_back('\0');
    else if (text.back() != '\0') text.back() = '\0';
    text.append(kPadding, '\0');
    return parseText(text);
}

void XmlDocumentImpl::getAsRawData(Array<unsigned char>* rawData) const
{
    QDL_ASSERT(rawData);
    if (!rawData) return;
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    Accept(&printer);
    // Nothing is printed for a document without nodes, as after clear(); the caller's old bytes
    // must still go.
    if (printer.Size() == 0) {
        rawData->clear();
        return;
    }
    rawData->assign(reinterpret_cast<const unsigned char*>(printer.CStr()), printer.Size());
}

bool XmlDocumentImpl::parseText(const std::string& paddedText)
{
    // The scan comes first because TinyXML's parser recurses with each nesting level; text that is
    // too deep must not reach it.
    const internal::XmlScan scan =
        internal::scanXmlText(paddedText.c_str(), MAX_ELEMENT_DEPTH, MAX_ELEMENT_ATTRIBUTES);
    // This block only logs; the refusal itself is the test of scan.ok below. Other failures return
    // false without a message.
    if (scan.tooManyAttributes) {
        LogManager* manager = LogManager::instance();
        Logger* logger = manager ? manager->logger(String("zek.qdl")) : nullptr;
        QDL_LOG_ERROR(logger, String("The XML element '%1' has more than %2 attributes: the text is refused.")
                                  .arg(internal::fromTreeText(scan.crowdedElement))
                                  .arg(static_cast<int>(MAX_ELEMENT_ATTRIBUTES)));
    }
    if (!scan.ok) return false;

    TiXmlDocument parsed;
    // With the encoding unknown, TinyXML looks for it in a byte order mark or the declaration.
    parsed.Parse(paddedText.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (parsed.Error()) return false;
    const TiXmlElement* root = parsed.RootElement();
    if (!root) return false;

    // White-space rule 3, which TinyXML does not apply: only with condensing off,
    // and only when the scan saw exactly the elements TinyXML built.
    std::vector<std::string> endWhiteSpace;
    // The white space is matched to elements by position alone, so a single differing element
    // would shift it onto the wrong ones; in that case none is passed on.
    if (!TiXmlBase::IsWhiteSpaceCondensed() && sameElements(root, scan.rootElements)) {
        endWhiteSpace.reserve(scan.rootElements.size());
        for (const internal::XmlScannedElement& e : scan.rootElements) endWhiteSpace.push_back(e.endWhiteSpace);
    }
    return buildFromParsedDocument(parsed, endWhiteSpace.empty() ? nullptr : &endWhiteSpace);
}

// Copies only the root's content: a declaration or comment outside the root is not carried over.
bool XmlDocumentImpl::buildFromParsedDocument(const TiXmlDocument& parsed, const std::vector<std::string>* endWhiteSpace)
{
    const TiXmlElement* parsedRoot = parsed.RootElement();
    if (!parsedRoot) return false;
    XmlElement* root = createRootElement(String(), -1, namespaceUri());
    XmlElementImpl* rootImpl = static_cast<XmlElementImpl*>(root);
    // The root is created nameless and then given TinyXML's own bytes, which spares the name a
    // conversion to String and back.
    rootImpl->SetValue(parsedRoot->ValueStr());
    // Position in endWhiteSpace; 0 is the root's own entry, as the list is in document order.
    size_t index = 0;
    rootImpl->appendParsedContent(*parsedRoot, endWhiteSpace, &index);
    return true;
}

} // namespace qdl
