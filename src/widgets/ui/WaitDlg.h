// The wait dialog: runs one device job on a worker thread while a modal
// dialog shows a line saying what happens and a cycling progress bar. ShowModal returns 1 when the
// job returned non-zero and 2 when it returned zero, threw or was missing; the last two also say in
// a message box what failed. The job must not touch any widget; the worker is joined before the
// dialog goes. Ui thread only, one job at a time.
#pragma once

#include "widgets/ui/ZorvikBaseDlg.h"

#include <functional>
#include <string>
#include <thread>
#include <wx/timer.h>

class wxButton;
class wxGauge;
class wxStaticText;

namespace tovarin {

class CWaitDlg : public CZorvikBaseDlg {
public:
    using Job = std::function<int(void* context, int parameter)>;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    // The user pressed Cancel and the job stopped.
    static constexpr int kStopped = 3;
    static constexpr int kTimerId = 1001;
    static constexpr int kTickMs = 50;

    explicit CWaitDlg(wxWindow* parent);
    ~CWaitDlg() override;

    Job job;
    void* context = nullptr;
    int parameter = 0;
    // What the job does, in a few translated words ("reading the scanner's
    // settings"): the failure message names it.
    std::string what;
    // The line shown above the progress bar ("Reading settings of HS200 on
    // COM2…"); what, when empty.
    std::string step;
    // How to stop the job safely, called on the ui thread when the user
    // presses Cancel (e.g. closing the port, which ends a waiting read); no
    // Cancel button without it. The job still ends on its own and is joined.
    std::function<void()> stop;

    int ShowModal() override;

    // Runs job modally over parent and returns kOk or kCancel. A job asked
    // for while another one runs is not started: kCancel.
    static int Run(wxWindow* parent, const std::string& what, std::function<int()> job,
                   const std::string& step = {}, std::function<void()> stop = {});

    // 1 while a wait-dialog job executes.
    static bool JobRunning();

    // The progress position after one tick from position.
    static int NextPosition(int position);

    int Result() const { return m_result; }
    // The Cancel button; null when the job cannot be stopped.
    wxButton* CancelButton() const { return m_cancel; }
    int Ticks() const { return m_ticks; }
    int Position() const;
    // The line the dialog shows.
    std::string StepText() const;
    // Why the last run failed without an answer from its job (it threw, or
    // there was none); empty otherwise.
    const std::string& Failure() const { return m_failure; }

private:
    void OnTimer(wxTimerEvent& event);
    void Finish(int result, const std::string& error, bool answered);
    void OnCancel(wxCommandEvent& event);

    wxGauge* m_progress = nullptr;
    wxStaticText* m_step = nullptr;
    wxButton* m_cancel = nullptr;
    bool m_stopped = false;
    wxTimer m_timer;
    std::thread m_worker;
    bool m_finished = false;
    int m_result = 0;
    std::string m_failure;
    int m_ticks = 0;
};

} // namespace tovarin
