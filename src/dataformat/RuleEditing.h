// What the rule editor does with a rule's parameter boxes: encode them into
// the rule's text (with the message and box of the first fault) and decode a
// rule's text back into box texts. Pure functions; any thread.
#pragma once

#include "dataformat/DataFormatRule.h"
#include "dataformat/KeyboardKey.h"
#include "dataformat/RuleSequence.h"

#include <array>
#include <optional>
#include <string>

namespace tovarin {

using BoxTexts = std::array<std::string, 3>;

struct EncodedRule {
    std::string Text;             // the rule's text when it encodes
    std::optional<int> FaultyBox; // 0-based box to give the focus
    std::string Message;          // for the message box
    bool Ok() const { return Message.empty(); }
};

// Encodes the boxes of a rule. Character boxes go through CharToByte and
// TextToHex with the names of the keyboard shown. Faults: an empty box
// (its prompt followed by "ID_DATAFORMAT_ERROR_EMPTY"), a number that is
// not one or is above its limit, a character above 0xFF, a text over its
// form's byte limit, key codes that are not whole four-digit codes.
EncodedRule EncodeRule(const DataFormatRule& rule, const BoxTexts& boxes, const KeyNameMap& names);

struct DecodedRule {
    const DataFormatRule* Rule = nullptr;
    BoxTexts Boxes;
};
// The rule of one rule text and its box texts (bytes as the ASCII keyboard's
// display texts); nothing when the text is not exactly one rule.
std::optional<DecodedRule> DecodeRule(std::string_view text);

// The sequence length check before a rule is added or replaced: the sum of
// the other entries' lengths must stay within the limit (0: none). The
// message ("ID_DATAFORMAT_ERROR_LEN_LIMIT" and the limit) when it does not.
std::optional<std::string> CheckSequenceLimit(std::size_t otherEntriesLength, std::size_t limit);

} // namespace tovarin
