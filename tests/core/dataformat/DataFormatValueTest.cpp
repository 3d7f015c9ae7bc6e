// The data-format entry and the four-slot value of a "DATAFORMAT" setting:
// reading device values into rows, composing rows back, and refusing what
// does not parse with the slot and the place, keeping it unchanged.
#include "dataformat/DataFormatValue.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// The composed form of four empty records, slots 0 to 3, each ended by ";" and CR LF.
const std::string kEmpty =
    "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

// FormatEntry(2, "12", 13, "B3") traced: slot digit "2", "6999", the symbology padded to three as
// " 12", the length as "0013", then "B3". An empty sequence gives "" for the whole entry.
// Symbology "999" with length 9999 applies to any code, as the last line shows.
TEST(DataFormatEntry, FormatsAndParsesTheFiveParts) {
    EXPECT_EQ(FormatEntry(0, "999", 9999, "F141"), "069999999999F141");
    EXPECT_EQ(FormatEntry(2, "12", 13, "B3"), "26999 120013B3");
    EXPECT_EQ(FormatEntry(1, "999", 9999, ""), "");
    auto parsed = DataFormatEntry::Parse("26999A1B0013F141B3");
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.Entry.Type, 2);
    EXPECT_EQ(parsed.Entry.Symbology, "A1B");
    EXPECT_EQ(parsed.Entry.Length, 13);
    EXPECT_EQ(parsed.Entry.Sequence, "F141B3");
    EXPECT_EQ(parsed.Entry.Format(), "26999A1B0013F141B3");
    EXPECT_TRUE(parsed.Entry.AppliesTo("A1B", 13));
    EXPECT_FALSE(parsed.Entry.AppliesTo("A1B", 12));
    EXPECT_FALSE(parsed.Entry.AppliesTo("999", 13));
    EXPECT_TRUE(DataFormatEntry::Parse("069999999999F141").Entry.AppliesTo("XYZ", 3));
}

// One malformed entry with the fault and 0-based position Parse must report; maxLength 0 is passed
// for entries that have no limit to break.
struct BadEntry {
    const char* entry;
    std::size_t maxLength;
    EntryFault fault;
    std::size_t position;
};

// The positions mark each field's start: the symbology from 5, the length from 8 (X at 10), and
// the sequence from 12. "F1ZZ" fails at 14, where "ZZ" starts, and the odd "F14" fails at 15, its
// end. Twenty characters break a limit of 16 at 16 but pass a limit of 20.
TEST(DataFormatEntry, RefusesEachFaultAtItsPlace) {
    const BadEntry cases[] = {
        {"0699999999", 0, EntryFault::TooShort, 10},
        {"469999999999F141", 0, EntryFault::SlotDigit, 0},
        {"X69999999999F141", 0, EntryFault::SlotDigit, 0},
        {"06A99999999999F1", 0, EntryFault::Terminal, 2},
        {"06999;999999F141", 0, EntryFault::Symbology, 5},
        {"0699999999X9F141", 0, EntryFault::Length, 10},
        {"069999999999F1ZZ", 0, EntryFault::Sequence, 14},
        {"069999999999F14", 0, EntryFault::Sequence, 15},
        {"069999999999F141F141", 16, EntryFault::OverLimit, 16},
    };
    for (const BadEntry& c : cases) {
        auto parsed = DataFormatEntry::Parse(c.entry, c.maxLength);
        ASSERT_FALSE(parsed.Ok()) << c.entry;
        EXPECT_EQ(parsed.Error->Fault, c.fault) << c.entry;
        EXPECT_EQ(parsed.Error->Position, c.position) << c.entry;
        EXPECT_FALSE(parsed.Error->Describe().empty());
    }
    EXPECT_TRUE(DataFormatEntry::Parse("069999999999F141F141", 20).Ok());
}

// "" and the four empty records read alike in both modes: no problems, no entries, and they
// compose back to the four empty records.
TEST(DataFormatValue, EmptyValueHasFourEmptyRecords) {
    EXPECT_EQ(DataFormatValue::EmptyValue(), kEmpty);
    for (auto mode : {DataFormatMode::Set, DataFormatMode::Add}) {
        for (const char* value : {"", kEmpty.c_str()}) {
            DataFormatValue parsed = DataFormatValue::Parse(value, mode);
            EXPECT_TRUE(parsed.Problems().empty());
            EXPECT_EQ(parsed.Compose(), kEmpty);
            EXPECT_TRUE(parsed.Entries().empty());
        }
    }
    EXPECT_EQ(DataFormatValue(DataFormatMode::Set).Rows().size(), 4u);
    // Line ends before a record, and records ended by ";" and LF alone, read alike.
    EXPECT_EQ(DataFormatValue::Parse("\r\nData Format 1:169999999999F141;\nData Format 3:;",
                                     DataFormatMode::Set)
                  .Compose(),
              "Data Format 0:;\r\nData Format 1:169999999999F141;\r\nData Format 2:;\r\nData "
              "Format 3:;\r\n");
    // The command name picks the mode: DFMADD adds, DFMSET sets.
    EXPECT_EQ(DataFormatModeOf("DFMADD"), DataFormatMode::Add);
    EXPECT_EQ(DataFormatModeOf("DFMSET"), DataFormatMode::Set);
}

// In the set form each of the four rows is its slot's, whatever type digit the record holds:
// "0..." read in record 2 composes as "2...".
TEST(DataFormatValue, SetFormPutsARecordInItsSlotsRow) {
    DataFormatValue value =
        DataFormatValue::Parse("Data Format 2:069999999999F141;\r\n", DataFormatMode::Set);
    ASSERT_TRUE(value.Problems().empty());
    ASSERT_EQ(value.Rows().size(), 4u);
    const DataFormatRow& row = value.Rows()[2];
    EXPECT_EQ(row.Slot, 2);
    EXPECT_EQ(row.Entry.Symbology, "999");
    EXPECT_EQ(row.Entry.Length, 9999);
    EXPECT_EQ(row.Entry.Sequence, "F141");
    for (int slot : {0, 1, 3})
        EXPECT_TRUE(value.Rows()[slot].Entry.Sequence.empty());
    // The row's slot is the entry's type digit when composed.
    EXPECT_EQ(value.Compose(), "Data Format 0:;\r\nData Format 1:;\r\nData Format "
                               "2:269999999999F141;\r\nData Format 3:;\r\n");
    value.Rows()[0].Entry.Sequence = "B3";
    value.Rows()[0].Entry.Length = 12;
    value.Rows()[0].Entry.Symbology = "A";
    // Symbology "A" pads to "  A" and length 12 to "0012".
    EXPECT_EQ(value.Compose(), "Data Format 0:06999  A0012B3;\r\nData Format 1:;\r\nData Format "
                               "2:269999999999F141;\r\nData Format 3:;\r\n");
    // What it composes reads back the same.
    EXPECT_EQ(DataFormatValue::Parse(value.Compose(), DataFormatMode::Set).Compose(),
              value.Compose());
}

// In the add form rows exist only for entries present: record 1's two entries, split at "|", give
// two rows with slot 1.
TEST(DataFormatValue, AddFormKeepsEveryEntryOfASlot) {
    const std::string text = "Data Format 0:;\r\nData Format 1:169999999999F141|"
                             "16999A010005B3B4;\r\nData Format 2:;\r\nData Format 3:;\r\n";
    DataFormatValue value = DataFormatValue::Parse(text, DataFormatMode::Add);
    ASSERT_TRUE(value.Problems().empty());
    ASSERT_EQ(value.Rows().size(), 2u);
    EXPECT_EQ(value.Rows()[0].Slot, 1);
    EXPECT_EQ(value.Rows()[1].Entry.Symbology, "A01");
    EXPECT_EQ(value.Compose(), text);
    ASSERT_EQ(value.Entries().size(), 2u);
    EXPECT_EQ(value.Entries()[1].Sequence, "B3B4");
    // The entry's own digit names its slot in the add form.
    DataFormatValue moved =
        DataFormatValue::Parse("Data Format 0:369999999999F141;\r\n", DataFormatMode::Add);
    // Record 0's entry starts with 3, so it moves to record 3.
    EXPECT_EQ(moved.Compose(),
              "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format "
              "3:369999999999F141;\r\n");
}

// A malformed value with its mode, limit, the slot the problem must name, and text the message
// must contain.
struct BadValue {
    const char* value;
    DataFormatMode mode;
    std::size_t maxLength;
    int slot;
    const char* messagePart;
};

// Characters in the messages are 1-based: "ZZ" at index 16 is character 17. In the add form the
// second entry starts at index 17, so it is character 18. Slot 4 is not a slot, so its message
// names no character.
TEST(DataFormatValue, KeepsWhatDoesNotParseAndSaysWhereItFailed) {
    const BadValue cases[] = {
        {"Data Format 1:069999999999F141ZZ;\r\n", DataFormatMode::Set, 0, 1,
         "Data Format 1, character 17: unknown rule code \"ZZ\""},
        {"Data Format 3:069999999999B0000441;\r\n", DataFormatMode::Set, 0, 3,
         "Data Format 3, character 21: the sequence ends inside rule B0"},
        {"Data Format 0:169999999999F141|469999999999F141;\r\n", DataFormatMode::Add, 0, 0,
         "Data Format 0, character 18: the slot digit must be 0 to 3"},
        {"Data Format 2:069999999999F141F141F141;\r\n", DataFormatMode::Set, 20, 2,
         "Data Format 2, character 21: 超出长度限制:20"},
        {"Data Format 4:069999999999F141;\r\n", DataFormatMode::Set, 0, 4,
         "Data Format 4: the slot digit must be 0 to 3"},
        {"Data Format 0:0699;\r\n", DataFormatMode::Set, 0, 0, "Data Format 0, character 5"},
        {"Data Format 0:069999999999F141\xC3\xA9;\r\n", DataFormatMode::Set, 0, 0,
         "Data Format 0, character 17"},
    };
    for (const BadValue& c : cases) {
        DataFormatValue value = DataFormatValue::Parse(c.value, c.mode, c.maxLength);
        ASSERT_EQ(value.Problems().size(), 1u) << c.value;
        EXPECT_EQ(value.Problems()[0].Slot, c.slot);
        EXPECT_NE(value.Problems()[0].Message.find(c.messagePart), std::string::npos)
            << value.Problems()[0].Message;
        // Nothing is lost: the text that did not parse goes back as it came.
        std::string composed = value.Compose();
        std::string record = c.value;
        record = record.substr(record.find(':') + 1);
        record = record.substr(0, record.find(';'));
        if (record.find('|') != std::string::npos) // the add form: the entry that failed
            record = record.substr(record.find('|') + 1);
        EXPECT_NE(composed.find(record), std::string::npos) << composed;
    }
    // A row with raw text is used by no scanner run and its entry is empty.
    DataFormatValue raw =
        DataFormatValue::Parse("Data Format 1:069999999999F1ZZ;\r\n", DataFormatMode::Set);
    EXPECT_TRUE(raw.Rows()[1].RawText);
    EXPECT_TRUE(raw.Entries().empty());
    // Once the user edits the row, the raw text gives way.
    raw.Rows()[1].RawText.reset();
    raw.Rows()[1].Entry.Sequence = "F141";
    EXPECT_EQ(raw.Compose(), "Data Format 0:;\r\nData Format 1:169999999999F141;\r\nData Format "
                             "2:;\r\nData Format 3:;\r\n");
}

TEST(DataFormatValue, SlotTextsAreWhatASaveSends) {
    const std::string value = "Data Format 0:069999999999F141;\r\nData Format 1:;\r\nData Format "
                              "2:26999999999912345678901;\r\nData Format 3:0699;\r\n";
    // Records of 25 characters or fewer are left out; a slot's rule of more
    // than 11 characters is sent.
    EXPECT_EQ(DataFormatSlotTexts(value),
              (std::vector<std::string>{"069999999999F141", "26999999999912345678901"}));
    // The result is slot 0's and slot 2's texts after the colon without ";": slot 1 is empty and
    // slot 3's "0699" is dropped. Four empty records give none.
    EXPECT_TRUE(DataFormatSlotTexts(kEmpty).empty());
}

} // namespace
} // namespace tovarin
