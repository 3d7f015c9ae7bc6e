// Where the program reads its shipped data and where it writes: beside the
// executable in a build or portable tree whose folder can be written, else
// the data from <prefix>/share/tovarin and the user's XDG folders. A plain
// value, worked out once at start-up and read from any thread afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tovarin {

// Looks up an environment variable; std::nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

struct ProgramFolders {
    std::filesystem::path program;        // the running executable's folder
    std::filesystem::path data;           // Config/ Images/ Doc/ lua/, read only
    std::filesystem::path configOverride; // a file here replaces the shipped Config file
    std::filesystem::path settings;       // zvs.ini, Config.ini
    std::filesystem::path userData;       // batch_update_log/, AutoSave/, cmdcenter.history
    std::filesystem::path temp;           // scratch files
    std::filesystem::path dumps;          // crash dumps
    std::filesystem::path helpers;        // TovarinCrashReporter
    bool portable = true;                 // everything beside the executable

    // Everything in one folder, as in the build tree: no configuration
    // override, the writes go into the folder itself.
    static ProgramFolders Portable(const std::filesystem::path& folder);

    // The folders of an executable in executableFolder. The data folder is
    // the executable's own when it holds Config/, else <prefix>/share/tovarin
    // found relative to it (from bin/ or from libexec/tovarin/), so an
    // installed tree runs in place under any prefix. The program writes
    // beside itself when its data lies beside it and its folder is writable,
    // or when no data is found at all; otherwise into the XDG folders the
    // environment names.
    static ProgramFolders Find(const std::filesystem::path& executableFolder,
                               const EnvironmentLookup& environment);

    // One line per folder, "label: path", for "--version --verbose".
    std::string Describe() const;
};

// The process environment, for Find.
std::optional<std::string> ProcessEnvironment(const char* name);

} // namespace tovarin
