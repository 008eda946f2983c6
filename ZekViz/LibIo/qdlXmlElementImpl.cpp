/*
 * Gives typed access to the elements of a TinyXML tree and copies parsed elements into such a
 * tree. Setters turn their value into stored text and end in setRawAttribute; getters fetch the
 * stored text through rawAttribute, parse it and fall back to the caller's default. Names and
 * texts are converted at this border, so the tree holds stored bytes while callers see String.
 * Navigation follows TinyXML's own links, and fromTiXml turns the nodes it finds back into the
 * public type. New nodes are handed over with LinkEndChild, after which the tree owns them.
 */
#include "qdlXmlElementImpl.h"
#include "qdlXmlDocument.h"
#include "qdlXmlText.h"

#include <cfloat>

namespace qdl {

namespace {

// Splits at spaces (runs of spaces count as one) and converts three parts with atof.
bool threeNumbers(const std::string& text, double out[3])
{
    // Only the space character separates parts; a tab does not. A part without a number counts as
    // 0 through atofC, so "1 x 3" gives 1, 0, 3. Unless there are exactly three parts, out is left
    // untouched.
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t b = text.find_first_not_of(' ', pos);
        if (b == std::string::npos) break;
        size_t e = text.find(' ', b);
        if (e == std::string::npos) e = text.size();
        parts.push_back(text.substr(b, e - b));
        pos = e;
    }
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i) out[i] = internal::atofC(parts[static_cast<size_t>(i)].c_str());
    return true;
}

// The first element from start on (start included) with exactly that name.
const TiXmlElement* firstNamed(const TiXmlElement* start, const String& name)
{
    // The name is compared in its stored form: a character that toTreeText replaced when the
    // element was made has to be replaced here too, or the two would not match.
    const std::string n = internal::toTreeText(name);
    for (const TiXmlElement* e = start; e; e = e->NextSiblingElement())
        if (e->ValueStr() == n) return e;
    return nullptr;
}

inline void setFound(bool* found, bool value)
{
    if (found) *found = value;
}

} // namespace

XmlElementImpl::XmlElementImpl(const std::string& name) : TiXmlElement(name) {}

XmlElementImpl::~XmlElementImpl() {}

XmlElementImpl* XmlElementImpl::fromTiXml(TiXmlElement* element)
{
    // Null for a null pointer and for an element of another class, so the result of a search that
    // found nothing can be passed straight in.
    return dynamic_cast<XmlElementImpl*>(element);
}

const XmlElementImpl* XmlElementImpl::fromTiXml(const TiXmlElement* element)
{
    return dynamic_cast<const XmlElementImpl*>(element);
}

int XmlElementImpl::depth() const
{
    // Counting stops at the first ancestor that is not an element, such as the document, or at a
    // missing parent. A child of the root gets 2; an element not linked yet gets 1.
    int d = 1;
    for (const TiXmlNode* n = Parent(); n && n->ToElement(); n = n->Parent()) ++d;
    return d;
}

void XmlElementImpl::setRawAttribute(const std::string& name, const std::string& value)
{
    TiXmlElement::SetAttribute(name, value);
}

const std::string* XmlElementImpl::rawAttribute(const String& name) const
{
    // The pointer refers to the attribute's own string in the tree, so it must not be kept across
    // a change or removal of that attribute.
    return TiXmlElement::Attribute(internal::toTreeText(name));
}

void XmlElementImpl::setAttribute(const String& name, bool value)
{
    setRawAttribute(internal::toTreeText(name), internal::boolText(value));
}

void XmlElementImpl::setAttribute(const String& name, const String& value)
{
    setRawAttribute(internal::toTreeText(name), internal::toTreeText(value));
}

void XmlElementImpl::setAttribute(const String& name, int value)
{
    setRawAttribute(internal::toTreeText(name), internal::intText(value));
}

void XmlElementImpl::setAttribute(const String& name, int64 value)
{
    setRawAttribute(internal::toTreeText(name), internal::intText(value));
}

void XmlElementImpl::setAttribute(const String& name, float value)
{
    setRawAttribute(internal::toTreeText(name), internal::floatText(value));
}

void XmlElementImpl::setAttribute(const String& name, double value)
{
    setRawAttribute(internal::toTreeText(name), internal::doubleText(value));
}

void XmlElementImpl::setAttribute(const String& name, const Vector3<double>& value)
{
    setRawAttribute(internal::toTreeText(name), internal::vec3dText(value));
}

void XmlElementImpl::setAttribute(const String& name, const Color3f& value)
{
    setRawAttribute(internal::toTreeText(name), internal::color3fText(value));
}

bool XmlElementImpl::getAttribute(const String& name, bool defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    // found tells that a non-empty text is there, not that it was understood: "maybe" sets it to
    // true and still returns defaultValue.
    setFound(found, text && !text->empty());
    if (!text || text->empty()) return defaultValue;
    // For digits the first character alone decides, so "10" is true and "0.5" is false.
    if ((*text)[0] == '1') return true;
    if ((*text)[0] == '0') return false;
    const String lower = String(*text).toLower();
    if (lower == "yes" || lower == "on" || lower == "true") return true;
    if (lower == "no" || lower == "off" || lower == "false") return false;
    return defaultValue;
}

String XmlElementImpl::getAttribute(const String& name, const String& defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    // An attribute with an empty value counts as found here and gives an empty String, unlike in
    // the typed getters.
    setFound(found, text != nullptr);
    return text ? internal::fromTreeText(*text) : defaultValue;
}

int XmlElementImpl::getAttribute(const String& name, int defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    int value = 0;
    // found follows the parse: "12 mm" gives 12, while "abc" or a number too large for int gives
    // defaultValue with found false.
    const bool ok = text && internal::parseInt(text->c_str(), &value);
    setFound(found, ok);
    return ok ? value : defaultValue;
}

int64 XmlElementImpl::getAttribute(const String& name, int64 defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    int64 value = 0;
    const bool ok = text && internal::parseInt64(text->c_str(), &value);
    setFound(found, ok);
    return ok ? value : defaultValue;
}

float XmlElementImpl::getAttribute(const String& name, float defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    setFound(found, text && !text->empty());
    if (!text || text->empty()) return defaultValue;
    // The counterpart of floatText, which writes FLT_MAX as this word. Other text without a number
    // gives defaultValue although found is true.
    if (*text == "Undefined") return FLT_MAX;
    double d = 0.0;
    return internal::parseDouble(text->c_str(), &d) ? internal::narrowToFloat(d) : defaultValue;
}

double XmlElementImpl::getAttribute(const String& name, double defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    setFound(found, text && !text->empty());
    if (!text || text->empty()) return defaultValue;
    if (*text == "Undefined") return DBL_MAX;
    double d = 0.0;
    return internal::parseDouble(text->c_str(), &d) ? d : defaultValue;
}

Vector3<double> XmlElementImpl::getAttribute(const String& name, const Vector3<double>& defaultValue,
                                             bool* found) const
{
    const std::string* text = rawAttribute(name);
    setFound(found, text && !text->empty());
    double v[3];
    // The tests run left to right, so the text is read only when present and v is used only once
    // threeNumbers has filled it.
    if (!text || text->empty() || !threeNumbers(*text, v)) return defaultValue;
    return Vector3<double>(v[0], v[1], v[2]);
}

Color3f XmlElementImpl::getAttribute(const String& name, const Color3f& defaultValue, bool* found) const
{
    const std::string* text = rawAttribute(name);
    setFound(found, text && !text->empty());
    double v[3];
    if (!text || text->empty() || !threeNumbers(*text, v)) return defaultValue;
    return Color3f(internal::narrowToFloat(v[0]), internal::narrowToFloat(v[1]), internal::narrowToFloat(v[2]));
}

void XmlElementImpl::getAttributes(std::vector<String>* names, std::vector<String>* values) const
{
    // Results are appended without clearing the vectors. Either pointer may be null; if both
    // vectors start with equal sizes, a name and its value share an index.
    for (const TiXmlAttribute* a = FirstAttribute(); a; a = a->Next()) {
        if (names) names->push_back(internal::fromTreeText(a->NameTStr()));
        if (values) values->push_back(internal::fromTreeText(a->ValueStr()));
    }
}

const XmlElement* XmlElementImpl::firstChildElement(const String& name) const
{
    return fromTiXml(firstNamed(FirstChildElement(), name));
}

XmlElement* XmlElementImpl::firstChildElement(const String& name)
{
    // The cast to const selects the const overload; without it this method would call itself
    // forever.
    return const_cast<XmlElement*>(static_cast<const XmlElementImpl*>(this)->firstChildElement(name));
}

const XmlElement* XmlElementImpl::firstChildElement() const { return fromTiXml(FirstChildElement()); }

XmlElement* XmlElementImpl::firstChildElement() { return fromTiXml(FirstChildElement()); }

const XmlElement* XmlElementImpl::nextSiblingElement(const String& name) const
{
    // The search starts after this element, so repeated calls step through equally named siblings
    // without returning the same one again.
    return fromTiXml(firstNamed(NextSiblingElement(), name));
}

XmlElement* XmlElementImpl::nextSiblingElement(const String& name)
{
    return const_cast<XmlElement*>(static_cast<const XmlElementImpl*>(this)->nextSiblingElement(name));
}

const XmlElement* XmlElementImpl::nextSiblingElement() const { return fromTiXml(NextSiblingElement()); }

XmlElement* XmlElementImpl::nextSiblingElement() { return fromTiXml(NextSiblingElement()); }

XmlElement* XmlElementImpl::addChildElement(const String& name, const String& valueText)
{
    // The child would lie one level below this element. With a limit of 3, an element at depth 2
    // still gets a child and one at depth 3 returns null, before anything is allocated.
    if (depth() >= XmlDocument::MAX_ELEMENT_DEPTH) return nullptr;
    XmlElementImpl* child = new XmlElementImpl(internal::toTreeText(name));
    if (!valueText.isEmpty()) child->setValueText(valueText);
    LinkEndChild(child);
    return child;
}

bool XmlElementImpl::removeChild(XmlElement* child)
{
    XmlElementImpl* impl = dynamic_cast<XmlElementImpl*>(child);
    // Only a direct child of this element is accepted; null, a grandchild or an element of another
    // tree gives false.
    if (!impl || impl->Parent() != this) return false;
    // TinyXML deletes the removed node with its whole subtree, so pointers into it are dead
    // afterwards.
    return RemoveChild(impl);
}

String XmlElementImpl::name() const { return internal::fromTreeText(ValueStr()); }

String XmlElementImpl::valueText() const
{
    // Only the first text child counts: for content a, an element, then c, the result is "a".
    for (const TiXmlNode* n = FirstChild(); n; n = n->NextSibling())
        if (const TiXmlText* t = n->ToText()) return internal::fromTreeText(t->ValueStr());
    return String();
}

bool XmlElementImpl::setValueText(const String& text)
{
    const std::string stored = internal::toTreeText(text);
    // Replaces the same first text that valueText reads and leaves later texts alone. An empty
    // text is stored too, so the node stays.
    for (TiXmlNode* n = FirstChild(); n; n = n->NextSibling()) {
        if (TiXmlText* t = n->ToText()) {
            t->SetValue(stored);
            return true;
        }
    }
    LinkEndChild(new TiXmlText(stored));
    return true;
}

void XmlElementImpl::appendParsedContent(const TiXmlElement& parsed, const std::vector<std::string>* endWhiteSpace,
                                         size_t* nextIndex)
{
    // The number is taken before the children are visited, which counts elements in the order of
    // their start tags: a root with children b and c gets 0, then 1 and 2. nextIndex is needed
    // even when endWhiteSpace is null.
    const size_t index = (*nextIndex)++;
    for (const TiXmlAttribute* a = parsed.FirstAttribute(); a; a = a->Next())
        setRawAttribute(internal::parsedToTreeText(a->NameTStr()), internal::parsedToTreeText(a->ValueStr()));
    for (const TiXmlNode* n = parsed.FirstChild(); n; n = n->NextSibling()) {
        // A CDATA section becomes an ordinary text of the same value (printed escaped).
        if (const TiXmlText* t = n->ToText()) LinkEndChild(new TiXmlText(internal::parsedToTreeText(t->ValueStr())));
    }
    // This text goes in before the child elements, so it is the last text child but not the last
    // node. A list shorter than the tree simply adds nothing for the remaining elements.
    if (endWhiteSpace && index < endWhiteSpace->size() && !(*endWhiteSpace)[index].empty())
        LinkEndChild(new TiXmlText((*endWhiteSpace)[index]));
    for (const TiXmlElement* e = parsed.FirstChildElement(); e; e = e->NextSiblingElement()) {
        XmlElementImpl* child = new XmlElementImpl(internal::parsedToTreeText(e->ValueStr()));
        // Linking comes before the descent, so the tree already owns the child while its content
        // is filled in. The shared counter moves past the child's whole subtree before the next
        // sibling is read.
        LinkEndChild(child);
        child->appendParsedContent(*e, endWhiteSpace, nextIndex);
    }
}

} // namespace qdl
