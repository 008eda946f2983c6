#pragma once
// The TinyXML document behind qdl::XmlDocument.

#include "qdlXmlDocument.h"

#include <tinyxml.h>

#include <string>

namespace qdl {

class XmlDocumentImpl : public XmlDocument, public TiXmlDocument {
public:
    XmlDocumentImpl();
    ~XmlDocumentImpl() override;
    XmlDocumentImpl(const XmlDocumentImpl&) = delete;
    XmlDocumentImpl& operator=(const XmlDocumentImpl&) = delete;

    // Sets TinyXML's process-wide white-space condensing to the opposite of preserve.
    static void setPreserveWhiteSpace(bool preserve);

    void clear() override;
    bool hasParseError() const override;
    XmlElement* createRootElement(const String& name, int id, const String& namespaceUri) override;
    const XmlElement* getRootElement(const String& name = String()) const override;
    XmlElement* getRootElement(const String& name = String()) override;
    bool loadFile(const String& fileName) override;
    bool saveFile(const String& fileName) const override;
    bool saveFileCompact(const String& fileName) const override;
    bool setFromRawData(const Array<unsigned char>& rawData) override;
    void getAsRawData(Array<unsigned char>* rawData) const override;

private:
    void setDeclaration(const char* version, const char* encoding, const char* standalone);
    // Parses a zero-terminated text (followed by padding, see scanXmlText) and appends its root.
    bool parseText(const std::string& paddedText);
    bool buildFromParsedDocument(const TiXmlDocument& parsed, const std::vector<std::string>* endWhiteSpace);
};

} // namespace qdl
