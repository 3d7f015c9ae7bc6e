// Serial port discovery: libserialport lists the system's ports; extra paths
// (virtual ports, Bluetooth rfcomm, simulator ptys) come from the source the
// program installs.
// Numbers are handed out on first sight and kept, so COM names stay stable
// while ports come and go.
#include "device/zvds/SerialPorts.h"

#include "device/zvds/Transport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <libserialport.h>
#include <map>
#include <mutex>

namespace tovarin::zvds {

namespace {

// Maps each path to its number and back. The two maps are only changed together under the mutex,
// and no entry is ever removed, so a number never moves to another path.
struct PortRegistry {
    std::mutex mutex;
    std::map<std::string, int> numbers;
    std::map<int, std::string> paths;
};

// Built once on first use, thread-safely, and shared by all callers.
PortRegistry& Registry() {
    static PortRegistry registry;
    return registry;
}

struct ExtraSource {
    std::mutex mutex;
    ExtraPortSource source;
};

ExtraSource& Extra() {
    static ExtraSource extra;
    return extra;
}

// The installed source is called with the mutex held, so it must not call SetExtraSerialPortSource
// itself. With no source installed, the result is empty.
std::vector<std::string> ExtraPaths() {
    ExtraSource& extra = Extra();
    std::lock_guard lock(extra.mutex);
    return extra.source ? extra.source() : std::vector<std::string>{};
}

std::vector<std::string> SystemPorts() {
    std::vector<std::string> names;
    sp_port** list = nullptr;
    // If libserialport cannot list ports, the system part is simply empty and only the extra paths
    // are offered.
    if (sp_list_ports(&list) != SP_OK)
        return names;
    for (int i = 0; list[i]; ++i) {
        if (const char* name = sp_get_port_name(list[i]))
            names.emplace_back(name);
    }
    sp_free_port_list(list);
    // Sorting gives the system ports a fixed order, so ports seen for the first time in one
    // enumeration are numbered in name order.
    std::sort(names.begin(), names.end());
    return names;
}

// The identity query a scanner answers in any mode, and its reply header.
const char kProbeFrame[] = "~\x01"
                           "0000@QRYPDN;\x03";
const char kReplyHeader[] = "\x02\x01"
                            "0000";

bool ProbeOnce(Transport& port, int timeoutMs) {
    int32_t error = 0;
    // Stale input is dropped first, so bytes left over from an earlier baud rate are not taken for
    // the reply.
    port.DiscardInput();
    if (!port.Write(reinterpret_cast<const uint8_t*>(kProbeFrame), sizeof kProbeFrame - 1, error))
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    uint8_t chunk[512];
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left < 0)
            left = 0;
        int got = port.ReadSome(chunk, sizeof chunk, left, error);
        if (got <= 0)
            break;
        reply.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
        // Only the bytes received so far are compared with the header, so a wrong first byte
        // rejects the port without waiting out the timeout. For example, after a 3-byte chunk only
        // the header's first three bytes are checked.
        const size_t n = std::min(reply.size(), sizeof kReplyHeader - 1);
        if (reply.compare(0, n, kReplyHeader, n) != 0)
            return false; // something answers, but not a scanner
        // Take the whole reply so that it does not linger for the next user.
        if (reply.size() >= 8 && reply.compare(reply.size() - 2, 2, ";\x03") == 0)
            return true;
    }
    // Reached when no closing pair arrived in time (nothing more came, the read failed, or it was
    // woken). A complete header alone still counts as a scanner.
    return reply.size() >= sizeof kReplyHeader - 1;
}

} // namespace

void SetExtraSerialPortSource(ExtraPortSource source) {
    ExtraSource& extra = Extra();
    std::lock_guard lock(extra.mutex);
    extra.source = std::move(source);
}

std::vector<std::string> SerialPortPaths() {
    std::vector<std::string> paths = SystemPorts();
    for (auto& path : ExtraPaths())
        paths.push_back(std::move(path));
    std::vector<std::string> result;
    for (const auto& path : paths) {
        std::error_code ec;
        // System ports come first, so an extra path that repeats one keeps the system position. A
        // path that does not exist, or cannot be checked (ec set), is dropped.
        if (std::find(result.begin(), result.end(), path) != result.end() ||
            !std::filesystem::exists(path, ec))
            continue;
        result.push_back(path);
    }
    return result;
}

int SerialPortNumber(const std::string& path) {
    PortRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.numbers.find(path);
    if (found != registry.numbers.end())
        return found->second;
    // Numbers run 1, 2, 3 in order of first sight. With two paths known, a third new path gets 3
    // and keeps it.
    const int number = static_cast<int>(registry.numbers.size()) + 1;
    registry.numbers.emplace(path, number);
    registry.paths.emplace(number, path);
    return number;
}

std::string SerialPortPath(int number) {
    PortRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.paths.find(number);
    return found == registry.paths.end() ? std::string() : found->second;
}

bool DetectSerialSettings(zvds_serial_settings& record, int timeoutMs) {
    const std::string path = SerialPortPath(record.port);
    if (path.empty())
        return false;
    // 115200 is tried first and is also the rate the port is opened at. The other rates are
    // switched on the same open descriptor.
    static const int kBaudRates[] = {115200, 9600, 57600, 38400, 19200, 4800};
    zvds_serial_settings trial{};
    trial.port = record.port;
    trial.baudRate = kBaudRates[0];
    trial.dataBits = 8;
    int32_t error = 0;
    std::unique_ptr<Transport> port = OpenSerial(path, trial, error);
    if (!port)
        return false;
    for (int baud : kBaudRates) {
        trial.baudRate = baud;
        if (!port->ApplySerial(trial))
            continue;
        if (ProbeOnce(*port, timeoutMs)) {
            // The whole record becomes trial, so any field not set above comes back zeroed.
            record = trial;
            return true;
        }
    }
    return false;
}

} // namespace tovarin::zvds
