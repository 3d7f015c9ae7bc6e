// The input rules of the setting controls that do not need a window: the
// hexadecimal byte box (typing, paste, leaving the box), the number box
// (leading zeros, paired limits) and the file filter of the browse buttons.
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

// Limits of a hexadecimal byte box.
struct HexLimits {
    std::string minimum, maximum; // byte texts, upper case; empty: no range
    int lengthBytes = 0;          // 0: no length limit
    bool HasRange() const { return !minimum.empty() || !maximum.empty(); }
};

bool IsHexDigit(char c);
std::string UpperHex(std::string text);
// Whether text, as it would be after a keystroke, is allowed while typing:
// not longer than the length limit, no complete pair above the maximum and
// no odd last digit d with "0d" above it. Below the minimum is allowed.
bool HexTypingAllowed(const std::string& text, const HexLimits& limits);
// The text on leaving the box: pairs outside the range become the minimum,
// an odd last digit is checked as "0d" (out of range: the minimum, else
// padded). Without a range an odd last digit is padded too, so the value
// is always whole bytes.
std::string NormaliseHexOnLeave(const std::string& text, const HexLimits& limits);
// The clipboard text with spaces removed and an optional 0x prefix
// dropped, cut to the length limit; nothing when it is not hexadecimal.
std::optional<std::string> ParseHexPaste(const std::string& clipboard, const HexLimits& limits);
// Byte values of a hex text, an odd last digit read as "0d".
std::vector<uint8_t> HexBytes(const std::string& text);

// Number box: leading zeros removed from a text longer than one character;
// a text of zeros only becomes the minimum.
std::string StripLeadingZeros(const std::string& text, int32_t minimum);

// The paired limits (low, high) whose members check each other.
struct LimitPair {
    const char* low;
    const char* high;
};
// The pair a command belongs to, and whether it is the low member.
std::optional<LimitPair> FindLimitPair(const std::string& name, bool& isLow);
// The value an edited member takes when low > high: a low member with
// default d becomes max(high - 1, minimum) when high < d, else d; a high
// member becomes min(low + 1, maximum) when d < low, else d.
int32_t PairedLimitReplacement(bool isLow, int32_t low, int32_t high, int32_t defaultValue,
                               int32_t minimum, int32_t maximum);

// The filter of a file-open dialog: "(*.x)|*.x|" for every label, then
// "All Files (*.*)|*.*||".
std::string FileDialogFilter(const std::vector<std::string>& labels);

// Items of a "|"-joined list, empty items left out.
std::vector<std::string> ListItems(const std::string& value);
std::string JoinItems(const std::vector<std::string>& items);

} // namespace tovarin
