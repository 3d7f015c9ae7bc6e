// How the command-line tool names and opens a port: a device path (any tty
// or pty), "COM<n>" (numbered as the port list numbers them) or "usb:<n>"
// (the n-th USB interface, from 0), with serial settings given or detected.
// One thread.
#pragma once

#include "device/CZADaruVuzovuMnt.h"
#include "device/zvds/zvds.h"

#include <optional>
#include <string>
#include <vector>

namespace tovarin::cli {

struct PortRequest {
    std::string port;   // device path, COM<n> or usb:<n>
    int baud = 0;       // 0: detected
    std::string format; // e.g. "8N1"; empty: 8N1 with --baud, else detected
};

struct SerialFormat {
    uint8_t dataBits = 8; // 5..8
    uint8_t parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = 0; // 0 one, 1 one and a half, 2 two
};

// "8N1", "7E2", "8O1.5" (parity N, O, E, M, S in any case); none when the
// text is not such a format.
std::optional<SerialFormat> ParseSerialFormat(const std::string& text);

// The serial ports as the device library numbers them, in number order.
std::vector<zvds_serial_settings> EnumerateSerialPorts();
// The USB interfaces in the device library's order (their "usb:<n>" index).
std::vector<zvds_usb_device> EnumerateUsbInterfaces();
// "DataPipe", "HidPos", "HidPosMi", or "kind <n>".
std::string UsbKindName(int32_t kind);
// The device path of a serial port number, empty when unknown.
std::string SerialPortPath(int number);

// Why a port could not be held: "port in use by another program (PID n)"
// when another program has it (the PID when it can be found), else the
// library's error text.
std::string HoldFailureText(int32_t error, int32_t holderPid);

// A port opened through a data-stream manager of the caller's; the link
// stays in the manager's list and is its current device once Open succeeded.
// A serial port is held (and locked) from Open until the connection ends,
// across every open and close the command makes, so another program can
// never take it half-way.
class CliConnection {
public:
    explicit CliConnection(CZADaruVuzovuMnt& manager) : m_manager(manager) {}
    ~CliConnection(); // closes the device and ends the hold
    CliConnection(const CliConnection&) = delete;
    CliConnection& operator=(const CliConnection&) = delete;

    // Resolves the port, detects or applies the serial settings and opens
    // it. kExitOk, or an exit code with `message` naming the port.
    int Open(const PortRequest& request, std::string& message);

    DeviceLink* Link() const { return m_link; }
    // "COM3 (/dev/pts/4)" or "usb:0 (<product>)".
    const std::string& PortText() const { return m_portText; }

    // Time-out of one detection attempt at one baud rate.
    static constexpr int kDetectTimeoutMs = 150;

private:
    int ResolveSerial(const PortRequest& request, int number, const std::string& path,
                      std::string& message);
    int ResolveUsb(const std::string& index, std::string& message);

    std::string OpenFailure();

    CZADaruVuzovuMnt& m_manager;
    DeviceLink* m_link = nullptr;
    int m_heldPort = 0; // the serial port number held, 0 for none
    std::string m_portText;
};

} // namespace tovarin::cli
