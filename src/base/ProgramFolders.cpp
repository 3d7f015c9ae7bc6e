/*
 * Works out the program's folders from the executable's folder and an environment lookup. Find
 * chooses among three layouts. The first is portable, used when Config/ lies beside a writable
 * executable folder or when no data is found. The second keeps the data beside a read-only folder
 * and sends user files to XDG folders. The third is an installed tree whose share folder is
 * located relative to bin/ or libexec/tovarin.
 */
#include "base/ProgramFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tovarin {

namespace {

// The install layout, as CMake's install directories give it.
#ifndef TOVARIN_INSTALL_BINDIR
#define TOVARIN_INSTALL_BINDIR "/usr/local/bin"
#define TOVARIN_INSTALL_DATADIR "/usr/local/share/tovarin"
#define TOVARIN_INSTALL_HELPERDIR "/usr/local/libexec/tovarin"
#endif

const char kProgramName[] = "tovarin";

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The XDG specification ignores a variable that is empty or not absolute.
std::optional<fs::path> AbsoluteVariable(const EnvironmentLookup& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return fs::path(*value);
}

fs::path HomeFolder(const EnvironmentLookup& environment) {
    // HOME must be absolute; otherwise the password database entry of the real user id, and
    // failing that the temporary folder, serves as home.
    if (auto home = AbsoluteVariable(environment, "HOME"))
        return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

fs::path XdgFolder(const EnvironmentLookup& environment, const char* name, const fs::path& home,
                   const char* besideHome) {
    if (auto folder = AbsoluteVariable(environment, name))
        return *folder;
    // With no XDG_CONFIG_HOME and home /home/u, this gives /home/u/.config.
    return home / besideHome;
}

// The data folder of an installed tree, seen from a folder the install
// puts programs in.
std::optional<fs::path> InstalledDataFolder(const fs::path& executableFolder) {
    const fs::path data(TOVARIN_INSTALL_DATADIR);
    for (const char* programs : {TOVARIN_INSTALL_BINDIR, TOVARIN_INSTALL_HELPERDIR}) {
        // With the default install folders and an executable in /opt/x/bin, "bin" matches, the
        // data path relative to /usr/local/bin is ../share/tovarin, and the candidate normalises
        // to /opt/x/share/tovarin. From /opt/x/libexec/tovarin the relative path is
        // ../../share/tovarin, which leads to the same folder. Only the last folder name is
        // compared, so any prefix works.
        if (executableFolder.filename() != fs::path(programs).filename())
            continue;
        fs::path candidate =
            (executableFolder / data.lexically_relative(programs)).lexically_normal();
        // The candidate counts only when it holds Config/, the same test used for data beside the
        // executable.
        if (IsFolder(candidate / "Config"))
            return candidate;
    }
    return std::nullopt;
}

bool CanWrite(const fs::path& folder) {
    // access() checks with the real user and group ids.
    return ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

ProgramFolders ProgramFolders::Portable(const fs::path& folder) {
    ProgramFolders folders;
    folders.program = folder;
    folders.data = folder;
    folders.settings = folder;
    folders.userData = folder;
    // configOverride stays empty, which Describe prints as "(none)".
    folders.temp = folder / "tmp";
    folders.dumps = folder / "dump";
    folders.helpers = folder;
    folders.portable = true;
    return folders;
}

ProgramFolders ProgramFolders::Find(const fs::path& executableFolder,
                                    const EnvironmentLookup& environment) {
    const bool dataBeside = IsFolder(executableFolder / "Config");
    if (dataBeside && CanWrite(executableFolder))
        return Portable(executableFolder);

    // Reached with Config/ beside a folder that cannot be written, or with no Config/ beside it at
    // all; data and helpers start as the executable folder, and only the writable folders move.
    ProgramFolders folders = Portable(executableFolder);
    folders.portable = false;
    if (!dataBeside) {
        // No data anywhere (a test program, a copied executable): everything
        // stays beside it, so the failures name the folder the data was
        // looked for in and nothing lands in the user's folders.
        std::optional<fs::path> installed = InstalledDataFolder(executableFolder);
        if (!installed)
            return Portable(executableFolder);
        folders.data = *installed;
        const fs::path helpers(TOVARIN_INSTALL_HELPERDIR);
        // From /opt/x/bin with the default install folders, the helpers are
        // /opt/x/libexec/tovarin; run from the libexec folder itself, they are that folder.
        folders.helpers =
            executableFolder.filename() == fs::path(TOVARIN_INSTALL_BINDIR).filename()
                ? (executableFolder / helpers.lexically_relative(TOVARIN_INSTALL_BINDIR))
                      .lexically_normal()
                : executableFolder;
    }
    const fs::path home = HomeFolder(environment);
    folders.settings = XdgFolder(environment, "XDG_CONFIG_HOME", home, ".config") / kProgramName;
    folders.configOverride = folders.settings / "Config";
    folders.userData = XdgFolder(environment, "XDG_DATA_HOME", home, ".local/share") / kProgramName;
    folders.dumps =
        XdgFolder(environment, "XDG_STATE_HOME", home, ".local/state") / kProgramName / "dump";
    // The runtime folder takes priority over the cache folder; with no XDG variables and home
    // /home/u, temporary files go to /home/u/.cache/tovarin/tmp and dumps to
    // /home/u/.local/state/tovarin/dump.
    if (auto runtime = AbsoluteVariable(environment, "XDG_RUNTIME_DIR"))
        folders.temp = *runtime / kProgramName;
    else
        folders.temp =
            XdgFolder(environment, "XDG_CACHE_HOME", home, ".cache") / kProgramName / "tmp";
    return folders;
}

std::string ProgramFolders::Describe() const {
    std::string text;
    auto line = [&text](const char* label, const std::string& value) {
        text += label;
        text += ": ";
        text += value.empty() ? std::string("(none)") : value;
        text += '\n';
    };
    line("layout", portable ? "portable (everything beside the program)"
                            : "installed (user files in the XDG folders)");
    line("program folder", program.string());
    line("data folder", data.string());
    line("configuration overrides", configOverride.string());
    line("settings", settings.string());
    line("user data", userData.string());
    line("temporary files", temp.string());
    line("crash dumps", dumps.string());
    line("crash reporter", (helpers / "TovarinCrashReporter").string());
    return text;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string returns an empty string, not nullopt; AbsoluteVariable
    // treats both as missing.
    if (!value)
        return std::nullopt;
    return std::string(value);
}

} // namespace tovarin
