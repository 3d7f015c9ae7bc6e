// The program's message box: caption "uTovarin", the main window as owner,
// and button texts in the language of the user interface ("IDYES", "IDNO",
// "IDOK", "IDCANCEL"). Call from the ui thread only.
#pragma once

#include <functional>
#include <string>

namespace tovarin {

// flags are wx message-box styles (wxOK, wxYES_NO, wxICON_...); the result is
// the button pressed (wxYES, wxNO, wxOK, wxCANCEL).
int ShowMessage(long flags, const std::string& text);

// Answers message boxes without showing them, for tests of windows that ask;
// an empty function restores the real box.
using MessageResponder = std::function<int(long flags, const std::string& text)>;
void SetMessageResponder(MessageResponder responder);

} // namespace tovarin
