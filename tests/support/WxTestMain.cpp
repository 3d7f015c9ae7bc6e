// main() of the window tests: starts wx on the display given by DISPLAY
// (xvfb-run in scripts/test), gives each test process its own HOME so the
// single-instance lock of one test never meets another's, then runs the
// tests.
#include "base/ConfiguredPorts.h"
#include "dataformat/ui/DataFormatControl.h"
#include "device/zvds/SerialPorts.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool OnlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (OnlyListing(argc, argv))
        return RUN_ALL_TESTS();

    std::string home = (std::filesystem::temp_directory_path() / "tovarin-ui-home-XXXXXX").string();
    if (mkdtemp(home.data()))
        setenv("HOME", home.c_str(), 1);

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx: is DISPLAY set?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    // The windows find extra ports (simulators on ptys) as the program does.
    tovarin::zvds::SetExtraSerialPortSource(tovarin::ConfiguredSerialPortPaths);
    tovarin::RegisterDataFormatControls();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
