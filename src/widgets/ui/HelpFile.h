// Opens the help file of the current language with the desktop's default
// handler (F1 in every window). Ui thread only.
#pragma once

namespace tovarin {

// Shows "ID_STRING_HELP_OPEN_ERROR" when the file is missing or no handler
// could be started; returns whether it opened.
bool OpenHelpFile();

} // namespace tovarin
