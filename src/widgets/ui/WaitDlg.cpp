#include "widgets/ui/WaitDlg.h"

#include <wx/gauge.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
std::atomic<int> g_jobRunning{0};
constexpr int kRange = 1000;
constexpr int kStep = 40;
} // namespace

CWaitDlg::CWaitDlg(wxWindow* parent)
    : CZorvikBaseDlg(parent, wxString(), wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP),
      m_timer(this, kTimerId) {
    m_progress = new wxGauge(this, wxID_ANY, kRange, wxDefaultPosition, wxSize(360, 20));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_progress, 0, wxALL | wxEXPAND, 24);
    SetSizerAndFit(sizer);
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

void CWaitDlg::Work() {
    g_jobRunning = 1;
    m_result = 0;
    if (job) {
        m_result = job(context, parameter);
        m_done = 1;
    }
    g_jobRunning = 0;
}

int CWaitDlg::ShowModal() {
    m_progress->SetValue(0);
    m_result = 0;
    m_done = 0;
    m_ticks = 0;
    CentreOnParent();
    m_timer.Start(kTickMs);
    m_worker = std::thread(&CWaitDlg::Work, this);
    return CZorvikBaseDlg::ShowModal();
}

void CWaitDlg::OnTimer(wxTimerEvent&) {
    ++m_ticks;
    m_progress->SetValue(NextPosition(m_progress->GetValue()));
    if (m_done.load() != 1)
        return;
    m_progress->SetValue(kRange - 1);
    m_progress->Update();
    m_timer.Stop();
    m_worker.join();
    EndModal(m_result.load() != 0 ? kOk : kCancel);
}

int CWaitDlg::Run(wxWindow* parent, std::function<int()> job) {
    CWaitDlg dialog(parent);
    dialog.job = [&job](void*, int) { return job(); };
    return dialog.ShowModal();
}

} // namespace tovarin
