/*
 * Parses and reshapes the value texts of the definition files. ParseDecimal gives the clamped
 * integers that ExpandList uses to turn each "lo-hi" item into single values, while items holding
 * "(" or ":" go through TranslatedElement to get a display label and keep their raw text in the
 * values. PlainListBounds answers lists that need no expansion by returning views into the
 * caller's text. TodayText and PadHex format date and hex texts, and none of these functions keeps
 * state of its own.
 */
#include "config/ValueLists.h"

#include "base/LanguageTable.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

namespace tovarin {

int32_t ParseDecimal(const std::string& text) {
    size_t at = 0;
    // Leading white space is skipped, so " -12x" reads as -12 and "x12" as 0.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping while digits are read stops an endless digit string from overflowing int64, and
        // keeping INT32_MAX+1 lets "-2147483648" negate to exactly INT32_MIN, while "99999999999"
        // ends as INT32_MAX.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<int32_t>(value);
}

bool IsNumber(const std::string& text) {
    // Unlike ParseDecimal, white space or any trailing character makes the text fail; "+5" passes,
    // while "", "-" and "5 " do not.
    size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (at >= text.size())
        return false;
    for (; at < text.size(); ++at)
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
    return true;
}

bool SplitMinMax(const std::string& text, std::string& low, std::string& high) {
    size_t dash = text.find('-');
    // A "-" in first place is a sign, so "-5" and "-5-3" are not split.
    if (dash == std::string::npos || dash == 0)
        return false;
    low = text.substr(0, dash);
    high = text.substr(dash + 1);
    return true;
}

std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    // The loop stops once start reaches the end: "a|b|" gives a and b, "|a" gives "" and a, and an
    // empty text gives no items.
    while (start < text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

namespace {

std::string TranslatedElement(const std::string& element) {
    // "High(3)" becomes the translation of "High" followed by "(3)"; a parenthesis is looked for
    // before a colon.
    size_t paren = element.find('(');
    if (paren != std::string::npos) {
        std::string head = element.substr(0, paren);
        return LookupText(head, head) + element.substr(paren);
    }
    size_t colon = element.find(':');
    if (colon != std::string::npos) {
        std::string head = element.substr(0, colon);
        return LookupText(head, head) + element.substr(colon);
    }
    return element;
}

} // namespace

std::optional<ExpandedList> ExpandList(const std::string& text) {
    ExpandedList list;
    // The text's length is only a starting guess; expanded ranges can grow the strings past it.
    list.values.reserve(text.size());
    list.display.reserve(text.size());
    bool any = false;
    // Offsets of the first and last element in values, kept so that minimum and maximum can be cut
    // out once all items are added.
    size_t lastAt = 0, lastLength = 0, firstLength = 0;
    auto add = [&](std::string_view element, bool plain) {
        if (any) {
            list.values += '|';
            list.display += '|';
        } else {
            firstLength = element.size();
        }
        any = true;
        // Taken after the separator is appended, so lastAt points at the element's first
        // character.
        lastAt = list.values.size();
        lastLength = element.size();
        list.values += element;
        if (plain)
            list.display += element;
        else
            list.display += TranslatedElement(std::string(element));
    };
    std::string number;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t bar = rest.find('|');
        std::string_view item = rest.substr(0, bar);
        // The last item has no bar after it and leaves rest empty, which ends the loop: "a|"
        // yields only "a", while "a||b" yields an empty middle element.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        size_t dash = item.find('-');
        // "1-3" expands to 1|2|3; an item starting with "-", such as "-5", is one value and not a
        // range.
        if (dash != std::string_view::npos && dash != 0) {
            int64_t from = ParseDecimal(std::string(item.substr(0, dash)));
            int64_t to = ParseDecimal(std::string(item.substr(dash + 1)));
            // A range as wide as kMaxExpandedRange or wider falls through and is added whole:
            // "0-70000" stays one item.
            if (to - from < kMaxExpandedRange) {
                for (int64_t n = from; n <= to; ++n) {
                    // The number buffer lives outside the loop so each value reuses it.
                    number = std::to_string(n);
                    add(number, true);
                }
                continue;
            }
        }
        // Values always receive the raw item; only items with "(" or ":" get a translated label in
        // display.
        add(item, item.find_first_of("(:") == std::string_view::npos);
    }
    // Only an empty text adds nothing; a lone "|" still adds one empty element.
    if (!any)
        return std::nullopt;
    list.minimum = list.values.substr(0, firstLength);
    list.maximum = list.values.substr(lastAt, lastLength);
    return list;
}

std::optional<ListBounds> PlainListBounds(std::string_view text) {
    if (text.empty() || text.back() == '|' || text.find_first_of("(:") != std::string_view::npos)
        return std::nullopt;
    // A "-" after an item's first character makes it a range.
    for (size_t dash = text.find('-'); dash != std::string_view::npos;
         dash = text.find('-', dash + 1))
        if (dash != 0 && text[dash - 1] != '|')
            return std::nullopt;
    // For "1|2|3" the bounds are "1" and "3"; with no bar, substr up to npos and the fallback both
    // give the whole text as first and last.
    size_t firstBar = text.find('|');
    size_t lastBar = text.rfind('|');
    return ListBounds{text.substr(0, firstBar),
                      lastBar == std::string_view::npos ? text : text.substr(lastBar + 1)};
}

std::string TodayText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static buffer.
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string PadHex(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // A single character gets the "0" in front of it: "A" becomes "0A".
    if (text.size() % 2 == 1)
        text.insert(text.size() - 1, "0");
    return text;
}

} // namespace tovarin
