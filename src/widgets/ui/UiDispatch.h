// Hands results from a worker thread to the ui thread: a follow-up posted
// through the hand-off runs on the ui thread (CallAfter), and only if the
// window it was made for still exists then. Make the hand-off on the ui
// thread; copy it into the worker; Post from any thread.
#pragma once

#include <functional>
#include <memory>

class wxWindow;

namespace tovarin {

class UiHandOff {
public:
    // Ui thread: takes a weak reference to the window.
    explicit UiHandOff(wxWindow* window);

    // Any thread: queues the follow-up for the ui thread, where it is
    // skipped when the window has gone meanwhile.
    void Post(std::function<void()> followUp) const;

private:
    struct Target;
    std::shared_ptr<Target> m_target;
};

} // namespace tovarin
