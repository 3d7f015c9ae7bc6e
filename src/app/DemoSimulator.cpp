/*
 * Starts one scanner simulator child process per model, its standard output on a pipe, and takes
 * the first line it prints as the path of its pseudo-terminal. Each pid enters m_processes before
 * that line is awaited, so Stop, which the destructor also calls, terminates and reaps even a
 * simulator that never reported. Start stops at the first model that fails and leaves the reason
 * in m_error. ExportPorts joins m_ports with ":" in model order.
 */
#include "app/DemoSimulator.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovarin {

namespace {
constexpr int kStartTimeoutMs = 10000;

// One line from the descriptor, waiting at most timeoutMs in all.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    line.clear();
    // Every poll takes 100 ms from the budget, even one that returns at once with a byte. With
    // kStartTimeoutMs of 10000, a line of about 100 bytes or more runs out of time.
    while (timeoutMs > 0) {
        pollfd wanted{fd, POLLIN, 0};
        int ready = ::poll(&wanted, 1, 100);
        // An interrupted poll counts as an empty step and polling goes on.
        if (ready < 0 && errno != EINTR)
            return false;
        timeoutMs -= 100;
        if (ready <= 0)
            continue;
        char c;
        ssize_t got = ::read(fd, &c, 1);
        if (got <= 0)
            return false; // the simulator ended
        // An empty line, a lone "\n" or "\r\n", ends the wait with false instead of reading on.
        if (c == '\n')
            return !line.empty();
        if (c != '\r')
            line += c;
    }
    return false;
}
} // namespace

DemoSimulator::~DemoSimulator() {
    Stop();
}

bool DemoSimulator::Start(const std::filesystem::path& simulator,
                          const std::vector<std::string>& models,
                          const std::filesystem::path& configFolder) {
    std::error_code ec;
    if (!std::filesystem::exists(simulator, ec)) {
        m_error = simulator.string() + ": the scanner simulator is missing";
        return false;
    }
    for (const std::string& model : models)
        if (!StartOne(simulator, model, configFolder))
            return false;
    return true;
}

bool DemoSimulator::StartOne(const std::filesystem::path& simulator, const std::string& model,
                             const std::filesystem::path& configFolder) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    // Both pipe ends are close-on-exec, but the copy that dup2 makes on standard output is not, so
    // only that copy reaches the simulator.
    if (pid == 0) {
        // The simulator ends with Tovarin, however Tovarin ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(out[1], STDOUT_FILENO);
        std::string program = simulator.string();
        std::string config = configFolder.string();
        ::execl(program.c_str(), program.c_str(), "--model", model.c_str(), "--config-dir",
                config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The pid is recorded before the wait, so a simulator that reports nothing in time is still
    // stopped by Stop.
    m_processes.push_back(pid);
    std::string port;
    bool started = ReadLine(out[0], port, kStartTimeoutMs);
    // The simulator writes nothing more on standard output; the pipe can go.
    ::close(out[0]);
    if (!started) {
        m_error = simulator.string() + " --model " + model + ": no pseudo-terminal was reported";
        return false;
    }
    m_ports.push_back(port);
    return true;
}

void DemoSimulator::ExportPorts() const {
    std::string ports;
    for (const std::string& port : m_ports)
        ports += (ports.empty() ? "" : ":") + port;
    if (const char* existing = std::getenv("TOVARIN_SERIAL_PORTS"); existing && *existing)
        ports += (ports.empty() ? "" : ":") + std::string(existing);
    ::setenv("TOVARIN_SERIAL_PORTS", ports.c_str(), 1);
}

void DemoSimulator::Stop() {
    for (pid_t pid : m_processes)
        ::kill(pid, SIGTERM);
    // Every simulator is signalled before any is waited for, so they end side by side; waitpid is
    // retried when interrupted.
    for (pid_t pid : m_processes) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_processes.clear();
}

} // namespace tovarin
