/*
 * Turns the texts of a rule's parameter boxes into encoded rule text, and encoded text back into
 * box texts. EncodeRule first refuses any empty box. It then reads the boxes the rule's form needs
 * through BoxReader, which checks number ranges, byte lengths and character codes and records the
 * first faulty box with its message; the filled RuleCall goes to EncodeRuleCall. DecodeRule parses
 * a text holding exactly one rule and fills the boxes for that rule's form, zero-padding counts.
 * CheckSequenceLimit reports a length over a configured limit.
 */
#include "dataformat/RuleEditing.h"

#include "base/LanguageTable.h"
#include "dataformat/ParameterText.h"

#include <charconv>

namespace tovarin {

namespace {

std::string EmptyMessage(const ParameterBox& box) {
    return box.Prompt.Text() + LookupText("ID_DATAFORMAT_ERROR_EMPTY", "不能为空!");
}

// Holds references to EncodeRule's arguments and result, so it lives only inside that call. Each
// reader returns false once Fail has written the faulty box and its message into result.
struct BoxReader {
    const DataFormatRule& rule;
    const BoxTexts& boxes;
    const KeyNameMap& names;
    EncodedRule& result;

    bool Fail(int box, std::string message) {
        result.FaultyBox = box;
        result.Message = std::move(message);
        return false;
    }
    bool Number(int box, int& value) {
        const ParameterBox& limits = rule.Boxes[box];
        const std::string& text = boxes[box];
        // The whole text must be a decimal number within the box's Minimum and Maximum. Leading
        // spaces, a "+", trailing characters, overflow or a value out of range all fail with the
        // range in the message; with limits 1 to 99, "5x" fails.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < limits.Minimum ||
            value > limits.Maximum)
            return Fail(box, limits.Prompt.Text() + ": " +
                                 LookupText("ID_DATAFORMAT_ERROR_NUMBER", "a number from") + " " +
                                 std::to_string(limits.Minimum) + "-" +
                                 std::to_string(limits.Maximum));
        return true;
    }
    bool Bytes(int box, std::string& bytes) {
        const ParameterBox& limits = rule.Boxes[box];
        TextBytes converted = TextToBytes(boxes[box], names);
        if (!converted.Ok())
            return Fail(box, limits.Prompt.Text() + ": " +
                                 LookupText("ID_DATAFORMAT_ERROR_WIDE_CHAR",
                                            "a character above 0xFF at character") +
                                 " " + std::to_string(*converted.BadChar));
        // The limit counts bytes after key names are replaced, so "[ CR]" counts as one byte.
        if (converted.Bytes.size() > static_cast<std::size_t>(limits.LengthLimit))
            return Fail(box, limits.Prompt.Text() + ": " +
                                 LookupText("ID_DATAFORMAT_ERROR_TOO_LONG",
                                            "too long; the most bytes allowed:") +
                                 " " + std::to_string(limits.LengthLimit));
        bytes = std::move(converted.Bytes);
        return true;
    }
    // A character box holds one character or one key name.
    bool Char(int box, std::string& byte) {
        // A text that is not a key name gives the code of its first character only.
        unsigned code = CharToByte(boxes[box], names);
        if (code > 0xFF)
            return Fail(box, rule.Boxes[box].Prompt.Text() + ": " +
                                 LookupText("ID_DATAFORMAT_ERROR_WIDE_CHAR",
                                            "a character above 0xFF at character") +
                                 " 1");
        byte = std::string(1, static_cast<char>(code));
        return true;
    }
};

// Accepts only hex digits in whole groups of four; an empty text passes this test.
bool IsKeyCodeText(const std::string& text) {
    if (text.size() % 4 != 0)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

EncodedRule EncodeRule(const DataFormatRule& rule, const BoxTexts& boxes, const KeyNameMap& names) {
    EncodedRule result;
    // Only as many boxes as the rule declares are checked, in order, and the first empty one stops
    // encoding.
    for (std::size_t box = 0; box < rule.Boxes.size(); ++box)
        if (boxes[box].empty()) {
            result.FaultyBox = static_cast<int>(box);
            result.Message = EmptyMessage(rule.Boxes[box]);
            return result;
        }
    BoxReader read{rule, boxes, names, result};
    RuleCall call;
    call.Code = rule.Code;
    bool ok = true;
    // Each "&&" chain reads boxes left to right and stops at the first failure, so result names
    // the earliest faulty box.
    switch (rule.Form) {
    case RuleForm::Char:
        ok = read.Char(0, call.First);
        break;
    case RuleForm::CountChar:
        ok = read.Number(0, call.Number) && read.Char(1, call.First);
        break;
    case RuleForm::CharChar:
        ok = read.Char(0, call.First) && read.Char(1, call.Second);
        break;
    case RuleForm::CharCount:
        ok = read.Char(0, call.First) && read.Number(1, call.Number);
        break;
    case RuleForm::Number:
        ok = read.Number(0, call.Number);
        break;
    case RuleForm::None:
        break;
    case RuleForm::String:
    case RuleForm::ShortString:
        ok = read.Bytes(0, call.First);
        break;
    case RuleForm::ReplaceTimes:
        ok = read.Number(0, call.Number) && read.Bytes(1, call.First) && read.Bytes(2, call.Second);
        break;
    case RuleForm::Keys:
        // Key codes are copied as typed, with no key name conversion; the stroke count is the
        // length divided by four.
        call.Keys = boxes[0];
        if (!IsKeyCodeText(call.Keys) || call.Keys.size() / 4 > kMaxKeyStrokes)
            ok = read.Fail(0, rule.Boxes[0].Prompt.Text() + ": " +
                                  LookupText("ID_DATAFORMAT_ERROR_KEYS",
                                             "key codes of four hexadecimal digits, at most") +
                                  " " + std::to_string(kMaxKeyStrokes));
        break;
    }
    // On failure Text stays empty, and FaultyBox and Message say why.
    if (!ok)
        return result;
    result.Text = *EncodeRuleCall(call);
    return result;
}

std::optional<DecodedRule> DecodeRule(std::string_view text) {
    ParsedSequence parsed = ParseRuleSequence(text);
    // Only a text that parses and holds exactly one rule gives boxes; anything else gives nothing.
    if (!parsed.Ok() || parsed.Rules.size() != 1)
        return std::nullopt;
    const RuleCall& call = parsed.Rules.front();
    DecodedRule decoded;
    decoded.Rule = FindRule(call.Code);
    // Pads with leading zeros to the given width and never cuts a longer number: with 2 digits, 7
    // gives "07" and 123 gives "123".
    auto number = [&](int digits) {
        std::string value = std::to_string(call.Number);
        return value.size() < static_cast<std::size_t>(digits)
                   ? std::string(digits - value.size(), '0') + value
                   : value;
    };
    BoxTexts& boxes = decoded.Boxes;
    // Counts use two digits except in the Number form, which uses the rule's Digits. Two-box forms
    // clear the third box.
    switch (decoded.Rule->Form) {
    case RuleForm::Char:
    case RuleForm::String:
    case RuleForm::ShortString:
        // Bytes are shown as the ASCII keyboard writes them, so control bytes appear as key names
        // such as "[ CR]".
        boxes[0] = BytesToBoxText(call.First);
        break;
    case RuleForm::CountChar:
        boxes = {number(2), BytesToBoxText(call.First), ""};
        break;
    case RuleForm::CharChar:
        boxes = {BytesToBoxText(call.First), BytesToBoxText(call.Second), ""};
        break;
    case RuleForm::CharCount:
        boxes = {BytesToBoxText(call.First), number(2), ""};
        break;
    case RuleForm::Number:
        boxes[0] = number(decoded.Rule->Digits);
        break;
    case RuleForm::None:
        break;
    case RuleForm::ReplaceTimes:
        boxes = {number(2), BytesToBoxText(call.First), BytesToBoxText(call.Second)};
        break;
    case RuleForm::Keys:
        // Key codes go back as stored, with no conversion.
        boxes[0] = call.Keys;
        break;
    }
    return decoded;
}

std::optional<std::string> CheckSequenceLimit(std::size_t otherEntriesLength, std::size_t limit) {
    // A limit of 0 means no limit, and a length equal to the limit passes. With limit 200, a
    // length of 201 gives the looked-up text followed by "200".
    if (limit == 0 || otherEntriesLength <= limit)
        return std::nullopt;
    return LookupText("ID_DATAFORMAT_ERROR_LEN_LIMIT", "超出长度限制:") + std::to_string(limit);
}

} // namespace tovarin
