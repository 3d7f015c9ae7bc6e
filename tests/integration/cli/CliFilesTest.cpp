// tovarin-cli's commands that read settings into files and write files into
// scanners (read, save, apply), run as a program against simulated scanners.
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace tovarin::test {
namespace {

using namespace std::chrono_literals;

// Command name -> value of a saved configuration file; DeviceType under "".
std::map<std::string, std::string> SavedCommands(const std::filesystem::path& file) {
    // The map is filled from a configuration file written by the tool. If the file does not parse,
    // the test records a failure and returns an empty map, so later `at` calls throw rather than
    // compare.
    std::map<std::string, std::string> commands;
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        ADD_FAILURE() << "cannot parse " << file;
        return commands;
    }
    pugi::xml_node root = document.child("TovarinCfg");
    commands[""] = root.attribute("DeviceType").value();
    // `emplace` does not overwrite, so if a CommandName appears twice the first value is the one
    // kept.
    for (pugi::xml_node command : root.children("Command"))
        commands.emplace(command.attribute("CommandName").value(),
                         command.attribute("Value").value());
    return commands;
}

// 232BAD is set to 9 first, so its current value (9) differs from its default (8). That makes the
// current and defaults groups tell apart below.
TEST(CliRead, WritesTheReadOutInTheFileFormat) {
    auto scanner = StartScanner("HS300DL");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    ASSERT_EQ(RunCli({"set", "--port", pty, "232BAD9"}).code, 0);
    TempFolder folder;
    const auto file = folder / "readout.txt";

    CliRun toFile = RunCli({"read", "--port", pty, "--out", file.string()});
    ASSERT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty()) << toFile.out;
    const std::string text = ReadFile(file);

    // Current values, then defaults, then allowed values, each line the name,
    // four blanks and the value; the groups parted by "====== " CR LF.
    const size_t first = text.find("====== \r\n");
    const size_t second = text.find("====== \r\n", first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("====== ", second + 1), std::string::npos);
    // The newline on each side makes each `find` match a whole line, not part of a longer name or
    // value.
    EXPECT_NE(text.substr(0, first).find("\n232BAD    9\n"), std::string::npos);
    EXPECT_NE(text.substr(first, second - first).find("\n232BAD    8\n"), std::string::npos);
    EXPECT_NE(text.substr(second).find("\n232BAD    0|1|2|3|4|5|6|7|8|9\n"), std::string::npos);

    // On the output the same lines, with the line ends inside values (the
    // data formats, the system information) shown as <CR><LF>: the file
    // keeps the bytes, a terminal gets no control characters.
    CliRun toOutput = RunCli({"read", "--port", pty});
    EXPECT_EQ(toOutput.code, 0);
    std::string shown;
    size_t start = 0;
    // This builds the expected terminal output from the file. Each 9-byte separator ("====== "
    // plus CR LF) is kept as it is, and `start` skips past it. Every other CR LF becomes the text
    // `<CR><LF>`, including in the last group after the loop.
    for (size_t separator; (separator = text.find("====== \r\n", start)) != std::string::npos;
         start = separator + 9) {
        std::string part = text.substr(start, separator - start);
        for (size_t at; (at = part.find("\r\n")) != std::string::npos;)
            part.replace(at, 2, "<CR><LF>");
        shown += part + "====== \r\n";
    }
    std::string last = text.substr(start);
    for (size_t at; (at = last.find("\r\n")) != std::string::npos;)
        last.replace(at, 2, "<CR><LF>");
    EXPECT_EQ(toOutput.out, shown + last);
    EXPECT_NE(toOutput.out.find("\nDFMSET    Data Format 0:;<CR><LF>Data Format 1:;"),
              std::string::npos);

    // The JSON form holds the same records.
    CliRun json = RunCli({"read", "--port", pty, "--json"});
    ASSERT_EQ(json.code, 0);
    const nlohmann::json readOut = json.Json();
    std::string rebuilt;
    // Rebuilding the file from the JSON records must give it byte for byte. So the groups come in
    // the order current, defaults, ranges, each line is name, four blanks, value and a bare "\n",
    // and only separators end in CR LF.
    for (const char* group : {"current", "defaults", "ranges"}) {
        if (!rebuilt.empty())
            rebuilt += "====== \r\n";
        for (const auto& record : readOut[group])
            rebuilt += record["name"].get<std::string>() + "    " +
                       record["value"].get<std::string>() + "\n";
    }
    EXPECT_EQ(rebuilt, text);
    // 1024 is the simulator's buffer when no `--buffer-size` is given.
    EXPECT_EQ(readOut["frameLimit"], 1024);
    EXPECT_NE(readOut["port"].get<std::string>().find(pty), std::string::npos);

    // An output path that cannot be written is status 3, with the path named in the message.
    CliRun unwritable = RunCli({"read", "--port", pty, "--out", "/tovarin-no-such-folder/r.txt"});
    EXPECT_EQ(unwritable.code, 3);
    EXPECT_NE(unwritable.err.find("/tovarin-no-such-folder/r.txt"), std::string::npos)
        << unwritable.err;
}

// Offline `save` writes the model's defaults. Every COMBOBOX or RADIO command of the definition
// that is in the saved file must match its Default; commands not in the file are skipped. More
// than 100 must be compared, so a nearly empty file cannot pass.
TEST(CliSave, OfflineFileHoldsTheModelDefinitionsDefaults) {
    TempFolder folder;
    const auto file = folder / "hs300dl.xml";
    CliRun run = RunCli({"save", "--model", "HS300DL", "--out", file.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto saved = SavedCommands(file);
    EXPECT_EQ(saved.at(""), "HS300DL");

    pugi::xml_document definition;
    ASSERT_TRUE(definition.load_file(TOVARIN_DATA_DIR "/Config/HS300DL.xml"));
    size_t compared = 0;
    for (pugi::xml_node command : definition.child("DeviceConfiguration").children("Command")) {
        const std::string type = command.child_value("ControlType");
        if (type != "COMBOBOX" && type != "RADIO")
            continue;
        auto found = saved.find(command.child_value("CommandName"));
        if (found == saved.end())
            continue;
        EXPECT_EQ(found->second, command.child_value("Default")) << found->first;
        ++compared;
    }
    EXPECT_GT(compared, 100u);

    CliRun unwritable =
        RunCli({"save", "--model", "HS300DL", "--out", "/tovarin-no-such-folder/c.xml"});
    EXPECT_EQ(unwritable.code, 3);
    EXPECT_NE(unwritable.err.find("/tovarin-no-such-folder/c.xml"), std::string::npos)
        << unwritable.err;
}

// Online `save` takes the model from the scanner's product name and the values from the scanner.
// Two values are changed first so they can be told from the defaults, while 232BAD keeps 8. DFMSIN
// must not be saved, and a ".txt" file next to the XML must mention the model.
TEST(CliSave, OnlineFileHoldsTheScannersValuesAndModel) {
    auto scanner = StartScanner("HS300DL");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    ASSERT_EQ(RunCli({"set", "--port", pty, "C39ENA0", "GRBVLL0"}).code, 0);
    TempFolder folder;
    const auto file = folder / "online.xml";

    CliRun run = RunCli({"save", "--port", pty, "--out", file.string()}, {}, 30s);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto saved = SavedCommands(file);
    EXPECT_EQ(saved.at(""), "HS300DL") << "the model matched from the product name";
    EXPECT_EQ(saved.at("C39ENA"), "0");
    EXPECT_EQ(saved.at("GRBVLL"), "0");
    EXPECT_EQ(saved.at("232BAD"), "8");
    EXPECT_EQ(saved.count("DFMSIN"), 0u);
    EXPECT_NE(ReadFile(file.string() + ".txt").find("HS300DL"), std::string::npos)
        << "the model's script ran on the saved file";
}

// The mixed file gets three results. GRBVLL77 is refused by the scanner. 232BAD is skipped by the
// tool as an interface or serial setting and stays at 8. C39ENA and C39MIN are applied. Any
// refusal or skip makes the status 1, and the refusal message names the file.
TEST(CliApply, WritesTheFileAndReportsRefusedAndSkippedCommands) {
    auto scanner = StartScanner("HS300DL");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    TempFolder folder;
    const std::string file =
        folder
            .Write("mixed.xml", "<?xml version=\"1.0\"?>\n<TovarinCfg DeviceType=\"HS300DL\">\n"
                                " <Command CommandName=\"C39ENA\" Value=\"0\"/>\n"
                                " <Command CommandName=\"GRBVLL\" Value=\"77\"/>\n"
                                " <Command CommandName=\"232BAD\" Value=\"5\"/>\n"
                                " <Command CommandName=\"C39MIN\" Value=\"4\"/>\n"
                                "</TovarinCfg>\n")
            .string();

    CliRun run = RunCli({"apply", "--port", pty, file});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.out.find("refused: GRBVLL\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped: 232BAD\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("skipped 232BAD: interface or serial setting\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("refused GRBVLL of " + file), std::string::npos) << run.err;
    EXPECT_EQ(RawValue(pty, "C39ENA"), "0");
    EXPECT_EQ(RawValue(pty, "C39MIN"), "4");
    EXPECT_EQ(RawValue(pty, "232BAD"), "8") << "the line's speed is left alone";

    const std::string clean =
        folder
            .Write("clean.xml", "<TovarinCfg DeviceType=\"HS300DL\">"
                                "<Command CommandName=\"C39ENA\" Value=\"1\"/></TovarinCfg>")
            .string();
    // The JSON report counts the commands, sets "complete" when nothing was refused or skipped,
    // and keeps an empty "refused" list.
    CliRun json = RunCli({"apply", "--port", pty, "--json", clean});
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json report = json.Json();
    EXPECT_EQ(report["commands"], 1);
    EXPECT_EQ(report["complete"], true);
    EXPECT_TRUE(report["refused"].empty());
    EXPECT_EQ(RawValue(pty, "C39ENA"), "1");

    // A value too long to load is reported, and the rest still goes out.
    const std::string longValue =
        folder
            .Write("long.xml", "<TovarinCfg><Command CommandName=\"USRNAM\" Value=\"" +
                                   std::string(1100, 'x') +
                                   "\"/><Command CommandName=\"C39ENA\" Value=\"0\"/></TovarinCfg>")
            .string();
    CliRun tooLong = RunCli({"apply", "--port", pty, longValue});
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_NE(tooLong.err.find("USRNAM"), std::string::npos) << tooLong.err;
    EXPECT_EQ(RawValue(pty, "C39ENA"), "0");
}

TEST(CliApply, UnreadableFilesAreReportedBeforeAnyPortIsUsed) {
    TempFolder folder;
    const auto missing = folder / "missing.xml";
    const auto notXml = folder.Write("notes.xml", "232BAD9\n");
    const auto wrongRoot = folder.Write("other.xml", "<Settings><Command/></Settings>");
    // A missing file, a file that is not XML, XML with another root and a directory each give
    // status 3. The message names the file and never the port, which does not exist.
    for (const std::filesystem::path& file : {missing, notXml, wrongRoot, folder.Path()}) {
        CliRun run = RunCli({"apply", "--port", "/dev/tovarin-no-such-port", file.string()});
        EXPECT_EQ(run.code, 3) << file;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("tovarin-no-such-port"), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace tovarin::test
