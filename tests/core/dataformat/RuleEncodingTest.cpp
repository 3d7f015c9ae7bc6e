// The rule catalogue, the encoding of every form from box texts, the parser
// that splits a sequence back and the round trip between them.
#include "dataformat/AsciiKeyboard.h"
#include "dataformat/DataFormatRule.h"
#include "dataformat/ParameterText.h"
#include "dataformat/RuleEditing.h"
#include "dataformat/RuleSequence.h"

#include <gtest/gtest.h>
#include <set>

namespace tovarin {
namespace {

// The ASCII keyboard's name map, which turns key names such as "[ CR]" into their bytes while
// encoding.
const KeyNameMap& Ascii() {
    return AsciiKeyboard::GetKeyNameMap();
}

// The catalogue holds 29 rules, each code once, in a fixed display order, with a box count set by
// the rule's form.
TEST(RuleCatalogue, HoldsEveryRuleOnceInDisplayOrder) {
    const auto& rules = GetRuleCatalogue();
    std::string codes;
    std::set<std::string> unique;
    for (const DataFormatRule& rule : rules) {
        codes += rule.Code + " ";
        unique.insert(rule.Code);
        // None has no box, ReplaceTimes three, CountChar, CharChar and CharCount two, and every
        // other form one.
        EXPECT_EQ(rule.Boxes.size(), std::size_t(rule.Form == RuleForm::None           ? 0
                                                 : rule.Form == RuleForm::ReplaceTimes ? 3
                                                 : rule.Form == RuleForm::CountChar ||
                                                         rule.Form == RuleForm::CharChar ||
                                                         rule.Form == RuleForm::CharCount
                                                     ? 2
                                                     : 1))
            << rule.Code;
        EXPECT_FALSE(rule.Name.Key.empty()) << rule.Code;
        EXPECT_FALSE(rule.HelpKey.empty()) << rule.Code;
    }
    // The trailing space comes from appending a space after each code.
    EXPECT_EQ(codes, "F1 B9 F2 F3 E9 F4 B3 B4 B5 B8 EE E4 BA FB F8 E6 B0 ED EC F9 E7 B1 F5 F6 F7 "
                     "EA FE B2 EF ");
    EXPECT_EQ(unique.size(), 29u);
    // Positions count within each group; groups keep the display order.
    EXPECT_EQ(FindRule("F4")->GroupPosition, 6);
    EXPECT_EQ(FindRule("B3")->GroupPosition, 1);
    EXPECT_EQ(FindRule("EC")->GroupPosition, 5);
    EXPECT_EQ(RuleGroups().size(), 11u);
    // EF takes up to 9999, written as four digits, so 20 encodes as "0020".
    EXPECT_EQ(FindRule("EF")->MaxNumber, 9999);
    EXPECT_EQ(FindRule("EF")->Digits, 4);
    // E4's string box takes up to 15 bytes and BA's second box up to 99.
    EXPECT_EQ(FindRule("E4")->Boxes[0].LengthLimit, 15);
    EXPECT_EQ(FindRule("BA")->Boxes[1].LengthLimit, 99);
    EXPECT_EQ(FindRule("F2")->Boxes[0].BoxKind, ParameterBox::Kind::Number);
    EXPECT_EQ(FindRule("F2")->Boxes[1].Prompt.Key, "ID_DATAFORMAT_SEND_TEXT_ALL_CHAR");
    EXPECT_EQ(FindRule("ZZ"), nullptr);
}

struct EncodeCase {
    const char* code;
    BoxTexts boxes;
    const char* expected;
};

// Characters become two hex digits, counts become decimal digits ("5" becomes "05"), and B0
// strings get a four-digit byte count ("AB" becomes 0002 4142). A '[' that starts no key name
// stays a literal byte, so "[ TAB]" is 6 bytes in BA while "[ HT]" is 0x09. B5 takes groups of
// four hex digits behind a two-digit group count.
TEST(RuleEncoding, EveryFormFromBoxTexts) {
    const EncodeCase cases[] = {
        {"F1", {"A", "", ""}, "F141"},
        {"F1", {"[ CR]", "", ""}, "F10D"},
        {"F1", {"[0xff]", "", ""}, "F1FF"},
        {"F2", {"5", "A", ""}, "F20541"},
        {"F4", {"A", "3", ""}, "F44103"},
        {"F3", {"A", "B", ""}, "F34142"},
        {"E9", {"5", "", ""}, "E905"},
        {"EF", {"20", "", ""}, "EF0020"},
        {"EF", {"9999", "", ""}, "EF9999"},
        {"B3", {"", "", ""}, "B3"},
        {"B0", {"AB", "", ""}, "B000024142"},
        {"B0", {"[ CR]X", "", ""}, "B000020D58"},
        {"B0", {"[A", "", ""}, "B000025B41"},
        {"B0", {"[[ CR]]", "", ""}, "B000035B0D5D"},
        {"B0", {"[ cr]", "", ""}, "B000055B2063725D"},
        {"B0", {"\xC3\xA9", "", ""}, "B00001E9"}, // é typed is the byte 0xE9
        {"E4", {"ab", "", ""}, "E4026162"},
        {"FB", {"[ SPC]-", "", ""}, "FB02202D"},
        {"BA", {"2", "ab", "[ TAB]"}, "BA02026162065B205441425D"},
        {"BA", {"0", "x", "[ HT]"}, "BA0001780109"},
        {"B5", {"0004", "", ""}, "B5010004"},
        {"B5", {"04040304", "", ""}, "B50204040304"},
    };
    for (const EncodeCase& c : cases) {
        EncodedRule encoded = EncodeRule(*FindRule(c.code), c.boxes, Ascii());
        EXPECT_TRUE(encoded.Ok()) << c.code << " " << c.boxes[0] << ": " << encoded.Message;
        EXPECT_EQ(encoded.Text, c.expected) << c.code << " " << c.boxes[0];
    }
}

// The box whose index FaultyBox must report, and a fragment its message must contain.
struct RefusalCase {
    const char* code;
    BoxTexts boxes;
    int box;
    const char* messagePart;
};

// The limits seen here: counts 0-99, EF 0-9999, characters up to 0xFF, E4 15 bytes, BA 99 bytes,
// and B5 whole groups of four hex digits. The message names the place of a bad character within
// its box.
TEST(RuleEncoding, RefusesBadBoxesNamingTheBox) {
    const RefusalCase cases[] = {
        {"F1", {"", "", ""}, 0, "不能为空!"},
        {"F2", {"5", "", ""}, 1, "不能为空!"},
        {"F2", {"", "", ""}, 0, "输入发送的字符个数不能为空!"},
        {"F2", {"100", "A", ""}, 0, "0-99"},
        {"F2", {"x", "A", ""}, 0, "0-99"},
        {"EF", {"10000", "", ""}, 0, "0-9999"},
        {"F1", {"\xE4\xB8\xAD", "", ""}, 0, "0xFF"},          // a Chinese character
        {"B0", {"ab\xE4\xB8\xAD", "", ""}, 0, "character 3"}, // its place is named
        {"E4", {"0123456789ABCDEF", "", ""}, 0, "15"},        // 16 bytes: nothing produced
        {"BA", {"1", std::string(100, 'a'), "b"}, 1, "99"},
        {"B5", {"000", "", ""}, 0, "four"},
        {"B5", {"00G4", "", ""}, 0, "four"},
    };
    for (const RefusalCase& c : cases) {
        EncodedRule encoded = EncodeRule(*FindRule(c.code), c.boxes, Ascii());
        EXPECT_FALSE(encoded.Ok()) << c.code << " " << c.boxes[0];
        // A refusal produces no partial text.
        EXPECT_TRUE(encoded.Text.empty());
        EXPECT_EQ(encoded.FaultyBox, c.box) << c.code;
        EXPECT_NE(encoded.Message.find(c.messagePart), std::string::npos)
            << c.code << ": " << encoded.Message;
    }
    // A string of exactly the limit still encodes.
    EXPECT_TRUE(EncodeRule(*FindRule("E4"), {"0123456789ABCDE", "", ""}, Ascii()).Ok());
}

// One call of every rule, with parameters at their edges.
std::vector<RuleCall> EveryRule() {
    std::vector<RuleCall> calls;
    for (const DataFormatRule& rule : GetRuleCatalogue()) {
        RuleCall call;
        call.Code = rule.Code;
        // Each form gets values at its edges: CR, a count of 99 with 0xFF, NUL as the second
        // character, the largest number, and strings of maximum length.
        switch (rule.Form) {
        case RuleForm::Char:
            call.First = "\x0d";
            break;
        case RuleForm::CountChar:
            call.Number = 99;
            call.First = "\xff";
            break;
        case RuleForm::CharChar:
            call.First = "[";
            call.Second = std::string(1, '\0');
            break;
        case RuleForm::CharCount:
            call.First = "|";
            call.Number = 7;
            break;
        case RuleForm::Number:
            call.Number = rule.MaxNumber;
            break;
        case RuleForm::None:
            break;
        case RuleForm::String:
            // A ';' and an embedded NUL show that strings are carried by their count and not ended
            // by a delimiter; the length argument is needed, or the literal would stop at the NUL.
            call.First = std::string("a;b\0c", 5);
            break;
        case RuleForm::ShortString:
            call.First = std::string(15, '\x80');
            break;
        case RuleForm::ReplaceTimes:
            call.Number = 3;
            // 99 bytes, the most BA's string box takes.
            call.First = std::string(99, 'x');
            call.Second = "yz";
            break;
        case RuleForm::Keys:
            // Three groups of modifier byte plus key code, in the same shape as the B5 encode
            // cases.
            call.Keys = "0004201F0000";
            break;
        }
        calls.push_back(call);
    }
    return calls;
}

// Every single rule, and then all of them joined, must parse back to equal calls. Texts must hold
// each rule's own slice, so the slices join to the whole input.
TEST(RuleSequence, ParseOfEncodeGivesTheRulesBack) {
    std::vector<RuleCall> calls = EveryRule();
    for (const RuleCall& call : calls) {
        auto text = EncodeRuleCall(call);
        ASSERT_TRUE(text) << call.Code;
        ParsedSequence parsed = ParseRuleSequence(*text);
        ASSERT_TRUE(parsed.Ok()) << *text << ": " << parsed.Error->Describe();
        ASSERT_EQ(parsed.Rules.size(), 1u) << *text;
        EXPECT_EQ(parsed.Rules[0], call) << *text;
        EXPECT_EQ(parsed.Texts[0], *text);
    }
    auto whole = EncodeSequence(calls);
    ASSERT_TRUE(whole);
    ParsedSequence parsed = ParseRuleSequence(*whole);
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.Rules, calls);
    std::string joined;
    for (const auto& text : parsed.Texts)
        joined += text;
    EXPECT_EQ(joined, *whole);
    // The longest string a rule may carry still goes both ways.
    RuleCall longest{"B0", 0, std::string(kMaxRuleStringBytes, 'q'), "", ""};
    ParsedSequence back = ParseRuleSequence(*EncodeRuleCall(longest));
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Rules.at(0), longest);
}

// DecodeRule must produce boxes that EncodeRule turns back into the same text. Decoded numbers
// keep their written digits ("05"), and bytes show as key names.
TEST(RuleSequence, DecodeRuleFillsTheBoxesEncodeRuleReads) {
    for (const RuleCall& call : EveryRule()) {
        std::string text = *EncodeRuleCall(call);
        auto decoded = DecodeRule(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(decoded->Rule->Code, call.Code);
        EncodedRule again = EncodeRule(*decoded->Rule, decoded->Boxes, Ascii());
        ASSERT_TRUE(again.Ok()) << text << ": " << again.Message;
        EXPECT_EQ(again.Text, text);
    }
    EXPECT_EQ(DecodeRule("F10D")->Boxes[0], "[ CR]");
    EXPECT_EQ(DecodeRule("F141")->Boxes[0], "A");
    EXPECT_EQ(DecodeRule("F205FF")->Boxes[0], "05");
    EXPECT_EQ(DecodeRule("F205FF")->Boxes[1], "[0xff]");
    // DecodeRule refuses two rules in one text as well as a rule cut short.
    EXPECT_FALSE(DecodeRule("F141F141")); // two rules are not one
    EXPECT_FALSE(DecodeRule("F1"));
}

TEST(RuleSequence, SplitsIntoRuleTexts) {
    EXPECT_EQ(*SplitCommandSequence("B3B4F7"), (std::vector<std::string>{"B3", "B4", "F7"}));
    EXPECT_EQ(*SplitCommandSequence("F141B000024142EF0200B5020004020F"),
              (std::vector<std::string>{"F141", "B000024142", "EF0200", "B5020004020F"}));
    // An empty sequence splits into no rules and is not a failure.
    EXPECT_EQ(SplitCommandSequence("")->size(), 0u);
}

struct FaultCase {
    const char* sequence;
    SequenceFault fault;
    std::size_t position;
    const char* code;
};

// Position is the offset in the hex text where the fault lies: an unknown code's start, the end of
// a short text, or the bad digit itself. For example "BA010A" fails at 5 because the string length
// "0A" is not decimal, and lowercase codes are unknown.
TEST(RuleSequence, RefusesMalformedSequencesAtTheFault) {
    const FaultCase cases[] = {
        {"ZZ", SequenceFault::UnknownCode, 0, "ZZ"},
        {"F141ZZ41", SequenceFault::UnknownCode, 4, "ZZ"},
        {"f141", SequenceFault::UnknownCode, 0, "f1"},
        {"F1", SequenceFault::Truncated, 2, "F1"},
        {"F14", SequenceFault::Truncated, 3, "F1"},
        {"B3F", SequenceFault::Truncated, 3, "F"},
        {"F1G1", SequenceFault::NotHex, 2, "F1"},
        {"F2A541", SequenceFault::NotDigit, 2, "F2"},
        {"EF02X0", SequenceFault::NotDigit, 4, "EF"},
        {"B000034142", SequenceFault::Truncated, 10, "B0"}, // count says 3, 2 bytes follow
        {"E41600", SequenceFault::CountTooHigh, 2, "E4"},
        {"BA010A", SequenceFault::NotDigit, 5, "BA"},
        {"BA01019A", SequenceFault::Truncated, 8, "BA"},
        {"B5010004F1", SequenceFault::Truncated, 10, "F1"},
        {"B502000", SequenceFault::Truncated, 7, "B5"},
        {"B501000Z", SequenceFault::NotHex, 7, "B5"},
    };
    for (const FaultCase& c : cases) {
        ParsedSequence parsed = ParseRuleSequence(c.sequence);
        ASSERT_FALSE(parsed.Ok()) << c.sequence;
        EXPECT_EQ(parsed.Error->Fault, c.fault) << c.sequence;
        EXPECT_EQ(parsed.Error->Position, c.position) << c.sequence;
        EXPECT_EQ(parsed.Error->Code, c.code) << c.sequence;
        EXPECT_FALSE(parsed.Error->Describe().empty());
        // SplitCommandSequence refuses every sequence that the parser refuses.
        EXPECT_FALSE(SplitCommandSequence(c.sequence)) << c.sequence;
    }
}

// A '[' begins a key name only when a whole name follows; otherwise it is the byte 5B. So "[[
// NULL]" gives 5B 00, and "[0X80]" with an uppercase X is six literal bytes.
TEST(ParameterText, TextToHexFollowsTheKeyNameWalk) {
    EXPECT_EQ(TextToHex("AB", Ascii()), "4142");
    EXPECT_EQ(TextToHex("[ CR]X", Ascii()), "0D58");
    EXPECT_EQ(TextToHex("[A", Ascii()), "5B41");
    EXPECT_EQ(TextToHex("a]b", Ascii()), "615D62");
    EXPECT_EQ(TextToHex("[[ NULL][ SOH]", Ascii()), "5B0001");
    EXPECT_EQ(TextToHex("[0x80][0X80]", Ascii()), "805B305838305D");
    // A character above 0xFF keeps all its digits, as the encoding writes it.
    EXPECT_EQ(TextToHex("\xE4\xB8\xAD", Ascii()), "4E2D");
    // A byte that is not UTF-8 stands for itself.
    EXPECT_EQ(TextToHex("\xff", Ascii()), "FF");
    // HexToBytes accepts either case and refuses an odd length or a non-hex digit.
    EXPECT_EQ(*HexToBytes("0d0A"), "\r\n");
    EXPECT_FALSE(HexToBytes("0"));
    EXPECT_FALSE(HexToBytes("0G"));
}

} // namespace
} // namespace tovarin
