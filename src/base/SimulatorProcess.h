// Starts tovarin-scanner-sim as a child process and reads what it prints:
// the path of each pseudo-terminal it plays, one a line. The one launcher of
// the simulator for "tovarin --demo", the tests and the benchmarks, with its
// control FIFO and the acknowledgement of each control command. Each object
// is used by one thread at a time; start simulators from a thread that lives
// as long as they do (they are told to end when it ends).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovarin {

// One simulator process; stopped (SIGTERM, then SIGKILL) when destroyed.
class SimulatorProcess {
public:
    static constexpr std::chrono::milliseconds kStartTimeout{10000};
    static constexpr std::chrono::milliseconds kStopTimeout{3000};

    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The simulator program beside the other programs in `folder`.
    static std::filesystem::path ProgramIn(const std::filesystem::path& folder) {
        return folder / "tovarin-scanner-sim";
    }

    // Runs the program with the arguments and reads the paths of `ports`
    // ptys from its output within the time-out. False, with Error(), when it
    // cannot be run or printed fewer paths; a process that did start is
    // kept (WaitForExit tells how it ended) until Stop.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               int ports = 1, std::chrono::milliseconds timeout = kStartTimeout);

    const std::vector<std::string>& Paths() const { return m_paths; }
    // The process id while it runs (not yet waited for), else -1.
    pid_t Pid() const { return m_pid; }
    const std::string& Error() const { return m_error; }

    // One more line of output (the path printed after "plug"); nothing
    // after the time-out or once the output has ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Waits for the process to end by itself: its exit status, or -1 when
    // it is still running after the time-out or was ended by a signal.
    int WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL when it has not ended within kStopTimeout.
    void Stop();

private:
    std::string CommandLine() const;

    pid_t m_pid = -1;
    int m_output = -1;
    std::optional<int> m_exitStatus; // once waited for
    std::string m_pending;
    std::string m_program;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_paths;
    std::string m_error;
};

// The simulator's control FIFO (--control) and its acknowledgement FIFO
// (--control-ack): each command is answered with "ok ..." once it has taken
// effect, or "error ..." when the simulator refused it.
class SimulatorControl {
public:
    SimulatorControl(std::filesystem::path control, std::filesystem::path acknowledgement);
    ~SimulatorControl();
    SimulatorControl(const SimulatorControl&) = delete;
    SimulatorControl& operator=(const SimulatorControl&) = delete;

    // Writes one command and waits for its acknowledgement. Empty when the
    // simulator carried it out; otherwise what went wrong (its refusal, no
    // answer within the time-out, a FIFO that cannot be opened).
    std::string Send(const std::string& line,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    std::filesystem::path m_control;
    std::filesystem::path m_acknowledgement;
    int m_answers = -1;
    std::string m_pending;
};

} // namespace tovarin
