// The scanner's data formats: four slots of entries (type/slot digit,
// terminal, symbology, length, rule sequence), checked with the program's own
// data-format parser (the rules a scanner runs must parse), and written as the
// value text "Data Format N:...;\r\n" x 4.
// Plain value type; single-threaded use.
#pragma once

#include "dataformat/DataFormatEntry.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin::sim {

// Whether a rule sequence ("F141B3...") consists of known rules with their
// parameters complete.
bool IsValidRuleSequence(std::string_view sequence);

class DataFormats {
public:
    static constexpr std::size_t kSlots = 4;
    static constexpr std::size_t kMaxEntriesPerSlot = 8;

    // Checks one entry; its first character is the slot digit.
    static bool IsValidEntry(std::string_view entry, std::size_t maxLength);
    // Reads a value text; unreadable records are skipped.
    static DataFormats FromValueText(std::string_view text);

    // "DFMSET": the entry replaces its slot. "DFMADD": it joins its slot.
    bool Set(const std::string& entry);
    bool Add(const std::string& entry);
    void Clear();

    // The value text; the add form joins several entries of a slot with "|".
    std::string ValueText() const;
    bool operator==(const DataFormats&) const = default;

    const std::array<std::vector<std::string>, kSlots>& Slots() const { return m_slots; }
    // The stored entries, in the order a scanner tries them.
    std::vector<DataFormatEntry> Entries() const;

private:
    std::array<std::vector<std::string>, kSlots> m_slots;
};

} // namespace tovarin::sim
