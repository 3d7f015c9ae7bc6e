#include "widgets/ui/WaitDlg.h"
#include "widgets/ui/ZorvikBaseDlg.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <wx/button.h>
#include <wx/textctrl.h>

namespace tovarin {
namespace {

using namespace std::chrono;

TEST(WaitDlg, ResultCodeFollowsTheJobsReturnValue) {
    const std::pair<int, int> cases[] = {
        {0, CWaitDlg::kCancel}, {1, CWaitDlg::kOk}, {-5, CWaitDlg::kOk}, {42, CWaitDlg::kOk}};
    for (auto [returned, expected] : cases) {
        bool ranOffTheUiThread = false;
        auto uiThread = std::this_thread::get_id();
        int code = CWaitDlg::Run(nullptr, [&] {
            ranOffTheUiThread = std::this_thread::get_id() != uiThread;
            return returned;
        });
        EXPECT_EQ(code, expected) << returned;
        EXPECT_TRUE(ranOffTheUiThread);
    }
}

TEST(WaitDlg, ContextAndParameterReachTheJob) {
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

TEST(WaitDlg, AQuickJobStillShowsTheDialogForOneTick) {
    CWaitDlg dialog(nullptr);
    dialog.job = [](void*, int) { return 1; };
    auto start = steady_clock::now();
    EXPECT_EQ(dialog.ShowModal(), CWaitDlg::kOk);
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 45);
    EXPECT_GE(dialog.Ticks(), 1);
    EXPECT_EQ(dialog.Position(), 999);
}

TEST(WaitDlg, ProgressCyclesInStepsOf40AndWraps) {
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

TEST(WaitDlg, JobRunningFlagIsSetOnlyWhileTheJobRuns) {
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
