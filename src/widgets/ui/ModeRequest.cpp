/*
 * Keeps the program window and a command-search handler in file globals. Requests are sent as
 * wxEVT_MENU events queued with wxQueueEvent, so the receiver handles them after the current event
 * returns. The event's integer carries the mode or item, and its client data carries an object
 * pointer.
 */
#include "widgets/ui/ModeRequest.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace tovarin {

namespace {
wxWindow* g_programWindow = nullptr;
std::function<bool()> g_commandSearch;

void Post(wxWindow* to, int message, int value, void* object) {
    // With no receiver registered, the request is dropped.
    if (!to)
        return;
    auto* event = new wxCommandEvent(wxEVT_MENU, message);
    event->SetInt(value);
    event->SetClientData(object);
    wxQueueEvent(to, event);
}
} // namespace

void SetProgramWindow(wxWindow* window) {
    g_programWindow = window;
}

wxWindow* ProgramWindow() {
    return g_programWindow;
}

void PostModeRequest(wxWindow* from, int mode, void* object) {
    wxWindow* top = from ? wxGetTopLevelParent(from) : g_programWindow;
    Post(top, ProgramMessage::ModeRequest, mode, object);
}

void PostNavigationItem(int item) {
    Post(g_programWindow, ProgramMessage::NavigationItem, item, nullptr);
}

void SetCommandSearchHandler(std::function<bool()> handler) {
    g_commandSearch = std::move(handler);
}

bool RequestCommandSearch() {
    // Without a handler, the request is not taken.
    return g_commandSearch && g_commandSearch();
}

} // namespace tovarin
