// Opening the configuration window of the largest shipped model offline, as
// the offline page does, and switching between two of its pages once both
// are built. Prints the medians (the aims: first page painted within 300 ms,
// a switch within 50 ms) and the process's peak memory. Needs a display
// (xvfb-run); run from build/bin: xvfb-run -a ./bench_cfg_window
#include "app/ui/SingleInstance.h"
#include "app/ui/TovarinDlg.h"
#include "base/AppEnvironment.h"
#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "config/TabNodeXmlInfo.h"
#include "config/ui/CfgMainDlg.h"
#include "config/ui/CfgTitleDlg.h"
#include "widgets/ui/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <wx/app.h>
#include <wx/image.h>

namespace {

using namespace tovarin;
using Clock = std::chrono::steady_clock;

// A wx application object with nothing to set up: main starts wx by hand with wxEntryStart and
// CallOnInit and never runs a main loop, so OnInit only has to report success.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

double Milliseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Sorts a copy and takes the element at size/2: for the 7 opens that is index 3, for the 21
// switches index 10, each the true middle of an odd count.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Paints what is pending: the window and its children handle their expose
// events before this returns.
void Paint(wxWindow* window) {
    // The first Update paints what is already invalid, then queued events (such as those a mode
    // change posts) run and wxYield lets the toolkit deliver expose events, and the second Update
    // paints what those left invalid.
    window->Update();
    wxTheApp->ProcessPendingEvents();
    wxYield();
    window->Update();
}

// The model whose definition file is the largest.
const CDeviceInfo* LargestModel() {
    // Keeps the model whose file under the Config folder is largest; the strict comparison keeps
    // the first of equal sizes, and the result stays null when no model has a non-empty file.
    const CDeviceInfo* best = nullptr;
    uintmax_t bestSize = 0;
    for (const auto& category : CDeviceMnt::Instance().Categories())
        for (const CDeviceInfo* model : category->order) {
            auto size =
                std::filesystem::file_size(AppEnvironment::Instance().Path("Config") / model->link);
            if (size > bestSize) {
                bestSize = size;
                best = model;
            }
        }
    return best;
}

int Run() {
    // Each message the program would show is printed to stderr and answered with wxOK.
    SetMessageResponder([](long, const std::string& text) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return int(wxOK);
    });
    auto* window = new CTovarinDlg;
    if (window->Initialise() != CTovarinDlg::InitResult::Ok) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    // A fixed size makes every run lay out and paint the same area.
    window->SetSize(wxSize(1280, 900));
    window->Show();
    Paint(window);
    // Going offline and painting before the loop means every timed open starts from the offline
    // page, the same state each turn returns to at its end.
    window->RequestMode(Mode::Offline, nullptr);
    Paint(window);
    const CDeviceInfo* model = LargestModel();
    if (!model) {
        std::fprintf(stderr, "no model in the catalogue\n");
        return 1;
    }

    constexpr int kOpens = 7;
    constexpr int kSwitches = 21;
    std::vector<double> opens, switches;
    for (int run = 0; run < kOpens; ++run) {
        // The timing covers the mode change that builds the configuration page and the painting of
        // its first page; opens.front() is later printed apart as the first, cold open.
        const auto start = Clock::now();
        window->RequestMode(Mode::OfflineConfig, const_cast<CDeviceInfo*>(model));
        CCfgMainDlg* cfg = window->ConfigurationPage();
        if (!cfg || !cfg->TitleArea()->CurrentPage()) {
            std::fprintf(stderr, "the configuration window did not open\n");
            return 1;
        }
        Paint(window);
        opens.push_back(Milliseconds(start));

        // Switches are timed only on the last turn, after six earlier opens.
        if (run == kOpens - 1) {
            CCfgTitleDlg* tabs = cfg->TitleArea();
            CTabNodeXmlInfo& first = *tabs->Root().children[0];
            // Choosing page 1 here builds it, page 0 having been built by the open; the loop then
            // goes 0, 1, 0, … so every one of the 21 choices changes the page.
            tabs->ChooseTab(first, 1); // both pages built
            Paint(window);
            for (int i = 0; i < kSwitches; ++i) {
                const auto at = Clock::now();
                tabs->ChooseTab(first, i % 2);
                Paint(window);
                switches.push_back(Milliseconds(at));
            }
        }
        // Navigating back to the offline page closes the configuration view so the next open
        // starts from the same state as the first.
        window->SelectNavigationItem(NavItem::Offline);
        Paint(window);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("model %s (%s)\n", model->key.c_str(), model->link.c_str());
    std::printf("open to first page painted: median %.1f ms of %d (aim 300 ms), first %.1f ms\n",
                Median(opens), kOpens, opens.front());
    std::printf("switch between two built pages: median %.1f ms of %d (aim 50 ms)\n",
                Median(switches), kSwitches);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    std::printf("peak memory (max RSS): %.1f MiB\n", usage.ru_maxrss / 1024.0);
    // Destroy defers the deletion of a top-level window, so pending events are processed to have
    // it deleted before wx shuts down.
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
    SingleInstance::Release();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed;
    // whatever the program writes under HOME lands in this folder, removed at the end. If mkdtemp
    // fails HOME is left as it was.
    std::string home = (std::filesystem::temp_directory_path() / "tovarin-bench-XXXXXX").string();
    if (mkdtemp(home.data()))
        setenv("HOME", home.c_str(), 1);
    wxApp::SetInstance(new BenchApp);
    // wxEntryStart initialises wx without entering its event loop and fails when no display can be
    // opened.
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx: is DISPLAY set?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // Image handlers are registered before any window loads its images.
    wxInitAllImageHandlers();
    tovarin::AppEnvironment::Instance().Initialise({argv[0]});
    const int result = Run();
    // OnExit and wxEntryCleanup undo CallOnInit and wxEntryStart, in reverse order.
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
