// A data format saved to a simulated scanner, read back, and applied to the
// bar codes it sends: the formatter switch, a format for one symbology and
// length, a required match, a wait, packed frames and refused sequences.
#include "SimHarness.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin::test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Shipped(const std::string& model, std::vector<std::string> more) {
    std::vector<std::string> arguments = {
        "--config-dir", (std::filesystem::path(TOVARIN_DATA_DIR) / "Config").string(), "--model",
        model};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Three characters and "-", the key stroke "3" (key 04 of the key pad), the
// rest and a CR (ASCII keyboard's "[ CR]").
const std::string kEntry = "069999999999F2032DB5010004F10D";

TEST(DataFormatTest, SavedReadBackAndAppliedToBarcodes) {
    TempFolder folder;
    SimControl control(folder.Path());
    SimProcess sim(Shipped("HS200", control.Arguments()));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());

    // A reply names the group once for its commands in a row.
    EXPECT_BYTES(Reply(A("DFMCAL") + "," + A("SET" + kEntry)),
                 port.Transact("DFMCAL;DFMSET" + kEntry));
    EXPECT_BYTES(Reply(A("DFMQCUData Format 0:" + kEntry +
                         ";\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n")),
                 port.Transact("DFMQCU"));

    // The formatter is off by default: the data goes out as decoded.
    control.Send("barcode 0123456789\\r\\n");
    EXPECT_BYTES("0123456789\r\n", port.ReadFor(300ms));

    EXPECT_BYTES(Reply(A("DFMENA1")), port.Transact("DFMENA1"));
    control.Send("barcode 0123456789\\r\\n");
    EXPECT_BYTES("012-33456789\r\r\n", port.ReadFor(300ms));
    // The format needs three characters; a shorter bar code goes out as it is.
    control.Send("barcode 12\\r\\n");
    EXPECT_BYTES("12\r\n", port.ReadFor(300ms));
    // With a match required, that bar code is not sent at all.
    EXPECT_BYTES(Reply(A("DFMREQ1")), port.Transact("DFMREQ1"));
    control.Send("barcode 12\\r\\n");
    EXPECT_BYTES("", port.ReadFor(300ms));
    // The packed frame carries the reshaped data.
    control.Send("packed sym=6 ABCD");
    std::string packed = port.ReadFor(300ms);
    ASSERT_GE(packed.size(), 6u);
    EXPECT_BYTES("ABC-3D\r", packed.substr(6, packed.size() - 7));
}

TEST(DataFormatTest, FormatsForOneSymbologyAndLengthAndAWait) {
    TempFolder folder;
    SimControl control(folder.Path());
    SimProcess sim(Shipped("PR520", control.Arguments()));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    EXPECT_BYTES(Reply(A("DFMENA1")), port.Transact("DFMENA1"));

    // Slot 0: symbology J01 of length 4, its symbology and length first.
    // Slot 1: any bar code: waits 200 ms (EF0040) before the data.
    EXPECT_BYTES(Reply(A("DFMSET06999J010004B3B4F12F") + "," + A("SET169999999999EF0040F100")),
                 port.Transact("DFMSET06999J010004B3B4F12F;DFMSET169999999999EF0040F100"));
    control.Send("barcode code=J01 ABCD\\r");
    EXPECT_BYTES("J014ABCD/\r", port.ReadFor(300ms));

    Clock::time_point sent = Clock::now();
    control.Send("barcode code=J01 ABCDE\\r");
    std::string waited = port.ReadBytes(7, 2000ms);
    EXPECT_BYTES(std::string("ABCDE\0\r", 7), waited);
    EXPECT_GE(Clock::now() - sent, 190ms);

    // A refused sequence leaves the stored formats as they were.
    EXPECT_BYTES(Reply(N("DFMSET069999999999F2ZZ")), port.Transact("DFMSET069999999999F2ZZ"));
    control.Send("barcode code=J01 WXYZ\\r");
    EXPECT_BYTES("J014WXYZ/\r", port.ReadFor(300ms));
}

TEST(DataFormatTest, SymbologyNameFromTheConfigFolder) {
    TempFolder folder;
    std::filesystem::copy(std::filesystem::path(TOVARIN_DATA_DIR) / "Config",
                          folder.Path() / "Config", std::filesystem::copy_options::recursive);
    folder.Write("Config/Symbologies.xml",
                 "<setting><Symbologies><node name=\"Code 128\" value=\"J01\"/>"
                 "</Symbologies></setting>");
    SimControl control(folder.Path());
    std::vector<std::string> arguments = {"--config-dir", (folder.Path() / "Config").string(),
                                          "--model", "PR520"};
    for (const auto& argument : control.Arguments())
        arguments.push_back(argument);
    SimProcess sim(arguments);
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    EXPECT_BYTES(Reply(A("DFMENA1") + "," + A("SET069999999999B3F13A")),
                 port.Transact("DFMENA1;DFMSET069999999999B3F13A"));
    control.Send("barcode code=J01 123\\r");
    EXPECT_BYTES("Code 128123:\r", port.ReadFor(300ms));
    // An identifier the file does not name is inserted itself.
    control.Send("barcode code=Q99 123\\r");
    EXPECT_BYTES("Q99123:\r", port.ReadFor(300ms));
}

} // namespace
} // namespace tovarin::test
