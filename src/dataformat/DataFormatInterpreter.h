// What a scanner does with a decoded bar code when data formats are set: runs
// a format's rules over the data (a cursor moving through it, the output
// built from what the rules send and insert), and picks the first format
// that applies to the bar code and runs to its end. docs/data-formats.md
// gives every rule's meaning. Pure functions; any thread.
#pragma once

#include "dataformat/DataFormatEntry.h"
#include "dataformat/RuleSequence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

struct ScannedBarcode {
    std::string Data;          // the decoded bytes, one char per byte
    std::string SymbologyId;   // three characters, as in Symbologies.xml
    std::string SymbologyName; // what B3 inserts; the identifier when empty
};

// The bytes to send, in pieces: each piece waits DelayMs before it goes.
struct FormattedOutput {
    struct Piece {
        int DelayMs = 0;
        std::string Bytes;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> Pieces;
    std::string Bytes() const; // all pieces joined
    int TotalDelayMs() const;
};

class DataFormatInterpreter {
public:
    // A run stops (and the format does not apply) beyond these, so that a
    // sequence of nested loops cannot hold the scanner.
    static constexpr std::size_t kMaxSteps = 100000;
    static constexpr std::size_t kMaxOutput = 65536;

    // Runs rules over a bar code; nothing when a rule fails (a search or a
    // comparison that does not match, a move or a count beyond the data).
    static std::optional<FormattedOutput> Run(const std::vector<RuleCall>& rules,
                                              const ScannedBarcode& barcode);
    // The same for a sequence text; nothing when it does not parse.
    static std::optional<FormattedOutput> Run(std::string_view sequence,
                                              const ScannedBarcode& barcode);
};

struct AppliedDataFormat {
    std::optional<std::size_t> EntryIndex; // the format used; none: data sent as decoded
    FormattedOutput Output;
};

// Tries the formats in order: the first whose symbology and length fit the
// bar code and whose rules all succeed reshapes it; when none does, the data
// goes out unchanged.
AppliedDataFormat ApplyDataFormats(const std::vector<DataFormatEntry>& entries,
                                   const ScannedBarcode& barcode);

// The character a key stroke of the "Key Strokes" rule sends on a serial
// line: its modifier byte and key code (the key pad's code) as four hex
// digits; nothing for keys that type no character.
std::optional<char> KeyStrokeCharacter(int modifiers, int keyCode);

} // namespace tovarin
