#include "widgets/ui/ModalDialogs.h"

#include <vector>
#include <wx/app.h>
#include <wx/modalhook.h>

namespace tovarin {

namespace {
// wx calls the hook around every modal dialog it shows, its own message and
// file dialogs included. A hook that answers dialogs without showing them
// (registered later, so called first) keeps them from this count, as it
// should: no loop runs for them.
class ModalWatch : public wxModalDialogHook {
public:
    ModalWatch() { Register(); }

    int Depth() const { return m_depth; }

    void Add(std::function<void()> action) {
        m_waiting.push_back(std::move(action));
        PostRun();
    }

protected:
    int Enter(wxDialog*) override {
        ++m_depth;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (m_depth > 0)
            --m_depth;
        PostRun();
    }

private:
    // The waiting actions run from the loop that takes the next event: the
    // handler that closed the last dialog returns first.
    void PostRun() {
        if (m_depth > 0 || m_runPosted || m_waiting.empty() || !wxTheApp)
            return;
        m_runPosted = true;
        wxTheApp->CallAfter([this] { Run(); });
    }
    void Run() {
        m_runPosted = false;
        // A dialog opened meanwhile posts the run again when it closes.
        if (m_depth > 0)
            return;
        std::vector<std::function<void()>> actions;
        actions.swap(m_waiting);
        for (auto& action : actions)
            action();
    }

    int m_depth = 0;
    bool m_runPosted = false;
    std::vector<std::function<void()>> m_waiting;
};

ModalWatch& Watch() {
    static ModalWatch watch;
    return watch;
}
} // namespace

void WatchModalDialogs() {
    Watch();
}

bool InsideModalDialog() {
    return Watch().Depth() > 0;
}

void AfterModalDialogs(std::function<void()> action) {
    Watch().Add(std::move(action));
}

} // namespace tovarin
