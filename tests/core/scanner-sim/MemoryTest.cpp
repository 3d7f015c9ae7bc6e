// What a simulated scanner remembers: stored ("@") and temporary ("#")
// changes, user defaults, data formats, code identifiers and the licence
// program, across a restart through the state file.
#include "SimHarness.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin::test {
namespace {

// Builds the simulator's command line from the fixture folder, the model key and any extra
// arguments in order. For example, Model("TS100", {"--state", p}) gives --config-dir <fixtures>
// --model TS100 --state p.
std::vector<std::string> Model(const std::string& key, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--config-dir", Fixtures().string(), "--model", key};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(MemoryTest, StoredChangesSurviveARestartTemporaryOnesDoNot) {
    TempFolder folder;
    // The file does not exist yet in the fresh folder. Both processes below get this path, so the
    // second start reads what the first one left there.
    std::string state = (folder / "state.xml").string();
    {
        // The inner scope ends this process before the second one starts on the same state file,
        // because the destructor stops it.
        SimProcess sim(Model("TS100", {"--state", state}));
        ASSERT_TRUE(sim.Started());
        HostPort port(sim.Path());
        // "#" answers with "#" and changes only the running value.
        EXPECT_BYTES(Reply(A("KBWDLY50"), '#'), port.Transact("KBWDLY50", '#'));
        // The reply keeps the request's comma between the two entries. These and the format below
        // are stored changes.
        EXPECT_BYTES(Reply(A("232BAD5") + "," + A("PAR2")), port.Transact("232BAD5,PAR2"));
        EXPECT_BYTES(Reply(A("DFMSET069999999999F141")), port.Transact("DFMSET069999999999F141"));
        // "*" reads the running value, which is 50 from the temporary change. "&" below reads the
        // model's default, which is 5.
        EXPECT_BYTES(Reply(A("KBWDLY50")), port.Transact("KBWDLY*"));
        EXPECT_BYTES(Reply(A("KBWDLY5")), port.Transact("KBWDLY&"));
    }
    SimProcess sim(Model("TS100", {"--state", state}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // After the restart the temporary 50 is gone and 5 is back, while both stored changes have
    // survived. The reply keeps the request's mix of ";" and ",".
    EXPECT_BYTES(Reply(A("KBWDLY5") + ";" + A("232BAD5") + "," + A("PAR2")),
                 port.Transact("KBWDLY*;232BAD*,PAR*"));
    // Slot 1 keeps the model's default format.
    EXPECT_BYTES(Reply(A("DFMQCUData Format 0:069999999999F141;\r\n"
                         "Data Format 1:169999999999F10D;\r\nData Format 2:;\r\n"
                         "Data Format 3:;\r\n")),
                 port.Transact("DFMQCU"));
}

// CUSSAV copies the running values into the user defaults and CUSDEF brings them back, while "&"
// still gives the factory value.
TEST(MemoryTest, UserDefaults) {
    TempFolder folder;
    std::string state = (folder / "state.xml").string();
    {
        SimProcess sim(Model("TS100", {"--state", state}));
        ASSERT_TRUE(sim.Started());
        HostPort port(sim.Path());
        // Before anything was saved the user defaults are the factory values.
        EXPECT_BYTES(Reply(A("232BAD7")), port.Transact("232BAD7"));
        // With nothing saved yet, CUSDEF replaces the 7 just set with the factory value 3.
        EXPECT_BYTES(Reply(A("CUSDEF")), port.Transact("CUSDEF"));
        EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD*"));

        EXPECT_BYTES(Reply(A("232BAD5") + ";" + A("USRNAMline 4")),
                     port.Transact("232BAD5;USRNAMline 4"));
        EXPECT_BYTES(Reply(A("CUSSAV")), port.Transact("CUSSAV"));
        EXPECT_BYTES(Reply(A("232BAD7") + ";" + A("USRNAMother")),
                     port.Transact("232BAD7;USRNAMother"));
        EXPECT_BYTES(Reply(A("CUSDEF")), port.Transact("CUSDEF"));
        EXPECT_BYTES(Reply(A("232BAD5") + ";" + A("USRNAMline 4")),
                     port.Transact("232BAD*;USRNAM*"));
        // Factory defaults stay what the model says.
        EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD&"));
        // CUSSAV with an argument is refused with NAK. 232BAD8 is set but not saved, so after the
        // restart the running value (8) and the user default (5) differ.
        EXPECT_BYTES(Reply(N("CUSSAV1")), port.Transact("CUSSAV1"));
        EXPECT_BYTES(Reply(A("232BAD8")), port.Transact("232BAD8"));
    }
    // Saved user defaults are kept across a restart.
    SimProcess sim(Model("TS100", {"--state", state}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    EXPECT_BYTES(Reply(A("232BAD8")), port.Transact("232BAD*"));
    // CUSDEF after the restart still gives 5, so the user defaults were read back from the state
    // file.
    EXPECT_BYTES(Reply(A("CUSDEF")), port.Transact("CUSDEF"));
    EXPECT_BYTES(Reply(A("232BAD5")), port.Transact("232BAD*"));
}

TEST(MemoryTest, UnreadableStateFileStopsTheStart) {
    TempFolder folder;
    std::string state = folder.Write("state.xml", "<Other/>").string();
    // Zero ports means no pty path is awaited. The process must end by itself with exit code 1
    // within five seconds.
    SimProcess sim(Model("TS100", {"--state", state}), 0);
    EXPECT_EQ(1, sim.WaitForExit(5s));
}

TEST(MemoryTest, DataFormatsInTheSetForm) {
    SimProcess sim(Model("TS100"));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // In TS100's factory table only slot 1 holds an entry. DFMSET* and DFMQFA both list all four
    // slots this way.
    const std::string factory = "Data Format 0:;\r\nData Format 1:169999999999F10D;\r\n"
                                "Data Format 2:;\r\nData Format 3:;\r\n";
    EXPECT_BYTES(Reply(A("DFMSET" + factory)), port.Transact("DFMSET*"));
    EXPECT_BYTES(Reply(A("DFMQFA" + factory)), port.Transact("DFMQFA"));
    // DFMCAL empties the slots, which is why slot 1 is empty in the later listing.
    EXPECT_BYTES(Reply(A("DFMCAL")), port.Transact("DFMCAL"));
    struct Case {
        const char* entry;
        char status;
    };
    // The first character of an entry picks its slot, as the listing below shows for the entries
    // that land in slots 2 and 3.
    const Case cases[] = {
        {"069999999999F141", ACK},
        {"26999  50012B000024142B3B4F7", ACK}, // string, then rules without parameters
        {"369999990011BA020141024243F20541F44103EF0020E905B501ABCD", ACK},
        {"069999999999F1", NAK},       // the rule's character is missing
        {"069999999999ZZ", NAK},       // no such rule
        {"469999999999F141", NAK},     // slot 4
        {"06999999X999F141", NAK},     // length not decimal
        {"069999999999B0000241", NAK}, // the string ends early
        {"069999999999E4164142", NAK}, // a short string of 16 bytes
        {"0699999", NAK},
    };
    for (const Case& c : cases) {
        std::string entry = c.entry;
        // Each reply echoes the whole entry followed by ACK or NAK. Streaming the entry names the
        // failing case in the output.
        EXPECT_BYTES(Reply("DFMSET" + entry + c.status), port.Transact("DFMSET" + entry)) << entry;
    }
    // DFMSET replaces the entry of its slot.
    EXPECT_BYTES(Reply(A("DFMSET069999999999F142")), port.Transact("DFMSET069999999999F142"));
    EXPECT_BYTES(Reply(A("DFMQCUData Format 0:069999999999F142;\r\nData Format 1:;\r\n"
                         "Data Format 2:26999  50012B000024142B3B4F7;\r\n"
                         "Data Format 3:369999990011BA020141024243F20541F44103EF0020E905B501ABCD;"
                         "\r\n")),
                 port.Transact("DFMQCU"));
    // DFMDEF puts the factory table back. A query with trailing characters is refused with NAK.
    EXPECT_BYTES(Reply(A("DFMDEF")), port.Transact("DFMDEF"));
    EXPECT_BYTES(Reply(A("DFMQCU" + factory)), port.Transact("DFMQCU"));
    EXPECT_BYTES(Reply(N("DFMQCUx")), port.Transact("DFMQCUx"));
}

TEST(MemoryTest, DataFormatsInTheAddForm) {
    // TS200 uses DFMADD, which appends to a slot instead of replacing it.
    SimProcess sim(Model("TS200"));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // A scanner of the add form refuses the set form's query.
    EXPECT_BYTES(Reply(E("DFMSET*")), port.Transact("DFMSET*"));
    // Entries after a comma leave out the leading "DFM". The two additions to slot 0 are listed
    // joined by "|".
    EXPECT_BYTES(Reply(A("DFMADD069999999999F141") + "," + A("ADD069999999999B3") + "," +
                       A("ADD169999999999F7")),
                 port.Transact("DFMADD069999999999F141,ADD069999999999B3,ADD169999999999F7"));
    EXPECT_BYTES(
        Reply(A("DFMQCUData Format 0:069999999999F141|069999999999B3;\r\n"
                "Data Format 1:169999999999F7;\r\nData Format 2:;\r\nData Format 3:;\r\n")),
        port.Transact("DFMQCU"));
    // DFMCAL empties all four slots in this form too.
    EXPECT_BYTES(Reply(A("DFMCAL")), port.Transact("DFMCAL"));
    EXPECT_BYTES(Reply(A("DFMQCUData Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\n"
                         "Data Format 3:;\r\n")),
                 port.Transact("DFMQCU"));
    // The setup command is the one the model names; code identifiers and
    // the licence program are not part of this model.
    EXPECT_BYTES(Reply(A("INTERF1") + ";" +
                       A("DFMADDData Format 0:;\r\nData Format 1:;\r\n"
                         "Data Format 2:;\r\nData Format 3:;\r\n") +
                       ";" + A("SETUPN0")),
                 port.Transact("*"));
    // Each of these is answered with ENQ, just as DFMSET* was above.
    EXPECT_BYTES(Reply(E("CIDDEF") + ";" + E("DLPCLR") + ";" + E("SETUPE1")),
                 port.Transact("CIDDEF;DLPCLR;SETUPE1"));
}

TEST(MemoryTest, CodeIdentifiersAndLicenceProgram) {
    SimProcess sim(Model("TS100"));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // CID* below lists ENA with its SET companion and then each identifier, including C39's, which
    // was never changed.
    EXPECT_BYTES(Reply(A("128CIDx") + ";" + A("QRCCIDQ1") + ";" + A("CIDENA1")),
                 port.Transact("128CIDx;QRCCIDQ1;CIDENA1"));
    EXPECT_BYTES(Reply(A("CIDENA1") + "," + A("SET") + ";" + A("128CIDx") + ";" + A("C39CIDb") +
                       ";" + A("QRCCIDQ1")),
                 port.Transact("CID*"));
    // CIDDEF restores ENA0 and the model's identifiers, so 128 and QRC change back while C39 stays
    // b.
    EXPECT_BYTES(Reply(A("CIDDEF")), port.Transact("CIDDEF"));
    EXPECT_BYTES(Reply(A("CIDENA0") + "," + A("SET") + ";" + A("128CIDj") + ";" + A("C39CIDb") +
                       ";" + A("QRCCIDc")),
                 port.Transact("CID*"));

    EXPECT_BYTES(Reply(A("DLPSET2324")), port.Transact("DLPSET*"));
    // After DLPCLR the query returns DLPSET with nothing after it.
    EXPECT_BYTES(Reply(A("DLPCLR")), port.Transact("DLPCLR"));
    EXPECT_BYTES(Reply(A("DLPSET")), port.Transact("DLPSET*"));
    // A group's default command puts that group back.
    EXPECT_BYTES(Reply(A("232BAD6") + "," + A("PAR1")), port.Transact("232BAD6,PAR1"));
    // 232DEF resets both 232BAD and PAR, back to 3 and 0.
    EXPECT_BYTES(Reply(A("232DEF")), port.Transact("232DEF"));
    EXPECT_BYTES(Reply(A("232BAD3") + "," + A("PAR0")), port.Transact("232BAD*,PAR*"));
}

} // namespace
} // namespace tovarin::test
