// Whether the ui thread is inside a modal dialog: the wait dialog running a
// job, a message box, a file dialog. Events handled by the dialog's loop run
// in the middle of the handler that opened it, so whatever would change or
// destroy that handler's window waits until the last modal dialog has closed.
// Ui thread only.
#pragma once

#include <functional>

namespace tovarin {

// Starts counting modal dialogs (the functions below start it too); the
// program window does it when it is made, before any dialog can open.
void WatchModalDialogs();

bool InsideModalDialog();

// Runs the action from the event loop once no modal dialog is open: never at
// once, always after the event being handled now is over.
void AfterModalDialogs(std::function<void()> action);

} // namespace tovarin
