// Shared pieces of the setting-control tests, over the window tests'
// fixture: the definitions of a model loaded offline or read from the
// scanner simulator, a frame showing one page's rows, pages of records made
// by hand, and synthetic focus and key events.
#pragma once

#include "base/DemoSimulator.h"
#include "config/PageMntXmlInfo.h"
#include "controls/ui/ControlBase.h"
#include "controls/ui/SettingsPageCtrl.h"
#include "support/WxFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace tovarin::test {

class ControlsTest : public WindowTest {
protected:
    ControlsTest();
    ~ControlsTest() override;

    // The model's definition file and pageinfo.xml, offline.
    void LoadOffline(const std::string& modelFile = "HS300DL.xml");
    // Starts the simulator for a model, reads its settings out and merges
    // pageinfo.xml online; false (with a failure) when it cannot.
    bool LoadOnline(const std::string& model = "HS300DL");

    // A frame of 1000 x 700 showing the rows of the page.
    CSettingsPageCtrl* ShowPage(CPageXmlInfo& page);
    CSettingsPageCtrl* ShowPageOf(const std::string& name);
    // A page (not registered) whose one group gets records by hand.
    CCmdNameXmlInfo& AddSetting(const std::string& name, const std::string& type,
                                const std::string& value, const std::string& settingsList = "",
                                const std::string& deviceList = "");
    CPageXmlInfo& HandPage() { return *m_handPage; }
    CCmdNameXmlInfo& Setting(const std::string& name);
    template <class T> T* ControlOf(const CCmdNameXmlInfo& setting) {
        return dynamic_cast<T*>(setting.Control.get());
    }
    bool InHistory(const CCmdNameXmlInfo& setting) const;

    static void KillFocus(wxWindow* window);
    static void SetFocusEvent(wxWindow* window);
    // A character typed into the window; true when the window let the
    // native control handle it (the event was skipped).
    static bool Type(wxWindow* window, int character);
    static void TypeText(wxWindow* window, const std::string& text);
    static bool KeyDown(wxWindow* window, int keyCode);
    static void Click(wxWindow* window);

    wxFrame* frame = nullptr;
    CSettingsPageCtrl* page = nullptr;
    DemoSimulator simulator;

private:
    std::unique_ptr<CPageXmlInfo> m_handPage;
};

} // namespace tovarin::test
