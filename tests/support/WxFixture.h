// The one fixture of the window tests: a program folder holding copies of
// the shipped data folders, message boxes answered and recorded instead of
// shown, the event pump, and screenshots into the build's screenshots
// folder; MainWindowTest adds the program's main window over that folder.
// Ui thread (the tests' main thread) only.
#pragma once

#include "app/ui/TovarinDlg.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class wxWindow;

namespace tovarin::test {

class WindowTest : public ::testing::Test {
protected:
    // The data folders (of Config, Images, Doc, lua) copied into the
    // program folder.
    explicit WindowTest(const std::vector<std::string>& dataFolders = {"Config", "Images", "Doc",
                                                                       "lua"});
    ~WindowTest() override;

    // Handles what is queued: posted events, calls after, idle work.
    static void Pump(int rounds = 4);
    // Pumps until done() holds; false when it did not within the limit.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The window's screen area into <build>/screenshots/name; a capture that
    // fails fails the test.
    static std::filesystem::path Screenshot(wxWindow* window, const std::string& name);
    // Every message so far, each in brackets.
    std::string MessagesText() const;

    TempFolder folder;
    std::vector<std::string> messages; // texts of the message boxes, in order
    std::vector<long> messageFlags;    // their styles (wxYES_NO, wxICON_ERROR, ...)
    int answer = 0;                    // what they answer; 0: wxYES to yes or no, else wxOK
};

// The main window of the program over the fixture's folder. Scanners are
// only those the test plugs in (TOVARIN_SERIAL_PORTS), found without the
// identification pause; the catalogue and the scanner manager go with the
// test.
class MainWindowTest : public WindowTest {
protected:
    explicit MainWindowTest(const std::vector<std::string>& dataFolders = {"Config", "Images",
                                                                           "Doc", "lua"});
    ~MainWindowTest() override;

    // Makes, initialises and shows the main window (at size, unless
    // wxDefaultSize) into `window`. When initialisation ends otherwise than
    // Ok, the window is closed again and nullptr returned.
    CTovarinDlg* OpenWindow(const wxSize& size = wxDefaultSize,
                            CTovarinDlg::InitResult expected = CTovarinDlg::InitResult::Ok);
    // Deletes the window and gives up the single-instance lock.
    void CloseWindow();

    CTovarinDlg* window = nullptr;
};

} // namespace tovarin::test
