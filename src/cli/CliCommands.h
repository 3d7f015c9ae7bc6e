// The commands of tovarin-cli, each returning its exit code (CliResult.h).
// They use the process-wide catalogue, registries and language table, and a
// data-stream manager of their own; run one at a time on the tool's thread.
#pragma once

#include "cli/CliPort.h"
#include "cli/CliResult.h"

#include <string>
#include <vector>

namespace tovarin::cli {

// Serial ports (number, COM name, path) and USB interfaces (index, kind).
int RunPorts(const CliContext& context);
// Enumerates, identifies and matches every scanner to the catalogue.
int RunScan(const CliContext& context);
// The full settings read-out, in the "-File" format to outFile or `out`.
int RunRead(const CliContext& context, const PortRequest& port, const std::string& outFile);
// The current value of each named setting.
int RunGet(const CliContext& context, const PortRequest& port,
           const std::vector<std::string>& names);
// Sends commands (name followed by value) in frames as the settings state
// batches them; reports each command's status.
int RunSet(const CliContext& context, const PortRequest& port,
           const std::vector<std::string>& commands);
// One raw query; reports the reply records.
int RunSend(const CliContext& context, const PortRequest& port, const std::string& text);
// Writes a configuration file from a model's definition file (modelKey) or
// from the scanner on the port (port given, modelKey empty).
int RunSave(const CliContext& context, const std::string& modelKey, const PortRequest* port,
            const std::string& outFile);
// Writes a configuration file into the scanner and reports what was refused.
int RunApply(const CliContext& context, const PortRequest& port, const std::string& file);

// Checks that a setting name is six letters or digits.
bool IsCommandName(const std::string& name);

} // namespace tovarin::cli
