/*
 * Walks XML text by TinyXML's parsing rules without building a tree, enforcing limits on depth and
 * on attributes per element. It also records the first top-level element and its descendants in
 * document order, each with the white space before its end tag. The reading methods take a
 * position and return the one after what they read, or null where reading must stop. Open elements
 * are kept on an explicit stack, so deep nesting does not use up the call stack. The encoding
 * found at the start decides how later bytes are grouped into characters.
 */
#include "qdlXmlTextScanner.h"

#include <tinyxml.h>

#include <cstring>

namespace qdl {
namespace internal {

namespace {

// Unknown lasts until a byte order mark or the first top-level declaration decides; until then
// bytes are read singly, as for a legacy encoding.
enum Encoding { ENCODING_UNKNOWN, ENCODING_UTF8, ENCODING_LEGACY };
enum NodeKind { NODE_DECLARATION, NODE_COMMENT, NODE_CDATA, NODE_UNKNOWN, NODE_ELEMENT };

inline unsigned char byteAt(const char* p) { return static_cast<unsigned char>(*p); }

// TinyXML's character classes (with the rules of the C locale for bytes below 127).
inline bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isAlpha(unsigned char c)
{
    // Bytes from 127 up count as letters, so names in UTF-8 pass without being decoded.
    return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isAlphaNum(unsigned char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool startsWith(const char* p, const char* tag)
{
    // A text that ends early differs from the tag at its terminator, so nothing behind the end is
    // read.
    for (; *tag; ++p, ++tag)
        if (*p != *tag) return false;
    return true;
}
inline bool startsWithNoCase(const char* p, const char* tag)
{
    for (; *tag; ++p, ++tag)
        if (!*p || lowerAscii(*p) != lowerAscii(*tag)) return false;
    return true;
}

// Keeps a pointer to the zero-terminated text, not a copy, and so do the names on the stack. The
// text must stay unchanged while run works.
class Scanner {
public:
    Scanner(const char* text, size_t maxDepth, size_t maxAttributes)
        : m_text(text), m_maxDepth(maxDepth), m_maxAttributes(maxAttributes)
    {
    }

    XmlScan run()
    {
        XmlScan result;
        const char* p = m_text;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        // The encoding must be set before the first skipWhiteSpace, since the mark itself is
        // skipped as white space only in UTF-8 mode.
        if (u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) m_encoding = ENCODING_UTF8;
        p = skipWhiteSpace(p);
        bool rootSeen = false;
        while (*p) {
            if (*p != '<') break;  // TinyXML stops at top-level text without an error
            const NodeKind kind = identify(p);
            if (kind == NODE_ELEMENT) {
                p = element(p, !rootSeen, &result);
                rootSeen = true;
                // A failed element is the one case that returns with ok not set; the flags in
                // result may tell which limit was hit.
                if (!p) return result;
            } else if (kind == NODE_DECLARATION) {
                std::string encoding;
                p = declaration(p, &encoding);
                // The first declaration decides, unless a byte order mark did already. A missing
                // or empty encoding means UTF-8, and the test looks only at the start of the name,
                // in any case.
                if (m_encoding == ENCODING_UNKNOWN) {
                    const char* enc = encoding.c_str();
                    if (*enc == 0 || startsWithNoCase(enc, "UTF-8") || startsWithNoCase(enc, "UTF8"))
                        m_encoding = ENCODING_UTF8;
                    else
                        m_encoding = ENCODING_LEGACY;
                }
                // A broken declaration ends the walk but not with an error: the loop is left and
                // ok becomes true.
                if (!p) break;
            } else {
                p = otherNode(p, kind);
                if (!p) break;
            }
            p = skipWhiteSpace(p);
        }
        result.ok = true;
        return result;
    }

private:
    struct Frame {
        const char* name;
        size_t nameLength;
        // An index stays valid when rootElements grows and moves its items; a pointer would not.
        size_t record;  // index in rootElements, or npos when not recorded
    };

    const char* skipWhiteSpace(const char* p) const
    {
        if (m_encoding == ENCODING_UTF8) {
            while (*p) {
                const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
                // In UTF-8 mode U+FEFF, U+FFFE and U+FFFF are skipped like white space wherever
                // they occur. The bytes are tested in order, so a terminator stops the test before
                // anything behind it is read.
                if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                    p += 3;
                    continue;
                }
                if (!isWhiteSpace(*p)) break;
                ++p;
            }
            return p;
        }
        while (*p && isWhiteSpace(*p)) ++p;
        return p;
    }

    static NodeKind identify(const char* p)
    {
        // The order matters: comments and CDATA sections also begin with "<!" and must be tested
        // before the general case. The tests look at prefixes only, so a longer name after "<?xml"
        // counts as a declaration as well.
        if (startsWithNoCase(p, "<?xml")) return NODE_DECLARATION;
        if (startsWith(p, "<!--")) return NODE_COMMENT;
        if (startsWith(p, "<![CDATA[")) return NODE_CDATA;
        if (startsWith(p, "<!")) return NODE_UNKNOWN;
        if (isAlpha(byteAt(p + 1)) || p[1] == '_') return NODE_ELEMENT;
        return NODE_UNKNOWN;
    }

    // TinyXML's GetEntity: the position after an entity starting at '&', or null.
    static const char* entity(const char* p, std::string* value)
    {
        // Only the encoding attribute of a declaration passes a string for the value; elsewhere
        // just the returned position is used.
        if (p[1] == '#' && p[2]) {
            unsigned long ucs = 0;
            unsigned long mult = 1;
            const char* q;
            if (p[2] == 'x') {
                if (!p[3]) return nullptr;
                q = std::strchr(p + 3, ';');
                if (!q) return nullptr;
                // Digits are read from the ';' back to the 'x', lowest first. For "&#x41;" this
                // adds 1 * 1 and 4 * 16, which makes 65, the letter A. Any other character on the
                // way makes the entity invalid.
                for (const char* r = q - 1; *r != 'x'; --r) {
                    unsigned digit;
                    if (*r >= '0' && *r <= '9') digit = static_cast<unsigned>(*r - '0');
                    else if (*r >= 'a' && *r <= 'f') digit = static_cast<unsigned>(*r - 'a' + 10);
                    else if (*r >= 'A' && *r <= 'F') digit = static_cast<unsigned>(*r - 'A' + 10);
                    else return nullptr;
                    ucs += mult * digit;
                    mult *= 16;
                }
            } else {
                q = std::strchr(p + 2, ';');
                if (!q) return nullptr;
                // The same from the right in base 10: "&#65;" adds 5 and 60.
                for (const char* r = q - 1; *r != '#'; --r) {
                    if (*r < '0' || *r > '9') return nullptr;
                    ucs += mult * static_cast<unsigned>(*r - '0');
                    mult *= 10;
                }
            }
            if (value) value->push_back(static_cast<char>(ucs));
            return q + 1;
        }
        static const char* const names[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        static const char chars[] = {'&', '<', '>', '"', '\''};
        for (int i = 0; i < 5; ++i) {
            const size_t n = std::strlen(names[i]);
            if (std::strncmp(names[i], p, n) == 0) {
                if (value) value->push_back(chars[i]);
                return p + n;
            }
        }
        return p + 1;  // an unrecognised '&' is dropped
    }

    // TinyXML's GetChar: the position after one character, or null.
    const char* character(const char* p, std::string* value) const
    {
        // In UTF-8 the lead byte gives the length of the whole character; otherwise each byte
        // stands alone.
        const int length = (m_encoding == ENCODING_UTF8) ? TiXmlBase::utf8ByteTable[byteAt(p)] : 1;
        if (length == 1) {
            if (*p == '&') return entity(p, value);
            if (value) value->push_back(*p);
            return p + 1;
        }
        if (length <= 0) return nullptr;
        // TinyXML steps over the whole length even across the terminator; what follows is
        // padding, where every reader stops with an error.
        for (int i = 0; i < length; ++i)
            if (!p[i]) return nullptr;
        if (value) value->append(p, static_cast<size_t>(length));
        return p + length;
    }

    // TinyXML's ReadText in its keep-all form: up to and past endChar; null when that is the
    // last character or missing.
    const char* textUntil(const char* p, char endChar, std::string* value) const
    {
        while (*p && *p != endChar) {
            p = character(p, value);
            if (!p) return nullptr;
        }
        if (!*p) return nullptr;
        ++p;
        // A closing character at the very end of the text also gives null, because both a tag and
        // a declaration still need their '>'.
        return *p ? p : nullptr;
    }

    static const char* readName(const char* p)
    {
        if (!(*p && (isAlpha(byteAt(p)) || *p == '_'))) return nullptr;
        while (*p && (isAlphaNum(byteAt(p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':')) ++p;
        return p;
    }

    // TiXmlAttribute::Parse.
    const char* attribute(const char* p, std::string* value) const
    {
        p = skipWhiteSpace(p);
        if (!*p) return nullptr;
        // The name is checked but not kept, since callers only need the position and, for the
        // encoding, the value.
        p = readName(p);
        if (!p || !*p) return nullptr;
        p = skipWhiteSpace(p);
        if (*p != '=') return nullptr;
        p = skipWhiteSpace(p + 1);
        if (!*p) return nullptr;
        // The quote that opens the value must also close it, so the other kind may appear inside.
        if (*p == '\'' || *p == '"') return textUntil(p + 1, *p, value);
        // An unquoted value ends at white space, '/' or '>', none of which is consumed. A value
        // such as a/b therefore stops at the slash, and startTag then fails unless '>' follows it.
        while (*p && !isWhiteSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"') return nullptr;
            if (value) value->push_back(*p);
            ++p;
        }
        return p;
    }

    // TiXmlDeclaration::Parse; encoding receives the value of the last "encoding" attribute.
    const char* declaration(const char* p, std::string* encoding) const
    {
        // Steps over the five characters of "<?xml", which identify has matched already.
        p += 5;
        while (*p) {
            if (*p == '>') return p + 1;
            p = skipWhiteSpace(p);
            if (!*p) return nullptr;
            if (startsWithNoCase(p, "version") || startsWithNoCase(p, "standalone")) {
                p = attribute(p, nullptr);
                if (!p) return nullptr;
            } else if (startsWithNoCase(p, "encoding")) {
                // Cleared first because attribute appends; otherwise a second encoding would be
                // joined to the first.
                encoding->clear();
                p = attribute(p, encoding);
                if (!p) return nullptr;
            } else {
                while (*p && *p != '>' && !isWhiteSpace(*p)) ++p;
            }
        }
        return nullptr;
    }

    // Comments, CDATA sections and unknown nodes. Null where TinyXML returns null.
    const char* otherNode(const char* p, NodeKind kind) const
    {
        switch (kind) {
        case NODE_COMMENT:
            p += 4;
            while (*p && !startsWith(p, "-->")) ++p;
            // An unclosed comment gives the position of the terminator, not null. At top level the
            // walk then ends normally, while inside an element the missing end tag is an error.
            return *p ? p + 3 : p;
        case NODE_CDATA:
            p += 9;
            while (*p && !startsWith(p, "]]>")) ++p;
            // Unlike a comment, an unclosed CDATA section is an error in itself, and so is one
            // that ends the text.
            if (!*p) return nullptr;
            p += 3;
            return *p ? p : nullptr;
        case NODE_DECLARATION: {
            // A declaration inside an element is read only to get past it; its encoding does not
            // change how the text is read.
            std::string ignored;
            return declaration(p, &ignored);
        }
        default:
            // The first '>' ends the node, whatever brackets or quotes come before it.
            ++p;
            while (*p && *p != '>') ++p;
            return *p ? p + 1 : p;
        }
    }

    // A text node of element content, from the white space before it up to the next '<'.
    const char* text(const char* p) const
    {
        while (*p && *p != '<') {
            p = character(p, nullptr);
            if (!p) return nullptr;
        }
        // A '<' as the last character cannot start a tag, so it is refused here like a missing
        // one.
        if (!*p || !p[1]) return nullptr;
        return p;
    }

    // Reads the start tag of the element at p ('<' and a name start). A non-empty element is
    // pushed on the stack; *empty tells "<name ... />". Returns the position after the tag.
    const char* startTag(const char* p, std::vector<Frame>* stack, bool record, XmlScan* result, bool* empty)
    {
        p = skipWhiteSpace(p + 1);
        const char* name = p;
        p = readName(p);
        if (!p || !*p) return nullptr;
        // The stack holds the open ancestors, so the new element would lie one level deeper. With
        // a limit of 2, a third level is refused, even for an empty element.
        if (stack->size() >= m_maxDepth) {
            result->tooDeep = true;
            return nullptr;
        }
        Frame frame = {name, static_cast<size_t>(p - name), static_cast<size_t>(-1)};
        if (record) {
            // The index is taken before the push and so names the new entry. Empty elements are
            // recorded too, with no white space, so the entries match the start-tag order in which
            // appendParsedContent counts.
            frame.record = result->rootElements.size();
            result->rootElements.push_back(XmlScannedElement{std::string(name, frame.nameLength), std::string()});
        }
        size_t attributes = 0;
        while (*p) {
            p = skipWhiteSpace(p);
            if (!*p) return nullptr;
            if (*p == '/') {
                if (p[1] != '>') return nullptr;
                *empty = true;
                return p + 2;
            }
            if (*p == '>') {
                *empty = false;
                // The element is opened only once its start tag is complete; a failed or empty tag
                // never reaches the stack.
                stack->push_back(frame);
                return p + 1;
            }
            // Counted before the attribute is read: with a limit of 2, the third one stops the
            // scan, and the element's name is kept for the caller.
            if (++attributes > m_maxAttributes) {
                result->tooManyAttributes = true;
                result->crowdedElement.assign(name, frame.nameLength);
                return nullptr;
            }
            p = attribute(p, nullptr);
            if (!p || !*p) return nullptr;
        }
        return nullptr;
    }

    // One top-level element with all its content (TiXmlElement::Parse and ReadValue, unrolled).
    const char* element(const char* p, bool record, XmlScan* result)
    {
        std::vector<Frame> stack;
        bool empty = false;
        p = startTag(p, &stack, record, result, &empty);
        if (!p) return nullptr;
        if (empty) return p;
        // withWhiteSpace stays where the last piece of markup or text ended, while p moves on to
        // the next visible character. The stretch between them belongs either to a text or to an
        // end tag.
        const char* withWhiteSpace = p;
        p = skipWhiteSpace(p);
        while (true) {
            if (!*p) return nullptr;
            if (*p != '<') {
                // Text is read again from before its leading white space, which is part of it.
                p = text(withWhiteSpace);
                if (!p) return nullptr;
            } else if (startsWith(p, "</")) {
                const Frame frame = stack.back();
                // For a root holding one empty child, a line feed and the end tag, that line feed
                // is stored for the root. Right after a text the stretch is empty, because the
                // text took its own trailing white space.
                if (frame.record != static_cast<size_t>(-1))
                    result->rootElements[frame.record].endWhiteSpace.assign(withWhiteSpace, static_cast<size_t>(p - withWhiteSpace));
                p += 2;
                // Comparing the start is enough, because only white space may come before the '>'
                // tested next: for an open element a, the end tag of ab matches here and fails
                // there.
                if (std::strncmp(p, frame.name, frame.nameLength) != 0) return nullptr;
                p = skipWhiteSpace(p + frame.nameLength);
                if (*p != '>') return nullptr;
                ++p;
                stack.pop_back();
                // The outermost element is closed, so the rest of the text goes back to run.
                if (stack.empty()) return p;
            } else {
                const NodeKind kind = identify(p);
                if (kind == NODE_ELEMENT) {
                    p = startTag(p, &stack, record, result, &empty);
                    if (!p) return nullptr;
                    if (!empty) {
                        withWhiteSpace = p;
                        p = skipWhiteSpace(p);
                        // The new child is now on top of the stack, and the following rounds read
                        // its content.
                        continue;
                    }
                } else {
                    p = otherNode(p, kind);
                    if (!p) return nullptr;
                }
            }
            withWhiteSpace = p;
            p = skipWhiteSpace(p);
        }
    }

    const char* m_text;
    size_t m_maxDepth;
    size_t m_maxAttributes;
    Encoding m_encoding = ENCODING_UNKNOWN;
};

} // namespace

// A null text is not scanned and gives a default-made result. The names and white space in the
// result are copies, so the text may be released after the call.
XmlScan scanXmlText(const char* text, size_t maxDepth, size_t maxAttributes)
{
    if (!text) return XmlScan();
    return Scanner(text, maxDepth, maxAttributes).run();
}

} // namespace internal
} // namespace qdl
