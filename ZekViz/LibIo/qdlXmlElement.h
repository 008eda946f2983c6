#pragma once
// An element of an XML document. Elements are owned by their document's tree: callers never
// create or delete them, and a pointer stays valid until the element is removed, its document
// is cleared or the document is destroyed.

#include "qdlColor3.h"
#include "qdlString.h"
#include "qdlTypes.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class XmlElement {
public:
    virtual ~XmlElement() {}

    // Typed attributes; text forms ("true"/"false", decimal integers, 6 significant
    // digits for float and double with "Undefined" for the largest value, three numbers joined by
    // spaces for vectors and colours). An existing attribute keeps its place, a new one is appended.
    virtual void setAttribute(const String& name, bool value) = 0;
    virtual void setAttribute(const String& name, const String& value) = 0;
    virtual void setAttribute(const String& name, int value) = 0;
    virtual void setAttribute(const String& name, int64 value) = 0;
    virtual void setAttribute(const String& name, float value) = 0;
    virtual void setAttribute(const String& name, double value) = 0;
    virtual void setAttribute(const String& name, const Vector3<double>& value) = 0;
    virtual void setAttribute(const String& name, const Color3f& value) = 0;

    // The attribute converted by its text form, or the default; found (may be null) is always
    // written and tells whether the attribute was found as 's reader table says.
    virtual bool getAttribute(const String& name, bool defaultValue, bool* found = nullptr) const = 0;
    virtual String getAttribute(const String& name, const String& defaultValue, bool* found = nullptr) const = 0;
    virtual int getAttribute(const String& name, int defaultValue, bool* found = nullptr) const = 0;
    virtual int64 getAttribute(const String& name, int64 defaultValue, bool* found = nullptr) const = 0;
    virtual float getAttribute(const String& name, float defaultValue, bool* found = nullptr) const = 0;
    virtual double getAttribute(const String& name, double defaultValue, bool* found = nullptr) const = 0;
    virtual Vector3<double> getAttribute(const String& name, const Vector3<double>& defaultValue,
                                         bool* found = nullptr) const = 0;
    virtual Color3f getAttribute(const String& name, const Color3f& defaultValue, bool* found = nullptr) const = 0;

    // Appends the name and value of every attribute, in order, to the two lists.
    virtual void getAttributes(std::vector<String>* names, std::vector<String>* values) const = 0;

    // Child and sibling elements (of exactly that name, or of any name); null when there is none.
    virtual const XmlElement* firstChildElement(const String& name) const = 0;
    virtual XmlElement* firstChildElement(const String& name) = 0;
    virtual const XmlElement* firstChildElement() const = 0;
    virtual XmlElement* firstChildElement() = 0;
    virtual const XmlElement* nextSiblingElement(const String& name) const = 0;
    virtual XmlElement* nextSiblingElement(const String& name) = 0;
    virtual const XmlElement* nextSiblingElement() const = 0;
    virtual XmlElement* nextSiblingElement() = 0;

    // Appends a child element, with the text when it is not empty. Null when the child would nest
    // deeper than XmlDocument::MAX_ELEMENT_DEPTH.
    virtual XmlElement* addChildElement(const String& name, const String& valueText) = 0;
    // Deletes a child element of this element with its subtree; false for null or another's child.
    virtual bool removeChild(XmlElement* child) = 0;
    virtual String name() const = 0;
    // The text of the first text child; empty when there is none.
    virtual String valueText() const = 0;
    // Replaces the first text child's text, or appends a text child. Returns true.
    virtual bool setValueText(const String& text) = 0;

    // A text literal goes to the string forms (a pointer would otherwise pick the bool overload).
    void setAttribute(const String& name, const char* value) { setAttribute(name, String(value)); }
    void setAttribute(const String& name, const wchar_t* value) { setAttribute(name, String(value)); }
    void setAttribute(const String& name, const char16_t* value) { setAttribute(name, String(value)); }
    String getAttribute(const String& name, const char* defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, String(defaultValue), found);
    }
    String getAttribute(const String& name, const wchar_t* defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, String(defaultValue), found);
    }

    // Named forms, for call sites that state the type.
    void setAttributeBool(const String& name, bool value) { setAttribute(name, value); }
    void setAttributeString(const String& name, const String& value) { setAttribute(name, value); }
    void setAttributeInt(const String& name, int value) { setAttribute(name, value); }
    void setAttributeInt64(const String& name, int64 value) { setAttribute(name, value); }
    void setAttributeFloat(const String& name, float value) { setAttribute(name, value); }
    void setAttributeDouble(const String& name, double value) { setAttribute(name, value); }
    void setAttributeVec3d(const String& name, const Vector3<double>& value) { setAttribute(name, value); }
    void setAttributeColor3f(const String& name, const Color3f& value) { setAttribute(name, value); }

    bool getAttributeBool(const String& name, bool defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    String getAttributeString(const String& name, const String& defaultValue = String(), bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    int getAttributeInt(const String& name, int defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    int64 getAttributeInt64(const String& name, int64 defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    float getAttributeFloat(const String& name, float defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    double getAttributeDouble(const String& name, double defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    Vector3<double> getAttributeVec3d(const String& name, const Vector3<double>& defaultValue,
                                      bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
    Color3f getAttributeColor3f(const String& name, const Color3f& defaultValue, bool* found = nullptr) const
    {
        return getAttribute(name, defaultValue, found);
    }
};

} // namespace qdl
