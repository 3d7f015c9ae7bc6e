// Shared pieces of the configuration window tests, over the window tests'
// fixture: the main window opened on a model offline or on a simulated
// scanner online, and answers to the file dialogs.
#pragma once

#include "app/ui/TovarinDlg.h"
#include "base/DemoSimulator.h"
#include "config/CmdNameXmlInfo.h"
#include "config/ui/CfgMainDlg.h"
#include "support/WxFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tovarin::test {

class CfgWindowTest : public MainWindowTest {
protected:
    CfgWindowTest();
    ~CfgWindowTest() override;

    // The main window at 1280 x 900.
    void Open();
    // The model's configuration window offline.
    CCfgMainDlg* OpenOffline(const std::string& model);
    // A simulated scanner of the model, opened from the online list.
    CCfgMainDlg* OpenOnline(const std::string& model);
    // The online page's scanner opened again (after leaving the window).
    CCfgMainDlg* ReopenOnline();
    void Leave();
    // The setting of the open configuration; fails the test when missing.
    CCmdNameXmlInfo& Setting(const std::string& name);
    // A value of the setting's list other than its current one.
    static std::string OtherValue(const CCmdNameXmlInfo& setting);

    DemoSimulator scanners;
    std::vector<std::string> chosen; // paths the file dialogs return, in turn
};

} // namespace tovarin::test
