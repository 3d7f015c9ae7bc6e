/*
 * Parses port names and serial formats and opens the named port through the caller's manager. Open
 * checks the arguments, sends usb:<n> to ResolveUsb and COM<n> or device paths to ResolveSerial.
 * ResolveSerial holds the port before detecting settings and opening it. The hold is recorded in
 * m_heldPort and ended by the destructor after the manager releases the device, so the connection
 * must outlive every use of its link.
 */
#include "cli/CliPort.h"

#include "cli/CliResult.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace tovarin::cli {
namespace {

// A non-negative decimal number filling the whole text.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    // from_chars rejects '+', leading blanks and overflow, and the end check rejects trailing
    // text. "-3" parses, but value < 0 refuses it. So "12" gives 12, while "12a", "" and
    // "99999999999" give none.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// Both sides are upper-cased through unsigned char so that bytes above 0x7F are valid toupper
// input. "com3" therefore matches "COM".
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

// Reads one data-bit digit, one parity letter and the rest as stop bits. For example, "7e1.5"
// gives dataBits 7, parity 2 and stopBits 1.
std::optional<SerialFormat> ParseSerialFormat(const std::string& text) {
    if (text.size() < 3)
        return std::nullopt;
    SerialFormat format;
    if (text[0] < '5' || text[0] > '8')
        return std::nullopt;
    format.dataBits = static_cast<uint8_t>(text[0] - '0');
    static const char kParities[] = "NOEMS";
    // strchr also finds the terminating NUL of "NOEMS", so the *parity test rejects a NUL second
    // character. The letter's offset in the table is the parity code.
    const char* parity = std::strchr(kParities, std::toupper(static_cast<unsigned char>(text[1])));
    if (!parity || *parity == '\0')
        return std::nullopt;
    format.parity = static_cast<uint8_t>(parity - kParities);
    // Everything after the parity letter must be exactly "1", "1.5" or "2", so "8N12" and "8N1 "
    // fail.
    const std::string stop = text.substr(2);
    if (stop == "1")
        format.stopBits = 0;
    else if (stop == "1.5")
        format.stopBits = 1;
    else if (stop == "2")
        format.stopBits = 2;
    else
        return std::nullopt;
    return format;
}

std::vector<zvds_serial_settings> EnumerateSerialPorts() {
    // Room for 256 zeroed entries is passed in and then trimmed to the returned count. A negative
    // count gives an empty list.
    std::vector<zvds_serial_settings> ports(256);
    std::memset(ports.data(), 0, ports.size() * sizeof(zvds_serial_settings));
    const int count = zvds_enum_serial_ports(ports.data(), static_cast<int>(ports.size()));
    ports.resize(static_cast<size_t>(std::max(count, 0)));
    return ports;
}

std::vector<zvds_usb_device> EnumerateUsbInterfaces() {
    std::vector<zvds_usb_device> devices(256);
    std::memset(devices.data(), 0, devices.size() * sizeof(zvds_usb_device));
    const int count = zvds_enum_usb_device(devices.data(), static_cast<int>(devices.size()));
    devices.resize(static_cast<size_t>(std::max(count, 0)));
    return devices;
}

std::string UsbKindName(int32_t kind) {
    switch (kind) {
    case ZVDS_USB_DATA_PIPE:
        return "DataPipe";
    case ZVDS_USB_HID_POS:
        return "HidPos";
    case ZVDS_USB_HID_POS_COMPOSITE:
        return "HidPosMi";
    default:
        return "kind " + std::to_string(kind);
    }
}

std::string SerialPortPath(int number) {
    char path[512] = {};
    // A non-positive return from the library gives an empty path, which Open reports as an unknown
    // port.
    return zvds_serial_port_path(number, path, sizeof path) > 0 ? std::string(path) : std::string();
}

// Access denied with no holder uses the library's last open text when it has some. With a holder,
// the message names the other program and adds the PID only when it is positive. Invalid
// parameters means the path has no line settings. Everything else, including an error of 0 mapped
// to unknown, uses the manager's error text.
std::string HoldFailureText(int32_t error, int32_t holderPid) {
    // A port the user may not open says which group to join and how.
    char text[512] = {};
    if (error == ZVDS_ERROR_ACCESS_DENIED && holderPid == 0 &&
        zvds_last_open_text(text, sizeof text) > 0)
        return text;
    if (error == ZVDS_ERROR_ACCESS_DENIED && holderPid != 0)
        return "port in use by another program" +
               (holderPid > 0 ? " (PID " + std::to_string(holderPid) + ")" : std::string());
    if (error == ZVDS_ERROR_INVALID_PARAMS)
        return "not a serial port (it has no line settings)";
    return CZADaruVuzovuMnt::ErrorText(error != 0 ? error : ZVDS_ERROR_UNKNOWN);
}

CliConnection::~CliConnection() {
    // The device is released while the hold still stands, and only then is the hold ended. A USB
    // connection never sets m_heldPort, so it skips both steps.
    if (m_heldPort != 0) {
        m_manager.ReleaseDevice(); // the port's last descriptor goes with the hold
        zvds_release_serial_port(m_heldPort);
    }
}

std::string CliConnection::OpenFailure() {
    std::string reason = m_manager.LastErrorText();
    // For a serial link, the library's last open text, when present, replaces the manager's error
    // text.
    if (m_link && m_link->kind == DeviceLink::kSerial) {
        char text[512] = {};
        if (zvds_last_open_text(text, sizeof text) > 0)
            reason = text;
    }
    return "cannot open port " + m_portText + ": " + reason;
}

// The checks run in order: a missing port, a negative baud and a malformed format are usage errors
// for every kind of port. Only after that is the port name told apart as usb:, COM<n> or a
// filesystem path.
int CliConnection::Open(const PortRequest& request, std::string& message) {
    const std::string& port = request.port;
    if (port.empty()) {
        message = "no port given";
        return kExitUsage;
    }
    if (request.baud < 0) {
        message = "--baud must be a positive number, not " + std::to_string(request.baud);
        return kExitUsage;
    }
    if (!request.format.empty() && !ParseSerialFormat(request.format)) {
        message = "--format " + Quoted(request.format) +
                  " is not a serial format such as 8N1 (data bits 5-8, parity N/O/E/M/S, "
                  "stop bits 1, 1.5 or 2)";
        return kExitUsage;
    }
    if (StartsWithIgnoringCase(port, "usb:")) {
        // A USB port takes no line settings, so giving either option with usb:<n> is refused
        // rather than ignored.
        if (request.baud != 0 || !request.format.empty()) {
            message = "--baud and --format apply to serial ports, not to " + port;
            return kExitUsage;
        }
        return ResolveUsb(port.substr(4), message);
    }
    // Number the ports as the port list does, so COM<n> means the same.
    EnumerateSerialPorts();
    if (StartsWithIgnoringCase(port, "COM")) {
        std::optional<int> number = WholeNumber(port.substr(3));
        // Non-numbers are refused, and so is COM0. 0 is also m_heldPort's value for no hold.
        if (!number || *number == 0) {
            message = Quoted(port) + " is not a port name (COM<n> with n from 1)";
            return kExitUsage;
        }
        std::string path = SerialPortPath(*number);
        if (path.empty()) {
            message = "unknown port " + port + " (see tovarin-cli ports)";
            return kExitUnusable;
        }
        return ResolveSerial(request, *number, path, message);
    }
    std::error_code error;
    // The error_code overloads do not throw. When the path cannot be examined, exists returns
    // false, so the port is reported as no such device.
    if (!std::filesystem::exists(port, error)) {
        message = "cannot open port " + port + ": no such device";
        return kExitUnusable;
    }
    if (std::filesystem::is_directory(port, error)) {
        message = "cannot open port " + port + ": it is a folder";
        return kExitUnusable;
    }
    return ResolveSerial(request, zvds_serial_port_number(port.c_str()), port, message);
}

int CliConnection::ResolveSerial(const PortRequest& request, int number, const std::string& path,
                                 std::string& message) {
    auto link = std::make_unique<DeviceLink>();
    link->kind = DeviceLink::kSerial;
    zvds_serial_settings& record = link->serialRecord;
    record.port = number;
    m_portText = "COM" + std::to_string(number) + " (" + path + ")";
    // With --baud the format defaults to 8N1. The value_or fallback is not reached here because
    // Open has already rejected any malformed format.
    if (request.baud > 0) {
        SerialFormat format = ParseSerialFormat(request.format.empty() ? "8N1" : request.format)
                                  .value_or(SerialFormat{});
        record.baudRate = request.baud;
        record.dataBits = format.dataBits;
        record.parity = format.parity;
        record.stopBits = format.stopBits;
    } else if (!request.format.empty()) {
        message = "--format needs --baud (detection tries 8N1 at the usual baud rates)";
        return kExitUsage;
    }
    // Hold the port before anything opens it: detection, the manager's open
    // and any re-open of the command then all run under one lock, and a port
    // that cannot be opened at all is reported as such rather than as a
    // silent one.
    int32_t error = 0;
    int32_t holder = 0;
    if (!zvds_hold_serial_port(number, &error, &holder)) {
        message = "cannot open port " + m_portText + ": " + HoldFailureText(error, holder);
        return kExitUnusable;
    }
    // Set only after a successful hold, so the destructor ends just the hold that was taken. Every
    // later failure return leaves the hold to the destructor.
    m_heldPort = number;
    if (request.baud == 0) {
        // Detection fills record in place. A baudRate still 0 afterwards is taken to mean that no
        // scanner answered.
        zvds_detect_serial_settings(&record, 1, kDetectTimeoutMs);
        if (record.baudRate == 0) {
            message = "no scanner answered on " + m_portText +
                      " at any of the usual baud rates (give --baud to skip detection)";
            return kExitUnusable;
        }
    }
    // The manager takes ownership of the link. m_link points into the manager's list and stays set
    // even when OpenDevice fails, so OpenFailure can check the link's kind.
    m_link = &m_manager.AddDevice(std::move(link));
    if (!m_manager.OpenDevice(*m_link)) {
        message = OpenFailure();
        return kExitUnusable;
    }
    return kExitOk;
}

// No hold is taken for USB. The index is checked against a fresh enumeration, so usb:2 with two
// interfaces fails with "2 USB interface(s) found".
int CliConnection::ResolveUsb(const std::string& index, std::string& message) {
    std::optional<int> number = WholeNumber(index);
    if (!number) {
        message = Quoted("usb:" + index) + " is not a USB port name (usb:<n> with n from 0)";
        return kExitUsage;
    }
    std::vector<zvds_usb_device> devices = EnumerateUsbInterfaces();
    m_portText = "usb:" + index;
    if (static_cast<size_t>(*number) >= devices.size()) {
        message = "unknown port " + m_portText + ": " + std::to_string(devices.size()) +
                  " USB interface(s) found (see tovarin-cli ports)";
        return kExitUnusable;
    }
    auto link = std::make_unique<DeviceLink>();
    link->kind = DeviceLink::kUsb;
    link->usbRecord = devices[static_cast<size_t>(*number)];
    // The product field may fill its array without a NUL, so its length is capped by strnlen at
    // the field size.
    const std::string product(link->usbRecord.product,
                              strnlen(link->usbRecord.product, sizeof link->usbRecord.product));
    if (!product.empty())
        m_portText += " (" + product + ")";
    m_link = &m_manager.AddDevice(std::move(link));
    if (!m_manager.OpenDevice(*m_link)) {
        message = "cannot open port " + m_portText + ": " + m_manager.LastErrorText();
        return kExitUnusable;
    }
    return kExitOk;
}

} // namespace tovarin::cli
