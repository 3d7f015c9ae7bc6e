/*
 * Builds a test program folder from copies of the shipped data folders and points AppEnvironment
 * at it. While the fixture lives, message boxes go to a responder that records their texts and
 * flags and returns a chosen answer. Pump and PumpUntil drive the wx event loop from the test
 * thread. Screenshot captures the whole screen and crops it to a window. MainWindowTest adds an
 * empty serial port list, no identification pause, and the opening and closing of the main window.
 */
#include "support/WxFixture.h"

#include "app/ui/SingleInstance.h"
#include "base/AppEnvironment.h"
#include "catalogue/DeviceMnt.h"
#include "device/CZADaruVuzovuMnt.h"
#include "widgets/ui/MessageBox.h"

#include <cstdlib>
#include <thread>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace tovarin::test {

// The copies and SetProgramFolder come before the responder is set.
WindowTest::WindowTest(const std::vector<std::string>& dataFolders) {
    for (const std::string& sub : dataFolders)
        std::filesystem::copy(std::filesystem::path(TOVARIN_DATA_DIR) / sub, folder / sub,
                              std::filesystem::copy_options::recursive);
    AppEnvironment::Instance().Initialise({"tovarin"});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    // The lambda captures this, so the responder must be cleared before the fixture is destroyed.
    SetMessageResponder([this](long flags, const std::string& text) {
        messages.push_back(text);
        messageFlags.push_back(flags);
        if (answer)
            return answer;
        return (flags & wxYES_NO) ? int(wxYES) : int(wxOK);
    });
}

WindowTest::~WindowTest() {
    // Clearing it keeps later message boxes from calling into a destroyed fixture.
    SetMessageResponder({});
}

// Each round handles pending events and then yields to the toolkit.
void WindowTest::Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// done() is checked before anything is pumped, so a condition that already holds returns true at
// once; between checks, one round is pumped and the loop sleeps 10 ms.
bool WindowTest::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::filesystem::path WindowTest::Screenshot(wxWindow* window, const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::path(TOVARIN_BIN_DIR).parent_path() / "screenshots" / name;
    // Raise, refresh, update and then ten yields of 30 ms each, about 300 ms, give the window time
    // to paint before the capture.
    window->Raise();
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(30);
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The screen through xwd, which does not grab the display as import
    // does, cut to the window by convert.
    const wxRect r = window->GetScreenRect();
    // The crop is the window's screen rectangle, given as WIDTHxHEIGHT+X+Y. +repage drops the
    // offset from the saved image.
    const std::string command = "xwd -root -silent | convert xwd:- -crop " +
                                std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                                std::to_string(r.x) + "+" + std::to_string(r.y) + " +repage " +
                                file.string();
    // A window of another test process that closes while xwd walks the
    // screen fails the capture; it is taken again then.
    int result = -1;
    // There are up to three attempts with stderr discarded, so only the EXPECT on the last result
    // reports a failure.
    for (int attempt = 0; attempt < 3 && result != 0; ++attempt)
        result = std::system((command + " 2>/dev/null").c_str());
    EXPECT_EQ(result, 0) << command;
    return file;
}

std::string WindowTest::MessagesText() const {
    std::string all;
    for (const std::string& text : messages)
        all += "[" + text + "] ";
    return all;
}

MainWindowTest::MainWindowTest(const std::vector<std::string>& dataFolders)
    : WindowTest(dataFolders) {
    ::setenv("TOVARIN_SERIAL_PORTS", "", 1);
    CZADaruVuzovuMnt::Instance().SetIdentifyPause(0);
}

MainWindowTest::~MainWindowTest() {
    // The window is deleted first, while the catalogue and scanner manager still exist, and both
    // singletons are then deleted.
    CloseWindow();
    CDeviceMnt::DeleteInstance();
    CZADaruVuzovuMnt::DeleteInstance();
    ::unsetenv("TOVARIN_SERIAL_PORTS");
}

// When initialisation does not end in Ok, the window is closed and nullptr returned, even when
// that result was the expected one.
CTovarinDlg* MainWindowTest::OpenWindow(const wxSize& size, CTovarinDlg::InitResult expected) {
    window = new CTovarinDlg;
    const CTovarinDlg::InitResult result = window->Initialise();
    EXPECT_EQ(static_cast<int>(result), static_cast<int>(expected));
    if (result != CTovarinDlg::InitResult::Ok) {
        CloseWindow();
        return nullptr;
    }
    if (size != wxDefaultSize)
        window->SetSize(size);
    window->Show();
    Pump();
    return window;
}

// Deleting a null window is harmless, so calling this again from the destructor after a test
// closed the window still just releases the lock.
void MainWindowTest::CloseWindow() {
    delete window;
    window = nullptr;
    SingleInstance::Release();
}

} // namespace tovarin::test
