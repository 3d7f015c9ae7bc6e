/*
 * Runs the simulator for tests and acts as the host end of its ptys. HostPort opens a pty raw and
 * non-blocking. Each of its write and read loops runs against a deadline, which RemainingMs turns
 * into poll time-outs, so no call waits past its time-out. SendFrame builds host frames starting
 * with "~", Reply builds expected replies starting with STX, and ReplyComplete spots the end of
 * one. Visible makes bytes printable for EXPECT_BYTES failures.
 */
#include "SimHarness.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tovarin::test {

namespace {

using Clock = std::chrono::steady_clock;

// Returns 0 once the deadline has passed, because poll treats a negative time-out as waiting
// forever.
int RemainingMs(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

speed_t SpeedConstant(int baud) {
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

bool ReplyComplete(const std::string& bytes) {
    // The literal is split so the hex escape does not swallow the following zeros as more hex
    // digits.
    static const std::string header = "\x02\x01"
                                      "0000";
    std::size_t compare = std::min(bytes.size(), header.size());
    // Bytes that already differ from the reply header are not a reply, so reading stops and the
    // caller sees them as they are. A lone NAK stops at once, while STX SOH "00" matches and
    // reading goes on.
    if (bytes.compare(0, compare, header, 0, compare) != 0)
        return true;
    // The header is 6 bytes, so requiring more than 7 keeps the ";" ETX ending from overlapping
    // it.
    return bytes.size() > 7 && bytes[bytes.size() - 2] == ';' && bytes.back() == '\x03';
}

} // namespace

std::filesystem::path SimExecutable() {
    return SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR);
}

std::filesystem::path Fixtures() {
    return std::filesystem::path(TOVARIN_SOURCE_DIR) / "tests/core/scanner-sim/fixtures";
}

SimProcess::SimProcess(const std::vector<std::string>& arguments, int ports) {
    // A failed start only records a non-fatal failure, and Started() then returns false.
    if (!m_process.Start(SimExecutable(), arguments, ports))
        ADD_FAILURE() << m_process.Error();
}

SimControl::SimControl(const std::filesystem::path& folder)
    : m_fifo(folder / "control"), m_ack(folder / "control-ack"), m_control(m_fifo, m_ack) {}

std::vector<std::string> SimControl::Arguments() const {
    return {"--control", m_fifo.string(), "--control-ack", m_ack.string()};
}

void SimControl::Send(const std::string& line) {
    const std::string failure = m_control.Send(line);
    if (!failure.empty())
        ADD_FAILURE() << "control \"" << line << "\": " << failure;
}

HostPort::HostPort(const std::string& path) {
    // O_NOCTTY keeps the pty from becoming the controlling terminal. O_NONBLOCK lets each loop
    // below wait in poll under its own deadline.
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
        return;
    }
    termios settings{};
    tcgetattr(m_fd, &settings);
    // Raw mode turns off echo and line processing, so bytes such as SOH, CR and ETX pass through
    // unchanged.
    cfmakeraw(&settings);
    tcsetattr(m_fd, TCSANOW, &settings);
}

HostPort::~HostPort() {
    if (m_fd >= 0)
        close(m_fd);
}

void HostPort::SetSpeed(int baud) {
    termios settings{};
    tcgetattr(m_fd, &settings);
    cfsetispeed(&settings, SpeedConstant(baud));
    cfsetospeed(&settings, SpeedConstant(baud));
    tcsetattr(m_fd, TCSANOW, &settings);
}

void HostPort::Write(const std::string& bytes) {
    std::size_t done = 0;
    Clock::time_point end = Clock::now() + 5s;
    // Partial writes are resumed for up to five seconds. EAGAIN, EINTR or a zero count wait up to
    // 50 ms for room, and any other error fails at once.
    while (done < bytes.size() && Clock::now() < end) {
        ssize_t count = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "write: " << std::strerror(errno);
            return;
        } else {
            pollfd fd{m_fd, POLLOUT, 0};
            poll(&fd, 1, 50);
        }
    }
    if (done < bytes.size())
        ADD_FAILURE() << "could not write " << bytes.size() << " bytes";
}

void HostPort::SendFrame(const std::string& body, char prefix) {
    // For example, body "CUSDEF" with prefix '@' becomes "~" SOH "0000@CUSDEF;" ETX.
    std::string frame = "~\x01"
                        "0000";
    frame.push_back(prefix);
    frame += body;
    frame += ";\x03";
    Write(frame);
}

std::string HostPort::ReadReply(std::chrono::milliseconds timeout) {
    std::string bytes;
    Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
        pollfd fd{m_fd, POLLIN, 0};
        // A poll time-out, an error or the end of data stops reading, and whatever arrived is
        // returned, even a partial frame.
        if (poll(&fd, 1, RemainingMs(end)) <= 0)
            break;
        char buffer[65536];
        ssize_t count = read(m_fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (ReplyComplete(bytes))
            break;
    }
    return bytes;
}

std::string HostPort::ReadFor(std::chrono::milliseconds duration) {
    std::string bytes;
    Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end) {
        pollfd fd{m_fd, POLLIN, 0};
        // Unlike ReadReply, a quiet poll does not end the read; only the duration, the end of data
        // or an error does.
        if (poll(&fd, 1, RemainingMs(end)) <= 0)
            continue;
        char buffer[65536];
        ssize_t count = read(m_fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

std::string HostPort::ReadBytes(std::size_t wanted, std::chrono::milliseconds timeout) {
    std::string bytes;
    Clock::time_point end = Clock::now() + timeout;
    while (bytes.size() < wanted && Clock::now() < end) {
        pollfd fd{m_fd, POLLIN, 0};
        if (poll(&fd, 1, RemainingMs(end)) <= 0)
            continue;
        char buffer[65536];
        // Each read asks only for the bytes still wanted, so later bytes stay in the pty.
        ssize_t count = read(m_fd, buffer, std::min(sizeof buffer, wanted - bytes.size()));
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

std::string HostPort::Transact(const std::string& body, char prefix) {
    SendFrame(body, prefix);
    return ReadReply();
}

bool HostPort::HungUp(std::chrono::milliseconds timeout) {
    Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
        pollfd fd{m_fd, POLLIN, 0};
        if (poll(&fd, 1, RemainingMs(end)) <= 0)
            continue;
        // poll reports POLLHUP and POLLERR even when only POLLIN was asked for. A zero-byte read
        // or EIO also counts as a hang-up, and any data read is discarded.
        if (fd.revents & (POLLHUP | POLLERR))
            return true;
        char buffer[256];
        ssize_t count = read(m_fd, buffer, sizeof buffer);
        if (count == 0 || (count < 0 && errno == EIO))
            return true;
    }
    return false;
}

std::string Reply(const std::string& body, char prefix) {
    std::string frame = "\x02\x01"
                        "0000";
    frame.push_back(prefix);
    frame += body;
    frame += ";\x03";
    return frame;
}

std::string Visible(const std::string& bytes) {
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                        "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                        "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string text;
    // Bytes below 32 are named, so 0x06 becomes <ACK>, and bytes from 127 up are shown in hex,
    // such as <7F>.
    for (unsigned char c : bytes) {
        if (c < 32)
            text += std::string("<") + names[c] + ">";
        else if (c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            text += hex;
        } else
            text.push_back(static_cast<char>(c));
    }
    return text;
}

} // namespace tovarin::test
