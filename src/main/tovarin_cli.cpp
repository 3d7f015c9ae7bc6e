// tovarin-cli: Tovarin's core without windows, for scripts, remote shells
// and production lines. Parses the command line and runs one command of
// src/cli. Links only tovarin_core (and the header-only argument parser).
#include "base/AppEnvironment.h"
#include "base/ConfiguredPorts.h"
#include "base/LanguageTable.h"
#include "cli/CliCommands.h"
#include "device/DeviceText.h"
#include "device/zvds/SerialPorts.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

using namespace tovarin;
using namespace tovarin::cli;

namespace {

const char kPortHelp[] = "the port: a device path (any tty or pty), COM<n> or usb:<n>";

void AddPortOptions(CLI::App& command, PortRequest& request, bool required = true) {
    CLI::Option* port = command.add_option("-p,--port", request.port, kPortHelp);
    if (required)
        port->required();
    command.add_option("--baud", request.baud, "baud rate of a serial port (else detected)")
        ->check(CLI::Range(1, 4000000));
    command.add_option("--format", request.format,
                       "data bits, parity and stop bits of a serial port, e.g. 8N1 (with --baud)");
}

void AddJsonFlag(CLI::App& command, bool& json) {
    command.add_flag("--json", json, "print machine-readable JSON instead of a table");
}

// Command-line words are typed text: their bytes go to the device as they
// are ("é" typed is C3 A9), so they are held one character per byte.
std::vector<std::string> TypedValues(const std::vector<std::string>& words) {
    std::vector<std::string> values;
    for (const std::string& word : words)
        values.push_back(TypedTextToValue(word));
    return values;
}

} // namespace

int main(int argc, char** argv) {
    AppEnvironment& environment = AppEnvironment::Instance();
    environment.Initialise({argc > 0 ? argv[0] : "tovarin-cli"});
    // Texts that come from the language table (device error texts) in English.
    LanguageTable language(environment.Path("Config"), environment.Path("Doc"));
    if (language.LoadIndex())
        language.LoadLanguage("en");
    LanguageTable::SetCurrent(&language);
    zvds::SetExtraSerialPortSource(ConfiguredSerialPortPaths);

    CLI::App app{"Configures barcode scanners from the command line.\n"
                 "Exit status: 0 success, 1 the device refused something, 2 usage error, "
                 "3 a port or file could not be used (also a device that does not answer).",
                 "tovarin-cli"};
    app.set_version_flag("--version", environment.FullVersion(), "print the full version and exit");
    bool verbose = false;
    app.add_flag("--verbose", verbose, "with --version: also print the folders in use");
    app.require_subcommand(1);

    int result = kExitOk;
    bool json = false;
    PortRequest port;
    std::string outFile, modelKey, text, file;
    std::vector<std::string> items;
    auto context = [&](const char* command) {
        return CliContext{std::cout, std::cerr, json, command};
    };

    CLI::App* ports = app.add_subcommand("ports", "list serial ports and USB interfaces");
    AddJsonFlag(*ports, json);
    ports->callback([&] { result = RunPorts(context("ports")); });

    CLI::App* scan = app.add_subcommand(
        "scan", "find and identify scanners and match each to a catalogue model");
    AddJsonFlag(*scan, json);
    scan->callback([&] { result = RunScan(context("scan")); });

    CLI::App* read = app.add_subcommand("read", "read every setting (current values, defaults, "
                                                "allowed values) in the -File text format");
    AddPortOptions(*read, port);
    read->add_option("-o,--out", outFile, "write the read-out to this file (else to the output)");
    AddJsonFlag(*read, json);
    read->callback([&] { result = RunRead(context("read"), port, outFile); });

    CLI::App* get = app.add_subcommand("get", "print the current value of each named setting");
    AddPortOptions(*get, port);
    get->add_option("NAME", items, "six-character command names, e.g. 232BAD")->required();
    AddJsonFlag(*get, json);
    get->callback([&] { result = RunGet(context("get"), port, items); });

    CLI::App* set = app.add_subcommand(
        "set", "send commands (name followed by value, e.g. 232BAD9) and print each status");
    AddPortOptions(*set, port);
    set->add_option("COMMAND", items, "commands, each a six-character name and its value")
        ->required();
    AddJsonFlag(*set, json);
    set->callback([&] { result = RunSet(context("set"), port, TypedValues(items)); });

    CLI::App* send = app.add_subcommand("send", "send one raw query and print the reply records");
    AddPortOptions(*send, port);
    send->add_option("TEXT", text, "the query, e.g. QRYSYS* or @232BAD*")->required();
    AddJsonFlag(*send, json);
    send->callback([&] { result = RunSend(context("send"), port, TypedTextToValue(text)); });

    CLI::App* save = app.add_subcommand(
        "save", "write a configuration file from a model's definition file or from a scanner");
    save->add_option("-m,--model", modelKey,
                     "catalogue model key (alone: offline, no scanner; with --port: the "
                     "scanner's model)");
    AddPortOptions(*save, port, false);
    save->add_option("-o,--out", outFile, "the configuration file to write")->required();
    save->callback([&] {
        const bool online = !port.port.empty();
        result = RunSave(context("save"), modelKey, online ? &port : nullptr, outFile);
    });

    CLI::App* apply = app.add_subcommand(
        "apply", "write a configuration file into a scanner and report what was refused");
    AddPortOptions(*apply, port);
    apply->add_option("FILE", file, "the configuration file")->required();
    AddJsonFlag(*apply, json);
    apply->callback([&] { result = RunApply(context("apply"), port, file); });

    // The parser prints the version as soon as it meets "--version", so the
    // folders are added here, whatever the order of the two flags.
    const std::vector<std::string> words(argv + 1, argv + argc);
    auto given = [&words](const char* flag) {
        return std::find(words.begin(), words.end(), flag) != words.end();
    };
    if (given("--version") && given("--verbose")) {
        std::cout << environment.FullVersion() << '\n' << environment.Folders().Describe();
        return kExitOk;
    }
    // A first word that names no command is said so plainly (the parser
    // would only ask for a command).
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (CLI::App* command : {ports, scan, read, get, set, send, save, apply})
            known = known || command->check_name(argv[1]);
        if (!known) {
            std::cerr << "tovarin-cli: unknown command '" << argv[1] << "' (see --help)\n";
            return kExitUsage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end with 0; every other parse error is a usage
        // error, whatever number the parser gives it.
        result = app.exit(error) == 0 ? kExitOk : kExitUsage;
    }
    LanguageTable::SetCurrent(nullptr);
    return result;
}
