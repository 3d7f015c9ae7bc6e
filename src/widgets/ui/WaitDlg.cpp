#include "widgets/ui/WaitDlg.h"

#include "base/LanguageTable.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/UiDispatch.h"

#include <atomic>
#include <cctype>
#include <exception>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tovarin {

namespace {
std::atomic<int> g_jobRunning{0};
// Wait dialogs shown on the ui thread; a second one could only be asked for
// from an event handled inside the first one's loop.
int g_shown = 0;
constexpr int kRange = 1000;
constexpr int kStep = 40;

// What a worker brings back: the job's answer, or why there is none.
struct Outcome {
    int result = 0;
    bool answered = false;
    std::string error;
};

Outcome RunJob(const CWaitDlg::Job& job, void* context, int parameter) {
    Outcome outcome;
    if (!job)
        return outcome;
    try {
        outcome.result = job(context, parameter);
        outcome.answered = true;
    } catch (const std::exception& failure) {
        outcome.error = failure.what();
    } catch (...) {
        // Nothing to name but the fact.
    }
    return outcome;
}
} // namespace

CWaitDlg::CWaitDlg(wxWindow* parent)
    : CZorvikBaseDlg(parent, wxString(), wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP),
      m_timer(this, kTimerId) {
    m_step = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_progress = new wxGauge(this, wxID_ANY, kRange, wxDefaultPosition, wxSize(360, 20));
    m_cancel =
        new wxButton(this, wxID_CANCEL, wxString::FromUTF8(LookupText("IDCANCEL", "Cancel")));
    m_cancel->Hide(); // shown when the job can be stopped
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_step, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 24);
    sizer->Add(m_progress, 0, wxALL | wxEXPAND, 24);
    sizer->Add(m_cancel, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 24);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CWaitDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &CWaitDlg::OnTimer, this, kTimerId);
    // The window's close box must not end the wait either: the job decides.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
    });
}

CWaitDlg::~CWaitDlg() {
    m_timer.Stop();
    if (m_worker.joinable())
        m_worker.join();
}

int CWaitDlg::NextPosition(int position) {
    position += kStep;
    return position > kRange ? 0 : position;
}

bool CWaitDlg::JobRunning() {
    return g_jobRunning.load() != 0;
}

int CWaitDlg::Position() const {
    return m_progress->GetValue();
}

std::string CWaitDlg::StepText() const {
    return m_step->GetLabel().utf8_string();
}

int CWaitDlg::ShowModal() {
    std::string line = step.empty() ? what : step;
    if (!line.empty())
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    m_step->SetLabel(wxString::FromUTF8(line));
    m_step->SetToolTip(wxString::FromUTF8(line));
    m_progress->SetValue(0);
    m_result = 0;
    m_failure.clear();
    m_finished = false;
    m_stopped = false;
    m_ticks = 0;
    m_cancel->Show(static_cast<bool>(stop));
    m_cancel->Enable();
    Fit();
    CentreOnParent();
    m_timer.Start(kTickMs);
    // The worker's outcome comes back through the ui thread's queue, so the
    // dialog reads it without sharing anything with the worker.
    UiHandOff handOff(this);
    g_jobRunning = 1;
    m_worker = std::thread([this, handOff] {
        Outcome outcome = RunJob(job, context, parameter);
        g_jobRunning = 0;
        handOff.Post([this, outcome] { Finish(outcome.result, outcome.error, outcome.answered); });
    });
    ++g_shown;
    const int code = CZorvikBaseDlg::ShowModal();
    --g_shown;
    if (!m_failure.empty() && !m_stopped)
        ShowMessage(wxOK | wxICON_ERROR, m_failure);
    return m_stopped && code != kOk ? kStopped : code;
}

void CWaitDlg::Finish(int result, const std::string& error, bool answered) {
    m_finished = true;
    m_result = result;
    if (answered)
        return;
    const std::string why = !job ? LookupText("ID_WAIT_NO_JOB", "there was nothing to run.")
                            : error.empty()
                                ? LookupText("ID_WAIT_UNKNOWN_ERROR", "an unknown error.")
                                : error;
    m_failure = LookupText("ID_WAIT_FAILED", "This did not finish:") + " " +
                (what.empty() ? LookupText("ID_WAIT_THE_JOB", "the scanner's work") : what) + "\n" +
                why;
}

void CWaitDlg::OnCancel(wxCommandEvent&) {
    // Escape reaches here too; without a way to stop, the job decides.
    if (!stop || m_stopped || m_finished)
        return;
    m_stopped = true;
    m_cancel->Disable();
    m_step->SetLabel(wxString::FromUTF8(LookupText("ID_WAIT_STOPPING", "Stopping…")));
    stop();
}

void CWaitDlg::OnTimer(wxTimerEvent&) {
    ++m_ticks;
    m_progress->SetValue(NextPosition(m_progress->GetValue()));
    if (!m_finished)
        return;
    m_progress->SetValue(kRange - 1);
    m_progress->Update();
    m_timer.Stop();
    m_worker.join();
    EndModal(m_result != 0 ? kOk : kCancel);
}

int CWaitDlg::Run(wxWindow* parent, const std::string& what, std::function<int()> job,
                  const std::string& step, std::function<void()> stop) {
    // The job in progress owns the scanner and the settings: a second one
    // is refused, never run beside it.
    if (g_shown > 0)
        return kCancel;
    CWaitDlg dialog(parent);
    dialog.what = what;
    dialog.step = step;
    dialog.stop = std::move(stop);
    if (job)
        dialog.job = [&job](void*, int) { return job(); };
    return dialog.ShowModal();
}

} // namespace tovarin
