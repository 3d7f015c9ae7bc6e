// Screenshots for the window tests: paints the window, then cuts it out of
// the virtual display into a PNG file (xwd and ImageMagick). Ui thread.
#pragma once

#include <filesystem>
#include <string>

class wxWindow;

namespace tovarin::test {

// Writes the window's screen area to file (folders made as needed); returns
// the command that failed, or an empty string.
std::string SaveScreenshot(wxWindow* window, const std::filesystem::path& file);

} // namespace tovarin::test
