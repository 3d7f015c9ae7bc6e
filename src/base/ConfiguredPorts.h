// The serial port paths the user added beyond the system's own: virtual
// ports, Bluetooth rfcomm, the simulator's ptys. They come from the
// TOVARIN_SERIAL_PORTS environment variable (paths separated by ":") and from
// zvs.ini section "ports". The programs hand this list to the device library.
// Any thread.
#pragma once

#include <string>
#include <vector>

namespace tovarin {

// TOVARIN_SERIAL_PORTS in order, then the non-empty values of "ports"; read
// afresh on every call, so that a port added while the program runs is seen at
// the next enumeration.
std::vector<std::string> ConfiguredSerialPortPaths();

} // namespace tovarin
