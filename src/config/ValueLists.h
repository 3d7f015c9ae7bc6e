// Helpers for the value texts of the definition files: decimal parsing that
// reads 0 from non-numbers, min-max pairs, and the expansion of "|"-separated
// choice lists with ranges. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

// Leading decimal digits (with an optional sign) as an integer, clamped to
// 32 bits; 0 when the text does not start with a number.
int32_t ParseDecimal(const std::string& text);
// True when the whole text is a decimal integer (optional sign).
bool IsNumber(const std::string& text);

// Splits "lo-hi" at the first "-"; nothing when the "-" is missing or first.
bool SplitMinMax(const std::string& text, std::string& low, std::string& high);

// Items of a "|"-separated list: empty items between separators count, a
// trailing separator adds none.
std::vector<std::string> SplitBars(const std::string& text);

struct ExpandedList {
    std::string values;           // ranges expanded, "|"-joined
    std::string minimum, maximum; // first and last value
    std::string display;          // values with translated labels, "|"-joined
};

// Expands ranges lo-hi into single decimal values. Fails without elements.
// A range of more than kMaxExpandedRange values stays one item, so a device
// that reports a huge range cannot exhaust memory.
std::optional<ExpandedList> ExpandList(const std::string& text);
constexpr int64_t kMaxExpandedRange = 65536;

// The first and last item of a list that ExpandList would give back
// unchanged, as views into the text: no ranges, no labels to translate, no
// trailing "|". Nothing for any other list. Lists of plain values are the
// common case, and this answers them without building a copy.
struct ListBounds {
    std::string_view first, last;
};
std::optional<ListBounds> PlainListBounds(std::string_view text);

// "%04d-%02d-%02d" of the local date.
std::string TodayText();

// Trailing white space removed; an odd length gets a "0" before the last
// character (ABC becomes AB0C).
std::string PadHex(std::string text);

} // namespace tovarin
