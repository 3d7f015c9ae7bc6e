// Process-wide values worked out once at start-up: the program's folders
// (ProgramFolders), the version, the "-File" output path and the current
// language name. Set by the
// application object on the ui thread before any window exists; read from any
// thread afterwards (the language name is guarded, it changes on a switch).
#pragma once

#include "base/ProgramFolders.h"
#include <filesystem>

#include <mutex>
#include <string>
#include <vector>

namespace tovarin {

class AppEnvironment {
public:
    static AppEnvironment& Instance();

    // Fills every value from the command line: argv[0] names the executable.
    void Initialise(const std::vector<std::string>& args);

    const std::filesystem::path& ProgramFolder() const { return m_folders.program; }
    const ProgramFolders& Folders() const { return m_folders; }
    const std::string& FullVersion() const { return m_fullVersion; }
    const std::string& DisplayVersion() const { return m_displayVersion; }
    const std::string& OutputFilePath() const { return m_outputFilePath; }
    const std::string& CrashCaption() const { return m_crashCaption; }

    std::string CurrentLanguageName() const;
    void SetCurrentLanguageName(const std::string& name);

    // A path below the data folder, e.g. Path("Images") / "logo.png".
    std::filesystem::path Path(const std::string& relative) const;

    // A file of the Config folder: the user's own copy in the configuration
    // override folder when there is one (local catalogues and models), else
    // the shipped file.
    std::filesystem::path ConfigFile(const std::filesystem::path& name) const;

    // Creates the dump and temporary folders, and the settings folder when it
    // is not the program's own; failures are not reported here, the writes
    // that need the folders report them.
    void CreateWorkingFolders() const;

    // Everything in and beside this folder, as in a build tree: for tests and
    // for programs run from another folder.
    void SetProgramFolder(const std::filesystem::path& folder) {
        m_folders = ProgramFolders::Portable(folder);
    }
    void SetFolders(const ProgramFolders& folders) { m_folders = folders; }
    // The "-File" path, as if given on the command line.
    void SetOutputFilePath(const std::string& path) { m_outputFilePath = path; }

private:
    ProgramFolders m_folders;
    std::string m_fullVersion;
    std::string m_displayVersion;
    std::string m_outputFilePath;
    std::string m_crashCaption = "uTovarin";
    mutable std::mutex m_languageMutex;
    std::string m_currentLanguageName = "cn";
};

// The version compiled into the program, or "1.0.0.5" when none was.
std::string CompiledFullVersion();

// "a.b.c" from the first three numbers of a four-part version.
std::string DisplayVersionOf(const std::string& fullVersion);

// The path after the last "-File" (any letter case) that has a following
// argument; arguments before index 1 are the program itself.
std::string OutputFilePathFromArgs(const std::vector<std::string>& args);

// The folder of the running executable: /proc/self/exe when readable,
// otherwise the folder of argv[0].
std::filesystem::path ExecutableFolder(const std::string& argv0);

} // namespace tovarin
