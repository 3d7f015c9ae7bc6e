// The file dialogs of saved configurations: both offer the configuration
// files and all files, start in the folder last used (kept in zvs.ini) and
// have titles; a name saved without extension gets ".xml", so that the open
// dialog lists it afterwards. Ui thread only.
#pragma once

#include <filesystem>
#include <string>

class wxWindow;

namespace tovarin {

class ConfigFileDialog {
public:
    // The filter of both dialogs: configuration files first, then all files.
    static const char* Filter();

    // The folder last used, or the user's home folder when none was kept or
    // it is gone.
    static std::filesystem::path LastFolder();
    // Keeps the folder of a file just opened or saved for the next dialog.
    static void RememberFolderOf(const std::filesystem::path& file);

    // The name save suggests: the model, then today's date ("HS200_2026-12-13.xml").
    static std::string SuggestedName(const std::string& model);
    // The path with ".xml" added when its name has no extension.
    static std::filesystem::path WithExtension(const std::filesystem::path& path);

    // The open dialog; an empty path when cancelled.
    static std::string AskOpen(wxWindow* parent, const std::string& title);
    // Whether a path may be written: true when it does not exist or the
    // user lets it be replaced (the save dialog asks only about the name as
    // typed, not about one that got the extension).
    static bool ConfirmReplace(const std::filesystem::path& path);
};

} // namespace tovarin
