// The interpreter: every rule on a table of (sequence, bar code, output), the
// choice of the data format that applies, and the limits that keep a run
// short.
#include "dataformat/DataFormatInterpreter.h"
#include "dataformat/DataFormatValue.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

struct RunCase {
    const char* sequence;
    const char* data;
    std::optional<std::string> output; // nothing: the format does not apply
};

TEST(DataFormatInterpreter, EveryRuleOnATable) {
    using namespace std::string_literals;
    const RunCase cases[] = {
        // Send
        {"F10D", "ABC", "ABC\r"s},
        {"F5 01F100", "ABC", std::nullopt}, // not a sequence
        {"F501F12C", "ABC", "BC,"s},
        {"B9000143F10D", "AB-CD", "AB-CD\r"s}, // up to "C", then the rest
        {"B900012DF12E", "AB-CD", "AB-CD."s},
        {"B900015A", "AB-CD", std::nullopt},
        {"F2022DF10D", "ABCDE", "AB-CDE\r"s},
        {"F2092D", "ABCDE", std::nullopt},
        {"F3432FF120", "ABCDE", "AB/CDE "s},
        {"F3582F", "ABCDE", std::nullopt},
        {"E902", "ABCDE", "ABC"s},
        {"E902F12A", "ABCDE", "ABCDE*"s},
        {"E906", "ABCDE", std::nullopt},
        {"F42A03F12A", "AB", "***AB*"s},
        // Insert
        {"B3F12F", "12", "Code 12812/"s},
        {"B4F12C", "12345", "512345,"s},
        {"B5030004011F0070F10D", "x", "3Ax\r"s}, // 3, Shift+a, F1 types nothing
        {"B502101F005BF10D", "x",
         "\x01"
         "7x\r"s}, // Ctrl+a, then the keypad's 7
        // Loop
        {"EE03F2012C", "ABCDE", "A,B,C,"s},
        {"EE99F2012CF10D", "ABC", "A,B,C,\r"s}, // stops when F2 runs out of data
        {"EE02", "AB", ""s},                    // a loop with nothing after it
        {"EE02EE02F47801", "", "xxxx"s},
        // Replace
        {"E4042D2E2F5FF10D", "A-B/C", "A.B_C\r"s},
        {"E4032D2E2FF10D", "A-B/C", "A.B/C\r"s}, // the unpaired last byte is left alone
        {"BA01012D022B2BF100", "A-B-C", "A++B-C\0"s},
        {"BA00012D00F10D", "A-B-C", "ABC\r"s},
        {"F501BA00014100F7F10D", "AAA", "A\r"s}, // replaces only from the cursor on
        // Suppress
        {"FB022D2FF12D", "A-B/C", "ABC-"s},
        {"FB012DF2022EFB00F10D", "A-B-C", "A.B-C\r"s},
        // Search forward
        {"F843F10D", "ABCABC", "CABC\r"s},
        {"F858F10D", "ABC", std::nullopt},
        {"E630F10D", "0012", "12\r"s},
        {"E630", "000", std::nullopt},
        {"B000024243F10D", "ABCABC", "BCABC\r"s},
        {"ECF10D", "AB12C", "12C\r"s},
        {"EDF10D", "12AB", "AB\r"s},
        {"EC", "ABC", std::nullopt},
        // Search backward
        {"EAF941F10D", "ABAB", "AB\r"s},
        {"F941", "ABAB", std::nullopt}, // nothing before the cursor at the start
        {"EAE742F10D", "AABB", "ABB\r"s},
        {"EAB1000141F10D", "ABAB", "AB\r"s},
        {"F502B1000141F10D", "ABAB", "ABAB\r"s},
        // Move
        {"F502F10D", "ABCD", "CD\r"s},
        {"F505", "ABCD", std::nullopt},
        {"EAF601F10D", "ABCD", "D\r"s},
        {"F601", "ABCD", std::nullopt},
        {"F503F7F10D", "ABCD", "ABCD\r"s},
        {"EAF10D", "ABCD", "\r"s},
        // Compare
        {"FE41F10D", "ABC", "BC\r"s},
        {"FE42F10D", "ABC", std::nullopt},
        {"B2000241421F", "ABC", std::nullopt}, // not a sequence (1F is no rule)
        {"B200024142F10D", "ABC", "C\r"s},
        {"B200024143", "ABC", std::nullopt},
        {"B2000441424344", "ABC", std::nullopt},
        // Delay: the bytes are the same, the wait is in the pieces
        {"F20100EF0200F10D", "AB", std::string("A\0B\r", 4)},
        {"", "ABC", ""s},
    };
    for (const RunCase& c : cases) {
        ScannedBarcode barcode{c.data, "J01", "Code 128"};
        auto output = DataFormatInterpreter::Run(c.sequence, barcode);
        ASSERT_EQ(output.has_value(), c.output.has_value()) << c.sequence << " on " << c.data;
        if (output) {
            EXPECT_EQ(output->Bytes(), *c.output) << c.sequence << " on " << c.data;
        }
    }
}

TEST(DataFormatInterpreter, ExamplesOfTheDocumentation) {
    using namespace std::string_literals;
    const std::pair<const char*, std::string> examples[] = {
        {"F10D", "0123456789\r"}, {"F2032DB5010004F10D", "012-33456789\r"}, {"F503E902", "34567"},
        {"EE03F2012C", "0,1,2,"}, {"B000023435F100", "456789\0"s},
    };
    for (const auto& [sequence, output] : examples)
        EXPECT_EQ(DataFormatInterpreter::Run(sequence, {"0123456789", "999", ""})->Bytes(), output)
            << sequence;
}

TEST(DataFormatInterpreter, DelaySplitsTheOutput) {
    auto output = DataFormatInterpreter::Run("F2012DEF0200F10D", {"AB", "J01", ""});
    ASSERT_TRUE(output);
    ASSERT_EQ(output->Pieces.size(), 2u);
    EXPECT_EQ(output->Pieces[0], (FormattedOutput::Piece{0, "A-"}));
    EXPECT_EQ(output->Pieces[1], (FormattedOutput::Piece{1000, "B\r"}));
    EXPECT_EQ(output->TotalDelayMs(), 1000);
    // B3 without a name inserts the identifier.
    EXPECT_EQ(DataFormatInterpreter::Run("B3", {"AB", "J01", ""})->Bytes(), "J01");
}

TEST(DataFormatInterpreter, NestedLoopsStopAtTheStepLimit) {
    // 99^4 runs of F4 would never end in a scanner's time.
    auto output = DataFormatInterpreter::Run("EE99EE99EE99EE99F44101", {"AB", "J01", ""});
    EXPECT_FALSE(output);
    // An output beyond the limit is refused, not cut.
    EXPECT_FALSE(DataFormatInterpreter::Run("EE99EE99EE99F44199", {"AB", "J01", ""}));
}

TEST(ApplyDataFormats, FirstFittingFormThatRunsWins) {
    DataFormatValue value = DataFormatValue::Parse(
        "Data Format 0:06999J010005F1FF;\r\n"     // J01 of length 5 only
        "Data Format 1:169999999999FE58F10D;\r\n" // any, but needs an X first
        "Data Format 2:269999999999F10A;\r\n",    // any
        DataFormatMode::Set);
    ASSERT_TRUE(value.Problems().empty());
    auto entries = value.Entries();
    ASSERT_EQ(entries.size(), 3u);
    struct Case {
        const char* data;
        const char* symbology;
        std::optional<std::size_t> entry;
        std::string output;
    };
    const Case cases[] = {
        {"12345", "J01", 0, "12345\xff"},
        {"12345", "A02", 2, "12345\n"},
        {"X1234", "A02", 1, "1234\r"},
        {"1234", "J01", 2, "1234\n"},
    };
    for (const Case& c : cases) {
        AppliedDataFormat applied = ApplyDataFormats(entries, {c.data, c.symbology, ""});
        EXPECT_EQ(applied.EntryIndex, c.entry) << c.data;
        EXPECT_EQ(applied.Output.Bytes(), c.output) << c.data;
    }
    // With no format that fits, the data goes out as decoded.
    AppliedDataFormat none = ApplyDataFormats({entries[0]}, {"1234", "J01", ""});
    EXPECT_FALSE(none.EntryIndex);
    EXPECT_EQ(none.Output.Bytes(), "1234");
}

} // namespace
} // namespace tovarin
