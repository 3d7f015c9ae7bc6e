#include "DataFormats.h"

#include <cctype>
#include <map>

namespace tovarin::sim {

namespace {

enum class Form {
    Char,
    CountChar,
    CharChar,
    CharCount,
    Number2,
    Number4,
    None,
    String,
    ShortString,
    ReplaceTimes,
    Keys
};

const std::map<std::string, Form, std::less<>>& Rules() {
    static const std::map<std::string, Form, std::less<>> rules = {
        {"F1", Form::Char},         {"B9", Form::String},      {"F2", Form::CountChar},
        {"F3", Form::CharChar},     {"E9", Form::Number2},     {"F4", Form::CharCount},
        {"B3", Form::None},         {"B4", Form::None},        {"B5", Form::Keys},
        {"B8", Form::None},         {"EE", Form::Number2},     {"E4", Form::ShortString},
        {"BA", Form::ReplaceTimes}, {"FB", Form::ShortString}, {"F8", Form::Char},
        {"E6", Form::Char},         {"B0", Form::String},      {"ED", Form::None},
        {"EC", Form::None},         {"F9", Form::Char},        {"E7", Form::Char},
        {"B1", Form::String},       {"F5", Form::Number2},     {"F6", Form::Number2},
        {"F7", Form::None},         {"EA", Form::None},        {"FE", Form::Char},
        {"B2", Form::String},       {"EF", Form::Number4},
    };
    return rules;
}

// Reads rule parameters from a sequence, failing when they run out or have
// the wrong kind of character.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(std::size_t count, std::string_view& out) {
        if (m_text.size() - m_pos < count)
            return false;
        out = m_text.substr(m_pos, count);
        m_pos += count;
        return true;
    }
    bool Digits(std::size_t count, int& value) {
        std::string_view part;
        if (!Take(count, part))
            return false;
        value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    }
    bool Hex(std::size_t count) {
        std::string_view part;
        if (!Take(count, part))
            return false;
        for (char c : part)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    }
    bool CountedHex(std::size_t digits, int limit) {
        int count = 0;
        return Digits(digits, count) && count <= limit && Hex(2 * static_cast<std::size_t>(count));
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool ReadRule(Reader& reader) {
    std::string_view code;
    if (!reader.Take(2, code))
        return false;
    auto rule = Rules().find(code);
    if (rule == Rules().end())
        return false;
    int number = 0;
    switch (rule->second) {
    case Form::Char:
        return reader.Hex(2);
    case Form::CountChar:
        return reader.Digits(2, number) && reader.Hex(2);
    case Form::CharChar:
        return reader.Hex(4);
    case Form::CharCount:
        return reader.Hex(2) && reader.Digits(2, number);
    case Form::Number2:
        return reader.Digits(2, number);
    case Form::Number4:
        return reader.Digits(4, number);
    case Form::None:
        return true;
    case Form::String:
        return reader.CountedHex(4, 9999);
    case Form::ShortString:
        return reader.CountedHex(2, 15);
    case Form::ReplaceTimes:
        return reader.Digits(2, number) && reader.CountedHex(2, 99) && reader.CountedHex(2, 99);
    case Form::Keys: {
        std::string_view keys;
        return reader.Digits(2, number) && reader.Take(4 * static_cast<std::size_t>(number), keys);
    }
    }
    return false;
}

bool AllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool IsValidRuleSequence(std::string_view sequence) {
    Reader reader(sequence);
    while (!reader.AtEnd())
        if (!ReadRule(reader))
            return false;
    return true;
}

bool DataFormats::IsValidEntry(std::string_view entry, std::size_t maxLength) {
    if (entry.size() < 12 || (maxLength > 0 && entry.size() > maxLength))
        return false;
    if (entry[0] < '0' || entry[0] > '3')
        return false;
    if (!AllDigits(entry.substr(1, 4)) || !AllDigits(entry.substr(8, 4)))
        return false;
    for (char c : entry.substr(5, 3))
        if (static_cast<unsigned char>(c) < 0x20 || c == ';' || c == '|')
            return false;
    return IsValidRuleSequence(entry.substr(12));
}

DataFormats DataFormats::FromValueText(std::string_view text) {
    // Records end with ";" and a line break ("Data Format N:entries;\r\n").
    DataFormats formats;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        std::string_view record =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        while (start < text.size() && (text[start] == '\r' || text[start] == '\n'))
            ++start;
        std::size_t colon = record.find(':');
        if (record.size() <= 25 || colon == std::string_view::npos || colon == 0)
            continue;
        char slot = record[colon - 1];
        if (slot < '0' || slot > '3')
            continue;
        std::string_view entries = record.substr(colon + 1);
        std::size_t from = 0;
        while (from <= entries.size()) {
            std::size_t bar = entries.find('|', from);
            std::string_view entry =
                entries.substr(from, bar == std::string_view::npos ? bar : bar - from);
            if (!entry.empty())
                formats.m_slots[static_cast<std::size_t>(slot - '0')].emplace_back(entry);
            if (bar == std::string_view::npos)
                break;
            from = bar + 1;
        }
    }
    return formats;
}

bool DataFormats::Set(const std::string& entry) {
    m_slots[static_cast<std::size_t>(entry[0] - '0')] = {entry};
    return true;
}

bool DataFormats::Add(const std::string& entry) {
    auto& slot = m_slots[static_cast<std::size_t>(entry[0] - '0')];
    if (slot.size() >= kMaxEntriesPerSlot)
        return false;
    slot.push_back(entry);
    return true;
}

void DataFormats::Clear() {
    for (auto& slot : m_slots)
        slot.clear();
}

std::string DataFormats::ValueText() const {
    std::string text;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        text += "Data Format " + std::to_string(slot) + ":";
        for (std::size_t i = 0; i < m_slots[slot].size(); ++i)
            text += (i > 0 ? "|" : "") + m_slots[slot][i];
        text += ";\r\n";
    }
    return text;
}

} // namespace tovarin::sim
