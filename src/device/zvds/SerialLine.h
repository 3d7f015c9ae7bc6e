// Inside the device library: how a serial settings record becomes termios
// line flags and a speed (pure, so it is checked without a port), and how
// those are put on an open port and read back. Any thread; one port at a
// time per call.
#pragma once

#include "device/zvds/zvds.h"

#include <string>
#include <termios.h>

namespace tovarin::zvds {

// The baud rates the connection panel offers; every one opens on Linux.
inline constexpr int kPanelBaudRates[] = {110,    300,    600,    1200,   2400,   4800,   9600,
                                          14400,  19200,  38400,  57600,  115200, 128000, 192000,
                                          256000, 320000, 384000, 512000, 576000, 921600};

struct LineSettings {
    tcflag_t lineBits = 0; // CSIZE, CSTOPB, PARENB, PARODD and CMSPAR as wanted
    speed_t speed = 0;     // the B<rate> constant, or B0 when customBaud is set
    int customBaud = 0;    // a rate without a constant, set through termios2
};

// The flags that carry the line format (the rest of c_cflag is the port's).
inline constexpr tcflag_t kLineBits = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;

// The line settings of a record: any rate with a B<rate> constant or of the
// panel's list. Empty text, or what is wrong with the record ("data bits 9
// (5 to 8)").
std::string MapLineSettings(const zvds_serial_settings& settings, LineSettings& line);

// Raw 8-bit I/O without flow control on top of `base`, with the line's
// format and its speed constant (B38400 until termios2 sets a custom rate).
termios MakeRawTermios(const termios& base, const LineSettings& line);

// "14400 baud 8N1", "9600 baud 7E1.5".
std::string LineText(const zvds_serial_settings& settings);

// Puts the settings on the open port `fd` and reads them back. Empty text,
// or why the port did not take them, naming the rate ("the port refused
// 14400 baud 8N1: ..."). A driver may keep its own line format (a
// pseudo-terminal stays at 8 data bits without parity): with
// `checkFormat` that counts as a refusal too; the speed always does.
std::string ApplyLineSettings(int fd, const zvds_serial_settings& settings, bool checkFormat);

// Why the last serial or USB open on this thread failed, in words ("the port
// refused 14400 baud 8N1 (Invalid argument)", a missing permission and the
// group to join); empty after a success.
std::string LastSerialOpenProblem();
void SetLastSerialOpenProblem(std::string text);

// termios2 (SerialCustomBaud.cpp, apart because <asm/termbits.h> cannot
// share a file with <termios.h>): sets any rate with BOTHER; 0 or errno.
int SetCustomBaud(int fd, int baud);
// The output rate the port holds as a number, 0 when it cannot say.
int ReadBaud(int fd);

} // namespace tovarin::zvds
