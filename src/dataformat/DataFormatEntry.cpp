/*
 * Parses and writes data format entries: a slot digit, four terminal digits, three symbology
 * characters, four length digits, then a rule sequence. Parse checks the header fields at their
 * fixed positions in order, hands the rest to ParseRuleSequence, and fills the entry only when
 * every check passes. Each error carries the absolute position at fault, which
 * EntryError::Describe turns into localized text. FormatEntry and Format write the same layout
 * back, and AppliesTo matches an entry against a symbology and a data length.
 */
#include "dataformat/DataFormatEntry.h"

#include "base/LanguageTable.h"

#include <cstdio>

namespace tovarin {

namespace {

// An empty or all-digit text gives nothing.
std::optional<std::size_t> FirstNonDigit(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return i;
    return std::nullopt;
}

// Callers pass only four checked digits, so the value stays within 0..9999.
int DecimalOf(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::string EntryError::Describe() const {
    switch (Fault) {
    case EntryFault::None:
        return {};
    case EntryFault::TooShort:
        return LookupText("ID_DATAFORMAT_ERROR_ENTRY_SHORT",
                          "the data format is shorter than its 12 leading characters");
    case EntryFault::SlotDigit:
        return LookupText("ID_DATAFORMAT_ERROR_SLOT", "the slot digit must be 0 to 3");
    case EntryFault::Terminal:
        return LookupText("ID_DATAFORMAT_ERROR_TERMINAL", "the terminal must be four digits");
    case EntryFault::Symbology:
        return LookupText("ID_DATAFORMAT_ERROR_SYMBOLOGY",
                          "the symbology holds a character it cannot hold");
    case EntryFault::Length:
        return LookupText("ID_DATAFORMAT_ERROR_LENGTH", "the length must be four digits");
    case EntryFault::OverLimit:
        return LookupText("ID_DATAFORMAT_ERROR_LEN_LIMIT", "超出长度限制:") + std::to_string(Limit);
    case EntryFault::Sequence:
        // A sequence fault is described by the sequence's own error; with none attached the text
        // is empty.
        return SequenceFault ? SequenceFault->Describe() : std::string();
    }
    return {};
}

std::string FormatEntry(int type, std::string_view symbologyId, int length,
                        std::string_view sequence) {
    // An entry without a sequence is written as nothing at all, header included.
    if (sequence.empty())
        return {};
    std::string symbology(symbologyId);
    if (symbology.size() < 3)
        symbology.insert(0, 3 - symbology.size(), ' ');
    char head[32];
    std::snprintf(head, sizeof head, "%d%s", type, kAnyTerminal);
    char tail[16];
    // The length is zero-padded to four digits: 25 gives "0025".
    std::snprintf(tail, sizeof tail, "%04d", length);
    return head + symbology + tail + std::string(sequence);
}

std::string DataFormatEntry::Format() const {
    if (Sequence.empty())
        return {};
    std::string text = FormatEntry(Type, Symbology, Length, Sequence);
    // A terminal read from a device other than "any" is kept.
    return text.replace(1, 4, Terminal.size() == 4 ? Terminal : std::string(kAnyTerminal));
}

bool DataFormatEntry::AppliesTo(std::string_view symbologyId, std::size_t length) const {
    // Both must match; the symbology and length can each be a wildcard.
    bool symbologyMatches = Symbology == kAllSymbologies || Symbology == symbologyId;
    bool lengthMatches = Length == kAnyLength || static_cast<std::size_t>(Length) == length;
    return symbologyMatches && lengthMatches;
}

DataFormatEntry::Parsed DataFormatEntry::Parse(std::string_view entry, std::size_t maxLength) {
    Parsed parsed;
    auto fail = [&](EntryFault fault, std::size_t position) {
        parsed.Error = EntryError{fault, position, std::nullopt, maxLength};
        return parsed;
    };
    // A maxLength of 0 means no limit. The limit is tested first, so an over-long entry reports
    // OverLimit at maxLength even if it is malformed.
    if (maxLength > 0 && entry.size() > maxLength)
        return fail(EntryFault::OverLimit, maxLength);
    if (entry.size() < kEntryHeaderLength)
        return fail(EntryFault::TooShort, entry.size());
    if (entry[0] < '0' || entry[0] > '3')
        return fail(EntryFault::SlotDigit, 0);
    // Positions are absolute: a bad character third in the terminal is reported at 1 + 2 = 3.
    if (auto bad = FirstNonDigit(entry.substr(1, 4)))
        return fail(EntryFault::Terminal, 1 + *bad);
    for (std::size_t i = 5; i < 8; ++i) {
        auto c = static_cast<unsigned char>(entry[i]);
        // Control bytes, ';', '|', DEL and bytes above 0x7F are refused; a space is accepted, as
        // FormatEntry pads with spaces.
        if (c < 0x20 || c == ';' || c == '|' || c >= 0x7F)
            return fail(EntryFault::Symbology, i);
    }
    if (auto bad = FirstNonDigit(entry.substr(8, 4)))
        return fail(EntryFault::Length, 8 + *bad);
    ParsedSequence sequence = ParseRuleSequence(entry.substr(kEntryHeaderLength));
    if (!sequence.Ok()) {
        // The sequence's position is moved past the header, so it counts from the start of the
        // entry.
        parsed.Error =
            EntryError{EntryFault::Sequence, kEntryHeaderLength + sequence.Error->Position,
                       sequence.Error, maxLength};
        return parsed;
    }
    DataFormatEntry& out = parsed.Entry;
    // Reached only when every check passed; the slot digit 0 to 3 becomes Type.
    out.Type = entry[0] - '0';
    out.Terminal = std::string(entry.substr(1, 4));
    out.Symbology = std::string(entry.substr(5, 3));
    out.Length = DecimalOf(entry.substr(8, 4));
    out.Sequence = std::string(entry.substr(kEntryHeaderLength));
    return parsed;
}

} // namespace tovarin
