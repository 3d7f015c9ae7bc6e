/*
 * Keeps the scanner's data formats as raw entry strings in four slots. FromValueText splits a
 * value text into the slots; Set and Add change the one slot named by an entry's first character;
 * ValueText writes all four back out. Entries parses the stored strings on demand and drops any
 * that fail to parse. The slot array is the only state.
 */
#include "DataFormats.h"

#include "dataformat/RuleSequence.h"

namespace tovarin::sim {

// Valid when the program's rule-sequence parser accepts the whole text.
bool IsValidRuleSequence(std::string_view sequence) {
    return ParseRuleSequence(sequence).Ok();
}

bool DataFormats::IsValidEntry(std::string_view entry, std::size_t maxLength) {
    return DataFormatEntry::Parse(entry, maxLength).Ok();
}

std::vector<DataFormatEntry> DataFormats::Entries() const {
    // Slot order, then list order: the order in which the scanner tries them.
    std::vector<DataFormatEntry> entries;
    for (const auto& slot : m_slots)
        for (const std::string& text : slot)
            if (auto parsed = DataFormatEntry::Parse(text); parsed.Ok())
                entries.push_back(std::move(parsed.Entry));
    return entries;
}

DataFormats DataFormats::FromValueText(std::string_view text) {
    // Records end with ";" and a line break ("Data Format N:entries;\r\n").
    DataFormats formats;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        std::string_view record =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // A record runs to the next ";" or to the end of the text; any line-break characters after
        // the ";" are skipped.
        start = end == std::string_view::npos ? text.size() : end + 1;
        while (start < text.size() && (text[start] == '\r' || text[start] == '\n'))
            ++start;
        std::size_t colon = record.find(':');
        // An empty record such as "Data Format 2:" has 14 characters, so it is skipped here along
        // with short fragments.
        if (record.size() <= 25 || colon == std::string_view::npos || colon == 0)
            continue;
        // The slot is the digit just before the colon.
        char slot = record[colon - 1];
        if (slot < '0' || slot > '3')
            continue;
        std::string_view entries = record.substr(colon + 1);
        std::size_t from = 0;
        // Using <= lets the last piece be read even when it is empty. Empty pieces are skipped, so
        // "a||b" gives two entries.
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
    // Expects the first character to be a slot digit from 0 to 3. The slot becomes just this
    // entry, and the call always returns true.
    m_slots[static_cast<std::size_t>(entry[0] - '0')] = {entry};
    return true;
}

bool DataFormats::Add(const std::string& entry) {
    auto& slot = m_slots[static_cast<std::size_t>(entry[0] - '0')];
    // A slot that already holds kMaxEntriesPerSlot entries refuses the entry and is left
    // unchanged.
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
