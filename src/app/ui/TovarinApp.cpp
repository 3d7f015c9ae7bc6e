/*
 * Starts and ends the program. OnInit initialises the environment from the command line, installs
 * the crash handler with the environment's folders and version, then builds the main window and
 * shows it maximised. When Initialise reports a failure or a declined second instance, an exit
 * code is kept and OnRun returns it without a main loop. OnExit deletes the catalogue and the
 * data-stream manager and releases the instance name.
 */
#include "app/ui/TovarinApp.h"

#include "app/CrashHandler.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/TovarinDlg.h"
#include "base/AppEnvironment.h"
#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "dataformat/ui/DataFormatControl.h"
#include "device/CZADaruVuzovuMnt.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace tovarin {

namespace {
// Read only at the end of OnInit, so it has to be set before then.
bool g_onlineAtStart = false;
}

void CTovarinApp::OpenOnlinePageAtStart() {
    g_onlineAtStart = true;
}

bool CTovarinApp::OnInit() {
    AppEnvironment& environment = AppEnvironment::Instance();
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i].utf8_string());
    environment.Initialise(args);

    // The crash settings read the environment's folders and versions, so the environment is
    // initialised first.
    CrashHandlerSettings crash;
    crash.dumpFolder = environment.Folders().dumps;
    crash.reporterPath = environment.Folders().helpers / "TovarinCrashReporter";
    crash.caption = environment.CrashCaption();
    crash.version = environment.FullVersion();
    CrashHandler::Install(crash);
    CrashHandler::SetLanguageName(environment.CurrentLanguageName());

    environment.CreateWorkingFolders();
    // Image handlers are registered before the window is built, so its PNG pictures can be
    // decoded.
    wxInitAllImageHandlers();
    RegisterDataFormatControls();

    auto* window = new CTovarinDlg;
    switch (window->Initialise()) {
    case CTovarinDlg::InitResult::Ok:
        break;
    case CTovarinDlg::InitResult::LanguageFilesFailed:
        // Exit code 1 for unreadable language files, and 0 when the user declined a second
        // instance. Returning true keeps wx from failing start-up, and OnRun then ends at once.
        m_earlyExitCode = 1;
        // Destroy only queues the window; OnRun deletes it.
        window->Destroy();
        return true;
    case CTovarinDlg::InitResult::UserDeclinedSecondInstance:
        m_earlyExitCode = 0;
        window->Destroy();
        return true;
    }
    SetTopWindow(window);
    // The whole work area first: without a window manager (a virtual
    // display) maximising does nothing.
    window->SetSize(wxGetClientDisplayRect());
    window->Maximize();
    window->Show();
    if (g_onlineAtStart)
        PostModeRequest(window, Mode::Online, nullptr);
    return true;
}

int CTovarinApp::OnRun() {
    // A non-negative code means OnInit stopped early.
    if (m_earlyExitCode >= 0) {
        // Destroy the window now, so its pages go before tear-down.
        DeletePendingObjects();
        return m_earlyExitCode;
    }
    return wxApp::OnRun();
}

int CTovarinApp::OnExit() {
    // Tear-down: the catalogue, then the data-stream manager (which closes
    // the scanner still open).
    CDeviceMnt::DeleteInstance();
    CZADaruVuzovuMnt::DeleteInstance();
    // The instance name is let go only after both managers are gone.
    SingleInstance::Release();
    return wxApp::OnExit();
}

} // namespace tovarin
