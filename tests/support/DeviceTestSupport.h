// Small helpers shared by the tests that talk to a port: a serial link to a
// path (a pty of a scripted peer or of the simulator) and elapsed time.
#pragma once

#include "device/DeviceLink.h"
#include "device/zvds/zvds.h"

#include <chrono>
#include <memory>
#include <string>

namespace tovarin::test {

using Clock = std::chrono::steady_clock;

inline long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A serial link to the port at path, 8 data bits, no parity, one stop bit.
inline std::unique_ptr<DeviceLink> SerialLinkTo(const std::string& path, int baud = 115200) {
    auto link = std::make_unique<DeviceLink>();
    link->kind = DeviceLink::kSerial;
    link->serialRecord.port = zvds_serial_port_number(path.c_str());
    link->serialRecord.baudRate = baud;
    link->serialRecord.dataBits = 8;
    return link;
}

} // namespace tovarin::test
