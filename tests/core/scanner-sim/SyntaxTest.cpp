// The device side of the command syntax, driven over the pty with raw bytes:
// framing, joined groups, values holding separators, statuses and the query
// forms, checked byte for byte.
#include "SimHarness.h"

#include <gtest/gtest.h>

namespace tovarin::test {
namespace {

std::vector<std::string> Ts100(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--config-dir", Fixtures().string(), "--model", "TS100"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

class SyntaxTest : public ::testing::Test {
protected:
    SimProcess sim{Ts100()};
    HostPort port{sim.Started() ? sim.Path() : "/nonexistent"};
};

TEST_F(SyntaxTest, SingleCommandsAndJoinedGroups) {
    struct Case {
        const char* request;
        std::string reply;
    };
    const Case cases[] = {
        {"232BAD*", A("232BAD3")},
        // A "," continues the group, a ";" starts a new one; the reply joins
        // its entries by the same rule.
        {"232BAD*,PAR*;KBWPOR*", A("232BAD3") + "," + A("PAR0") + ";" + A("KBWPOR1")},
        {"KBWDLY*;KBWPOR*", A("KBWDLY5") + "," + A("POR1")},
        // An item that is no command of the group is refused on its own.
        {"232BAD*,XYZ*", A("232BAD3") + "," + E("XYZ*")},
        {"QRYPDN,PSN,FWV", A("QRYPDNTS100-A") + "," + A("PSNTS0000041") + "," + A("FWV3.1.4")},
    };
    for (const Case& c : cases)
        EXPECT_BYTES(Reply(c.reply), port.Transact(c.request)) << c.request;
}

TEST_F(SyntaxTest, SettingsInOneFrameAreJudgedOneByOne) {
    EXPECT_BYTES(Reply(A("232BAD9") + "," + N("PAR7") + ";" + A("KBWPOR0") + ";" + E("XYZABC1")),
                 port.Transact("232BAD9,PAR7;KBWPOR0;XYZABC1"));
    // The accepted ones hold, the refused one changed nothing.
    EXPECT_BYTES(Reply(A("232BAD9") + "," + A("PAR0") + ";" + A("KBWPOR0")),
                 port.Transact("232BAD*,PAR*;KBWPOR*"));
}

TEST_F(SyntaxTest, ValuesHoldingCommaAndSemicolon) {
    EXPECT_BYTES(Reply(A("USRNAMa,b;c")), port.Transact("USRNAMa,b;c"));
    EXPECT_BYTES(Reply(A("USRNAMa,b;c")), port.Transact("USRNAM*"));
    // Followed by another command: the value ends where a command starts.
    EXPECT_BYTES(Reply(A("USRNAMx,y") + ";" + A("KBWPOR0")), port.Transact("USRNAMx,y;KBWPOR0"));
    EXPECT_BYTES(Reply(A("USRNAM;,") + ";" + A("GRBVLL7")), port.Transact("USRNAM;,;GRBVLL7"));
    EXPECT_BYTES(Reply(A("USRNAM;,") + ";" + A("GRBVLL7")), port.Transact("USRNAM*;GRBVLL*"));
}

TEST_F(SyntaxTest, StatusFollowsTheAllowedValues) {
    struct Case {
        const char* command;
        char status;
    };
    const Case cases[] = {
        {"232BAD9", ACK},
        {"232BAD10", NAK},
        {"232BADx", NAK},
        {"232PAR7", NAK}, // a second definition of a name is ignored
        {"KBWDLY100", ACK},
        {"KBWDLY101", NAK},
        {"KBWDLY-1", NAK},
        {"SCNMOD2", ACK},
        {"SCNMOD3", NAK}, // list only
        {"SCNDLY2", ACK},
        {"SCNDLY9", ACK},
        {"SCNDLY5", NAK}, // range and list
        {"GRBFRQ3", ACK},
        {"GRBFRQ9", ACK},
        {"GRBFRQ12", ACK},
        {"GRBFRQ4", NAK},
        {"GRBVLL20", ACK},
        {"GRBVLL21", NAK},
        {"USRNAM0123456789ABCDEF", ACK},
        {"USRNAM0123456789ABCDEFG", NAK},
        {"PRESET0D0A", ACK},
        {"PRESET0D0A0D0A", ACK},
        {"PRESET0D0A0D0A0D", NAK},
        {"PRESET80", NAK},
        {"PRESET0D0", NAK},
        {"PRESETZZ", NAK},
        {"PRELEN5", NAK}, // read only
        {"128CIDx", ACK},
        {"128CIDxyz", NAK},
        {"SETUPE1", ACK},
        {"SETUPE2", NAK},
        {"XYZABC1", ENQ},
        {"DFMADD069999999999F141", ENQ},
        {"QRYPDNother", NAK},
    };
    for (const Case& c : cases) {
        std::string command = c.command;
        EXPECT_BYTES(Reply(command + c.status), port.Transact(command)) << command;
    }
    EXPECT_BYTES(Reply(A("PRELEN4")), port.Transact("PRELEN"));
    EXPECT_BYTES(Reply(A("BEPTST")), port.Transact("BEPTST"));
    EXPECT_BYTES(Reply(E("AB")), port.Transact("AB"));
}

TEST_F(SyntaxTest, QueryFormsOfOneCommand) {
    EXPECT_BYTES(Reply(A("SCNDLY2")), port.Transact("SCNDLY2"));
    struct Case {
        const char* request;
        std::string reply;
    };
    const Case cases[] = {
        {"SCNDLY*", A("SCNDLY2")},
        {"SCNDLY&", A("SCNDLY9")},
        {"SCNDLY^", A("SCNDLY1-3_0|9")},             // range and list
        {"KBWDLY^", A("KBWDLY0-100")},               // range
        {"SCNMOD^", A("SCNMOD0|1|2")},               // list
        {"GRBVLL^", A("GRBVLL0-20")},                // a list that is the range
        {"232BAD^", A("232BAD0|1|2|3|4|5|6|7|8|9")}, // a list that spans the range
        // A "_" in a bare list would read as the separator: an empty range
        // goes in front.
        {"GRBFRQ^", A("GRBFRQ_1-3|9(ID_TONE_HIGH)|12:ID_TONE_LOW")},
        {"CIDSET^", A("CIDSET128CID|C39CID|QRCCID")},
        {"KBW&", A("KBWPOR1") + "," + A("DLY5")},
        {"CID*", A("CIDENA0") + "," + A("SET") + ";" + A("128CIDj") + ";" + A("C39CIDb") + ";" +
                     A("QRCCIDc")},
        {"ZZZ*", E("ZZZ*")},
    };
    for (const Case& c : cases)
        EXPECT_BYTES(Reply(c.reply), port.Transact(c.request)) << c.request;
}

TEST_F(SyntaxTest, WholeListQueries) {
    const std::string formats = "Data Format 0:;\r\nData Format 1:169999999999F10D;\r\n"
                                "Data Format 2:;\r\nData Format 3:;\r\n";
    // Window-only rows (GROUPNAME) and pseudo-commands are not device commands.
    std::string current =
        A("232BAD3") + "," + A("PAR0") + "," + A("DEF") + ";" + A("KBWPOR1") + "," + A("DLY5") +
        ";" + A("SCNMOD0") + "," + A("DLY9") + ";" + A("GRBVLL10") + "," + A("FRQ2") + ";" +
        A("USRNAMScanner") + ";" + A("PRESET") + "," + A("LEN4") + ";" + A("QRYPDNTS100-A") + "," +
        A("PSNTS0000041") + "," + A("FWV3.1.4") + ";" + A("CIDENA0") + "," + A("SET") + ";" +
        A("DFMSET" + formats) + ";" + A("DLPSET2324") + ";" + A("SETUPE0") + ";" + A("BEPTST") +
        ";" + A("128CIDj") + ";" + A("C39CIDb") + ";" + A("QRCCIDc");
    EXPECT_BYTES(Reply(current), port.Transact("*"));

    std::string defaults = A("232BAD3") + "," + A("PAR0") + "," + A("DEF") + ";" + A("KBWPOR1") +
                           "," + A("DLY5") + ";" + A("SCNMOD0") + "," + A("DLY9") + ";" +
                           A("GRBVLL10") + "," + A("FRQ2") + ";" + A("USRNAMScanner") + ";" +
                           A("PRESET") + "," + A("LEN4") + ";" + A("QRYPDNTS100-A") + "," +
                           A("PSNTS0000041") + "," + A("FWV3.1.4") + ";" + A("CIDENA0") + "," +
                           A("SET") + ";" + A("DFMSETData Format 1:169999999999F10D;\r\n") + ";" +
                           A("DLPSET2324") + ";" + A("SETUPE0") + ";" + A("BEPTST") + ";" +
                           A("128CIDj") + ";" + A("C39CIDb") + ";" + A("QRCCIDc");
    EXPECT_BYTES(Reply(defaults), port.Transact("&"));

    std::string specs = A("232BAD0|1|2|3|4|5|6|7|8|9") + "," + A("PAR0|1|2") + "," + A("DEF") +
                        ";" + A("KBWPOR0|1") + "," + A("DLY0-100") + ";" + A("SCNMOD0|1|2") + "," +
                        A("DLY1-3_0|9") + ";" + A("GRBVLL0-20") + "," +
                        A("FRQ_1-3|9(ID_TONE_HIGH)|12:ID_TONE_LOW") + ";" + A("USRNAM0-16") + ";" +
                        A("PRESET00-7F") + "," + A("LEN") + ";" + A("QRYPDN") + "," + A("PSN") +
                        "," + A("FWV") + ";" + A("CIDENA0|1") + "," + A("SET128CID|C39CID|QRCCID") +
                        ";" + A("DFMSET") + ";" + A("DLPSET") + ";" + A("SETUPE0|1") + ";" +
                        A("BEPTST") + ";" + A("128CID") + ";" + A("C39CID") + ";" + A("QRCCID");
    EXPECT_BYTES(Reply(specs), port.Transact("^"));
    // "@*" together with a setting: the setting is answered after the list.
    std::string withSetting = port.Transact("*;KBWPOR0");
    EXPECT_EQ(Visible(Reply(current + ";" + A("KBWPOR0"))), Visible(withSetting));
}

TEST_F(SyntaxTest, NoiseAndBrokenFramesAreIgnored) {
    // Bytes outside a frame and a header broken half-way are line noise.
    port.Write("garbage\x03~\x01"
               "00x");
    EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD*"));
    // A frame without the closing ";" is read the same.
    port.Write("~\x01"
               "0000@KBWPOR*\x03");
    EXPECT_BYTES(Reply(A("KBWPOR1")), port.ReadReply());
    // A frame whose prefix is neither "@" nor "#" gets no answer.
    port.Write("~\x01"
               "0000!KBWPOR*;\x03");
    EXPECT_EQ("", Visible(port.ReadFor(300ms)));
    // An empty frame is answered with an empty body.
    EXPECT_BYTES(Reply(""), port.Transact(""));
}

TEST_F(SyntaxTest, IdentityAndBuffer) {
    std::string system = "Product Name: TS100-A\r\nFirmware Version: 3.1.4\r\n"
                         "Serial Number: TS0000041\r\nHardware Version: 1.0";
    EXPECT_BYTES(Reply(A("QRYSYS" + system) + "," + A("PDNTS100-A") + "," + A("PSNTS0000041")),
                 port.Transact("QRYSYS,PDN,PSN"));
    EXPECT_BYTES(Reply(A("BASQSYBase Firmware: 3.1.4\r\nBuffer Size: 1024")),
                 port.Transact("BASQSY"));
    EXPECT_BYTES(Reply(A("BUFQRY1024")), port.Transact("BUFQRY"));
    EXPECT_BYTES(Reply(A("QRYSYS" + system)), port.Transact("QRYSYS*"));
}

TEST(SyntaxOptionsTest, IdentityOverridesAndBufferSize) {
    SimProcess sim(Ts100(
        {"--product", "P-9,X", "--serial", "AB0099", "--firmware", "9.9", "--buffer-size", "64"}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    std::string reply = port.Transact("QRYSYS,PDN,PSN");
    EXPECT_BYTES(Reply(A("QRYSYSProduct Name: P-9,X\r\nFirmware Version: 9.9\r\nSerial Number: "
                         "AB0099\r\nHardware Version: 1.0") +
                       "," + A("PDNP-9,X") + "," + A("PSNAB0099")),
                 reply);
    // The system information's second line carries the firmware version.
    std::size_t first = reply.find("\r\n");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ("Firmware Version: 9.9",
              reply.substr(first + 2, reply.find("\r\n", first + 2) - first - 2));
    EXPECT_BYTES(Reply(A("BUFQRY64")), port.Transact("BUFQRY"));
    // A frame longer than the buffer is refused as a whole.
    std::string big = "USRNAMabc;KBWPOR0;KBWDLY7;GRBVLL3;SCNMOD1;232PAR1;232BAD5;SETUPE1";
    ASSERT_GT(big.size() + 9, 64u);
    EXPECT_BYTES(Reply(N("USRNAMabc") + ";" + N("KBWPOR0") + "," + N("DLY7") + ";" + N("GRBVLL3") +
                       ";" + N("SCNMOD1") + ";" + N("232PAR1") + "," + N("BAD5") + ";" +
                       N("SETUPE1")),
                 port.Transact(big));
    EXPECT_BYTES(Reply(A("KBWPOR1")), port.Transact("KBWPOR*"));
}

} // namespace
} // namespace tovarin::test
