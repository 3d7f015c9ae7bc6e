// The ASCII keyboard's keys: two pages of 128 keys covering every byte, with
// the names the keyboard inserts into a parameter box, and the click
// geometry of its window. Constant data and pure functions; any thread.
#pragma once

#include "dataformat/KeyboardKey.h"

#include <array>
#include <optional>
#include <string>

namespace tovarin {

class AsciiKeyboard {
public:
    static constexpr int kKeysPerPage = 128;
    static constexpr int kColumns = 16;
    static constexpr int kKeyWidth = 36;
    static constexpr int kKeyHeight = 31;
    static constexpr int kGridTop = 40;
    static constexpr int kWindowWidth = 577;
    static constexpr int kWindowHeight = 249;

    // The 256 keys, byte order: page 0 holds 0x00-0x7F, page 1 0x80-0xFF.
    static const std::array<KeyboardKey, 256>& Keys();
    // The text the key of this byte inserts: "[ CR]", "A", "[ DEL]", "[0xff]".
    static const std::string& DisplayText(std::uint8_t value);
    // Display text of every key of both pages -> its byte.
    static const KeyNameMap& GetKeyNameMap();
    // The key index (0-127) of the page under a click below the tab strip,
    // or nothing when the point is on no key.
    static std::optional<int> KeyIndexAt(int x, int y);
    // The key of a page (0 or 1) and index.
    static const KeyboardKey& KeyOf(int page, int index) { return Keys()[page * 128 + index]; }
    // Tab texts of the two pages.
    static std::string PageTitle(int page);
};

} // namespace tovarin
