// The termios mapping of the serial settings record and its application to
// an open port, with the port's answer read back.
#include "device/zvds/SerialLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovarin::zvds {
namespace {

speed_t SpeedConstant(int baud) {
    static const struct {
        int baud;
        speed_t speed;
    } kRates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000}};
    for (const auto& rate : kRates)
        if (rate.baud == baud)
            return rate.speed;
    return B0;
}

} // namespace

std::string MapLineSettings(const zvds_serial_settings& settings, LineSettings& line) {
    line = {};
    if (settings.baudRate <= 0)
        return "baud rate " + std::to_string(settings.baudRate) + " (must be positive)";
    line.speed = SpeedConstant(settings.baudRate);
    if (line.speed == B0) {
        // Rates without a constant: those the connection panel offers.
        if (std::find(std::begin(kPanelBaudRates), std::end(kPanelBaudRates), settings.baudRate) ==
            std::end(kPanelBaudRates))
            return "baud rate " + std::to_string(settings.baudRate) +
                   " (neither a standard rate nor one of the connection panel's)";
        line.customBaud = settings.baudRate;
    }
    switch (settings.dataBits) {
    case 5:
        line.lineBits |= CS5;
        break;
    case 6:
        line.lineBits |= CS6;
        break;
    case 7:
        line.lineBits |= CS7;
        break;
    case 8:
        line.lineBits |= CS8;
        break;
    default:
        return "data bits " + std::to_string(settings.dataBits) + " (5 to 8)";
    }
    switch (settings.stopBits) {
    case 0:
        break;
    case 1: // 1.5 stop bits: the line uses 2, as Linux UARTs do for 5-bit words
    case 2:
        line.lineBits |= CSTOPB;
        break;
    default:
        return "stop bits code " + std::to_string(settings.stopBits) + " (0, 1 or 2)";
    }
    switch (settings.parity) {
    case 0:
        break;
    case 1:
        line.lineBits |= PARENB | PARODD;
        break;
    case 2:
        line.lineBits |= PARENB;
        break;
    case 3:
        line.lineBits |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        line.lineBits |= PARENB | CMSPAR;
        break;
    default:
        return "parity code " + std::to_string(settings.parity) + " (0 to 4)";
    }
    return {};
}

termios MakeRawTermios(const termios& base, const LineSettings& line) {
    termios out = base;
    cfmakeraw(&out);
    // A rate without a constant is set through termios2 afterwards; until
    // then the port gets a standard one, since the plain termios call
    // refuses the BOTHER bits an earlier custom rate left in the flags.
    const speed_t speed = line.speed != B0 ? line.speed : B38400;
    out.c_cflag &= ~CIBAUD; // the input rate follows the output rate
    cfsetispeed(&out, speed);
    cfsetospeed(&out, speed);
    out.c_cflag &= ~(kLineBits | CRTSCTS);
    out.c_cflag |= line.lineBits | CLOCAL | CREAD;
    out.c_iflag &= ~(IXON | IXOFF | IXANY);
    out.c_cc[VMIN] = 1; // with O_NONBLOCK: EAGAIN when empty, 0 only at hang-up
    out.c_cc[VTIME] = 0;
    return out;
}

std::string LineText(const zvds_serial_settings& settings) {
    static const char kParities[] = "NOEMS";
    std::string text = std::to_string(settings.baudRate) + " baud " +
                       std::to_string(settings.dataBits) +
                       (settings.parity < 5 ? kParities[settings.parity] : '?');
    text += settings.stopBits == 0 ? "1" : settings.stopBits == 1 ? "1.5" : "2";
    return text;
}

std::string ApplyLineSettings(int fd, const zvds_serial_settings& settings, bool checkFormat) {
    LineSettings line;
    std::string problem = MapLineSettings(settings, line);
    if (!problem.empty())
        return "no such line setting: " + problem;
    const std::string refused = "the port refused " + LineText(settings);
    termios current;
    if (tcgetattr(fd, &current) != 0)
        return refused + ": not a serial port (" + std::strerror(errno) + ")";
    const termios wanted = MakeRawTermios(current, line);
    if (tcsetattr(fd, TCSANOW, &wanted) != 0)
        return refused + " (" + std::strerror(errno) + ")";
    if (line.customBaud != 0) {
        if (int error = SetCustomBaud(fd, line.customBaud))
            return refused + " (" + std::strerror(error) + ")";
    }
    termios taken;
    if (tcgetattr(fd, &taken) != 0)
        return refused + " (" + std::strerror(errno) + ")";
    // A UART reaches a rate without a constant only approximately; within 2 %
    // the line still works, as it does for the standard rates.
    const long baud = ReadBaud(fd);
    const long wantedBaud = settings.baudRate;
    if (baud != 0 && std::labs(baud - wantedBaud) * 50 > wantedBaud)
        return refused + ": it runs at " + std::to_string(baud) + " baud";
    if (checkFormat && (taken.c_cflag & kLineBits) != (wanted.c_cflag & kLineBits))
        return refused + ": it kept another data format";
    return {};
}

namespace {
thread_local std::string t_lastOpenProblem;
}

void SetLastSerialOpenProblem(std::string text) {
    t_lastOpenProblem = std::move(text);
}

std::string LastSerialOpenProblem() {
    return t_lastOpenProblem;
}

} // namespace tovarin::zvds
