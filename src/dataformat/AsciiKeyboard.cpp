/*
 * Builds, once and on first use, a table of 256 keys in byte order, each with its display text
 * and, for control bytes and DEL, a short name. It also builds the reverse map from display text
 * to byte, maps a click point to a key index and gives the page titles. The tables are
 * function-local statics, so C++ initializes each of them once, even when first calls come from
 * several threads.
 */
#include "dataformat/AsciiKeyboard.h"

#include "base/LanguageTable.h"

#include <cstdio>

namespace tovarin {

namespace {

constexpr const char* kControlNames[33] = {
    "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",   "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN",  "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SPC"};

std::array<KeyboardKey, 256> MakeKeys() {
    std::array<KeyboardKey, 256> keys;
    for (int value = 0; value < 256; ++value) {
        KeyboardKey& key = keys[value];
        key.Value = static_cast<std::uint8_t>(value);
        // Bytes 0x00 to 0x20, space included, take the 33 names in order, shown as "[ " + name +
        // "]".
        if (value <= 0x20) {
            key.ShortName = kControlNames[value];
            key.DisplayText = "[ " + key.ShortName + "]";
        } else if (value < 0x7F) {
            key.DisplayText = std::string(1, static_cast<char>(value));
        } else if (value == 0x7F) {
            key.ShortName = "DEL";
            key.DisplayText = "[ DEL]";
        } else {
            char text[8];
            // "%0x" gives lower-case hex without padding; every byte here has two hex digits, e.g.
            // 0xAB gives "[0xab]".
            std::snprintf(text, sizeof text, "[0x%0x]", value);
            key.DisplayText = text;
        }
    }
    return keys;
}

} // namespace

const std::array<KeyboardKey, 256>& AsciiKeyboard::Keys() {
    static const std::array<KeyboardKey, 256> keys = MakeKeys();
    return keys;
}

const std::string& AsciiKeyboard::DisplayText(std::uint8_t value) {
    return Keys()[value].DisplayText;
}

const KeyNameMap& AsciiKeyboard::GetKeyNameMap() {
    static const KeyNameMap map = [] {
        KeyNameMap names;
        for (const KeyboardKey& key : Keys())
            names.emplace(key.DisplayText, key.Value);
        return names;
    }();
    return map;
}

std::optional<int> AsciiKeyboard::KeyIndexAt(int x, int y) {
    // The grid starts below the tab strip; its keys are counted from one
    // pixel in, the edge pixel belonging to the first row and column.
    if (y < kGridTop || x < 0)
        return std::nullopt;
    int row = (y - kGridTop - 1) / kKeyHeight;
    // Click (73, 72): row (72 - 40 - 1) / 31 = 1, column 72 / 36 = 2, so index 1 * 16 + 2 = 18.
    int column = (x - 1) / kKeyWidth;
    if (column >= kColumns)
        return std::nullopt;
    int index = row * kColumns + column;
    // Rows from 8 down give indexes of 128 and above, which lie outside the page.
    if (index < 0 || index >= kKeysPerPage)
        return std::nullopt;
    return index;
}

std::string AsciiKeyboard::PageTitle(int page) {
    return page == 0 ? LookupText("ID_KEYBOARD1", "ASCII")
                     : LookupText("ID_KEYBOARD2", "Extended ASCII");
}

} // namespace tovarin
