// A serial link to a pty of the scanner simulator, as the port detection
// would record it (115200 baud, 8 data bits). Used by the fault-injection
// tests and the wire benchmarks; any thread.
#pragma once

#include "device/DeviceLink.h"

#include <memory>
#include <string>

namespace tovarin::test {

inline std::unique_ptr<DeviceLink> SimSerialLink(const std::string& path, int baud = 115200) {
    auto link = std::make_unique<DeviceLink>();
    link->kind = DeviceLink::kSerial;
    link->serialRecord.port = zvds_serial_port_number(path.c_str());
    link->serialRecord.baudRate = baud;
    link->serialRecord.dataBits = 8;
    return link;
}

} // namespace tovarin::test
