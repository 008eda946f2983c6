#pragma once
// An XML document, reference-counted; made only by create(). Names, attribute values and texts
// are held as UTF-8.

#include "qdlArray.h"
#include "qdlObject.h"
#include "qdlString.h"
#include "qdlXmlElement.h"

// The namespace URI written as "xmlns" on the root of every document of the container format.
#ifndef QDL_XML_NAMESPACE_URI
#define QDL_XML_NAMESPACE_URI "http://www.zek.com/QMFx"
#endif

namespace qdl {

class XmlDocument : public Object {
public:
    // Elements nest at most this deep (the root is at depth 1): deeper texts are refused when
    // parsed and deeper children are not created.
    static constexpr int MAX_ELEMENT_DEPTH = 256;
    // An element holds at most this many attributes (the documents of the container format
    // give one at most 13): a text with more on one element is refused when parsed, with an
    // error on the logger "zek.qdl".
    static constexpr int MAX_ELEMENT_ATTRIBUTES = 256;

    // A new document holding its declaration (version 1.0, UTF-8, standalone). The first call
    // switches TinyXML's process-wide white-space condensing off (once: threads may make
    // documents at the same time).
    static ref<XmlDocument> create();
    static String namespaceUri() { return String(QDL_XML_NAMESPACE_URI); }

    // Deletes every node, the declaration included.
    virtual void clear() = 0;
    virtual bool hasParseError() const = 0;
    // Appends a root element; sets "xmlns" when the URI is not empty, then "ID" when id >= 0.
    virtual XmlElement* createRootElement(const String& name, int id, const String& namespaceUri) = 0;
    // The first element of the document; null when there is none or when name is not empty and
    // differs from the root's name.
    virtual const XmlElement* getRootElement(const String& name = String()) const = 0;
    virtual XmlElement* getRootElement(const String& name = String()) = 0;
    // Parses the file and appends its root (callers clear first). False, with the document
    // unchanged, when the file cannot be read, does not parse, holds no element, nests too deep
    // or gives an element too many attributes.
    virtual bool loadFile(const String& fileName) = 0;
    // Prints with four spaces of indentation; false when the file cannot be opened or written.
    virtual bool saveFile(const String& fileName) const = 0;
    // Prints without indentation and line breaks; false when the file cannot be opened or written.
    virtual bool saveFileCompact(const String& fileName) const = 0;
    // Parses the bytes (no terminating zero needed; a last byte other than '>' is not parsed).
    // An empty array clears the document and gives true. Failures as for loadFile.
    virtual bool setFromRawData(const Array<unsigned char>& rawData) = 0;
    // The document printed with one tab per level and LF line breaks, without a terminating zero.
    virtual void getAsRawData(Array<unsigned char>* rawData) const = 0;
};

} // namespace qdl
