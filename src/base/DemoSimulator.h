// Simulated scanners for the program: one simulator per model key, their
// pty paths added to the ports the program enumerates. "tovarin --demo" and
// the window tests use it; main thread.
#pragma once

#include "base/SimulatorProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovarin {

class DemoSimulator {
public:
    DemoSimulator();
    ~DemoSimulator(); // stops what is still running
    DemoSimulator(const DemoSimulator&) = delete;
    DemoSimulator& operator=(const DemoSimulator&) = delete;

    // Starts one simulator per model key; false (with Error()) when the
    // program is missing or a simulator printed no pty in time. Simulators
    // already started are kept and stopped with the others.
    bool Start(const std::filesystem::path& simulator, const std::vector<std::string>& models,
               const std::filesystem::path& configFolder);
    // Adds the pty paths in front of TOVARIN_SERIAL_PORTS.
    void ExportPorts() const;
    // Stops every simulator and waits for each.
    void Stop();

    const std::vector<std::string>& Ports() const { return m_ports; }
    std::vector<pid_t> Processes() const;
    const std::string& Error() const { return m_error; }

    // The two models of the demo: different categories, different pictures.
    static std::vector<std::string> DefaultModels() { return {"HS200", "PR520"}; }

private:
    std::vector<std::unique_ptr<SimulatorProcess>> m_processes;
    std::vector<std::string> m_ports;
    std::string m_error;
};

} // namespace tovarin
