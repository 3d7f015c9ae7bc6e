// The line around the simulated scanners: faults switched on the command
// line and through the control FIFO, unsolicited data, pacing at a baud rate,
// many scanners from one process, links and start-up choices.
#include "SimHarness.h"

#include "support/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tovarin::test {
namespace {

using Clock = std::chrono::steady_clock;

// Arguments that serve the TS100 model from the test fixtures folder, with any extra options
// appended after the model.
std::vector<std::string> Ts100(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--config-dir", Fixtures().string(), "--model", "TS100"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Elapsed time as floating seconds, so timings can be compared with bit-time arithmetic and
// fractional bounds.
double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The command center's test for a packed frame, written out here again.
bool IsPackedFrame(const std::string& bytes) {
    // A packed frame starts with 0x02 then 0x00; six bytes is the shortest that still holds the
    // kind byte read below.
    if (bytes.size() < 6 || bytes[0] != '\x02' || bytes[1] != '\0')
        return false;
    // The length is big-endian in bytes 3 and 4; byte 2 is not tested on its own but does enter
    // the check byte.
    std::size_t length =
        (static_cast<unsigned char>(bytes[3]) << 8) | static_cast<unsigned char>(bytes[4]);
    char kind = bytes[5];
    if (kind != ';' && kind != '6')
        return false;
    // The total size must be the length plus five, plus one more for a ';' frame. Example: the '6'
    // frame in UnsolicitedBarcodeData has length 5 and 10 bytes; the 10-byte ';' frame there
    // carries length 4.
    if (bytes.size() != length + 5 + (kind == ';' ? 1 : 0))
        return false;
    // Check byte: 0xFF XORed with every byte from index 2 up to the one before the last, compared
    // with the last byte.
    unsigned char check = 0xFF;
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        check ^= static_cast<unsigned char>(bytes[i]);
    return check == static_cast<unsigned char>(bytes.back());
}

// A scanner started with the silent fault sends no byte at all within 500 ms, even for a valid
// query.
TEST(FaultTest, SilentFromTheCommandLine) {
    SimProcess sim(Ts100({"--fault", "silent"}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    port.SendFrame("232BAD*");
    EXPECT_EQ("", Visible(port.ReadFor(500ms)));
}

TEST(FaultTest, SwitchedThroughTheControlFifo) {
    TempFolder folder;
    SimControl control(folder.Path());
    SimProcess sim(Ts100(control.Arguments()));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    const std::string normal = Reply(A("232BAD3"));

    // Under the nak fault each command of the frame comes back followed by NAK; the query after
    // fault none shows the old values, so nothing was applied.
    control.Send("fault nak");
    EXPECT_BYTES(Reply(std::string("232BAD5") + NAK + ",PAR1" + NAK),
                 port.Transact("232BAD5,PAR1"));
    control.Send("fault enq");
    EXPECT_BYTES(Reply(std::string("KBWPOR0") + ENQ, '#'), port.Transact("KBWPOR0", '#'));
    control.Send("fault none");
    // Refused commands changed nothing.
    EXPECT_BYTES(Reply(A("232BAD3") + "," + A("PAR0") + ";" + A("KBWPOR1")),
                 port.Transact("232BAD*,PAR*;KBWPOR*"));

    control.Send("fault truncate 5");
    port.SendFrame("232BAD*");
    // The truncated reply is read with a timeout instead of Transact, since its frame never ends.
    EXPECT_BYTES(normal.substr(0, 5), port.ReadFor(400ms));
    EXPECT_BYTES(normal, port.Transact("232BAD*")) << "truncation holds for one reply only";

    // The 20 garbage bytes must hold no 0x02, so no frame start can be found in them, and must
    // differ from the normal reply's first 20 bytes.
    control.Send("fault garbage 20");
    port.SendFrame("232BAD*");
    std::string garbage = port.ReadFor(400ms);
    EXPECT_EQ(20u, garbage.size());
    EXPECT_EQ(std::string::npos, garbage.find('\x02'));
    EXPECT_NE(normal.substr(0, 20), garbage);

    control.Send("fault none");
    // Slow 400 delays the reply by about 400 ms: 0.39 s leaves room for timer rounding and 1.5 s
    // bounds the wait. After fault none the same transaction must take under 0.3 s.
    control.Send("fault slow 400");
    Clock::time_point start = Clock::now();
    EXPECT_BYTES(normal, port.Transact("232BAD*"));
    double waited = Seconds(Clock::now() - start);
    EXPECT_GE(waited, 0.39);
    EXPECT_LT(waited, 1.5);
    control.Send("fault none");
    start = Clock::now();
    EXPECT_BYTES(normal, port.Transact("232BAD*"));
    EXPECT_LT(Seconds(Clock::now() - start), 0.3);
}

// Each control command is answered on the acknowledgement FIFO once it has
// taken effect, or refused with the reason; a refusal changes nothing.
TEST(FaultTest, ControlCommandsAreAcknowledgedOrRefused) {
    TempFolder folder;
    SimProcess sim(Ts100({"--control", (folder / "control").string(), "--control-ack",
                          (folder / "answers").string()}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    SimulatorControl control(folder / "control", folder / "answers");
    struct Case {
        const char* line;
        const char* answer;
    };
    // An empty answer means accepted; a refusal repeats the line after "error" and then gives the
    // reason.
    const Case cases[] = {
        {"fault nak", ""},
        {"fault sideways", "error fault sideways: unknown fault sideways"},
        {"fault slow", "error fault slow: fault slow needs a number"},
        {"fault garbage many", "error fault garbage many: fault garbage takes a number of bytes"},
        {"1 fault none", "error 1 fault none: no scanner 1"},
        {"baud fast", "error baud fast: baud needs a number"},
        {"packed sym=X ABC", "error packed sym=X ABC: the symbology byte is \";\" or \"6\""},
        {"jump", "error jump: unknown command jump"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, control.Send(c.line)) << c.line;
    // The nak fault from the first case is still on, so every refusal after it left it in place.
    EXPECT_BYTES(Reply(std::string("232BAD5") + NAK), port.Transact("232BAD5"))
        << "the refused commands left the fault as it was";
    // Scanner 0 is the only one, so "0 fault none" is accepted while "1 fault none" was refused.
    EXPECT_EQ("", control.Send("0 fault none"));
    EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD*"));

    // Without --control-ack nothing answers, and the wait ends.
    TempFolder other;
    // Started without --control-ack. The test creates the answers FIFO itself, but nothing writes
    // to it, so Send gives up after the 300 ms it is given and returns the message checked below.
    SimProcess unanswered(Ts100({"--control", (other / "control").string()}));
    ASSERT_TRUE(unanswered.Started());
    ::mkfifo((other / "answers").c_str(), 0600);
    SimulatorControl waiting(other / "control", other / "answers");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ("no acknowledgement of \"fault nak\" within 300 ms",
              waiting.Send("fault nak", 300ms));
    EXPECT_LT(Seconds(Clock::now() - start), 2.0);
}

TEST(FaultTest, UnsolicitedBarcodeData) {
    TempFolder folder;
    SimControl control(folder.Path());
    std::vector<std::string> arguments = control.Arguments();
    // Two scanners: a leading number in a control line picks the scanner, and Path(n) gives the
    // pty of scanner n.
    arguments.insert(arguments.end(), {"--count", "2"});
    SimProcess sim(Ts100(arguments), 2);
    ASSERT_TRUE(sim.Started());
    HostPort first(sim.Path(0));
    HostPort second(sim.Path(1));

    control.Send("1 barcode 0123456789\\r\\n");
    EXPECT_BYTES("0123456789\r\n", second.ReadFor(300ms));
    EXPECT_EQ("", first.ReadFor(100ms)) << "only scanner 1 was asked";

    control.Send("0 packed sym=6 ABC");
    std::string packed = first.ReadFor(300ms);
    // The expected frame is 0x02, 0x00, a zero byte, then length 5 in bytes 3 and 4, kind '6' and
    // ABC. The check byte is 0xFF XORed with the bytes from index 2 on; the zero bytes leave it
    // unchanged.
    EXPECT_BYTES(std::string("\x02\0\0\0\x05"
                             "6ABC",
                             9) +
                     static_cast<char>(0xFF ^ 0x05 ^ '6' ^ 'A' ^ 'B' ^ 'C'),
                 packed);
    EXPECT_TRUE(IsPackedFrame(packed));
    // The \x00 in the control line becomes a real zero byte of data, which the frame must count:
    // 10 bytes in all.
    control.Send("0 packed sym=; A\\x00B");
    packed = first.ReadFor(300ms);
    EXPECT_EQ(10u, packed.size());
    EXPECT_TRUE(IsPackedFrame(packed)) << Visible(packed);
    // The scanner still answers commands afterwards.
    EXPECT_BYTES(Reply(A("232BAD3")), first.Transact("232BAD*"));
}

TEST(FaultTest, UnplugAfterBytesAndPlugAgain) {
    TempFolder folder;
    SimControl control(folder.Path());
    std::string link = (folder / "ttySIM0").string();
    std::vector<std::string> arguments = control.Arguments();
    arguments.insert(arguments.end(), {"--link", link});
    SimProcess sim(Ts100(arguments));
    ASSERT_TRUE(sim.Started());
    {
        HostPort port(link);
        // Unplug 4: the scanner sends four bytes of its reply, then the pty hangs up and the
        // --link symlink disappears.
        control.Send("fault unplug 4");
        port.SendFrame("232BAD*");
        EXPECT_BYTES(Reply(A("232BAD3")).substr(0, 4), port.ReadBytes(4, 1s));
        EXPECT_TRUE(port.HungUp(2s));
    }
    struct stat info {};
    EXPECT_NE(0, lstat(link.c_str(), &info)) << "an unplugged scanner takes its link away";
    // Plug brings the scanner back. The simulator prints the new pty path on its output, and the
    // link must point at it again.
    control.Send("plug");
    std::string path = sim.ReadLine(3s);
    ASSERT_FALSE(path.empty());
    char target[256] = {};
    // The target is zeroed and one byte less than the buffer is passed, since readlink adds no
    // terminating zero.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(path, target);
    HostPort port(link);
    EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD*"));
}

// The query * gives a reply long enough for its wire time to be measured; 232BAD8 in the same
// frame changes the line speed.
TEST(PacingTest, LineSpeedChangesAfterTheReply) {
    SimProcess sim(Ts100({"--baud", "9600"}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // The reply that carries the change still travels at 9600 baud.
    Clock::time_point start = Clock::now();
    std::string reply = port.Transact("*;232BAD8");
    double slow = Seconds(Clock::now() - start);
    ASSERT_GT(reply.size(), 300u);
    EXPECT_EQ(std::string(1, ACK) + ";\x03", reply.substr(reply.size() - 3));
    // Ten bit times per byte at 9600 baud, with 5% slack: a 300-byte reply needs at least 300 × 10
    // / 9600 × 0.95 ≈ 0.297 s.
    EXPECT_GT(slow, reply.size() * 10.0 / 9600 * 0.95);
    // From then on bytes go at 115200 baud.
    start = Clock::now();
    reply = port.Transact("*");
    double fast = Seconds(Clock::now() - start);
    EXPECT_GT(reply.size(), 300u);
    // At 115200 baud the same bytes take a twelfth of the time, so a third of the slow time leaves
    // a wide margin.
    EXPECT_LT(fast, slow / 3);
}

TEST(PacingTest, RequestsArriveAtTheLineSpeed) {
    SimProcess sim(Ts100({"--baud", "9600"}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // USRNAM plus 40 KBWPOR commands make a 329-byte body, long enough for its wire time to
    // dominate.
    std::string body = "USRNAMabc";
    for (int i = 0; i < 40; ++i)
        body += ";KBWPOR1";
    // The frame adds nine bytes to the body, giving 338. The first reply byte is therefore due
    // after 339 × 10 / 9600 ≈ 0.353 s, checked within 10%.
    const std::size_t requestBytes = body.size() + 9;
    Clock::time_point start = Clock::now();
    port.SendFrame(body);
    std::string first = port.ReadBytes(1, 3s);
    double firstByte = Seconds(Clock::now() - start);
    ASSERT_EQ(1u, first.size());
    // The scanner answers once the last byte of the request has arrived, and
    // its first reply byte takes one byte time more.
    double wire = (requestBytes + 1) * 10.0 / 9600;
    EXPECT_NEAR(wire, firstByte, wire * 0.1) << "first byte after " << firstByte << " s";
    std::string expected = A("USRNAMabc") + ";" + A("KBWPOR1");
    // The 39 later KBWPOR commands come back under the group name given once, as POR1 each.
    for (int i = 1; i < 40; ++i)
        expected += "," + A("POR1");
    expected = Reply(expected);
    EXPECT_BYTES(expected, first + port.ReadBytes(expected.size() - 1, 3s));
}

TEST(PacingTest, FramesAtAnotherLineSpeedAreNotUnderstood) {
    // With --check-line-speed the simulator ignores frames sent at any speed other than its
    // current baud setting.
    SimProcess sim(Ts100({"--baud", "19200", "--check-line-speed"}));
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    port.SetSpeed(19200);
    // The scanner's baud rate setting tells the speed it works at.
    EXPECT_BYTES(Reply(A("232BAD5")), port.Transact("232BAD*"));
    port.SetSpeed(9600);
    port.SendFrame("232BAD*");
    EXPECT_EQ("", Visible(port.ReadFor(300ms)));
    // Switching the scanner to 9600 ("3"): the reply still goes at 19200.
    port.SetSpeed(19200);
    EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD3"));
    port.SendFrame("232BAD*");
    EXPECT_EQ("", Visible(port.ReadFor(300ms)));
    port.SetSpeed(9600);
    EXPECT_BYTES(Reply(A("232BAD3")), port.Transact("232BAD*"));
}

TEST(PacingTest, TenKilobyteReplyAt9600BaudTakesItsWireTime) {
    TempFolder folder;
    // A reply of exactly 10000 bytes: header 7, name 6, value, ACK, ";" ETX.
    std::string value(10000 - 16, 'x');
    // A one-command definition whose default is 9984 x's, served directly with --definition at
    // 9600 baud.
    folder.Write("big.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceConfiguration>\n"
                            " <Command><CommandName>BIGTXT</CommandName><ControlType>EDIT"
                            "</ControlType><Default>" +
                                value + "</Default></Command>\n</DeviceConfiguration>\n");
    SimProcess sim({"--definition", (folder / "big.xml").string(), "--baud", "9600"});
    ASSERT_TRUE(sim.Started());
    HostPort port(sim.Path());
    // The request is written raw, so its exact 16 bytes enter the wire time below.
    const std::string request = "~\x01"
                                "0000@BIGTXT*;\x03";
    Clock::time_point start = Clock::now();
    port.Write(request);
    std::string reply = port.ReadReply(30s);
    double took = Seconds(Clock::now() - start);
    ASSERT_EQ(10000u, reply.size());
    EXPECT_BYTES(Reply(A("BIGTXT" + value)), reply);
    // (16 + 10000) × 10 / 9600 ≈ 10.43 s, which must match the measured time within 5%, about 0.52
    // s.
    double wire = (request.size() + reply.size()) * 10.0 / 9600;
    EXPECT_NEAR(wire, took, wire * 0.05) << "took " << took << " s";
}

TEST(LineTest, HundredScannersFromOneProcess) {
    SimProcess sim(Ts100({"--count", "100", "--serial", "TS0000098"}), 100);
    ASSERT_TRUE(sim.Started());
    // The set must hold 100 distinct pty paths, one per scanner.
    std::set<std::string> paths(sim.Paths().begin(), sim.Paths().end());
    EXPECT_EQ(100u, paths.size());
    // Serial numbers count up from the --serial value: scanner n answers TS followed by 98 + n in
    // seven digits, so scanner 2 gives TS0000100.
    for (int n = 0; n < 100; ++n) {
        HostPort port(sim.Path(static_cast<std::size_t>(n)));
        char serial[16];
        std::snprintf(serial, sizeof serial, "TS%07d", 98 + n);
        EXPECT_BYTES(Reply(A(std::string("QRYPSN") + serial)), port.Transact("QRYPSN")) << n;
    }
}

TEST(LineTest, LinksAndExitAfter) {
    TempFolder folder;
    std::string first = (folder / "ttyA").string();
    std::string second = (folder / "ttyB").string();
    // Two comma-separated link names, one per scanner, and an exit after 1.5 s. WaitForExit below
    // expects code 0 within 5 s, and the links must be gone afterwards.
    SimProcess sim(Ts100({"--count", "2", "--link", first + "," + second, "--exit-after", "1.5"}),
                   2);
    ASSERT_TRUE(sim.Started());
    char target[256] = {};
    ASSERT_GT(readlink(second.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(sim.Path(1), target);
    {
        HostPort port(first);
        EXPECT_BYTES(Reply(A("QRYPSNTS0000041")), port.Transact("QRYPSN"));
    }
    EXPECT_EQ(0, sim.WaitForExit(5s));
    struct stat info {};
    EXPECT_NE(0, lstat(first.c_str(), &info)) << "links are removed at the end";
}

// SIGTERM as soon as the paths have been read: the simulator ends as after
// any stop (exit 0) and takes its links and FIFOs away. Repeated, since the
// signal may come at any point of the start.
TEST(LineTest, StopRightAfterTheStartCleansUp) {
    TempFolder folder;
    const std::string link = (folder / "ttySIM0").string();
    for (int i = 0; i < 20; ++i) {
        SimulatorProcess process;
        ASSERT_TRUE(process.Start(SimExecutable(),
                                  Ts100({"--link", link, "--control", (folder / "control").string(),
                                         "--control-ack", (folder / "answers").string()})))
            << process.Error();
        ::kill(process.Pid(), SIGTERM);
        ASSERT_EQ(0, process.WaitForExit(5s)) << "start " << i;
        struct stat info {};
        for (const char* name : {"ttySIM0", "control", "answers"})
            ASSERT_NE(0, lstat((folder / name).c_str(), &info)) << name << ", start " << i;
    }
}

TEST(LineTest, StartUpChoices) {
    {
        // Without a model: the first model of the catalogue that has a key.
        SimProcess sim({"--config-dir", Fixtures().string()});
        ASSERT_TRUE(sim.Started());
        HostPort port(sim.Path());
        EXPECT_BYTES(Reply(A("QRYPDNTS100-A")), port.Transact("QRYPDN"));
    }
    {
        // A definition file alone is enough to serve a scanner, with no config folder.
        SimProcess sim({"--definition", (Fixtures() / "TS200.xml").string()});
        ASSERT_TRUE(sim.Started());
        HostPort port(sim.Path());
        EXPECT_BYTES(Reply(A("INTERF1")), port.Transact("INTERF*"));
    }
    struct Case {
        std::vector<std::string> arguments;
        int code;
    };
    const Case failures[] = {
        {{"--config-dir", Fixtures().string(), "--model", "NOSUCH"}, 1},
        {{"--definition", (Fixtures() / "missing.xml").string()}, 1},
        {{"--definition", (Fixtures() / "devicesinfo.xml").string()}, 1},
        {{"--count", "0"}, 2},
        {{"--fault", "sideways"}, 1},
        {{"--bogus"}, 2},
        {{"--control-ack", "/nonexistent/answers"}, 2},
    };
    // Each start must end on its own with the listed exit code within 5 s, and no pty is expected
    // from it.
    for (const Case& c : failures) {
        SimProcess sim(c.arguments, 0);
        EXPECT_EQ(c.code, sim.WaitForExit(5s)) << c.arguments.front() << " " << c.arguments.back();
    }
}

// Every shipped model can be served, and a scanner accepts every value it
// reports as current.
TEST(LineTest, ShippedModels) {
    std::filesystem::path config = std::filesystem::path(TOVARIN_DATA_DIR) / "Config";
    pugi::xml_document catalogue;
    if (!catalogue.load_file((config / "devicesinfo.xml").c_str()))
        GTEST_SKIP() << "no shipped catalogue yet";
    int models = 0;
    // Only catalogue devices with a non-empty key are served; their link attribute names the
    // definition file inside the config folder.
    for (pugi::xpath_node found : catalogue.select_nodes("/Devices/Category/Device[@key!='']")) {
        std::string key = found.node().attribute("key").value();
        pugi::xml_document definition;
        ASSERT_TRUE(definition.load_file((config / found.node().attribute("link").value()).c_str()))
            << key;
        SimProcess sim({"--config-dir", config.string(), "--model", key});
        ASSERT_TRUE(sim.Started()) << key;
        HostPort port(sim.Path());
        ++models;
        // Each fixed query must come back as one frame with the reply header and the ';' ETX
        // ending, and no NAK or ENQ anywhere.
        for (const char* query : {"*", "&", "^", "QRYSYS,PDN,PSN", "BASQSY", "BUFQRY"}) {
            std::string reply = port.Transact(query);
            EXPECT_EQ(0u, reply.rfind("\x02\x01"
                                      "0000@",
                                      0))
                << key << " " << query;
            EXPECT_EQ(";\x03", reply.substr(reply.size() - 2)) << key << " " << query;
            EXPECT_EQ(std::string::npos, reply.find_first_of(std::string{NAK, ENQ}))
                << key << " " << query;
        }
        for (pugi::xml_node command : definition.document_element().children("Command")) {
            std::string name = command.child_value("CommandName");
            std::string type = command.child_value("ControlType");
            // Left out: names not six characters long, group names, read-only, button-text and
            // data format controls, and names starting with QRY.
            if (name.size() != 6 || type == "GROUPNAME" || type == "EDIT_READONLY" ||
                type == "BUTTONGETTEXT" || type == "DATAFORMAT" || name.rfind("QRY", 0) == 0)
                continue;
            std::string current = port.Transact(name + "*");
            ASSERT_GE(current.size(), 16u) << key << " " << name;
            // The value lies between the 13-byte head (7 header bytes plus the 6-byte name) and
            // the 3-byte tail of ACK, ';' and ETX; a 16-byte reply means an empty value.
            std::string value = current.substr(13, current.size() - 16);
            // Writing the current value back must be acknowledged unchanged, so every reported
            // value is also accepted.
            std::string reply = port.Transact(name + value);
            EXPECT_BYTES(Reply(A(name + value)), reply) << key << " " << name;
        }
    }
    // At least one keyed model must have been served; otherwise the loop above checked nothing.
    EXPECT_GT(models, 0);
}

} // namespace
} // namespace tovarin::test
