/*
 * Encodes rule calls into a sequence's text and parses a sequence back into rule calls.
 * EncodeRuleCall writes a rule's two-character code followed by its form's parameters: counts and
 * numbers in decimal, bytes as two hex digits each, key codes as typed. EncodeSequence joins those
 * texts. Parsing runs one SequenceReader across the whole text; ReadRule picks the form from the
 * code and asks the reader for each parameter in turn, and the reader's position only moves
 * forward. The reader keeps the fault that stopped it, with its offset, the start of the rule
 * being read and that rule's code.
 */
#include "dataformat/RuleSequence.h"

#include "base/LanguageTable.h"
#include "dataformat/ParameterText.h"

#include <cstdio>

namespace tovarin {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Pads with zeros to at least digits places: Decimal(7, 2) gives "07" and Decimal(12, 4) gives
// "0012".
std::string Decimal(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    return text;
}

// A key text must be a whole number of four-hex-digit codes, at most kMaxKeyStrokes of them.
// "00410042" is two keys, "0041004" fails the length test, and an empty text passes as zero keys.
bool IsKeyText(std::string_view keys) {
    if (keys.size() % 4 != 0 || keys.size() / 4 > kMaxKeyStrokes)
        return false;
    for (char c : keys)
        if (!IsHex(c))
            return false;
    return true;
}

// Reads parameters from a sequence; the first fault stops it.
class SequenceReader {
public:
    explicit SequenceReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    std::size_t Position() const { return m_pos; }
    const std::optional<SequenceError>& Error() const { return m_error; }

    // The code is recorded before Take so that a sequence ending in a lone "F" still reports Code
    // "F" with Truncated, and Describe then names a cut code. m_ruleStart marks this rule's start
    // for every later fault in the rule.
    bool Code(std::string& code) {
        m_ruleStart = m_pos;
        m_code = std::string(m_text.substr(m_pos, 2));
        std::string_view part;
        if (!Take(2, part))
            return false;
        if (!FindRule(part))
            return Fail(SequenceFault::UnknownCode, m_ruleStart);
        code = m_code;
        return true;
    }
    // Reads exactly count characters as a decimal, so "07" gives 7. A non-digit is reported at its
    // own offset, not at the start of the field.
    bool Digits(int count, int& value) {
        std::size_t start = m_pos;
        std::string_view part;
        if (!Take(static_cast<std::size_t>(count), part))
            return false;
        value = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] < '0' || part[i] > '9')
                return Fail(SequenceFault::NotDigit, start + i);
            value = value * 10 + (part[i] - '0');
        }
        return true;
    }
    bool HexText(std::size_t count, std::string& out) {
        std::size_t start = m_pos;
        std::string_view part;
        if (!Take(count, part))
            return false;
        for (std::size_t i = 0; i < part.size(); ++i)
            if (!IsHex(part[i]))
                return Fail(SequenceFault::NotHex, start + i);
        out = std::string(part);
        return true;
    }
    bool Bytes(std::size_t count, std::string& out) {
        std::string hex;
        if (!HexText(2 * count, hex))
            return false;
        // HexText has just checked that all 2 * count characters are hex digits, so the conversion
        // is taken to hold a value.
        out = *HexToBytes(hex);
        return true;
    }
    // A count field of digits characters is followed by that many bytes in hex: with 2 digits,
    // "02" and then four hex digits give two bytes. A count above limit is reported at the start
    // of the count field, before any byte is read.
    bool CountedBytes(int digits, int limit, std::string& out) {
        std::size_t start = m_pos;
        int count = 0;
        if (!Digits(digits, count))
            return false;
        if (count > limit)
            return Fail(SequenceFault::CountTooHigh, start);
        return Bytes(static_cast<std::size_t>(count), out);
    }

private:
    bool Take(std::size_t count, std::string_view& out) {
        // m_pos never passes the text's size, so this subtraction cannot wrap. A short text is
        // reported at the sequence's end, where the missing characters would begin.
        if (m_text.size() - m_pos < count)
            return Fail(SequenceFault::Truncated, m_text.size());
        out = m_text.substr(m_pos, count);
        m_pos += count;
        return true;
    }
    bool Fail(SequenceFault fault, std::size_t position) {
        m_error = SequenceError{fault, position, m_ruleStart, m_code};
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_ruleStart = 0;
    std::string m_code;
    std::optional<SequenceError> m_error;
};

bool ReadRule(SequenceReader& reader, RuleCall& call) {
    if (!reader.Code(call.Code))
        return false;
    // Code returned true only after FindRule found this code, so the dereference rests on that
    // check.
    const DataFormatRule& rule = *FindRule(call.Code);
    // Parameters are read in the order EncodeRuleCall writes them. The && chains stop at the first
    // failing read, so that read's fault is the one kept.
    switch (rule.Form) {
    case RuleForm::Char:
        return reader.Bytes(1, call.First);
    case RuleForm::CountChar:
        return reader.Digits(2, call.Number) && reader.Bytes(1, call.First);
    case RuleForm::CharChar:
        return reader.Bytes(1, call.First) && reader.Bytes(1, call.Second);
    case RuleForm::CharCount:
        return reader.Bytes(1, call.First) && reader.Digits(2, call.Number);
    case RuleForm::Number:
        return reader.Digits(rule.Digits, call.Number);
    case RuleForm::None:
        return true;
    case RuleForm::String:
        return reader.CountedBytes(4, kMaxRuleStringBytes, call.First);
    case RuleForm::ShortString:
        return reader.CountedBytes(2, kMaxShortStringBytes, call.First);
    case RuleForm::ReplaceTimes:
        return reader.Digits(2, call.Number) &&
               reader.CountedBytes(2, kMaxReplaceBytes, call.First) &&
               reader.CountedBytes(2, kMaxReplaceBytes, call.Second);
    // The two-digit count gives the number of keys, each four hex digits, so "02" reads eight more
    // characters.
    case RuleForm::Keys: {
        int count = 0;
        return reader.Digits(2, count) &&
               reader.HexText(4 * static_cast<std::size_t>(count), call.Keys);
    }
    }
    return false;
}

} // namespace

std::string SequenceError::Describe() const {
    char text[256];
    switch (Fault) {
    case SequenceFault::None:
        return {};
    case SequenceFault::UnknownCode:
        std::snprintf(text, sizeof text, "%s \"%s\"",
                      LookupText("ID_DATAFORMAT_ERROR_UNKNOWN_CODE", "unknown rule code").c_str(),
                      Code.c_str());
        return text;
    case SequenceFault::NotDigit:
        std::snprintf(
            text, sizeof text, "%s %s",
            LookupText("ID_DATAFORMAT_ERROR_NOT_DIGIT", "a digit is missing in rule").c_str(),
            Code.c_str());
        return text;
    case SequenceFault::NotHex:
        std::snprintf(
            text, sizeof text, "%s %s",
            LookupText("ID_DATAFORMAT_ERROR_NOT_HEX", "a hexadecimal digit is missing in rule")
                .c_str(),
            Code.c_str());
        return text;
    case SequenceFault::CountTooHigh:
        std::snprintf(
            text, sizeof text, "%s %s",
            LookupText("ID_DATAFORMAT_ERROR_COUNT", "the text is too long in rule").c_str(),
            Code.c_str());
        return text;
    case SequenceFault::Truncated:
        // A code shorter than two characters means the text ended inside the code itself, so there
        // is no code to name.
        if (Code.size() < 2)
            return LookupText("ID_DATAFORMAT_ERROR_CUT_CODE",
                              "the sequence ends inside a rule code");
        std::snprintf(
            text, sizeof text, "%s %s",
            LookupText("ID_DATAFORMAT_ERROR_TRUNCATED", "the sequence ends inside rule").c_str(),
            Code.c_str());
        return text;
    }
    return {};
}

std::optional<std::string> EncodeRuleCall(const RuleCall& call) {
    const DataFormatRule* rule = FindRule(call.Code);
    if (!rule)
        return std::nullopt;
    // Rejects a number below zero or above maximum, then pads it to digits places: Number 5 with
    // (99, 2) gives "05".
    auto number = [&](int maximum, int digits) -> std::optional<std::string> {
        if (call.Number < 0 || call.Number > maximum)
            return std::nullopt;
        return Decimal(call.Number, digits);
    };
    // A one-byte parameter must hold exactly one byte; an empty or longer string fails the rule.
    auto oneByte = [](const std::string& bytes) -> std::optional<std::string> {
        if (bytes.size() != 1)
            return std::nullopt;
        return BytesToHex(bytes);
    };
    // Writes the byte count and then the bytes: the two bytes 0x01 0x02 with 2 digits give "02"
    // followed by "0102".
    auto counted = [](const std::string& bytes, std::size_t limit,
                      int digits) -> std::optional<std::string> {
        if (bytes.size() > limit)
            return std::nullopt;
        return Decimal(static_cast<int>(bytes.size()), digits) + BytesToHex(bytes);
    };
    // Each case sets a, b and c, the unused ones to an empty string, so a missing part at the end
    // can only come from a parameter that did not fit.
    std::optional<std::string> a, b, c;
    switch (rule->Form) {
    case RuleForm::Char:
        a = oneByte(call.First);
        b = c = "";
        break;
    case RuleForm::CountChar:
        a = number(99, 2);
        b = oneByte(call.First);
        c = "";
        break;
    case RuleForm::CharChar:
        a = oneByte(call.First);
        b = oneByte(call.Second);
        c = "";
        break;
    case RuleForm::CharCount:
        a = oneByte(call.First);
        b = number(99, 2);
        c = "";
        break;
    case RuleForm::Number:
        a = number(rule->MaxNumber, rule->Digits);
        b = c = "";
        break;
    case RuleForm::None:
        a = b = c = "";
        break;
    case RuleForm::String:
        a = counted(call.First, kMaxRuleStringBytes, 4);
        b = c = "";
        break;
    case RuleForm::ShortString:
        a = counted(call.First, kMaxShortStringBytes, 2);
        b = c = "";
        break;
    case RuleForm::ReplaceTimes:
        a = number(99, 2);
        b = counted(call.First, kMaxReplaceBytes, 2);
        c = counted(call.Second, kMaxReplaceBytes, 2);
        break;
    case RuleForm::Keys:
        // An invalid key text leaves a unset, and the whole rule then fails below. A valid
        // "00410042" becomes "02" followed by the codes unchanged.
        if (IsKeyText(call.Keys))
            a = Decimal(static_cast<int>(call.Keys.size() / 4), 2) + call.Keys;
        b = c = "";
        break;
    }
    if (!a || !b || !c)
        return std::nullopt;
    return call.Code + *a + *b + *c;
}

// Stops at the first rule that does not encode; no partial sequence is returned.
std::optional<std::string> EncodeSequence(const std::vector<RuleCall>& calls) {
    std::string sequence;
    for (const RuleCall& call : calls) {
        auto text = EncodeRuleCall(call);
        if (!text)
            return std::nullopt;
        sequence += *text;
    }
    return sequence;
}

// An empty sequence gives no rules and no error. On a fault, Rules and Texts keep the rules read
// before it, and Error says where parsing stopped.
ParsedSequence ParseRuleSequence(std::string_view sequence) {
    ParsedSequence parsed;
    SequenceReader reader(sequence);
    while (!reader.AtEnd()) {
        std::size_t start = reader.Position();
        RuleCall call;
        if (!ReadRule(reader, call)) {
            parsed.Error = reader.Error();
            return parsed;
        }
        parsed.Rules.push_back(std::move(call));
        // Each text is the exact slice its rule took, from its code to its last parameter, so
        // joining Texts gives back the parsed part of the sequence.
        parsed.Texts.emplace_back(sequence.substr(start, reader.Position() - start));
    }
    return parsed;
}

// Any fault discards the rules read before it, as well as the rest of the sequence.
std::optional<std::vector<std::string>> SplitCommandSequence(std::string_view sequence) {
    ParsedSequence parsed = ParseRuleSequence(sequence);
    if (!parsed.Ok())
        return std::nullopt;
    return std::move(parsed.Texts);
}

} // namespace tovarin
