/*
 * Runs the simulator as a forked child whose standard output is a pipe, and reads newline-ended
 * lines from that pipe and from the acknowledgement FIFO through one shared reader. That reader
 * polls against a steady-clock deadline and keeps partial text in a per-object pending string.
 * Start stops any earlier child and clears all state, then forks and execs, learns of a failed
 * exec through a second close-on-exec pipe, and collects the pty paths. WaitForExit reaps without
 * blocking in 5 ms steps, and Stop moves from SIGTERM to SIGKILL. SimulatorControl opens its
 * acknowledgement FIFO once and opens the control FIFO afresh for every command.
 */
#include "base/SimulatorProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovarin {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so a deadline 0.2 ms away gives 1 ms rather than 0, which poll would take as an
// immediate return; a deadline already passed gives 0.
int RemainingMs(Clock::time_point end) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the descriptor to become readable; false at the deadline.
bool WaitReadable(int fd, Clock::time_point end) {
    for (;;) {
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, RemainingMs(end));
        if (ready > 0)
            return true;
        // An interrupted poll retries with the time then left; a time-out or any other error ends
        // the wait.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Moves one line (without its "\r\n" or "\n") out of `pending`.
std::optional<std::string> TakeLine(std::string& pending) {
    // Text after the last newline stays in pending for the next call: with "a\r\nb" this returns
    // "a" and leaves "b".
    const std::size_t newline = pending.find('\n');
    if (newline == std::string::npos)
        return std::nullopt;
    std::string line = pending.substr(0, newline);
    pending.erase(0, newline + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Reads lines from fd into `pending` until one is whole, the deadline
// passes or the writer has gone.
std::optional<std::string> ReadLineFrom(int fd, std::string& pending, Clock::time_point end) {
    for (;;) {
        // Lines already buffered are handed out before any read, so lines that arrived together in
        // one read come out one per call without waiting.
        if (auto line = TakeLine(pending))
            return line;
        // A descriptor of -1 can only hand out what is already pending.
        if (fd < 0 || !WaitReadable(fd, end))
            return std::nullopt;
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // EINTR or EAGAIN goes back to polling with the same deadline.
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero means every writer has closed its end; text still pending without a newline is not
        // returned.
        if (count <= 0)
            return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

// Stop runs first, so the child is waited for before its output pipe is closed.
SimulatorProcess::~SimulatorProcess() {
    Stop();
    if (m_output >= 0)
        ::close(m_output);
}

std::string SimulatorProcess::CommandLine() const {
    std::string text = m_program;
    for (const std::string& argument : m_arguments)
        text += " " + argument;
    return text;
}

bool SimulatorProcess::Start(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments, int ports,
                             std::chrono::milliseconds timeout) {
    // Any earlier child is stopped and every result cleared, so one object can be started again.
    Stop();
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
    m_exitStatus.reset();
    m_pending.clear();
    m_paths.clear();
    m_error.clear();
    m_program = program.string();
    m_arguments = arguments;

    // Everything the child needs is made before the fork: in a program with
    // other threads, only async-signal-safe calls may follow it.
    std::vector<char*> argv{m_program.data()};
    // argv points into m_program and m_arguments, which must stay unchanged until execv has run.
    for (std::string& argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_error = SystemError("pipe");
        return false;
    }
    // Closed by a successful exec; carries errno when the exec failed.
    int failure[2];
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        m_error = SystemError("pipe");
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The simulator ends with its starter, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that ended before PR_SET_PDEATHSIG took hold no longer matches getppid, so the
        // orphaned child exits at once.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(output[1], STDOUT_FILENO);
        // Descriptors the starter left inheritable (ptys, sockets) must not
        // be held open by the simulator.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execv(argv[0], argv.data());
        // errno is saved before write can change it; the parent reads exactly this many bytes.
        const int error = errno;
        [[maybe_unused]] ssize_t written = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(failure[1]);
    if (pid < 0) {
        m_error = SystemError("fork");
        ::close(output[0]);
        ::close(failure[0]);
        return false;
    }
    m_pid = pid;
    m_output = output[0];
    int execError = 0;
    ssize_t got;
    // The parent has closed both write ends, so this read ends with end-of-file once execv
    // succeeds, because the child's close-on-exec copy was the last; a whole int means execv
    // failed with that errno.
    do
        got = ::read(failure[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    // The failed child exits with 127 right away, so it is waited for here.
    if (got == static_cast<ssize_t>(sizeof execError)) {
        m_error = m_program + ": cannot run it: " + std::strerror(execError);
        WaitForExit(kStopTimeout);
        return false;
    }

    // One deadline covers all the lines, not each one: with ports 3 and a 10000 ms time-out, the
    // third path must arrive within 10 s of this point.
    const Clock::time_point end = Clock::now() + timeout;
    while (static_cast<int>(m_paths.size()) < ports) {
        std::optional<std::string> line = ReadLineFrom(m_output, m_pending, end);
        if (!line)
            break;
        // Blank lines are skipped and not counted as paths.
        if (!line->empty())
            m_paths.push_back(*line);
    }
    if (static_cast<int>(m_paths.size()) == ports)
        return true;
    m_error = CommandLine() + ": printed " + std::to_string(m_paths.size()) + " of " +
              std::to_string(ports) + " pseudo-terminal paths";
    // Output that ended before its time: the simulator refused its
    // arguments and is ending; say how it ended.
    if (Clock::now() < end && WaitForExit(kStopTimeout) != -1)
        m_error += ", then ended with exit status " + std::to_string(*m_exitStatus);
    else if (m_exitStatus)
        m_error += ", then ended by a signal";
    else
        m_error += " within " + std::to_string(timeout.count()) + " ms";
    // Partial paths are dropped, so after Start, Paths() is either complete or empty.
    m_paths.clear();
    return false;
}

std::optional<std::string> SimulatorProcess::ReadLine(std::chrono::milliseconds timeout) {
    return ReadLineFrom(m_output, m_pending, Clock::now() + timeout);
}

int SimulatorProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        // WNOHANG lets the loop keep its own deadline, checking every 5 ms.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            // A child ended by a signal is recorded as -1; m_pid being -1 tells it apart from a
            // time-out.
            m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0 && errno != EINTR) {
            // Waited for elsewhere: nothing more can be known of it.
            m_pid = -1;
            m_exitStatus = -1;
            break;
        }
        if (Clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_exitStatus.value_or(-1);
}

void SimulatorProcess::Stop() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGKILL follows only when the child outlived kStopTimeout; the blocking waitpid then reaps
    // it, since SIGKILL cannot be caught.
    if (WaitForExit(kStopTimeout) == -1 && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_exitStatus = -1;
    }
}

SimulatorControl::SimulatorControl(std::filesystem::path control,
                                   std::filesystem::path acknowledgement)
    : m_control(std::move(control)), m_acknowledgement(std::move(acknowledgement)) {}

SimulatorControl::~SimulatorControl() {
    if (m_answers >= 0)
        ::close(m_answers);
}

std::string SimulatorControl::Send(const std::string& line, std::chrono::milliseconds timeout) {
    // The simulator holds both FIFOs open from its start, so what it
    // acknowledges stays in the pipe until read, even before the first call.
    if (m_answers < 0) {
        // Opened non-blocking so the open does not wait for a writer; it stays open across calls,
        // and m_pending keeps any lines read ahead.
        m_answers = ::open(m_acknowledgement.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_answers < 0)
            return SystemError("cannot open " + m_acknowledgement.string());
    }
    // A non-blocking write open fails at once when no reader holds the FIFO, instead of hanging.
    const int fd = ::open(m_control.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemError("cannot open " + m_control.string());
    const std::string text = line + "\n";
    const ssize_t written = ::write(fd, text.data(), text.size());
    // errno is taken before close can change it.
    const int writeError = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        errno = writeError;
        return SystemError("cannot write to " + m_control.string());
    }
    std::optional<std::string> answer = ReadLineFrom(m_answers, m_pending, Clock::now() + timeout);
    if (!answer)
        return "no acknowledgement of \"" + line + "\" within " + std::to_string(timeout.count()) +
               " ms";
    // An answer beginning with "ok" means success; any other line, such as "error ...", is
    // returned as the message.
    if (answer->rfind("ok", 0) == 0)
        return {};
    return *answer;
}

} // namespace tovarin
