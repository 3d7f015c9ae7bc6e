// How a page or dialog asks the program window for something without knowing
// it: a mode change, a navigation item, the command search. Requests are
// queued as messages to the program window, which carries them out when the
// event that made them is over and no modal dialog is open (a request that
// comes while a page's job runs in the wait dialog waits for it). Ui thread
// only.
#pragma once

#include <functional>

class wxWindow;

namespace tovarin {

// The program's own message ids (wxEVT_MENU ids).
namespace ProgramMessage {
constexpr int ModeRequest = 1324;     // int: the mode; client data: its object
constexpr int RefreshTexts = 1327;    // the language changed
constexpr int CommandSearch = 1330;   // Ctrl+F
constexpr int ShowSettingPage = 2062; // string: the page; client data: the setting
constexpr int NavigationItem = 10025; // int: the item
} // namespace ProgramMessage

// The window that receives the requests; the main window registers itself
// (and unregisters with nullptr).
void SetProgramWindow(wxWindow* window);
wxWindow* ProgramWindow();

// Asks for a mode (see base/Navigation.h) with its object: a scanner link for
// the online configuration, a model for the offline one. From a page, the
// request goes to the page's top-level window; without one, to the program
// window.
void PostModeRequest(wxWindow* from, int mode, void* object = nullptr);

// Selects a navigation item as a press on it does.
void PostNavigationItem(int item);

// Ctrl+F: whoever shows configurations decides whether a search can open.
// Returns whether the request was taken.
void SetCommandSearchHandler(std::function<bool()> handler);
bool RequestCommandSearch();

} // namespace tovarin
