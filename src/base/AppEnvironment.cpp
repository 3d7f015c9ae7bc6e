/*
 * Works out the process-wide values once at start-up. Initialise fills the version strings, the
 * folders (found from the executable's folder and the process environment) and the "-File" path,
 * and the accessors then return these stored values. The language name is the one value changed
 * later, so it alone is read and written under a mutex. ConfigFile and CreateWorkingFolders depend
 * on the folders set by Initialise or SetFolders.
 */
#include "base/AppEnvironment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

namespace tovarin {

AppEnvironment& AppEnvironment::Instance() {
    // A function-local static, so it is built on the first call, and C++ makes that first
    // construction thread-safe.
    static AppEnvironment environment;
    return environment;
}

void AppEnvironment::Initialise(const std::vector<std::string>& args) {
    m_fullVersion = CompiledFullVersion();
    m_displayVersion = DisplayVersionOf(m_fullVersion);
    m_folders = ProgramFolders::Find(ExecutableFolder(args.empty() ? std::string() : args.front()),
                                     ProcessEnvironment);
    m_outputFilePath = OutputFilePathFromArgs(args);
}

std::string AppEnvironment::CurrentLanguageName() const {
    std::lock_guard lock(m_languageMutex);
    return m_currentLanguageName;
}

void AppEnvironment::SetCurrentLanguageName(const std::string& name) {
    std::lock_guard lock(m_languageMutex);
    m_currentLanguageName = name;
}

std::filesystem::path AppEnvironment::Path(const std::string& relative) const {
    return m_folders.data / relative;
}

std::filesystem::path AppEnvironment::ConfigFile(const std::filesystem::path& name) const {
    if (!m_folders.configOverride.empty()) {
        std::filesystem::path own = m_folders.configOverride / name;
        std::error_code error;
        // The error_code overload never throws, so a missing or unreadable override copy falls
        // through to the shipped file.
        if (std::filesystem::is_regular_file(own, error))
            return own;
    }
    return m_folders.data / "Config" / name;
}

void AppEnvironment::CreateWorkingFolders() const {
    std::vector<std::filesystem::path> folders{m_folders.dumps, m_folders.temp};
    if (!m_folders.portable)
        folders.push_back(m_folders.settings);
    for (const std::filesystem::path& folder : folders) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    // Scratch files under the runtime folder are the user's alone.
    if (!m_folders.portable) {
        std::error_code ignored;
        // Replace sets the mode to exactly 0700; any failure is ignored, like the folder creation
        // above.
        std::filesystem::permissions(m_folders.temp, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    }
}

std::string CompiledFullVersion() {
#ifdef TOVARIN_VERSION
    std::string version = TOVARIN_VERSION;
    // CMake drops trailing parts that were not given; the full version always
    // has four numbers.
    int parts = 1 + static_cast<int>(std::count(version.begin(), version.end(), '.'));
    for (; parts < 4; ++parts)
        version += ".0";
    return version;
#else
    return "1.0.0.5";
#endif
}

std::string DisplayVersionOf(const std::string& fullVersion) {
    int major = 0, minor = 0, build = 0;
    // sscanf returns how many numbers it read; below 1, not even the major number parsed. Example:
    // "2.3" reads 2 and 3, build stays 0, giving "2.3.0".
    if (std::sscanf(fullVersion.c_str(), "%d.%d.%d", &major, &minor, &build) < 1)
        return DisplayVersionOf("1.0.0.5");
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, build);
    return text;
}

static bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string OutputFilePathFromArgs(const std::vector<std::string>& args) {
    std::string path;
    // The i + 1 bound keeps a trailing "-File" from reading past the end, and ++i skips the path.
    // Example: {exe, "-file", "a", "-FILE"} gives "a".
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (EqualsNoCase(args[i], "-File"))
            path = args[++i];
    }
    return path;
}

std::filesystem::path ExecutableFolder(const std::string& argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty())
        self = std::filesystem::absolute(argv0, error);
    return self.parent_path();
}

} // namespace tovarin
