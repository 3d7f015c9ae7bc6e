// The termios mapping of the serial settings record (every rate of the
// connection panel, data bits, parity, stop bits) without a port, and the
// rates and refusals on real descriptors: a pseudo-terminal takes every
// rate, a descriptor that is no terminal refuses with the rate named.
#include "device/zvds/SerialLine.h"
#include "PtyPeer.h"
#include "device/zvds/zvds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tovarin {
namespace {

using namespace zvds;
using test::PtyPeer;

zvds_serial_settings Record(int baud, uint8_t dataBits = 8, uint8_t parity = 0,
                            uint8_t stopBits = 0) {
    zvds_serial_settings settings{};
    settings.baudRate = baud;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    return settings;
}

TEST(SerialLine, EveryPanelRateMapsToItsConstantOrToTermios2) {
    struct Case {
        int baud;
        speed_t speed; // B0: set as a number through termios2
    };
    const Case cases[] = {
        {110, B110},       {300, B300},       {600, B600},  {1200, B1200},     {2400, B2400},
        {4800, B4800},     {9600, B9600},     {14400, B0},  {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {128000, B0}, {192000, B0},      {256000, B0},
        {320000, B0},      {384000, B0},      {512000, B0}, {576000, B576000}, {921600, B921600},
        {230400, B230400}, {460800, B460800},
    };
    for (const Case& c : cases) {
        LineSettings line;
        EXPECT_EQ(MapLineSettings(Record(c.baud), line), "") << c.baud;
        EXPECT_EQ(line.speed, c.speed) << c.baud;
        EXPECT_EQ(line.customBaud, c.speed == B0 ? c.baud : 0) << c.baud;
        const termios raw = MakeRawTermios(termios{}, line);
        if (c.speed != B0) {
            EXPECT_EQ(cfgetospeed(&raw), c.speed) << c.baud;
        }
    }
    // The table above is the panel's list, all of it.
    for (int baud : kPanelBaudRates) {
        LineSettings line;
        EXPECT_EQ(MapLineSettings(Record(baud), line), "") << baud;
    }
}

TEST(SerialLine, LineFormatMapsToItsFlagsAndOddValuesAreNamed) {
    struct Case {
        uint8_t dataBits, parity, stopBits;
        tcflag_t bits;       // the line bits wanted
        const char* problem; // part of the problem text; empty: maps
    };
    const Case cases[] = {
        {8, 0, 0, CS8, ""},
        {7, 0, 0, CS7, ""},
        {6, 0, 0, CS6, ""},
        {5, 0, 0, CS5, ""},
        {8, 1, 0, CS8 | PARENB | PARODD, ""},
        {8, 2, 0, CS8 | PARENB, ""},
        {8, 3, 0, CS8 | PARENB | PARODD | CMSPAR, ""},
        {8, 4, 0, CS8 | PARENB | CMSPAR, ""},
        {7, 2, 2, CS7 | PARENB | CSTOPB, ""},
        {5, 0, 1, CS5 | CSTOPB, ""}, // 1.5 stop bits are sent as 2
        {4, 0, 0, 0, "data bits 4"},
        {9, 0, 0, 0, "data bits 9"},
        {8, 5, 0, 0, "parity code 5"},
        {8, 0, 3, 0, "stop bits code 3"},
    };
    for (const Case& c : cases) {
        LineSettings line;
        const std::string problem =
            MapLineSettings(Record(9600, c.dataBits, c.parity, c.stopBits), line);
        const std::string what = std::to_string(c.dataBits) + "/" + std::to_string(c.parity) + "/" +
                                 std::to_string(c.stopBits);
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << what << ": " << problem;
            continue;
        }
        EXPECT_EQ(problem, "") << what;
        EXPECT_EQ(line.lineBits, c.bits) << what;
        // Raw I/O: the base's format and flow control are replaced.
        termios base{};
        base.c_cflag = CS5 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
        base.c_iflag = IXON | IXOFF | ICRNL;
        base.c_lflag = ICANON | ECHO;
        const termios raw = MakeRawTermios(base, line);
        EXPECT_EQ(raw.c_cflag & kLineBits, c.bits) << what;
        EXPECT_EQ(raw.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD) << what;
        EXPECT_EQ(raw.c_cflag & CRTSCTS, 0u) << what;
        EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL), 0u) << what;
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << what;
        EXPECT_EQ(raw.c_cc[VMIN], 1) << what;
    }
    LineSettings line;
    EXPECT_NE(MapLineSettings(Record(12345), line).find("baud rate 12345"), std::string::npos);
    EXPECT_NE(MapLineSettings(Record(0), line).find("baud rate 0"), std::string::npos);
    EXPECT_EQ(LineText(Record(14400, 7, 2, 1)), "14400 baud 7E1.5");
}

TEST(SerialLine, EveryPanelRateOpensAPortThatThenRunsAtIt) {
    PtyPeer peer;
    const int number = zvds_serial_port_number(peer.Path().c_str());
    const int observer = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    for (int baud : kPanelBaudRates) {
        zvds_serial_settings settings = Record(baud);
        settings.port = number;
        zvds_handle handle = zvds_create();
        int32_t error = -1;
        EXPECT_EQ(zvds_open_com(handle, &settings, &error), 1) << baud;
        EXPECT_EQ(error, ZVDS_ERROR_NONE) << baud;
        EXPECT_EQ(ReadBaud(observer), baud) << baud;
        // A change on the open port to the next rate lands as well.
        settings.baudRate = baud == 14400 ? 576000 : 14400;
        EXPECT_EQ(zvds_change_serial_settings(handle, &settings), 1) << baud;
        EXPECT_EQ(ReadBaud(observer), settings.baudRate) << baud;
        zvds_close(handle);
        zvds_destory(handle);
    }
    close(observer);
}

TEST(SerialLine, ARefusedSettingNamesTheRate) {
    // A descriptor without line settings refuses every rate: the text says
    // which one, through the library as well.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(ApplyLineSettings(pipeEnds[0], Record(14400), false)
                  .rfind("the port refused 14400 baud 8N1: not a serial port", 0),
              0u);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    // A pseudo-terminal keeps 8 data bits without parity: a format change
    // that is checked is refused and says so; the speed alone passes.
    PtyPeer peer;
    const int fd = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ApplyLineSettings(fd, Record(128000, 7, 2), true),
              "the port refused 128000 baud 7E1: it kept another data format");
    EXPECT_EQ(ApplyLineSettings(fd, Record(128000, 7, 2), false), "");
    EXPECT_EQ(ReadBaud(fd), 128000);
    close(fd);

    // An open the mapping refuses leaves its reason for the caller.
    zvds_serial_settings settings = Record(12345);
    settings.port = zvds_serial_port_number(peer.Path().c_str());
    zvds_handle handle = zvds_create();
    int32_t error = 0;
    EXPECT_EQ(zvds_open_com(handle, &settings, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_INVALID_PARAMS);
    char text[256] = {};
    ASSERT_GT(zvds_last_open_text(text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("baud rate 12345"), std::string::npos) << text;
    settings.baudRate = 14400;
    EXPECT_EQ(zvds_open_com(handle, &settings, &error), 1);
    EXPECT_EQ(zvds_last_open_text(text, sizeof text), 0); // nothing left from before
    zvds_close(handle);
    zvds_destory(handle);
}

} // namespace
} // namespace tovarin
