// The Tovarin program. "--version" answers without a display ("--verbose"
// adds the folders in use); "--demo"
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
bool HasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    if (HasArgument(argc, argv, "--version")) {
        std::printf("Tovarin %s\n", tovarin::CompiledFullVersion().c_str());
        if (HasArgument(argc, argv, "--verbose")) {
            tovarin::AppEnvironment::Instance().Initialise({argv[0]});
            std::fputs(tovarin::AppEnvironment::Instance().Folders().Describe().c_str(), stdout);
        }
        return 0;
    }
    bool demo = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0)
            demo = true;
        else if (std::strcmp(argv[i], "--online") == 0)
            tovarin::CTovarinApp::OpenOnlinePageAtStart();
        else
            args.push_back(argv[i]);
    }
    tovarin::DemoSimulator simulators;
    if (demo) {
        const tovarin::ProgramFolders folders = tovarin::ProgramFolders::Find(
            tovarin::ExecutableFolder(argv[0]), tovarin::ProcessEnvironment);
        if (!simulators.Start(tovarin::SimulatorProcess::ProgramIn(folders.program),
                              tovarin::DemoSimulator::DefaultModels(), folders.data / "Config")) {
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
