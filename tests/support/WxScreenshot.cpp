#include "WxScreenshot.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace tovarin::test {

std::string SaveScreenshot(wxWindow* window, const std::filesystem::path& file) {
    window->Raise();
    window->Refresh();
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(30);
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The screen through xwd, which does not grab the display as import
    // does, cut to the window by convert.
    const wxRect r = window->GetScreenRect();
    const std::string command = "xwd -root -silent | convert xwd:- -crop " +
                                std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                                std::to_string(r.x) + "+" + std::to_string(r.y) + " +repage " +
                                file.string();
    // A window of another test process that closes while xwd walks the
    // screen fails the capture; it is taken again then.
    int result = -1;
    for (int attempt = 0; attempt < 3 && result != 0; ++attempt)
        result = std::system((command + " 2>/dev/null").c_str());
    return result == 0 ? std::string() : command;
}

} // namespace tovarin::test
