// Exit codes and the shared context of the command-line tool's commands:
// where output and messages go and whether JSON is wanted. The commands run
// on the one thread of the tool.
#pragma once

#include <ostream>
#include <string>

namespace tovarin::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitRefused = 1,  // the device refused a command or query; scan found none
    kExitUsage = 2,    // the arguments make no sense
    kExitUnusable = 3, // a port or file could not be used (incl. a silent device)
};

struct CliContext {
    std::ostream& out;   // tables, read-outs, JSON
    std::ostream& err;   // messages, each naming what failed
    bool json = false;   // machine-readable output instead of tables
    std::string command; // the command's name, for messages

    // Writes "tovarin-cli <command>: <message>" to err and returns code.
    int Fail(int code, const std::string& message) const;
    // The same without changing the result (a warning).
    void Warn(const std::string& message) const;
};

} // namespace tovarin::cli
