// The wait dialog and what it rests on: the job on its worker, the result
// code, failures that end it (no job, a job that throws), a second job
// refused while one runs, actions held until the modal dialogs have closed,
// and the hand-off of a worker's result to the ui thread.
#include "widgets/ui/WaitDlg.h"
#include "support/WxFixture.h"
#include "widgets/ui/ModalDialogs.h"
#include "widgets/ui/UiDispatch.h"
#include "widgets/ui/ZorvikBaseDlg.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace tovarin {
namespace {

using namespace std::chrono;

// Message boxes recorded, no data folders: texts are the code's own.
class WaitDlg : public test::WindowTest {
protected:
    WaitDlg() : WindowTest({}) {}
};

// Ends a wait dialog still open after the limit, so that a dialog that would
// never end fails the test instead of hanging it.
class HangGuard {
public:
    explicit HangGuard(int limitMs) {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CWaitDlg*>(window);
                if (dialog && dialog->IsModal()) {
                    hung = true;
                    dialog->EndModal(CWaitDlg::kCancel);
                }
            }
        });
        m_timer.StartOnce(limitMs);
    }
    bool hung = false;

private:
    wxTimer m_timer;
};

TEST_F(WaitDlg, ResultCodeFollowsTheJobsReturnValue) {
    const std::pair<int, int> cases[] = {
        {0, CWaitDlg::kCancel}, {1, CWaitDlg::kOk}, {-5, CWaitDlg::kOk}, {42, CWaitDlg::kOk}};
    for (auto [returned, expected] : cases) {
        bool ranOffTheUiThread = false;
        auto uiThread = std::this_thread::get_id();
        int code = CWaitDlg::Run(nullptr, "counting", [&] {
            ranOffTheUiThread = std::this_thread::get_id() != uiThread;
            return returned;
        });
        EXPECT_EQ(code, expected) << returned;
        EXPECT_TRUE(ranOffTheUiThread);
    }
    EXPECT_TRUE(messages.empty()) << MessagesText();
}

TEST_F(WaitDlg, AMissingOrThrowingJobEndsTheDialogWithAMessageNamingIt) {
    struct Case {
        const char* name;
        std::function<int()> job;
        std::string why;
    };
    const Case cases[] = {
        {"no job", nullptr, "there was nothing to run."},
        {"std::exception",
         []() -> int { throw std::runtime_error("the port /dev/ttyS9 went away"); },
         "the port /dev/ttyS9 went away"},
        {"anything else", []() -> int { throw 42; }, "an unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messageFlags.clear();
        HangGuard guard(10000);
        EXPECT_EQ(CWaitDlg::Run(nullptr, "reading the settings", c.job), CWaitDlg::kCancel);
        EXPECT_FALSE(guard.hung) << "the dialog did not end by itself";
        ASSERT_EQ(messages.size(), 1u) << MessagesText();
        EXPECT_EQ(messages[0], "This did not finish: reading the settings\n" + c.why);
        EXPECT_TRUE(messageFlags[0] & wxICON_ERROR);
        EXPECT_FALSE(CWaitDlg::JobRunning());
    }
    // The dialog used directly says the same, and keeps the text.
    CWaitDlg dialog(nullptr);
    dialog.what = "saving to the scanner";
    dialog.job = [](void*, int) -> int { throw std::runtime_error("refused"); };
    messages.clear();
    EXPECT_EQ(dialog.ShowModal(), CWaitDlg::kCancel);
    EXPECT_EQ(dialog.Failure(), "This did not finish: saving to the scanner\nrefused");
    EXPECT_EQ(messages, std::vector<std::string>{dialog.Failure()});
}

TEST_F(WaitDlg, ASecondJobAskedForWhileOneRunsIsNotStarted) {
    bool secondRan = false;
    int secondCode = 0;
    bool insideFirst = false;
    // Queued now, so the first dialog's loop handles it, as it would a click
    // that arrived before the dialog opened.
    wxTheApp->CallAfter([&] {
        insideFirst = CWaitDlg::JobRunning();
        secondCode = CWaitDlg::Run(nullptr, "second", [&] {
            secondRan = true;
            return 1;
        });
    });
    const int firstCode = CWaitDlg::Run(nullptr, "first", [] {
        std::this_thread::sleep_for(milliseconds(300));
        return 1;
    });
    Pump();
    EXPECT_EQ(firstCode, CWaitDlg::kOk);
    EXPECT_TRUE(insideFirst);
    EXPECT_EQ(secondCode, CWaitDlg::kCancel);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(messages.empty()) << MessagesText();
}

TEST_F(WaitDlg, ActionsHeldForTheModalDialogsRunOnceTheLastHasClosed) {
    std::vector<std::string> seen;
    auto where = [](const char* what) {
        return std::string(what) + (InsideModalDialog() ? " inside" : " outside");
    };
    EXPECT_FALSE(InsideModalDialog());
    wxTheApp->CallAfter([&] {
        seen.push_back(where("queued"));
        AfterModalDialogs([&] { seen.push_back(where("held")); });
    });
    CWaitDlg::Run(nullptr, "waiting", [] {
        std::this_thread::sleep_for(milliseconds(200));
        return 1;
    });
    seen.push_back(where("returned"));
    // Held even when no dialog is open: it runs after the current event.
    AfterModalDialogs([&] { seen.push_back(where("later")); });
    seen.push_back(where("asked"));
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"queued inside", "returned outside", "asked outside",
                                              "held outside", "later outside"}));
}

// A worker's follow-up reaches the ui thread while its window lives, and is
// dropped once the window has gone; the last copy of a hand-off may go on
// the worker.
TEST_F(WaitDlg, HandOffRunsOnTheUiThreadOnlyWhileTheWindowExists) {
    auto* kept = new wxFrame(nullptr, wxID_ANY, "kept");
    auto* closed = new wxFrame(nullptr, wxID_ANY, "closed");
    const auto uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int keptRuns = 0, closedRuns = 0;
    std::thread worker(
        [toKept = UiHandOff(kept), toClosed = UiHandOff(closed), &ranOn, &keptRuns, &closedRuns] {
            toKept.Post([&] {
                ranOn = std::this_thread::get_id();
                ++keptRuns;
            });
            toClosed.Post([&] { ++closedRuns; });
        });
    worker.join();
    delete closed; // before the ui thread takes the follow-ups
    Pump();
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(closedRuns, 0);
    delete kept;
    Pump();
}

TEST_F(WaitDlg, ContextAndParameterReachTheJob) {
    CWaitDlg dialog(nullptr);
    int target = 0;
    dialog.context = &target;
    dialog.parameter = 17;
    dialog.job = [](void* context, int parameter) {
        *static_cast<int*>(context) = parameter;
        return 1;
    };
    EXPECT_EQ(dialog.ShowModal(), CWaitDlg::kOk);
    EXPECT_EQ(target, 17);
    EXPECT_EQ(dialog.Result(), 1);
}

TEST_F(WaitDlg, AQuickJobStillShowsTheDialogForOneTick) {
    CWaitDlg dialog(nullptr);
    dialog.job = [](void*, int) { return 1; };
    auto start = steady_clock::now();
    EXPECT_EQ(dialog.ShowModal(), CWaitDlg::kOk);
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 45);
    EXPECT_GE(dialog.Ticks(), 1);
    EXPECT_EQ(dialog.Position(), 999);
}

TEST_F(WaitDlg, ProgressCyclesInStepsOf40AndWraps) {
    EXPECT_EQ(CWaitDlg::NextPosition(0), 40);
    EXPECT_EQ(CWaitDlg::NextPosition(960), 1000);
    EXPECT_EQ(CWaitDlg::NextPosition(1000), 0);
    int position = 0, wraps = 0;
    for (int tick = 0; tick < 60; ++tick) {
        int next = CWaitDlg::NextPosition(position);
        wraps += next < position;
        position = next;
    }
    EXPECT_EQ(wraps, 2); // 26 ticks a cycle: 0, 40, ..., 1000, then 0 again
}

TEST_F(WaitDlg, JobRunningFlagIsSetOnlyWhileTheJobRuns) {
    EXPECT_FALSE(CWaitDlg::JobRunning());
    bool seenRunning = false;
    CWaitDlg dialog(nullptr);
    dialog.job = [&](void*, int) {
        seenRunning = CWaitDlg::JobRunning();
        std::this_thread::sleep_for(milliseconds(400));
        return 1;
    };
    EXPECT_EQ(dialog.ShowModal(), CWaitDlg::kOk);
    EXPECT_TRUE(seenRunning);
    EXPECT_FALSE(CWaitDlg::JobRunning());
    // A 400 ms job keeps the bar moving: about eight ticks of 50 ms.
    EXPECT_GE(dialog.Ticks(), 6);
}

wxKeyEvent Key(int code, int modifiers = wxMOD_NONE) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.m_controlDown = modifiers & wxMOD_CONTROL;
    return event;
}

TEST(ZorvikBaseDlg, EnterAndEscapeDoNotCloseIt) {
    CZorvikBaseDlg dialog(nullptr, "test");
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    ok->SetDefault();
    (void)cancel;
    dialog.Show();
    wxYield();
    for (int code : {WXK_ESCAPE, WXK_RETURN, WXK_NUMPAD_ENTER}) {
        wxKeyEvent event = Key(code);
        event.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(event);
        wxYield();
        EXPECT_TRUE(dialog.IsShown()) << code;
        // Consumed: the dialog's own Escape and default-button handling
        // never sees the key.
        EXPECT_FALSE(event.GetSkipped()) << code;
    }
}

TEST(ZorvikBaseDlg, EnterStillReachesAMultiLineText) {
    CZorvikBaseDlg dialog(nullptr, "test");
    auto* text =
        new wxTextCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    dialog.Show();
    text->SetFocus();
    wxYield();
    bool skipped = false;
    text->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) { event.Skip(); });
    wxKeyEvent enter = Key(WXK_RETURN);
    enter.SetEventObject(&dialog);
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        skipped = true; // bound last, so it runs first; let the base decide
        event.Skip();
    });
    if (wxWindow::FindFocus() != text)
        GTEST_SKIP() << "no keyboard focus without a window manager";
    dialog.ProcessWindowEvent(enter);
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(enter.GetSkipped());
    EXPECT_TRUE(dialog.IsShown());
}

} // namespace
} // namespace tovarin
