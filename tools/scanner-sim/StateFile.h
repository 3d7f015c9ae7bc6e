// Keeps what simulated scanners store (stored values, user defaults, data
// formats) in one XML file across runs, one element per serial number.
// Called from the simulator's event loop only.
#pragma once

#include "SimScanner.h"

#include <filesystem>
#include <map>
#include <string>

namespace tovarin::sim {

struct KeptScanner {
    ScannerMemory stored;
    ScannerMemory userDefaults;
};

// Reads the file; a missing file gives an empty map, an unreadable one a
// message in error.
std::map<std::string, KeptScanner> ReadStateFile(const std::filesystem::path& file,
                                                 std::string& error);
// Writes the memories of the scanners, keyed by serial number, replacing the
// file in one step. Returns a message on failure, else empty.
std::string WriteStateFile(const std::filesystem::path& file,
                           const std::map<std::string, KeptScanner>& scanners);

} // namespace tovarin::sim
