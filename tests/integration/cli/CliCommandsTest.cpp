// tovarin-cli's commands that list and talk to scanners, run as a program
// against simulated scanners: output, exit status, messages and time.
#include "CliRunner.h"
#include "cli/CliPort.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin::test {
namespace {

using namespace std::chrono_literals;

// Each of `--version`, `--help` and the usage errors is checked on its own exit status: 0 for
// version and help, 2 for every malformed command line. The version output is exactly
// `TOVARIN_VERSION` and one newline.
TEST(CliUsage, VersionHelpAndUsageErrors) {
    CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string(TOVARIN_VERSION) + "\n");

    // Help for each of the eight commands must exit 0 and print a usage line that starts with
    // "Usage: tovarin-cli " followed by that command's own name.
    for (const char* command : {"ports", "scan", "read", "get", "set", "send", "save", "apply"}) {
        CliRun help = RunCli({command, "--help"});
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_NE(help.out.find(std::string("Usage: tovarin-cli ") + command), std::string::npos)
            << help.out;
    }

    struct Case {
        std::vector<std::string> arguments;
        // Only a fragment is matched with `find`, so the rest of the message may change without
        // breaking the case.
        const char* message; // part of the message on standard error
    };
    // Every row expects status 2, unlike the 3 that `UnknownPortsCouldNotBeUsed` expects for ports
    // that cannot be used. `/dev/null` is no scanner, yet a bad name, value, baud or format beside
    // it still gives 2. The rows also pin the order of checks on option pairs: "7E1" without
    // `--baud` is refused for that reason alone. "COM0" and "usb:one" fail as names, while
    // "COM999" in the later test is a well-formed name that opens nothing.
    const Case cases[] = {
        {{}, "subcommand is required"},
        {{"flash"}, "unknown command 'flash'"},
        {{"get", "232BAD"}, "--port"},
        {{"get", "--port", "/dev/null"}, "NAME"},
        {{"get", "--port", "/dev/null", "232BAD9"}, "'232BAD9' is not a command name"},
        {{"set", "--port", "/dev/null", "23B"}, "'23B' is not a command"},
        {{"get", "--port", "/dev/null", "--baud", "0", "232BAD"}, "--baud"},
        {{"get", "--port", "/dev/null", "--baud", "9600", "--format", "9X1", "232BAD"},
         "'9X1' is not a serial format"},
        {{"get", "--port", "/dev/null", "--format", "7E1", "232BAD"}, "--format needs --baud"},
        {{"get", "--port", "COM0", "232BAD"}, "'COM0' is not a port name"},
        {{"get", "--port", "usb:one", "232BAD"}, "'usb:one' is not a USB port name"},
        {{"save", "--out", "x.xml"}, "either --model KEY or --port P"},
        {{"save", "--model", "NO-SUCH", "--port", "/dev/null", "--out", "x.xml"},
         "no model 'NO-SUCH'"},
        {{"save", "--model", "NO-SUCH", "--out", "x.xml"}, "no model 'NO-SUCH'"},
        {{"apply", "--port", "COM1"}, "FILE"},
    };
    for (const Case& c : cases) {
        // The arguments joined by blanks are only used to label a failing case in the test output.
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.code, 2) << line << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << line << "\n" << run.err;
    }
}

// The pty is made visible to the tool through `TOVARIN_SERIAL_PORTS`. Its JSON entry under
// "serial" must carry a "number" n and the name "COM" followed by n, and that name must reach the
// same pty from a separate run.
TEST(CliPorts, ListsTheSimulatorsPtyUnderANumberThatOpensIt) {
    auto scanner = StartScanner("HS200");
    ASSERT_TRUE(scanner->Started());
    const std::map<std::string, std::string> environment = {
        {"TOVARIN_SERIAL_PORTS", scanner->Path()}};

    CliRun json = RunCli({"ports", "--json"}, environment);
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json listed = json.Json();
    // `number` stays 0 when no serial entry has the pty's path, so the `ASSERT_GT` below fails
    // instead of testing "COM0".
    int number = 0;
    for (const auto& port : listed["serial"])
        if (port["path"] == scanner->Path()) {
            number = port["number"].get<int>();
            EXPECT_EQ(port["name"], "COM" + std::to_string(number));
        }
    ASSERT_GT(number, 0) << json.out;
    EXPECT_TRUE(listed["usb"].is_array());

    // The text listing puts the COM name and the path on one line, two blanks apart, and always
    // has a "USB interfaces" section even with no USB entries.
    CliRun text = RunCli({"ports"}, environment);
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("COM" + std::to_string(number) + "  " + scanner->Path()),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("USB interfaces"), std::string::npos);

    // COM<n> names the same port in another run of the tool.
    CliRun get = RunCli({"get", "--port", "COM" + std::to_string(number), "QRYPDN"}, environment);
    // A fresh process with the same environment resolves "COM<n>" back to the pty, so the
    // numbering must not depend on anything kept between runs.
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_NE(get.out.find("QRYPDN  ACK"), std::string::npos) << get.out;
}

// `scan` has three cases. A scanner with its model's own product name is matched to that model.
// One whose product name is "ZVS-EM20 Engine" is still matched to EM20. "Mystery 9" matches no
// model and gets a null `modelKey`. Serial number and firmware come from the overrides given to
// each simulator.
TEST(CliScan, IdentifiesEachScannerAndMatchesItsProductName) {
    auto known = StartScanner("HS300DL", {"--serial", "SN-A1", "--firmware", "2.4.7"});
    auto prefixed = StartScanner("EM20", {"--product", "ZVS-EM20 Engine", "--serial", "SN-B2"});
    auto stranger = StartScanner("HS110", {"--product", "Mystery 9", "--serial", "SN-C3"});
    ASSERT_TRUE(known->Started() && prefixed->Started() && stranger->Started());
    // Several ports are passed as one variable with ":" between the paths.
    const std::map<std::string, std::string> environment = {
        {"TOVARIN_SERIAL_PORTS", known->Path() + ":" + prefixed->Path() + ":" + stranger->Path()}};

    // The 30 s limit is handed to `RunCli` because probing three ports takes longer than a single
    // command.
    CliRun run = RunCli({"scan", "--json"}, environment, 30s);
    ASSERT_EQ(run.code, 0) << run.err;
    // Entries are keyed by path, so the test does not depend on the order in which `scan` reports
    // the scanners.
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& entry : run.Json())
        byPath[entry["path"].get<std::string>()] = entry;
    ASSERT_EQ(byPath.count(known->Path()), 1u) << run.out;
    ASSERT_EQ(byPath.count(prefixed->Path()), 1u) << run.out;
    ASSERT_EQ(byPath.count(stranger->Path()), 1u) << run.out;

    const nlohmann::json& a = byPath[known->Path()];
    EXPECT_EQ(a["productName"], "ZVS-HS300DL");
    EXPECT_EQ(a["serialNumber"], "SN-A1");
    EXPECT_EQ(a["firmwareVersion"], "2.4.7");
    EXPECT_EQ(a["modelKey"], "HS300DL");
    // `rfind` with start 0 only matches at position 0, so this checks that the "port" field begins
    // with "COM".
    EXPECT_EQ(a["port"].get<std::string>().rfind("COM", 0), 0u);
    EXPECT_EQ(byPath[prefixed->Path()]["modelKey"], "EM20");
    EXPECT_EQ(byPath[prefixed->Path()]["productName"], "ZVS-EM20 Engine");
    EXPECT_TRUE(byPath[stranger->Path()]["modelKey"].is_null()) << "no model is made up";
    EXPECT_EQ(byPath[stranger->Path()]["serialNumber"], "SN-C3");

    CliRun table = RunCli({"scan"}, {{"TOVARIN_SERIAL_PORTS", known->Path()}}, 30s);
    EXPECT_EQ(table.code, 0);
    EXPECT_NE(table.out.find("PORT"), std::string::npos);
    // The expected row fixes the table's column spacing: product, serial, firmware and model key,
    // padded to their column widths.
    EXPECT_NE(table.out.find("ZVS-HS300DL  SN-A1   2.4.7     HS300DL"), std::string::npos)
        << table.out;

    // No scanner: the usual output, exit status 1, so scripts can tell.
    CliRun none = RunCli({"scan"}, {}, 30s);
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out.find("ZVS-HS300DL"), std::string::npos);
    EXPECT_NE(none.out.find("PORT"), std::string::npos) << none.out;
    EXPECT_NE(none.err.find("no scanner found"), std::string::npos) << none.err;
    CliRun noneJson = RunCli({"scan", "--json"}, {}, 30s);
    EXPECT_EQ(noneJson.code, 1);
    EXPECT_EQ(noneJson.Json(), nlohmann::json::array());
}

// The scanner's starting state is checked before `set`: 232BAD is 8 and C39ENA is 1. GRBVLL's
// value is kept so the test can show that the refused value left it unchanged.
TEST(CliDevice, SetGetAndSendAgainstTheScanner) {
    auto scanner = StartScanner("HS300DL");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    ASSERT_EQ(RawValue(pty, "232BAD"), "8");
    ASSERT_EQ(RawValue(pty, "C39ENA"), "1");
    const std::string grbvll = RawValue(pty, "GRBVLL");

    // One refused value among accepted ones: the others are still set.
    CliRun set = RunCli({"set", "--port", pty, "232BAD9", "GRBVLL77", "C39ENA0"});
    // One NAK among ACKs makes the whole run exit 1. The table still lists every command as name,
    // status and value, and standard error names both the refused command and the port.
    EXPECT_EQ(set.code, 1) << set.err;
    EXPECT_NE(set.out.find("232BAD9   ACK     9"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("GRBVLL77  NAK     77"), std::string::npos) << set.out;
    EXPECT_NE(set.err.find("refused GRBVLL"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find(pty), std::string::npos) << "the message names the port";
    // The two accepted values hold after the refusal, read back directly from the simulator.
    EXPECT_EQ(RawValue(pty, "232BAD"), "9");
    EXPECT_EQ(RawValue(pty, "C39ENA"), "0");
    EXPECT_EQ(RawValue(pty, "GRBVLL"), grbvll);

    // With `--json`, `set` gives one object per command with its name, status, value and the full
    // command text sent.
    CliRun setJson = RunCli({"set", "--port", pty, "--json", "C39ENA1"});
    EXPECT_EQ(setJson.code, 0) << setJson.err;
    EXPECT_EQ(setJson.Json(), nlohmann::json::parse(R"([{"name":"C39ENA","status":"ACK",
        "value":"1","command":"C39ENA1"}])"));

    // `get` answers in the order the names were given. The third value keeps its CR LF in JSON,
    // unlike the table form checked next.
    CliRun get = RunCli({"get", "--port", pty, "--json", "232BAD", "C39ENA", "QRYSYS"});
    EXPECT_EQ(get.code, 0) << get.err;
    const nlohmann::json values = get.Json();
    ASSERT_EQ(values.size(), 3u) << get.out;
    EXPECT_EQ(values[0]["value"], "9");
    EXPECT_EQ(values[1]["value"], "1");
    EXPECT_NE(values[2]["value"].get<std::string>().find("Product Name: ZVS-HS300DL\r\n"),
              std::string::npos)
        << "values keep their line breaks in JSON";

    // An unknown name gets ENQ, which counts as a failure (status 1). The table prints the line
    // breaks in QRYSYS's value as the text `<CR><LF>`.
    CliRun getText = RunCli({"get", "--port", pty, "QRYSYS", "XYZABC"});
    EXPECT_EQ(getText.code, 1) << "an unknown setting is refused";
    EXPECT_NE(getText.out.find("ZVS-HS300DL<CR><LF>Firmware"), std::string::npos)
        << "a table shows control characters: " << getText.out;
    EXPECT_NE(getText.out.find("XYZABC  ENQ"), std::string::npos) << getText.out;
    EXPECT_NE(getText.err.find("XYZABC"), std::string::npos) << getText.err;

    // `send` passes the raw text "232BAD*,PAR*" through. The reply's second entry, answered as PAR
    // within the group, is reported under the full name 232PAR. Its records have no "command"
    // field.
    CliRun send = RunCli({"send", "--port", pty, "--json", "232BAD*,PAR*"});
    EXPECT_EQ(send.code, 0) << send.err;
    EXPECT_EQ(send.Json(), nlohmann::json::parse(R"([{"name":"232BAD","status":"ACK","value":"9"},
        {"name":"232PAR","status":"ACK","value":"0"}])"));

    // A refused `send` is reported like a refused `set`: NAK in the table, status 1, and "refused"
    // with the name on standard error.
    CliRun refused = RunCli({"send", "--port", pty, "C39ENA7"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("C39ENA  NAK     7"), std::string::npos) << refused.out;
    EXPECT_NE(refused.err.find("refused C39ENA"), std::string::npos) << refused.err;
}

// The value set through `USRNAM` must come back from the simulator byte for byte. For example, in
// the first case the byte 0xC3 appears in JSON as the character U+00C3, which UTF-8 writes as C3
// 83, while the table prints the original two bytes as é. Bytes that are not valid UTF-8 are shown
// in the table the same way JSON shows them, one character per byte.
TEST(CliDevice, ValuesAreTheirBytes) {
    auto scanner = StartScanner("HS300DL");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    // Typed words reach the scanner as their bytes; --json holds one
    // character per byte; a table shows bytes that are UTF-8 as that text.
    struct Case {
        const char* what;
        std::string typed, json, shown;
    };
    const Case cases[] = {
        {"UTF-8", "\xC3\xA9x", "\xC3\x83\xC2\xA9x", "\xC3\xA9x"},
        {"not UTF-8", "\xB0\xA1", "\xC2\xB0\xC2\xA1", "\xC2\xB0\xC2\xA1"},
    };
    for (const Case& c : cases) {
        // `SCOPED_TRACE` tags every failure inside the loop with the case name.
        SCOPED_TRACE(c.what);
        CliRun set = RunCli({"set", "--port", pty, "USRNAM" + c.typed});
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(RawValue(pty, "USRNAM"), c.typed);
        CliRun json = RunCli({"get", "--port", pty, "--json", "USRNAM"});
        ASSERT_EQ(json.code, 0) << json.err;
        EXPECT_EQ(json.Json()[0]["value"], c.json);
        CliRun text = RunCli({"get", "--port", pty, "USRNAM"});
        // The trailing "\n" makes sure the table's value column ends exactly where the shown text
        // ends.
        EXPECT_NE(text.out.find("USRNAM  ACK     " + c.shown + "\n"), std::string::npos)
            << text.out;
    }
}

// The simulator's buffer is set to 100 bytes, and it answers only at 115200 baud. `read` must
// report that buffer as `frameLimit`, and `set` must split its commands into frames of that size.
TEST(CliDevice, SetBatchesWithinTheFrameLimitAndChangesTheBaudRateLast) {
    // A paced line whose scanner ignores frames sent at another speed, as a
    // real serial line does.
    auto scanner =
        StartScanner("HS300DL", {"--buffer-size", "100", "--baud", "115200", "--check-line-speed"});
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();

    // Settings that take 0 or 1, each set to the other value.
    CliRun read = RunCli({"read", "--port", pty, "--json"});
    ASSERT_EQ(read.code, 0) << read.err;
    const nlohmann::json readOut = read.Json();
    EXPECT_EQ(readOut["frameLimit"], 100);
    std::map<std::string, std::string> current;
    for (const auto& record : readOut["current"])
        current[record["name"]] = record["value"];
    std::vector<std::string> toggles;
    // The toggles are the first 30 ranges whose allowed values are exactly "0|1", skipping names
    // starting with QRY. Each is set to the value it does not hold now: a current "1" gives "0",
    // anything else gives "1". The `ASSERT` below fails if the model has fewer than 30 such
    // settings.
    for (const auto& record : readOut["ranges"]) {
        const std::string name = record["name"];
        if (record["value"] == "0|1" && toggles.size() < 30 && name.rfind("QRY", 0) != 0)
            toggles.push_back(name + (current[name] == "1" ? "0" : "1"));
    }
    ASSERT_EQ(toggles.size(), 30u);

    // All of them in one frame are too long for this scanner: it refuses
    // every one, so only batching gets them accepted.
    std::string joined;
    for (const std::string& command : toggles)
        joined += (joined.empty() ? "" : ";") + command;
    {
        HostPort port(pty);
        // The port is set to the scanner's 115200 baud by hand. Otherwise the speed check would
        // drop the frame and the test would see silence instead of the NAKs.
        port.SetSpeed(115200);
        const std::string reply = port.Transact(joined);
        EXPECT_NE(reply.find(NAK), std::string::npos) << Visible(reply);
        EXPECT_EQ(reply.find(ACK), std::string::npos) << Visible(reply);
    }

    // The baud rate (5: 19200) is given first but sent last: sent first, it
    // would leave the later batches unheard.
    std::vector<std::string> arguments = {"set", "--port", pty, "--json", "232BAD5"};
    arguments.insert(arguments.end(), toggles.begin(), toggles.end());
    CliRun set = RunCli(arguments);
    EXPECT_EQ(set.code, 0) << set.err << set.out;
    const nlohmann::json statuses = set.Json();
    ASSERT_EQ(statuses.size(), 31u);
    EXPECT_EQ(statuses.back()["command"], "232BAD5");
    for (const auto& status : statuses)
        EXPECT_EQ(status["status"], "ACK") << status;
    for (const std::string& command : toggles)
        EXPECT_EQ(RawValue(pty, command.substr(0, 6), 19200), command.substr(6)) << command;
    EXPECT_EQ(RawValue(pty, "232BAD", 19200), "5");
}

// Each faulty scanner must make the tool stop within a time bound and with its exit status. A
// silent, noisy or unplugged line gives 3, and refusals give 1. Every message must name the port.
TEST(CliDevice, FaultyScannersEndWithTheirExitStatusPromptly) {
    auto silent = StartScanner("HS200", {"--fault", "silent"});
    auto nak = StartScanner("HS200", {"--fault", "nak"});
    auto garbage = StartScanner("HS200", {"--fault", "garbage"});
    auto unplugged = StartScanner("HS300DL", {"--fault", "unplug:2000"});
    ASSERT_TRUE(silent->Started() && nak->Started() && garbage->Started() && unplugged->Started());
    test::TempFolder folder;
    // A one-command configuration for HS200, so `apply` has something to send to each scanner.
    const std::string file =
        folder
            .Write("cfg.xml", "<TovarinCfg DeviceType=\"HS200\"><Command CommandName=\"C39ENA\" "
                              "Value=\"0\"/></TovarinCfg>")
            .string();
    const std::string out = (folder / "out.xml").string();

    struct Case {
        const SimProcess* scanner;
        // The arguments hold the command first. The loop below puts "--port" and the path right
        // after it.
        std::vector<std::string> arguments; // the port follows
        int code;
        std::chrono::milliseconds within;
    };
    const Case cases[] = {
        // A port that opens but never answers could not be used.
        {silent.get(), {"get", "232BAD"}, 3, 3s},
        {silent.get(), {"set", "232BAD8"}, 3, 3s},
        {silent.get(), {"send", "QRYSYS"}, 3, 3s},
        {silent.get(), {"read"}, 3, 3s},
        {silent.get(), {"apply", file}, 3, 3s},
        {silent.get(), {"save", "--out", out}, 3, 3s},
        // Without detection the query is sent, waited for and sent again.
        {silent.get(), {"get", "--baud", "115200", "232BAD"}, 3, 8s},
        // A scanner that refuses everything.
        {nak.get(), {"get", "232BAD"}, 1, 3s},
        {nak.get(), {"set", "232BAD8"}, 1, 3s},
        {nak.get(), {"read"}, 1, 3s},
        {nak.get(), {"apply", file}, 1, 3s},
        // Noise instead of replies.
        {garbage.get(), {"get", "232BAD"}, 3, 3s},
        {garbage.get(), {"send", "--baud", "115200", "QRYSYS"}, 3, 8s},
        // The line goes away in the middle of the first reply of the read-out.
        {unplugged.get(), {"read"}, 3, 3s},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // `begin() + 1` places the port options after the command name, where every subcommand
        // accepts them.
        arguments.insert(arguments.begin() + 1, {"--port", c.scanner->Path()});
        std::string line;
        for (const std::string& argument : arguments)
            line += argument + " ";
        CliRun run = RunCli(arguments);
        EXPECT_EQ(run.code, c.code) << line << "\n" << run.err;
        // `elapsed` is compared to each case's own bound. The cases with `--baud` get 8 s because
        // they resend after waiting, as their comment says.
        EXPECT_LT(run.elapsed, c.within) << line;
        EXPECT_NE(run.err.find(c.scanner->Path()), std::string::npos)
            << line << ": the message names the port\n"
            << run.err;
    }
    // `save` from the silent scanner must fail without leaving a partial output file.
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written from a silent scanner";
}

// The cases fix the encoding `ParseSerialFormat` returns. Parity N, O, E, M, S give 0 to 4, and a
// lowercase "o" is accepted. Stop bits 1, 1.5 and 2 give 0, 1 and 2. Data bits must be 5 to 8. A
// missing stop-bit field, a trailing blank and an empty string are all rejected.
TEST(CliPort, SerialFormatsParse) {
    struct Case {
        const char* text;
        bool valid;
        int dataBits, parity, stopBits;
    };
    const Case cases[] = {
        {"8N1", true, 8, 0, 0},  {"7E2", true, 7, 2, 2},   {"8o1.5", true, 8, 1, 1},
        {"5M1", true, 5, 3, 0},  {"6S2", true, 6, 4, 2},   {"9N1", false, 0, 0, 0},
        {"4N1", false, 0, 0, 0}, {"8X1", false, 0, 0, 0},  {"8N3", false, 0, 0, 0},
        {"8N", false, 0, 0, 0},  {"8N1 ", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<cli::SerialFormat> format = cli::ParseSerialFormat(c.text);
        ASSERT_EQ(format.has_value(), c.valid) << c.text;
        // For rejected texts the fields are not read. Their zeros in the table are filler only.
        if (!format)
            continue;
        EXPECT_EQ(format->dataBits, c.dataBits) << c.text;
        EXPECT_EQ(format->parity, c.parity) << c.text;
        EXPECT_EQ(format->stopBits, c.stopBits) << c.text;
    }
}

// With `--check-line-speed` the simulator answers only at 9600. Without options the tool must find
// that speed itself. With the right `--baud` and `--format` it must work as given. With a wrong
// `--baud` it must not fall back to detection: it exits 3 and quotes the unanswered frame
// "@232BAD*".
TEST(CliPort, TheLineSpeedIsDetectedOrTakenFromTheOptions) {
    // A scanner at 9600 baud that ignores frames sent at another speed.
    auto scanner = StartScanner("HS200", {"--baud", "9600", "--check-line-speed"});
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();

    CliRun detected = RunCli({"get", "--port", pty, "232BAD"});
    EXPECT_EQ(detected.code, 0) << detected.err;
    CliRun given = RunCli({"get", "--port", pty, "--baud", "9600", "--format", "8N1", "232BAD"});
    EXPECT_EQ(given.code, 0) << given.err;
    CliRun wrong = RunCli({"get", "--port", pty, "--baud", "19200", "232BAD"});
    EXPECT_EQ(wrong.code, 3);
    EXPECT_NE(wrong.err.find("no reply to @232BAD*"), std::string::npos) << wrong.err;
}

TEST(CliDevice, UnknownPortsCouldNotBeUsed) {
    // A missing device, a COM number with no port, a USB index with no interface and a directory
    // are each a port that cannot be used: status 3, with the port named in the message.
    const char* ports[] = {"/dev/tovarin-no-such-port", "COM999", "usb:99", "/tmp"};
    for (const char* port : ports) {
        CliRun run = RunCli({"get", "--port", port, "232BAD"});
        EXPECT_EQ(run.code, 3) << port << "\n" << run.err;
        EXPECT_NE(run.err.find(port), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace tovarin::test
