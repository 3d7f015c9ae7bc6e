// The application object: prepares the process (environment, working
// folders, crash handler), runs the main window and tears the process-wide
// objects down when it closes.
#pragma once

#include <wx/app.h>

namespace tovarin {

class CTovarinApp : public wxApp {
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The online page opens as soon as the main window shows.
    static void OpenOnlinePageAtStart();

private:
    // Set when the main window ended before the loop ran: the exit status.
    int m_earlyExitCode = -1;
};

} // namespace tovarin
