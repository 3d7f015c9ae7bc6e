// A data format's command sequence: rules with their parameters as values
// (RuleCall), their encoded text, and the parser that splits a sequence back
// into rules, failing at the first fault with its place and reason. Pure
// functions; any thread.
#pragma once

#include "dataformat/DataFormatRule.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

// One rule of a sequence with its parameters. Which fields a form uses:
//   Char: First (1 byte)      CountChar: Number, First (1 byte)
//   CharChar: First, Second   CharCount: First, Number
//   Number: Number            None: -
//   String, ShortString: First (bytes)
//   ReplaceTimes: Number, First (old), Second (new)
//   Keys: Keys (4 hex digits a key, as typed)
struct RuleCall {
    std::string Code;
    int Number = 0;
    std::string First;
    std::string Second;
    std::string Keys;
    bool operator==(const RuleCall&) const = default;
};

// Why a sequence does not parse.
enum class SequenceFault {
    None,
    UnknownCode,  // two characters that are no rule's code
    NotDigit,     // a count or number holds something other than 0-9
    NotHex,       // a byte or key code holds something other than a hex digit
    CountTooHigh, // a string count above its form's limit
    Truncated     // the sequence ends inside a rule
};

struct SequenceError {
    SequenceFault Fault = SequenceFault::None;
    std::size_t Position = 0; // 0-based offset of the fault in the sequence
    std::size_t RuleStart = 0;
    std::string Code; // the code of the rule being read
    // A sentence for a person: "unknown rule code \"ZZ\"", "rule F2 is cut
    // short" (language texts).
    std::string Describe() const;
};

struct ParsedSequence {
    std::vector<RuleCall> Rules;
    std::vector<std::string> Texts; // each rule's own text, in order
    std::optional<SequenceError> Error;
    bool Ok() const { return !Error; }
};

// The encoded text of one rule; nothing when a parameter does not fit its
// form (a count above its limit, a byte string too long, bad key codes).
std::optional<std::string> EncodeRuleCall(const RuleCall& call);
// The encoded texts of rules joined; nothing when one does not encode.
std::optional<std::string> EncodeSequence(const std::vector<RuleCall>& calls);
// Splits a sequence into rules; stops at the first fault.
ParsedSequence ParseRuleSequence(std::string_view sequence);
// The rule texts of a sequence, or nothing when it does not parse.
std::optional<std::vector<std::string>> SplitCommandSequence(std::string_view sequence);

} // namespace tovarin
