/*
 * Converts between the UTF-8 text of a parameter box and the bytes a rule carries. Decode splits
 * text into code points and falls back to single bytes wherever the text is not valid UTF-8;
 * CharToByte, TextToBytes and TextToHex all work from its output and a key name map. TextToBytes
 * replaces bracketed names found in the map by their byte and keeps every other character as its
 * code. BytesToBoxText goes the other way through the ASCII keyboard's display texts, and
 * BoxTextKeepsBytes checks that round trip.
 */
#include "dataformat/ParameterText.h"

#include "dataformat/AsciiKeyboard.h"

#include <cstdio>
#include <vector>

namespace tovarin {

namespace {

struct CodePoint {
    unsigned Code;
    std::size_t Offset; // first byte in the UTF-8 text
    std::size_t Size;   // bytes it takes
};

// Decodes UTF-8; a byte that does not start a valid sequence stands for
// itself, so text holding raw bytes (one char per byte) reads as those bytes.
std::vector<CodePoint> Decode(std::string_view text) {
    std::vector<CodePoint> points;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. A continuation byte, or 0xF8 and above, gives 0 and falls back to a raw
        // byte.
        std::size_t size = byte < 0x80             ? 1
                           : (byte & 0xE0) == 0xC0 ? 2
                           : (byte & 0xF0) == 0xE0 ? 3
                           : (byte & 0xF8) == 0xF0 ? 4
                                                   : 0;
        unsigned code = byte;
        bool valid = size > 0 && i + size <= text.size();
        if (valid && size > 1) {
            // Keeps the lead byte's payload bits: 0xFF >> 3 = 0x1F for two bytes, 0x0F for three
            // and 0x07 for four.
            code = byte & (0xFF >> (size + 1));
            for (std::size_t k = 1; k < size; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
            // Overlong forms are raw bytes too.
            static const unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
            // Example: C0 AF would give 0x2F, which is below 0x80, so it reads as the raw bytes
            // 0xC0 and 0xAF.
            valid = valid && code >= kSmallest[size] && code <= 0x10FFFF;
        }
        // A bad sequence uses up only its first byte, so the bytes after it are decoded afresh.
        if (!valid) {
            size = 1;
            code = byte;
        }
        points.push_back({code, i, size});
        i += size;
    }
    return points;
}

} // namespace

// Writes 1 to 4 bytes by range; every code at 0x10000 or above takes the four-byte form.
std::string Utf8Of(unsigned code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

unsigned CharToByte(std::string_view text, const KeyNameMap& names) {
    // Only a match of the whole text counts as a key name. Otherwise only the first character's
    // code is returned and any later characters are ignored.
    if (auto found = names.find(text); found != names.end())
        return found->second;
    auto points = Decode(text);
    return points.empty() ? 0 : points.front().Code;
}

TextBytes TextToBytes(std::string_view text, const KeyNameMap& names) {
    TextBytes result;
    auto points = Decode(text);
    // append writes the low byte of any code. The first code above 0xFF records its 1-based place
    // among the characters, and later wide codes are still appended truncated.
    auto append = [&](std::size_t index) {
        unsigned code = points[index].Code;
        if (code > 0xFF && !result.BadChar) {
            result.BadChar = index + 1;
            result.BadCode = code;
        }
        result.Bytes += static_cast<char>(code & 0xFF);
    };
    std::optional<std::size_t> open; // index of the "[" of an open candidate
    auto flush = [&](std::size_t end) {
        for (std::size_t k = *open; k < end; ++k)
            append(k);
        open.reset();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        unsigned code = points[i].Code;
        // A second "[" gives up on the open candidate and writes it out as text. Example: "[[ CR]"
        // gives "[" and then the byte of "[ CR]".
        if (code == '[') {
            if (open)
                flush(i);
            open = i;
        } else if (code == ']' && open) {
            std::size_t from = points[*open].Offset;
            // The name runs from "[" to "]" inclusive and is cut from the original text by byte
            // offsets, so multi-byte characters inside it stay whole.
            std::string_view name = text.substr(from, points[i].Offset + 1 - from);
            if (auto found = names.find(name); found != names.end()) {
                result.Bytes += static_cast<char>(found->second);
                open.reset();
            } else {
                // An unknown name, brackets included, is written out character by character.
                flush(i + 1);
            }
        } else if (!open) {
            // Outside a candidate, characters are appended as themselves; this includes a "]" with
            // no open "[".
            append(i);
        }
    }
    // An unclosed "[" at the end of the text is written out as plain characters.
    if (open)
        flush(points.size());
    return result;
}

std::string TextToHex(std::string_view text, const KeyNameMap& names) {
    // Walks like TextToBytes but writes wide characters whole.
    TextBytes bytes = TextToBytes(text, names);
    // Without wide characters, the result is BytesToHex of the converted bytes. Otherwise each
    // decoded character is written as its code in at least two hex digits, and key names are
    // spelled out character by character; "é€" gives "E9" then "20AC".
    if (bytes.Ok())
        return BytesToHex(bytes.Bytes);
    std::string hex;
    auto points = Decode(text);
    for (const CodePoint& point : points) {
        char part[12];
        std::snprintf(part, sizeof part, "%02X", point.Code);
        hex += part;
    }
    return hex;
}

std::string BytesToHex(std::string_view bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::optional<std::string> HexToBytes(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    // An odd length fails before any digit is read; an empty text gives empty bytes.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Example: "4a" gives 4 * 16 + 10 = 0x4A.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string BytesToBoxText(std::string_view bytes) {
    std::string text;
    for (char c : bytes)
        text += AsciiKeyboard::DisplayText(static_cast<std::uint8_t>(c));
    return text;
}

bool BoxTextKeepsBytes(std::string_view bytes) {
    // True only when reading the box text back through the ASCII keyboard's names gives exactly
    // the same bytes.
    return TextToBytes(BytesToBoxText(bytes), AsciiKeyboard::GetKeyNameMap()).Bytes == bytes;
}

} // namespace tovarin
