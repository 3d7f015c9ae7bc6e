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
    const wxRect r = window->GetScreenRect();
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                std::to_string(r.y) + " +repage " + file.string();
    return std::system(command.c_str()) == 0 ? std::string() : command;
}

} // namespace tovarin::test
