// Inside the device library: the serial ports that enumeration offers and
// their stable numbers (a path keeps its number for the life of the
// process), and the probing of a port for a scanner. Thread-safe.
#pragma once

#include "device/zvds/zvds.h"

#include <string>
#include <vector>

namespace tovarin::zvds {

// System ports (sorted), then TOVARIN_SERIAL_PORTS, then zvs.ini "ports";
// only paths that exist, each once.
std::vector<std::string> SerialPortPaths();

// The number of a path, given on first sight (1, 2, ...).
int SerialPortNumber(const std::string& path);
// The path of a number, empty when unknown.
std::string SerialPortPath(int number);

// Probes one port at the usual baud rates; fills the record and returns true
// when a scanner answered the identity query.
bool DetectSerialSettings(zvds_serial_settings& record, int timeoutMs);

} // namespace tovarin::zvds
