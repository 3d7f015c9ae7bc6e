// Opens the help file of the current language with the desktop's default
// handler (F1 in every window); when none can be started, the file is shown
// in a window of the program. Ui thread only.
#pragma once

#include <functional>
#include <string>

class wxFrame;

namespace tovarin {

// Shows "ID_STRING_HELP_OPEN_ERROR" when the file is missing; returns
// whether the help is shown (by the desktop or in the program's window).
bool OpenHelpFile();

// Starts the desktop's handler for a file; tests replace it. An empty
// function restores the default.
using HelpLauncher = std::function<bool(const std::string& path)>;
void SetHelpLauncher(HelpLauncher launcher);

// The program's own help window, when one is open.
wxFrame* HelpWindow();

} // namespace tovarin
