// Inside the device library: the serial ports that enumeration offers and
// their stable numbers (a path keeps its number for the life of the
// process), and the probing of a port for a scanner. Thread-safe.
#pragma once

#include "device/zvds/zvds.h"

#include <functional>
#include <string>
#include <vector>

namespace tovarin::zvds {

// Where the paths beyond the system's ports come from. The library reads no
// settings of its own: the program installs a source (base/ConfiguredPorts.h),
// asked at every enumeration. Without one, only the system's ports are seen.
using ExtraPortSource = std::function<std::vector<std::string>()>;
void SetExtraSerialPortSource(ExtraPortSource source);

// System ports (sorted), then the extra source's paths; only paths that
// exist, each once.
std::vector<std::string> SerialPortPaths();

// The number of a path, given on first sight (1, 2, ...).
int SerialPortNumber(const std::string& path);
// The path of a number, empty when unknown.
std::string SerialPortPath(int number);

// Probes one port at the usual baud rates; fills the record and returns true
// when a scanner answered the identity query.
bool DetectSerialSettings(zvds_serial_settings& record, int timeoutMs);

} // namespace tovarin::zvds
