/*
 * Converts device bytes to the program's one-character-per-byte values, and converts those values
 * to and from the UTF-8 text a person sees or types. Widening goes through Latin1ToUtf8.
 * ValueToDeviceBytes narrows it back. The display pair builds on both, and IsValidUtf8 decides
 * whether bytes may be shown decoded. Two logging helpers make device traffic readable on standard
 * error.
 */
#include "device/DeviceText.h"

#include <cstdint>

namespace tovarin {

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uint8_t c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        uint32_t code;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte needs `more` continuation bytes after it; E2 82 at the end leaves 2 bytes
        // when 3 are needed, so it fails.
        if (end - p <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // kMinimum is the smallest code each length may carry: C0 80 decodes to 0, below 0x80, and
        // is rejected.
        if (code < kMinimum[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto c = static_cast<uint8_t>(ch);
        if (c < 0x80) {
            text += ch;
        } else {
            // Bytes 0x80..0xFF become two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string DeviceBytesToValue(std::string_view bytes) {
    return Latin1ToUtf8(bytes);
}

std::string ValueToDeviceBytes(std::string_view value) {
    std::string bytes;
    bytes.reserve(value.size());
    size_t i = 0;
    while (i < value.size()) {
        const auto c = static_cast<uint8_t>(value[i]);
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        // A lead byte whose sequence runs past the end or is not valid UTF-8 gets length 0. Bytes
        // 0xF8..0xFF fall into this case after being guessed at length 4.
        if (c >= 0x80 && (i + length > value.size() || !IsValidUtf8(value.substr(i, length))))
            length = 0; // a stray byte: kept as it is
        // Two-byte forms led by 0xC2 or 0xC3 cover U+0080..U+00FF; 0xC0 and 0xC1 never get here,
        // since IsValidUtf8 rejects them as overlong. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        if (length == 2 && c <= 0xC3) {
            // U+0080..U+00FF: the one byte it stands for.
            bytes += static_cast<char>(((c & 0x1F) << 6) | (value[i + 1] & 0x3F));
            i += 2;
        } else if (length == 0) {
            bytes += value[i++];
        } else {
            bytes.append(value.substr(i, length));
            i += length;
        }
    }
    return bytes;
}

std::string ValueForDisplay(std::string_view value) {
    // Device bytes C3 A9 are held as the value C3 83 C2 A9; narrowing gives C3 A9, which is valid
    // UTF-8, so the person sees é.
    std::string bytes = ValueToDeviceBytes(value);
    return IsValidUtf8(bytes) ? bytes : std::string(value);
}

std::string TypedTextToValue(std::string_view text) {
    return DeviceBytesToValue(text);
}

std::string ValueFromDisplay(std::string_view shown, std::string_view current) {
    if (shown == ValueForDisplay(current))
        return std::string(current);
    return TypedTextToValue(shown);
}

} // namespace tovarin

#include <cstdio>
#include <cstdlib>

namespace tovarin {

void DeviceDebugMessage(const std::string& text) {
    // Read once, on the first call; setting the variable later changes nothing.
    static const bool enabled = std::getenv("TOVARIN_DEVICE_DEBUG") != nullptr;
    if (enabled)
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string VisibleControls(std::string_view bytes) {
    static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string text;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Only bytes 0..31 are named; DEL and bytes above 0x7F pass through unchanged.
        if (c < 32)
            text += std::string("<") + kNames[c] + ">";
        else
            text += ch;
    }
    return text;
}

} // namespace tovarin
