/*
 * Runs one scanner simulator process per model and keeps the first pty path each reports.
 * ExportPorts then puts those paths into the environment variable that the port enumeration reads,
 * and Stop or the destructor signals the processes. Start appends to whatever an earlier call left
 * behind.
 */
#include "base/DemoSimulator.h"

#include <csignal>
#include <cstdlib>

namespace tovarin {

DemoSimulator::DemoSimulator() = default;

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
    for (const std::string& model : models) {
        auto process = std::make_unique<SimulatorProcess>();
        const bool started =
            process->Start(simulator, {"--model", model, "--config-dir", configFolder.string()});
        // Kept even when its start failed, so that Stop still signals it and Processes still lists
        // it.
        m_processes.push_back(std::move(process));
        if (!started) {
            m_error = m_processes.back()->Error();
            return false;
        }
        m_ports.push_back(m_processes.back()->Paths().front());
    }
    return true;
}

void DemoSimulator::ExportPorts() const {
    std::string ports;
    for (const std::string& port : m_ports)
        ports += (ports.empty() ? "" : ":") + port;
    // An unset or empty existing value adds nothing, so no trailing colon appears: ports
    // /dev/pts/3 and /dev/pts/4 with "/dev/ttyUSB0" already set give
    // "/dev/pts/3:/dev/pts/4:/dev/ttyUSB0".
    if (const char* existing = std::getenv("TOVARIN_SERIAL_PORTS"); existing && *existing)
        ports += (ports.empty() ? "" : ":") + std::string(existing);
    ::setenv("TOVARIN_SERIAL_PORTS", ports.c_str(), 1);
}

// A pid of zero or below would make kill signal a whole process group, so such entries are
// skipped.
void DemoSimulator::Stop() {
    // All are told first, so they end together rather than one by one.
    for (const auto& process : m_processes)
        if (process->Pid() > 0)
            ::kill(process->Pid(), SIGTERM);
    m_processes.clear();
}

std::vector<pid_t> DemoSimulator::Processes() const {
    std::vector<pid_t> pids;
    for (const auto& process : m_processes)
        pids.push_back(process->Pid());
    return pids;
}

} // namespace tovarin
