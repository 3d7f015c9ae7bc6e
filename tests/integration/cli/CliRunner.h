// Runs the built tovarin-cli as a child process and collects its standard
// output, standard error, exit status and run time; a run that takes longer
// than its time-out is killed and fails the test. Also starts simulated
// scanners for it.
#pragma once

#include "SimHarness.h"

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovarin::test {

struct CliRun {
    int code = -1; // exit status; -1 when killed or not run
    std::string out;
    std::string err;
    std::chrono::milliseconds elapsed{0};

    // Standard output as JSON; a parse failure fails the test.
    nlohmann::json Json() const;
};

// Runs tovarin-cli with the arguments. `environment` adds or replaces
// variables (TOVARIN_SERIAL_PORTS is emptied unless given).
CliRun RunCli(const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A simulated scanner of the model (shipped data), with extra options.
std::unique_ptr<SimProcess> StartScanner(const std::string& model,
                                         const std::vector<std::string>& options = {});

std::filesystem::path CliExecutable();

// The value the simulator holds for a setting, asked over the raw line
// without any of the program's code: the text between the name and ACK.
// baud: the host side's line speed (for a simulator that checks it).
std::string RawValue(const std::string& pty, const std::string& name, int baud = 0);

} // namespace tovarin::test
