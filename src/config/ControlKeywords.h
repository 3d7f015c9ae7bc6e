// The control keywords of the definition files (the ControlType texts), one
// row each: whether a setting of that keyword has a value and is sent to a
// scanner, how its lists and range are read, which control class the windows
// make for it and the row height that class reserves. The settings records,
// the page merge, the saved files and the control factory all read this one
// table. Constant data: any thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace tovarin {

// What a setting of a keyword carries.
enum class KeywordKind : uint8_t {
    kValue,  // one scalar value: saved to files and sent to a scanner
    kList,   // a value that is not one scalar: saved, never sent
    kAction, // no value of its own: neither saved nor sent
};

// What else the model asks of a keyword.
enum class KeywordFlag : uint16_t {
    kNone = 0,
    kChoiceLabels = 1 << 0,     // list items are value:label, shown by their label
    kLabelFirst = 1 << 1,       // list items are label:value, shown by their label
    kExpandsList = 1 << 2,      // the scanner's value list becomes the choices
    kKeepsRange = 1 << 3,       // the expansion leaves Minimum and Maximum alone
    kHexRange = 1 << 4,         // bounds are hexadecimal byte strings
    kScannerOnly = 1 << 5,      // value and default only from a scanner: none offline
    kTodaysDate = 1 << 6,       // value and default are today's date
    kRangeAskedOnline = 1 << 7, // a value or default that is not a number is asked for
    kNotRestored = 1 << 8,      // restoring defaults passes it by
};

constexpr KeywordFlag operator|(KeywordFlag a, KeywordFlag b) {
    return static_cast<KeywordFlag>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}

struct ControlKeyword {
    std::string_view keyword; // exactly as written, upper case
    KeywordKind kind = KeywordKind::kValue;
    KeywordFlag flags = KeywordFlag::kNone;
    int rowHeight = 30;            // the row the page reserves before the control is created
    std::string_view controlClass; // the class the control factory makes

    constexpr bool Has(KeywordFlag flag) const {
        return (static_cast<uint16_t>(flags) & static_cast<uint16_t>(flag)) != 0;
    }
    // Written to configuration files.
    constexpr bool HasValue() const { return kind != KeywordKind::kAction; }
    // Takes part in change detection and is sent to a scanner.
    constexpr bool IsSent() const { return kind == KeywordKind::kValue; }
};

// Every keyword, in the order the control factory registers them.
std::span<const ControlKeyword> ControlKeywords();
// The row of a keyword, compared exactly (with case); null when unknown.
const ControlKeyword* FindControlKeyword(std::string_view keyword);
// The row of an unknown or empty keyword: a plain value without flags (a
// plain control, 30 pixels high), which is how the model treats it.
extern const ControlKeyword kUnknownControlKeyword;
// The row of a keyword, or kUnknownControlKeyword.
const ControlKeyword& ControlKeywordOf(std::string_view keyword);

// Rows that carry no setting value of their own.
inline bool IsActionType(std::string_view keyword) {
    return ControlKeywordOf(keyword).kind == KeywordKind::kAction;
}
// The action rows and rows whose value is not one plain scalar.
inline bool IsListType(std::string_view keyword) {
    return ControlKeywordOf(keyword).kind != KeywordKind::kValue;
}
inline bool HasValue(std::string_view keyword) {
    return ControlKeywordOf(keyword).HasValue();
}
inline bool IsSent(std::string_view keyword) {
    return ControlKeywordOf(keyword).IsSent();
}

// A control keyword as a setting record holds it: the text as written and
// its row, looked up once when the text is set rather than compared on every
// use. Reads as the text wherever a string is asked for.
class KeywordText {
public:
    KeywordText() = default;

    KeywordText& operator=(std::string_view text);
    KeywordText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& Text() const { return m_text; }
    operator const std::string&() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    const char* c_str() const { return m_text.c_str(); }
    const ControlKeyword& Row() const { return *m_row; }

    friend bool operator==(const KeywordText& a, std::string_view b) { return a.m_text == b; }
    friend bool operator==(const KeywordText& a, const KeywordText& b) {
        return a.m_text == b.m_text;
    }
    friend std::string operator+(std::string text, const KeywordText& keyword) {
        return text += keyword.m_text;
    }
    friend std::string operator+(const KeywordText& keyword, std::string_view text) {
        return std::string(keyword.m_text).append(text);
    }
    friend std::ostream& operator<<(std::ostream& out, const KeywordText& keyword);

private:
    std::string m_text;
    const ControlKeyword* m_row = &kUnknownControlKeyword;
};

} // namespace tovarin
