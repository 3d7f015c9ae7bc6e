// One data format: for which type (slot), terminal, symbology and bar code
// length it applies, and its command sequence; written as
// "%d6999%03s%04d%s" and read back with the first fault's place and reason.
// Plain value type; any thread.
#pragma once

#include "dataformat/RuleSequence.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovarin {

inline constexpr const char* kAnyTerminal = "6999";
inline constexpr const char* kAllSymbologies = "999";
inline constexpr int kAnyLength = 9999;
inline constexpr std::size_t kEntryHeaderLength = 12; // type, terminal, symbology, length

enum class EntryFault {
    None,
    TooShort,  // fewer than the 12 header characters
    SlotDigit, // the type is not a digit 0-3
    Terminal,  // the terminal is not four digits
    Symbology, // the symbology holds a control character, ";" or "|"
    Length,    // the length is not four digits
    OverLimit, // longer than the device's maximum command length
    Sequence   // the command sequence does not parse
};

struct EntryError {
    EntryFault Fault = EntryFault::None;
    std::size_t Position = 0; // 0-based, in the entry
    std::optional<SequenceError> SequenceFault;
    std::size_t Limit = 0; // OverLimit: the maximum
    std::string Describe() const;
};

struct DataFormatEntry {
    int Type = 0;
    std::string Terminal = kAnyTerminal;
    std::string Symbology = kAllSymbologies;
    int Length = kAnyLength;
    std::string Sequence;

    // The entry text; empty when the sequence is empty.
    std::string Format() const;
    // Whether the format is for this bar code.
    bool AppliesTo(std::string_view symbologyId, std::size_t length) const;
    bool operator==(const DataFormatEntry&) const = default;

    struct Parsed;
    // Reads an entry; maxLength 0 means no limit.
    static Parsed Parse(std::string_view entry, std::size_t maxLength = 0);
};

struct DataFormatEntry::Parsed {
    DataFormatEntry Entry;
    std::optional<EntryError> Error;
    bool Ok() const { return !Error; }
};

// "%d6999%03s%04d%s" of the parts; empty when the sequence is empty.
std::string FormatEntry(int type, std::string_view symbologyId, int length,
                        std::string_view sequence);

} // namespace tovarin
