/*
 * Appends strings and numbers to a JSON text. A string is walked from its first byte to its last:
 * quotes, backslashes and control characters are escaped, well-formed UTF-8 is copied unchanged,
 * and other bytes are replaced. A number that JSON cannot express becomes null.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace {

// Length of the well-formed UTF-8 sequence that starts text, or 0 when the first byte does
// not start one: overlong forms, surrogates and code points past U+10FFFF are not well formed.
std::size_t Utf8SequenceLength(std::string_view text)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range allowed for the second byte
    unsigned char high = 0xBF;
    // C0 and C1 are left out, as they could only start overlong forms of ASCII.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if (first == 0xED) {
        length = 3;
        // A second byte from A0 on would encode the surrogates, U+D800 to U+DFFF.
        high = 0x9F;
    } else if (first >= 0xE1 && first <= 0xEF) {
        length = 3;
    } else if (first == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (first >= 0xF1 && first <= 0xF3) {
        length = 4;
    } else if (first == 0xF4) {
        length = 4;
        high = 0x8F;
    } else {
        return 0;
    }
    // The length test must come first: it keeps byte(1) from reading past a text that is cut off
    // inside a sequence.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

void AppendControlEscape(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    switch (c) {
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            AppendControlEscape(out, c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped and reading resumes at the next, so a text ending in the
            // cut-off sequence E2 82 gets two replacement characters.
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double x)
{
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    char buffer[32];
    // Without a precision, to_chars writes the shortest form that reads back as the same double,
    // which fits in 32 bytes. It adds no terminator, so result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, result.ptr);
}
