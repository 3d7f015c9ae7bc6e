// "tovarin --demo": simulated scanners for a first look without hardware.
// Starts tovarin-scanner-sim (one process per model) on pseudo-terminals,
// adds their paths to TOVARIN_SERIAL_PORTS so that the enumeration finds
// them, and stops the simulators (SIGTERM, then waits for them). Main thread,
// before and after the windows run.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovarin {

class DemoSimulator {
public:
    DemoSimulator() = default;
    ~DemoSimulator(); // stops what is still running
    DemoSimulator(const DemoSimulator&) = delete;
    DemoSimulator& operator=(const DemoSimulator&) = delete;

    // Starts one simulator per model key; false (with Error()) when the
    // program is missing or a simulator printed no pty in time. Pty paths
    // already started are kept and stopped with the others.
    bool Start(const std::filesystem::path& simulator, const std::vector<std::string>& models,
               const std::filesystem::path& configFolder);
    // Adds the pty paths in front of TOVARIN_SERIAL_PORTS.
    void ExportPorts() const;
    // SIGTERM to every simulator, then waits for each.
    void Stop();

    const std::vector<std::string>& Ports() const { return m_ports; }
    const std::vector<pid_t>& Processes() const { return m_processes; }
    const std::string& Error() const { return m_error; }

    // The two models of the demo: different categories, different pictures.
    static std::vector<std::string> DefaultModels() { return {"HS200", "PR520"}; }

private:
    bool StartOne(const std::filesystem::path& simulator, const std::string& model,
                  const std::filesystem::path& configFolder);

    std::vector<pid_t> m_processes;
    std::vector<std::string> m_ports;
    std::string m_error;
};

} // namespace tovarin
