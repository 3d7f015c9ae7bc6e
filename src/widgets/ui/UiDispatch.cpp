#include "widgets/ui/UiDispatch.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace tovarin {

// A weak reference is tracked by its window: it is made, read and dropped on
// the ui thread only, never where the window could be going at that moment.
struct UiHandOff::Target {
    wxWeakRef<wxWindow> window;
};

UiHandOff::UiHandOff(wxWindow* window)
    // The last copy of a hand-off may be let go by the worker: the weak
    // reference is then dropped on the ui thread.
    : m_target(new Target{wxWeakRef<wxWindow>(window)}, [](Target* target) {
          if (wxIsMainThread() || !wxTheApp)
              delete target;
          else
              wxTheApp->CallAfter([target] { delete target; });
      }) {}

void UiHandOff::Post(std::function<void()> followUp) const {
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([target = m_target, followUp = std::move(followUp)] {
        if (target->window)
            followUp();
    });
}

} // namespace tovarin
