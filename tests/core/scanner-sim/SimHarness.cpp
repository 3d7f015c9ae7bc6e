#include "SimHarness.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tovarin::test {

namespace {

using Clock = std::chrono::steady_clock;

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
    static const std::string header = "\x02\x01"
                                      "0000";
    std::size_t compare = std::min(bytes.size(), header.size());
    if (bytes.compare(0, compare, header, 0, compare) != 0)
        return true;
    return bytes.size() > 7 && bytes[bytes.size() - 2] == ';' && bytes.back() == '\x03';
}

} // namespace

std::filesystem::path SimExecutable() {
    return std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-scanner-sim";
}

std::filesystem::path Fixtures() {
    return std::filesystem::path(TOVARIN_SOURCE_DIR) / "tests/core/scanner-sim/fixtures";
}

SimProcess::SimProcess(const std::vector<std::string>& arguments, int ports) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    std::string program = SimExecutable().string();
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    m_output = pipeFds[0];
    if (m_pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return;
    }
    for (int i = 0; i < ports; ++i) {
        std::string line = ReadLine(10s);
        if (line.empty()) {
            ADD_FAILURE() << "the simulator printed " << i << " of " << ports << " pty paths";
            m_paths.clear();
            return;
        }
        m_paths.push_back(line);
    }
}

SimProcess::~SimProcess() {
    Stop();
    if (m_output >= 0)
        close(m_output);
}

std::string SimProcess::ReadLine(std::chrono::milliseconds timeout) {
    Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        pollfd fd{m_output, POLLIN, 0};
        if (poll(&fd, 1, RemainingMs(end)) <= 0)
            return {};
        char buffer[4096];
        ssize_t count = read(m_output, buffer, sizeof buffer);
        if (count <= 0)
            return {};
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
}

int SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
    Clock::time_point end = Clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() >= end)
            return -1;
        usleep(10000);
    }
    return -1;
}

void SimProcess::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    if (WaitForExit(3s) == -1 && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

HostPort::HostPort(const std::string& path) {
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
        return;
    }
    termios settings{};
    tcgetattr(m_fd, &settings);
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
