/*
 * Implements the window-free input rules of the setting controls. It folds hexadecimal text to
 * upper case, checks it byte by byte against optional limits and converts it to byte values. It
 * also strips number text, finds and resolves paired limits, and builds file filters and
 * bar-joined lists. No function keeps state between calls; only FindLimitPair holds a static
 * table. HexLimits bounds are compared as text against the upper-cased pairs.
 */
#include "controls/ControlRules.h"

#include "config/ValueLists.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tovarin {

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string UpperHex(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

namespace {

// Pairs and limits compare as upper-case text, as the box shows them.
bool Above(const std::string& pair, const std::string& maximum) {
    // Strings of the same length compare as text in the same order as their hex values, for
    // example "0A" < "1F". Lower-case input is folded first, so "ff" compares as "FF". An empty
    // limit never rejects.
    return !maximum.empty() && UpperHex(pair) > maximum;
}
bool Below(const std::string& pair, const std::string& minimum) {
    return !minimum.empty() && UpperHex(pair) < minimum;
}

} // namespace

bool HexTypingAllowed(const std::string& text, const HexLimits& limits) {
    // The length limit counts two digits per byte: lengthBytes 3 allows up to 6 digits.
    if (limits.lengthBytes > 0 && text.size() > static_cast<size_t>(limits.lengthBytes) * 2)
        return false;
    if (!limits.HasRange())
        return true;
    // whole is the digit count rounded down to even. For "A3F", whole is 2, so "A3" is checked as
    // a pair and the trailing "F" is checked as "0F".
    size_t whole = text.size() / 2 * 2;
    for (size_t i = 0; i < whole; i += 2)
        if (Above(text.substr(i, 2), limits.maximum))
            return false;
    if (whole < text.size() && Above("0" + text.substr(whole), limits.maximum))
        return false;
    return true;
}

std::string NormaliseHexOnLeave(const std::string& input, const HexLimits& limits) {
    std::string text = UpperHex(input);
    size_t whole = text.size() / 2 * 2;
    std::string result;
    for (size_t i = 0; i < whole; i += 2) {
        std::string pair = text.substr(i, 2);
        // Full pairs are replaced only when the minimum is exactly one byte; otherwise an
        // out-of-range pair is kept as typed.
        if (limits.HasRange() && limits.minimum.size() == 2 &&
            (Above(pair, limits.maximum) || Below(pair, limits.minimum)))
            pair = limits.minimum;
        result += pair;
    }
    if (whole < text.size()) {
        std::string padded = "0" + text.substr(whole);
        // The odd last digit is replaced by the minimum whatever its length. With limits 10 to 7F,
        // "1a5" keeps "1A", then "05" is below "10", so the result is "1A10".
        if (limits.HasRange() && (Above(padded, limits.maximum) || Below(padded, limits.minimum)))
            result += limits.minimum;
        else
            result += padded;
    }
    return result;
}

std::optional<std::string> ParseHexPaste(const std::string& clipboard, const HexLimits& limits) {
    std::string text;
    for (char c : clipboard)
        if (c != ' ')
            text += c;
    // The prefix is removed after the spaces, so "0x 1f" and "0x1F" both give "1F".
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    // One non-hex character rejects the whole paste rather than being dropped. An empty text
    // passes and gives an empty string.
    if (!std::all_of(text.begin(), text.end(), IsHexDigit))
        return std::nullopt;
    text = UpperHex(text);
    // Over-long text is cut to the limit rather than rejected.
    if (limits.lengthBytes > 0 && text.size() > static_cast<size_t>(limits.lengthBytes) * 2)
        text.resize(static_cast<size_t>(limits.lengthBytes) * 2);
    return text;
}

std::vector<uint8_t> HexBytes(const std::string& input) {
    std::string text = input;
    // An odd text gets a 0 before its last digit: "ABC" becomes "AB0C", which gives the bytes AB
    // and 0C.
    if (text.size() % 2 == 1)
        text.insert(text.size() - 1, "0");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        // Reading stops at the first pair with a non-hex character and returns the bytes read
        // before it.
        if (!IsHexDigit(text[i]) || !IsHexDigit(text[i + 1]))
            break;
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string StripLeadingZeros(const std::string& text, int32_t minimum) {
    // Texts of zero or one character come back unchanged, so "0" stays "0".
    if (text.size() <= 1)
        return text;
    size_t first = text.find_first_not_of('0');
    // A text of zeros only, for example "000" with minimum 5, becomes "5".
    if (first == std::string::npos)
        return std::to_string(minimum);
    return text.substr(first);
}

std::optional<LimitPair> FindLimitPair(const std::string& name, bool& isLow) {
    static const LimitPair kPairs[] = {
        {"CADTOP", "CADBOT"}, {"CADLEF", "CADRIG"}, {"EXPEMN", "EXPEMX"}, {"EXPGMN", "EXPGMX"}};
    for (const LimitPair& pair : kPairs) {
        // The first table entry naming the command decides both the pair and which side it is;
        // isLow is left untouched when no entry matches.
        if (name == pair.low || name == pair.high) {
            isLow = name == pair.low;
            return pair;
        }
    }
    return std::nullopt;
}

int32_t PairedLimitReplacement(bool isLow, int32_t low, int32_t high, int32_t defaultValue,
                               int32_t minimum, int32_t maximum) {
    // Low member: with high 20, default 50 and minimum 0 it gives max(19, 0) = 19; with high 60 it
    // keeps 50. High member: with low 30, default 10 and maximum 100 it gives 31.
    if (isLow)
        return high < defaultValue ? std::max(high - 1, minimum) : defaultValue;
    return defaultValue < low ? std::min(low + 1, maximum) : defaultValue;
}

std::string FileDialogFilter(const std::vector<std::string>& labels) {
    std::string filter;
    for (const std::string& label : labels)
        filter += "(*." + label + ")|*." + label + "|";
    return filter + "All Files (*.*)|*.*||";
}

std::vector<std::string> ListItems(const std::string& value) {
    std::vector<std::string> items;
    for (std::string& item : SplitBars(value))
        if (!item.empty())
            items.push_back(std::move(item));
    return items;
}

std::string JoinItems(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : "|") + item;
    return joined;
}

} // namespace tovarin
