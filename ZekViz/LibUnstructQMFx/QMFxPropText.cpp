/*
 * Works on text one UTF-16 unit at a time: one function compares a text with a byte string without
 * building a temporary, the other puts values into message templates.
 */
#include "QMFxPropText.h"

#include <cstddef>
#include <string>

bool QMFxPropEqualsWidened(const qdl::String& text, const char* narrow)
{
    if (!narrow) return text.isEmpty();
    const size_t size = text.size();
    size_t i = 0;
    for (; narrow[i] != '\0'; ++i) {
        if (i >= size) return false;
        // The cast through signed char makes the result the same whether plain char is signed or
        // not: byte 0xE4 becomes -28 and then 0xFFE4, not 0x00E4.
        const char16_t widened = static_cast<char16_t>(static_cast<signed char>(narrow[i]));
        if (text[i] != widened) return false;
    }
    // Reaching the end of narrow is not enough: "ab" against the text "abc" stops with i at 2 and
    // size at 3, so they differ.
    return i == size;
}

qdl::String QMFxPropFillMarkers(const qdl::String& text, std::initializer_list<qdl::String> values)
{
    const std::u16string& in = text.toStdU16String();
    std::u16string out;
    out.reserve(in.size());
    const auto isDigit = [](char16_t u) { return u >= u'0' && u <= u'9'; };
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] != u'%' || i + 1 >= in.size() || !isDigit(in[i + 1])) {
            out.push_back(in[i++]);
            continue;
        }
        // A marker is "%" and one or two digits, as qdl::String::arg reads it.
        size_t length = 2;
        size_t number = static_cast<size_t>(in[i + 1] - u'0');
        if (i + 2 < in.size() && isDigit(in[i + 2])) {
            number = number * 10 + static_cast<size_t>(in[i + 2] - u'0');
            length = 3;
        }
        // Number 0 has no value and stays as text. Two digits are taken greedily: with two values,
        // "%12" is marker 12, not marker 1 followed by "2", so all three characters are kept.
        if (number >= 1 && number <= values.size())
            out += (values.begin() + (number - 1))->toStdU16String();
        else
            out.append(in, i, length);
        i += length;
    }
    return qdl::String(out);
}
