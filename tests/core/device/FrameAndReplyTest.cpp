// The pure parts of the command syntax: framing commands, parsing reply
// bodies, reply completeness, image reply lengths and reply text.
#include "device/CZADaruVuzovuMnt.h"
#include "device/CommandTransaction.h"
#include "device/DeviceText.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

const std::string kAckS(1, kAck);
const std::string kNakS(1, kNak);
const std::string kEnqS(1, kEnq);

std::string Frame(const std::string& inner) {
    return std::string("~\x01"
                       "0000") +
           inner + "\x03";
}

struct FrameCase {
    std::vector<std::string> commands;
    std::string expected;
};

TEST(BuildFrame, JoinsCommandsByGroup) {
    const FrameCase cases[] = {
        {{"232BAD9"}, Frame("@232BAD9;")},
        {{"#232BAD9"}, Frame("#232BAD9;")},
        {{"@QRYSYS,PDN,PSN"}, Frame("@QRYSYS,PDN,PSN;")},
        {{"232BAD9;"}, Frame("@232BAD9;")},
        {{"232BAD9", "232PAR0", "KBWPOR1"}, Frame("@232BAD9,PAR0;KBWPOR1;")},
        {{"232BAD9", "232PAR0", "232STP1"}, Frame("@232BAD9,PAR0,STP1;")},
        // The first command is compared without its "@" or "#".
        {{"@232BAD9", "232PAR0"}, Frame("@232BAD9,PAR0;")},
        {{"#232BAD9", "232PAR0"}, Frame("#232BAD9,PAR0;")},
        // Each command is compared with the one before it, not the first.
        {{"232BAD9", "KBWPOR1", "232PAR0"}, Frame("@232BAD9;KBWPOR1;232PAR0;")},
        // Too short to share a group.
        {{"23", "23X"}, Frame("@23;23X;")},
        {{"*"}, Frame("@*;")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandTransaction::BuildFrame(c.commands), c.expected)
            << VisibleControls(c.expected);
    }
    EXPECT_EQ(CommandTransaction::BuildFrame({}), "");
}

struct ParseCase {
    std::string body;
    std::vector<ReplyRecord> expected;
};

TEST(ParseReplyBody, OneRecordPerEntryInReplyOrder) {
    const ParseCase cases[] = {
        {"232BAD9" + kAckS + ";", {{"232BAD", kAck, "9"}}},
        {"232BAD9" + kAckS + ",PAR0" + kAckS + ",STP1" + kNakS + ";KBWPOR1" + kEnqS + ";",
         {{"232BAD", kAck, "9"},
          {"232PAR", kAck, "0"},
          {"232STP", kNak, "1"},
          {"KBWPOR", kEnq, "1"}}},
        // A value with "," and ";" in it: unfinished pieces join the next.
        {"QRYPDNName: A,B;C" + kAckS + ",PSN12" + kAckS + ";",
         {{"QRYPDN", kAck, "Name: A,B;C"}, {"QRYPSN", kAck, "12"}}},
        {"QRYPDNa,;b" + kAckS, {{"QRYPDN", kAck, "a,;b"}}},
        // A value that ends in ";" just before its status.
        {"QRYPDNx;" + kAckS + ";", {{"QRYPDN", kAck, "x;"}}},
        // A later entry may carry the whole name.
        {"232BAD9" + kAckS + ",232PAR0" + kAckS + ";",
         {{"232BAD", kAck, "9"}, {"232PAR", kAck, "0"}}},
        // ...but a value holding the group code is still a value.
        {"232BAD9" + kAckS + ",PAR1232" + kAckS + ";",
         {{"232BAD", kAck, "9"}, {"232PAR", kAck, "1232"}}},
        // Empty value, and an entry too short for a whole name.
        {"BUFQRY" + kAckS + ",AB" + kAckS + ";", {{"BUFQRY", kAck, ""}, {"BUFAB", kAck, ""}}},
        // Zero bytes stay in the value.
        {std::string("QRYSYSa\0b", 9) + kAckS + ";", {{"QRYSYS", kAck, std::string("a\0b", 3)}}},
        {"", {}},
        {";;", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandTransaction::ParseReplyBody(c.body, 1024), c.expected)
            << VisibleControls(c.body);
    }
}

TEST(ParseReplyBody, ReportsUnfinishedTextAndStopsAtTheLimit) {
    bool leftover = false;
    auto records =
        CommandTransaction::ParseReplyBody("232BAD9" + kAckS + ";KBWPOR1;", 1024, leftover);
    // The unfinished entry is kept, without a status: it counts as refused.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], (ReplyRecord{"KBWPOR", '\0', "1"}));
    EXPECT_TRUE(leftover);
    records = CommandTransaction::ParseReplyBody("232BAD9" + kAckS + ";", 1024, leftover);
    EXPECT_FALSE(leftover);

    records = CommandTransaction::ParseReplyBody(
        "232BAD9" + kAckS + ",PAR0" + kAckS + ";KBWPOR1" + kAckS + ";", 2, leftover);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, "232PAR");
}

TEST(ReplyBody, DropsHeaderPrefixAndLastCharacter) {
    EXPECT_EQ(CommandTransaction::ReplyBody(std::string("\x02\x01"
                                                        "0000@QRYPDNx\x06;\x03")),
              "QRYPDNx\x06;");
    EXPECT_EQ(CommandTransaction::ReplyBody(";\x03"), "");
}

struct CompleteCase {
    std::string bytes;
    bool complete;
};

TEST(ReplyComplete, HeaderAndTerminatorRule) {
    const std::string header("\x02\x01"
                             "0000");
    const CompleteCase cases[] = {
        {"hello", true}, // not a framed reply: complete at once
        {"\x02\x01"
         "00",
         false},                   // the header so far
        {header, false},           // the header alone
        {header + "@;\x03", true}, // 9 bytes ending ";" ETX
        {header + "@x", false},    // no terminator yet
        {header + ";\x03", true},  // 8 bytes ending ";" ETX
        {"\x02\x01"
         "00;\x03",
         true}, // header broken by ";": not framed
        {header + "@QRYPDNx\x06;\x03", true},
        {header + "@QRYPDNx\x06;\x03x", false}, // the terminator must be last
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZADaruVuzovuMnt::ReplyComplete(c.bytes), c.complete) << VisibleControls(c.bytes);
}

TEST(ExpectedImageLength, FromTheLengthField) {
    // header h + 7 bytes, optional size field, 8 hex digits, data, trailer.
    std::string plain(19, 'x'); // h = 12
    plain += "0000001a";
    plain += std::string(26, 'd');
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(plain, false, false), 0x1aU + 12 + 18);
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(plain.substr(0, 31), false, false), 0u);

    std::string sized(15, 'x'); // h = 8
    sized += "640W480H0000FFFF";
    sized += std::string(40, 'd');
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(sized, true, false), 0xFFFFU + 8 + 8 + 18);

    std::string extra(21, 'x'); // h = 14
    extra += "0000000A";
    extra += std::string(30, 'd');
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(extra, false, true), 10U + 14 + 18);

    std::string noH(15, 'x');
    noH += std::string(40, '1');
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(noH, true, false), 0u);

    // A non-hex character counts as 0.
    std::string odd(19, 'x');
    odd += "000000z1";
    odd += std::string(10, 'd');
    EXPECT_EQ(CZADaruVuzovuMnt::ExpectedImageLength(odd, false, false), 1U + 12 + 18);
}

TEST(DeviceText, EveryByteIsOneCharacterBothWays) {
    // One mapping for every reply: valid UTF-8 bytes are not taken as text.
    EXPECT_EQ(DeviceBytesToValue("abc"), "abc");
    EXPECT_EQ(DeviceBytesToValue("\xc3\xa9"), "\xc3\x83\xc2\xa9");
    EXPECT_EQ(DeviceBytesToValue("\xb0\xa1"), "\xc2\xb0\xc2\xa1");
    EXPECT_EQ(DeviceBytesToValue(std::string("a\0b", 3)), std::string("a\0b", 3));
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(ValueToDeviceBytes(DeviceBytesToValue(byte)), byte) << b;
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(ValueToDeviceBytes(DeviceBytesToValue(all)), all);
    EXPECT_TRUE(IsValidUtf8(DeviceBytesToValue(all)));

    struct Case {
        const char* value;
        const char* bytes;
    } cases[] = {
        {"\xc3\xa9", "\xe9"},                         // U+00E9 is byte E9
        {"\xe6\x89\xab", "\xe6\x89\xab"},             // above U+00FF: its UTF-8
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},     // four bytes
        {"\xc2\xb0\xe6\x89\xab", "\xb0\xe6\x89\xab"}, // both kinds in one value
        {"\xff\xc3", "\xff\xc3"},                     // stray bytes go as they are
        {"\xe6\x89", "\xe6\x89"},                     // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueToDeviceBytes(c.value), c.bytes) << c.value;

    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));        // overlong
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));    // surrogate
    EXPECT_FALSE(IsValidUtf8("\xe6\x89"));        // cut short
    EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x98\x80")); // four bytes
}

TEST(DeviceText, PeopleSeeUtf8AndUneditedValuesKeepTheirBytes) {
    const std::string utf8 = DeviceBytesToValue("\xc3\xa9");      // read from a device
    const std::string other = DeviceBytesToValue("\xb0\xa1");     // not UTF-8
    const std::string mixed = DeviceBytesToValue("\xc3\xa9\xff"); // UTF-8 and a stray byte
    EXPECT_EQ(ValueForDisplay(utf8), "\xc3\xa9") << "shown as the one character";
    EXPECT_EQ(ValueForDisplay(other), other) << "shown byte by byte";
    EXPECT_EQ(ValueForDisplay(mixed), mixed);
    EXPECT_EQ(ValueForDisplay("COM1"), "COM1");
    for (const std::string& value : {utf8, other, mixed, std::string("\xe6\x89\xab")})
        EXPECT_EQ(ValueFromDisplay(ValueForDisplay(value), value), value) << "not edited";
    // Typed text is its UTF-8 bytes: "é" typed goes as C3 A9.
    EXPECT_EQ(ValueToDeviceBytes(ValueFromDisplay("\xc3\xa9", other)), "\xc3\xa9");
    EXPECT_EQ(ValueToDeviceBytes(TypedTextToValue("\xc2\xb0x")), "\xc2\xb0x");
}

TEST(DeviceErrors, EveryCodeHasItsText) {
    EXPECT_EQ(CZADaruVuzovuMnt::ErrorText(5), "无法访问设备文件(可能被其它程序占用)!");
    EXPECT_EQ(CZADaruVuzovuMnt::ErrorText(11), "通讯失败!");
    for (int code = 1; code <= 14; ++code)
        EXPECT_FALSE(CZADaruVuzovuMnt::ErrorText(code).empty()) << code;
    EXPECT_EQ(CZADaruVuzovuMnt::ErrorText(0), "");
    EXPECT_EQ(CZADaruVuzovuMnt::ErrorText(15), "");
}

} // namespace
} // namespace tovarin
