// The Tovarin program. "--version" answers without a display; "--demo"
// starts two simulated scanners beside the windows and stops them at the
// end; "--online" opens the online page at once; everything else runs the
// windows.
#include "app/ui/TovarinApp.h"
#include "base/AppEnvironment.h"
#include "base/ConfiguredPorts.h"
#include "base/DemoSimulator.h"
#include "device/zvds/SerialPorts.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(tovarin::CTovarinApp);

namespace {
// The folder of the running executable.
std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}
} // namespace

int main(int argc, char** argv) {
    bool demo = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tovarin %s\n", tovarin::CompiledFullVersion().c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--demo") == 0)
            demo = true;
        else if (std::strcmp(argv[i], "--online") == 0)
            tovarin::CTovarinApp::OpenOnlinePageAtStart();
        else
            args.push_back(argv[i]);
    }
    tovarin::DemoSimulator simulators;
    if (demo) {
        std::filesystem::path folder = ProgramFolder(argv[0]);
        if (!simulators.Start(tovarin::SimulatorProcess::ProgramIn(folder),
                              tovarin::DemoSimulator::DefaultModels(), folder / "Config")) {
            std::fprintf(stderr, "tovarin: --demo: %s\n", simulators.Error().c_str());
            return 1; // the destructor stops the simulators already started
        }
        simulators.ExportPorts();
        for (const std::string& port : simulators.Ports())
            std::fprintf(stderr, "tovarin: simulated scanner on %s\n", port.c_str());
    }
    tovarin::zvds::SetExtraSerialPortSource(tovarin::ConfiguredSerialPortPaths);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    int status = wxEntry(count, args.data());
    simulators.Stop();
    return status;
}
