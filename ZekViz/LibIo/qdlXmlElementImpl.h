#pragma once
// The TinyXML element behind qdl::XmlElement. Every element node of a document of this layer
// is an XmlElementImpl, so any element found in the tree can be handed out.

#include "qdlXmlElement.h"

#include <tinyxml.h>

#include <string>

namespace qdl {

class XmlElementImpl : public XmlElement, public TiXmlElement {
public:
    // name holds the element name as stored (UTF-8) bytes.
    explicit XmlElementImpl(const std::string& name);
    ~XmlElementImpl() override;
    XmlElementImpl(const XmlElementImpl&) = delete;
    XmlElementImpl& operator=(const XmlElementImpl&) = delete;

    using XmlElement::getAttribute;
    using XmlElement::setAttribute;

    void setAttribute(const String& name, bool value) override;
    void setAttribute(const String& name, const String& value) override;
    void setAttribute(const String& name, int value) override;
    void setAttribute(const String& name, int64 value) override;
    void setAttribute(const String& name, float value) override;
    void setAttribute(const String& name, double value) override;
    void setAttribute(const String& name, const Vector3<double>& value) override;
    void setAttribute(const String& name, const Color3f& value) override;

    bool getAttribute(const String& name, bool defaultValue, bool* found = nullptr) const override;
    String getAttribute(const String& name, const String& defaultValue, bool* found = nullptr) const override;
    int getAttribute(const String& name, int defaultValue, bool* found = nullptr) const override;
    int64 getAttribute(const String& name, int64 defaultValue, bool* found = nullptr) const override;
    float getAttribute(const String& name, float defaultValue, bool* found = nullptr) const override;
    double getAttribute(const String& name, double defaultValue, bool* found = nullptr) const override;
    Vector3<double> getAttribute(const String& name, const Vector3<double>& defaultValue,
                                 bool* found = nullptr) const override;
    Color3f getAttribute(const String& name, const Color3f& defaultValue, bool* found = nullptr) const override;

    void getAttributes(std::vector<String>* names, std::vector<String>* values) const override;

    const XmlElement* firstChildElement(const String& name) const override;
    XmlElement* firstChildElement(const String& name) override;
    const XmlElement* firstChildElement() const override;
    XmlElement* firstChildElement() override;
    const XmlElement* nextSiblingElement(const String& name) const override;
    XmlElement* nextSiblingElement(const String& name) override;
    const XmlElement* nextSiblingElement() const override;
    XmlElement* nextSiblingElement() override;

    XmlElement* addChildElement(const String& name, const String& valueText) override;
    bool removeChild(XmlElement* child) override;
    String name() const override;
    String valueText() const override;
    bool setValueText(const String& text) override;

    // Sets an attribute from stored bytes.
    void setRawAttribute(const std::string& name, const std::string& value);
    // Copies the attributes and text children of a parsed element, then appends its child elements
    // below this element, recursively. endWhiteSpace, when given, supplies for each parsed element
    // in document order the white space before its end tag (kept as a last text child).
    void appendParsedContent(const TiXmlElement& parsed, const std::vector<std::string>* endWhiteSpace,
                             size_t* nextIndex);

    // The element behind a TinyXML element of this layer's trees, or null.
    static XmlElementImpl* fromTiXml(TiXmlElement* element);
    static const XmlElementImpl* fromTiXml(const TiXmlElement* element);
    // Depth below the document: 1 for a root element.
    int depth() const;

private:
    // The stored value of the attribute, or null when absent.
    const std::string* rawAttribute(const String& name) const;
};

} // namespace qdl
