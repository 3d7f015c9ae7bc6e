// Shared pieces of the configuration window tests: a program folder with the
// shipped data, the main window opened on a model offline or on a simulated
// scanner online, answers to the message boxes and file dialogs, and
// screenshots.
#pragma once

#include "app/ui/TovarinDlg.h"
#include "base/SimulatorProcess.h"
#include "config/CmdNameXmlInfo.h"
#include "config/ui/CfgMainDlg.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovarin::test {

class CfgWindowTest : public ::testing::Test {
protected:
    CfgWindowTest();
    ~CfgWindowTest() override;

    void OpenWindow();
    // The model's configuration window offline.
    CCfgMainDlg* OpenOffline(const std::string& model);
    // A simulated scanner of the model, opened from the online list.
    CCfgMainDlg* OpenOnline(const std::string& model);
    // The online page's scanner opened again (after leaving the window).
    CCfgMainDlg* ReopenOnline();
    void Leave();
    static void Pump();
    // The setting of the open configuration; fails the test when missing.
    CCmdNameXmlInfo& Setting(const std::string& name);
    // A value of the setting's list other than its current one.
    static std::string OtherValue(const CCmdNameXmlInfo& setting);
    std::string MessagesText() const;
    void Screenshot(const std::string& name);

    TempFolder folder;
    DemoSimulator scanners;
    CTovarinDlg* window = nullptr;
    std::vector<std::string> messages;
    int answer = 0;                  // what message boxes answer; 0: wxOK / wxYES as asked
    std::vector<std::string> chosen; // paths the file dialogs return, in turn
};

} // namespace tovarin::test
