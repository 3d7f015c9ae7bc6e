// The wait dialog: runs one device job on a worker thread while a modal
// dialog shows a cycling progress bar. ShowModal returns 1 when the job
// returned non-zero and 2 when it returned zero. The job must not touch any
// widget; the worker is joined before the dialog goes. Ui thread only, one at
// a time.
#pragma once

#include "widgets/ui/ZorvikBaseDlg.h"

#include <atomic>
#include <functional>
#include <thread>
#include <wx/timer.h>

class wxGauge;

namespace tovarin {

class CWaitDlg : public CZorvikBaseDlg {
public:
    using Job = std::function<int(void* context, int parameter)>;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kTimerId = 1001;
    static constexpr int kTickMs = 50;

    explicit CWaitDlg(wxWindow* parent);
    ~CWaitDlg() override;

    Job job;
    void* context = nullptr;
    int parameter = 0;

    int ShowModal() override;

    // Runs job modally over parent and returns kOk or kCancel.
    static int Run(wxWindow* parent, std::function<int()> job);

    // 1 while a wait-dialog job executes.
    static bool JobRunning();

    // The progress position after one tick from position.
    static int NextPosition(int position);

    int Result() const { return m_result; }
    int Ticks() const { return m_ticks; }
    int Position() const;

private:
    void OnTimer(wxTimerEvent& event);
    void Work();

    wxGauge* m_progress = nullptr;
    wxTimer m_timer;
    std::thread m_worker;
    std::atomic<int> m_done{0};
    std::atomic<int> m_result{0};
    int m_ticks = 0;
};

} // namespace tovarin
