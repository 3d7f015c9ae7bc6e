// Requests that arrive while a page's job runs in the wait dialog: a second
// click on Online during the refresh, every navigation button during it, a
// mode change during a scanner's read-out, and closing the main window. They
// must never run inside the job: each waits until the job has ended (or is
// dropped as a repeat), and the page that ends up shown is alive and answers.
// The scanner is a simulator whose replies are held back through its control
// FIFO until the test has seen the request arrive inside the job.
#include "app/ui/MainDlg.h"
#include "app/ui/NavigationBar.h"
#include "base/Navigation.h"
#include "base/SimulatorProcess.h"
#include "catalogue/ui/CategoryThumbCtrl.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "catalogue/ui/DeviceOutLineDlg.h"
#include "catalogue/ui/DeviceThumbCtrl.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "support/WxFixture.h"
#include "widgets/ui/ModalDialogs.h"
#include "widgets/ui/ModeRequest.h"
#include "widgets/ui/WaitDlg.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace tovarin {
namespace {

using Clock = std::chrono::steady_clock;

// How long each reply of the simulated scanner waits while the test holds
// it back: under the 100 ms the enumeration waits for a scanner to answer,
// and far over what the window needs to take a queued request.
constexpr int kEnumerationSlowMs = 60;
constexpr int kReadOutSlowMs = 400;

// A press of a button as it reaches the main window: a mode request (the
// main page's buttons) or a navigation item (the bar's).
struct Press {
    const char* name;
    int message;
    int value;
};

// A request as the main window received it.
struct Arrival {
    int message;
    int value;
    bool insideJob;              // a modal dialog was open: a job was running
    CDeviceOnLineDlg* refreshed; // the online page at that moment
};

class NavigationDuringJobs : public test::MainWindowTest {
protected:
    NavigationDuringJobs() : MainWindowTest({"Config", "Images", "Doc"}) {}

    // One HS200 on a pty, slowed by `slowMs` from the start, found through
    // the configured ports; its control FIFO answers each command.
    void Plug(int slowMs) {
        const std::string control = (folder / "sim.control").string();
        const std::string ack = (folder / "sim.ack").string();
        std::vector<std::string> arguments = {
            "--model",   "HS200", "--config-dir",  (folder / "Config").string(),
            "--control", control, "--control-ack", ack};
        if (slowMs > 0) {
            arguments.push_back("--fault");
            arguments.push_back("slow:" + std::to_string(slowMs));
        }
        ASSERT_TRUE(m_simulator.Start(SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR), arguments))
            << m_simulator.Error();
        m_control = std::make_unique<SimulatorControl>(control, ack);
        ::setenv("TOVARIN_SERIAL_PORTS", m_simulator.Paths().front().c_str(), 1);
    }

    // Replies wait this long from now on; 0 answers at once.
    void Slow(int ms) {
        const std::string line = ms > 0 ? "fault slow " + std::to_string(ms) : "fault none";
        EXPECT_EQ(m_control->Send(line), "") << line;
    }

    // Opens the window and records every request it gets before handling
    // it. Once a request has arrived inside a job, the scanner answers at
    // once again, so that the job ends soon.
    void OpenAndWatch() {
        ASSERT_TRUE(OpenWindow(wxSize(1280, 900)));
        auto record = [this](wxCommandEvent& event) {
            arrivals.push_back(
                {event.GetId(), event.GetInt(), InsideModalDialog(), window->OnlinePage()});
            if (arrivals.back().insideJob)
                Slow(0);
            event.Skip();
        };
        window->Bind(wxEVT_MENU, record, ProgramMessage::ModeRequest);
        window->Bind(wxEVT_MENU, record, ProgramMessage::NavigationItem);
    }

    // Pumps until no job runs and nothing is waiting for one.
    void Settle() {
        Pump();
        ASSERT_TRUE(PumpUntil([] { return !InsideModalDialog() && !CWaitDlg::JobRunning(); }));
        Pump(8);
    }

    // Queues the press behind the one being handled, as a click that came
    // in meanwhile.
    void Queue(const Press& press) {
        if (press.message == ProgramMessage::ModeRequest)
            PostModeRequest(window->MainPage(), press.value);
        else
            window->CallAfter([this, item = press.value] { window->NavigationBar()->Press(item); });
    }

    // The online page is the one shown, lists the scanner with its
    // information and answers: another refresh fills it again.
    void ExpectOnlinePageAnswers() {
        CDeviceOnLineDlg* page = window->OnlinePage();
        ASSERT_TRUE(page);
        EXPECT_EQ(window->Mode(), Mode::Online);
        EXPECT_EQ(window->CurrentPage(), page);
        EXPECT_TRUE(page->IsShown());
        ASSERT_EQ(page->Grid()->ItemCount(), 1);
        ASSERT_TRUE(page->SelectedLink());
        EXPECT_FALSE(page->InformationBox()->GetValue().empty());
        page->RefreshDevices();
        Pump();
        EXPECT_EQ(page->Grid()->ItemCount(), 1);
        EXPECT_TRUE(page->ConfigureButton()->IsEnabled());
    }

    void ExpectOfflinePageAnswers() {
        CDeviceOutLineDlg* page = window->OfflinePage();
        ASSERT_TRUE(page);
        EXPECT_EQ(window->Mode(), Mode::Offline);
        EXPECT_EQ(window->CurrentPage(), page);
        EXPECT_EQ(page->Categories()->ItemCount(), 3);
        EXPECT_GT(page->Models()->ItemCount(), 0);
    }

    std::vector<Arrival> arrivals;

private:
    SimulatorProcess m_simulator;
    std::unique_ptr<SimulatorControl> m_control;
};

// The main page's Online button pressed twice: both requests are queued
// before the first opens the online page, whose refresh is still in the
// wait dialog when the second comes. The second is the same request again:
// it is dropped, and the page of the first stays.
TEST_F(NavigationDuringJobs, DoubleClickOnOnlineKeepsThePageWhoseRefreshRuns) {
    Plug(kEnumerationSlowMs);
    OpenAndWatch();
    window->MainPage()->Press(CMainDlg::kOnline);
    window->MainPage()->Press(CMainDlg::kOnline);
    Settle();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_FALSE(arrivals[0].insideJob);
    EXPECT_TRUE(arrivals[1].insideJob) << "the second click must come during the refresh";
    ASSERT_TRUE(arrivals[1].refreshed);
    EXPECT_EQ(window->OnlinePage(), arrivals[1].refreshed);
    ExpectOnlinePageAnswers();
    EXPECT_TRUE(messages.empty()) << MessagesText();
}

// The same with the mouse: two real clicks on the button.
TEST_F(NavigationDuringJobs, TwoRealClicksOnOnlineLeaveOneLivePage) {
    Plug(kEnumerationSlowMs);
    OpenAndWatch();
    wxButton* online = window->MainPage()->TextButton(CMainDlg::kOnline);
    const wxRect button = online->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
    Pump();
    mouse.MouseClick();
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([this] { return !arrivals.empty(); }))
        << "the clicks did not reach the button";
    Settle();
    EXPECT_LE(arrivals.size(), 2u);
    ExpectOnlinePageAnswers();
    EXPECT_TRUE(messages.empty()) << MessagesText();
}

// Every button of the main page and of the navigation bar, pressed while
// the refresh that Online started runs: carried out after the refresh, or
// changing nothing where its page does not exist; never inside it.
TEST_F(NavigationDuringJobs, EveryButtonDuringTheRefreshWaitsForIt) {
    enum Shown { kMainPage, kSameOnlinePage, kOfflinePage };
    struct Case {
        Press press;
        Shown shown;
    };
    const Case cases[] = {
        {{"Online again", ProgramMessage::ModeRequest, Mode::Online}, kSameOnlinePage},
        {{"Offline", ProgramMessage::ModeRequest, Mode::Offline}, kOfflinePage},
        {{"main page", ProgramMessage::ModeRequest, Mode::Main}, kMainPage},
        {{"command page", ProgramMessage::ModeRequest, Mode::Command}, kSameOnlinePage},
        {{"batch upgrade", ProgramMessage::ModeRequest, Mode::BatchUpgrade}, kSameOnlinePage},
        {{"bar: main", ProgramMessage::NavigationItem, NavItem::Main}, kMainPage},
        {{"bar: online", ProgramMessage::NavigationItem, NavItem::Online}, kSameOnlinePage},
        {{"bar: offline", ProgramMessage::NavigationItem, NavItem::Offline}, kSameOnlinePage},
        {{"bar: online configuration", ProgramMessage::NavigationItem, NavItem::OnlineConfig},
         kSameOnlinePage},
        {{"bar: offline configuration", ProgramMessage::NavigationItem, NavItem::OfflineConfig},
         kSameOnlinePage},
        {{"bar: command page", ProgramMessage::NavigationItem, NavItem::Command}, kSameOnlinePage},
        {{"bar: command search", ProgramMessage::NavigationItem, NavItem::CommandSearch},
         kSameOnlinePage},
        {{"bar: help", ProgramMessage::NavigationItem, NavItem::Help}, kSameOnlinePage},
    };
    Plug(0);
    OpenAndWatch();
    // Without a help file the help item says so, which shows it was taken.
    std::filesystem::remove(folder / "Doc" / "help_en.html");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.name);
        window->SelectNavigationItem(NavItem::Main);
        arrivals.clear();
        messages.clear();
        Slow(kEnumerationSlowMs);
        window->MainPage()->Press(CMainDlg::kOnline);
        Queue(c.press);
        Settle();
        ASSERT_EQ(arrivals.size(), 2u);
        EXPECT_TRUE(arrivals[1].insideJob);
        EXPECT_EQ(arrivals[1].value, c.press.value);
        switch (c.shown) {
        case kMainPage:
            EXPECT_EQ(window->Mode(), Mode::Main);
            EXPECT_EQ(window->CurrentPage(), window->MainPage());
            EXPECT_TRUE(window->MainPage()->IsShown());
            // The online page the refresh filled stays for the bar's item.
            ASSERT_EQ(window->OnlinePage(), arrivals[1].refreshed);
            EXPECT_EQ(window->OnlinePage()->Grid()->ItemCount(), 1);
            break;
        case kSameOnlinePage:
            EXPECT_EQ(window->OnlinePage(), arrivals[1].refreshed);
            ExpectOnlinePageAnswers();
            break;
        case kOfflinePage:
            EXPECT_EQ(window->OnlinePage(), nullptr);
            ExpectOfflinePageAnswers();
            break;
        }
        const size_t expectedMessages = c.press.value == NavItem::Help ? 1 : 0;
        EXPECT_EQ(messages.size(), expectedMessages) << MessagesText();
    }
}

// A scanner chosen from the list that the running refresh replaces: the
// request points into the old list, so it is dropped rather than carried out
// after the refresh; the new list stays, nothing is opened.
TEST_F(NavigationDuringJobs, AScannerOfTheOldListAskedForDuringTheRefreshIsDropped) {
    Plug(0);
    OpenAndWatch();
    window->RequestMode(Mode::Online, nullptr);
    Pump();
    ASSERT_TRUE(window->OnlinePage());
    DeviceLink* old = window->OnlinePage()->SelectedLink();
    ASSERT_TRUE(old);
    window->SelectNavigationItem(NavItem::Main);
    arrivals.clear();
    Slow(kEnumerationSlowMs);
    window->MainPage()->Press(CMainDlg::kOnline);
    PostModeRequest(window->MainPage(), Mode::OnlineConfig, old);
    Settle();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[1].value, Mode::OnlineConfig);
    EXPECT_TRUE(arrivals[1].insideJob);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
    EXPECT_TRUE(messages.empty()) << MessagesText();
    ExpectOnlinePageAnswers();
}

// A mode change while a scanner's settings are read out: the read-out and
// the configuration it opens finish first, then the change is carried out
// and ends the configuration (the scanner is closed again).
TEST_F(NavigationDuringJobs, ModeChangeDuringTheReadOutComesAfterIt) {
    const Press presses[] = {
        {"offline page", ProgramMessage::ModeRequest, Mode::Offline},
        {"bar: main", ProgramMessage::NavigationItem, NavItem::Main},
    };
    Plug(0);
    OpenAndWatch();
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        window->RequestMode(Mode::Online, nullptr);
        Pump();
        ASSERT_TRUE(window->OnlinePage());
        DeviceLink* link = window->OnlinePage()->SelectedLink();
        ASSERT_TRUE(link);
        CSaveCfg::GetInstance().SetBatchPause(0);
        arrivals.clear();
        Slow(kReadOutSlowMs);
        window->OnlinePage()->Configure();
        Queue(press);
        Settle();
        ASSERT_EQ(arrivals.size(), 2u);
        EXPECT_EQ(arrivals[0].value, Mode::OnlineConfig);
        EXPECT_TRUE(arrivals[1].insideJob) << "the change must come during the read-out";
        EXPECT_TRUE(messages.empty()) << MessagesText();
        EXPECT_EQ(window->ConfigurationPage(), nullptr);
        EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
        if (press.value == Mode::Offline) {
            EXPECT_FALSE(CSaveCfg::GetInstance().Online());
            ExpectOfflinePageAnswers();
        } else {
            EXPECT_EQ(window->Mode(), Mode::Main);
            EXPECT_EQ(window->CurrentPage(), window->MainPage());
        }
    }
}

// Cancel on the wait dialog of a read-out from a scanner that has become
// slow: the port is closed, the read that waits ends at once, and the
// online list is back without an error and without a half-read
// configuration.
TEST_F(NavigationDuringJobs, CancelStopsASlowReadOutAndReturnsToTheList) {
    Plug(0);
    OpenAndWatch();
    window->RequestMode(Mode::Online, nullptr);
    Pump();
    ASSERT_TRUE(window->OnlinePage());
    ASSERT_TRUE(window->OnlinePage()->SelectedLink());
    Slow(2500);
    // Pressed from inside the wait dialog's loop, once the read has waited
    // for a while.
    wxTimer presser;
    Clock::time_point pressed{};
    bool sawButton = false;
    presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* wait = dynamic_cast<CWaitDlg*>(top);
            if (!wait || !wait->IsShown() || !wait->CancelButton())
                continue;
            sawButton = wait->CancelButton()->IsShown();
            if (wait->Ticks() < 8 || pressed != Clock::time_point{})
                continue;
            pressed = Clock::now();
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(wait->CancelButton());
            wait->CancelButton()->GetEventHandler()->ProcessEvent(click);
        }
    });
    presser.Start(50);
    window->OnlinePage()->Configure();
    Settle();
    presser.Stop();
    const auto after = Clock::now() - pressed;
    Slow(0);
    ASSERT_NE(pressed, Clock::time_point{}) << "no wait dialog with a Cancel button";
    EXPECT_TRUE(sawButton);
    EXPECT_LT(after, std::chrono::milliseconds(1500)) << "the read went on after Cancel";
    EXPECT_TRUE(messages.empty()) << MessagesText();
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_EQ(window->Mode(), Mode::Online);
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
    // Once the scanner has given the answer it still owed, the list finds it
    // again.
    CDeviceOnLineDlg* page = window->OnlinePage();
    ASSERT_TRUE(page);
    EXPECT_EQ(window->CurrentPage(), page);
    EXPECT_TRUE(PumpUntil([page] {
        page->RefreshDevices();
        return page->Grid()->ItemCount() == 1;
    }));
}

// Closing the main window while the refresh runs: the window goes once the
// job has ended, not from inside it.
TEST_F(NavigationDuringJobs, ClosingTheWindowDuringTheRefreshWaitsForIt) {
    Plug(kEnumerationSlowMs);
    OpenAndWatch();
    wxWeakRef<CTovarinDlg> alive(window);
    bool closedInsideJob = false;
    bool destroyedInsideJob = true;
    window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == alive.get())
            destroyedInsideJob = InsideModalDialog();
        event.Skip();
    });
    window->MainPage()->Press(CMainDlg::kOnline);
    window->CallAfter([&] {
        closedInsideJob = InsideModalDialog();
        Slow(0);
        alive->Close();
    });
    ASSERT_TRUE(PumpUntil([&] { return !alive; })) << "the window did not go";
    window = nullptr; // gone by itself
    EXPECT_TRUE(closedInsideJob);
    EXPECT_FALSE(destroyedInsideJob);
}

} // namespace
} // namespace tovarin
