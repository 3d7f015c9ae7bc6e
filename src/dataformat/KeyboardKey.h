// A key of the on-screen keyboards: the byte it stands for, its names and,
// for the key pad, where it is drawn and the code it types. Plain record;
// any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tovarin {

struct KeyRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const {
        return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
    }
};

struct KeyboardKey {
    std::uint8_t Value = 0;
    std::string ShortName;
    std::string DisplayText;
    // Key pad keys only.
    KeyRect Rect;
    unsigned KeyCode = 0;   // as the key pad file gives it; its low 8 bits are Value
    std::string BottomText; // the label drawn on the key
    std::string CodeText;   // "%02X" of Value
};

// Text a keyboard inserts -> the byte it stands for.
using KeyNameMap = std::map<std::string, std::uint8_t, std::less<>>;

} // namespace tovarin
