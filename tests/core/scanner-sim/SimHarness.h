// Starts tovarin-scanner-sim as a child process and talks raw bytes to its
// pseudo-terminals, without any of the program's transaction code. Every
// wait has a time-out, so a broken simulator fails a test instead of hanging.
#pragma once

#include "base/SimulatorProcess.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tovarin::test {

using namespace std::chrono_literals;

// The simulator process (the program's own launcher); stopped (SIGTERM,
// then SIGKILL) when destroyed. A start that fails fails the calling test.
class SimProcess {
public:
    // Starts the simulator with the arguments and reads the paths of
    // `ports` ptys from its output.
    SimProcess(const std::vector<std::string>& arguments, int ports = 1);

    bool Started() const { return !m_process.Paths().empty(); }
    const std::vector<std::string>& Paths() const { return m_process.Paths(); }
    const std::string& Path(std::size_t index = 0) const { return m_process.Paths().at(index); }
    // Reads one more line of output (a pty path printed after "plug"); empty
    // after the time-out.
    std::string ReadLine(std::chrono::milliseconds timeout) {
        return m_process.ReadLine(timeout).value_or("");
    }
    // Waits for the process to end by itself; its exit code, or -1.
    int WaitForExit(std::chrono::milliseconds timeout) { return m_process.WaitForExit(timeout); }
    void Stop() { m_process.Stop(); }

private:
    SimulatorProcess m_process;
};

// The simulator's control FIFO and its acknowledgement FIFO, made in a
// folder: pass Arguments() to the simulator, then Send waits until each
// command has taken effect. A refused or unanswered command fails the test.
class SimControl {
public:
    explicit SimControl(const std::filesystem::path& folder);
    std::vector<std::string> Arguments() const;
    void Send(const std::string& line);

private:
    std::filesystem::path m_fifo;
    std::filesystem::path m_ack;
    SimulatorControl m_control;
};

// One pty opened as a host opens a serial port: raw bytes, no echo.
class HostPort {
public:
    explicit HostPort(const std::string& path);
    ~HostPort();
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Sets the line speed the host uses (the simulator may check it).
    void SetSpeed(int baud);
    void Write(const std::string& bytes);
    // Sends "~" SOH "0000" prefix body ";" ETX.
    void SendFrame(const std::string& body, char prefix = '@');
    // Reads until a reply frame is complete (";" ETX after more than 7
    // bytes, or bytes that do not begin a reply), or the time-out.
    std::string ReadReply(std::chrono::milliseconds timeout = 2000ms);
    // Reads whatever arrives for this long.
    std::string ReadFor(std::chrono::milliseconds duration);
    // Reads until `count` bytes arrived or the time-out.
    std::string ReadBytes(std::size_t count, std::chrono::milliseconds timeout);
    // Sends a frame and returns the reply.
    std::string Transact(const std::string& body, char prefix = '@');
    // True when the line has been hung up (the read reports an end or an error).
    bool HungUp(std::chrono::milliseconds timeout);

private:
    int m_fd = -1;
};

// Reply frame for the expected body: STX SOH "0000" prefix body ";" ETX.
std::string Reply(const std::string& body, char prefix = '@');
// Bytes with control characters spelled out, for readable failures.
std::string Visible(const std::string& bytes);

inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;
inline constexpr char ENQ = 0x05;

// A reply entry with its status character.
inline std::string A(const std::string& text) {
    return text + ACK;
}
inline std::string N(const std::string& text) {
    return text + NAK;
}
inline std::string E(const std::string& text) {
    return text + ENQ;
}

// Compares bytes and shows control characters spelled out on failure.
#define EXPECT_BYTES(expected, actual)                                                             \
    EXPECT_EQ(::tovarin::test::Visible(expected), ::tovarin::test::Visible(actual))

std::filesystem::path SimExecutable();
std::filesystem::path Fixtures();

} // namespace tovarin::test
