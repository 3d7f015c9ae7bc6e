// The Tovarin program. "--version" answers without a display; everything
// else runs the windows.
#include "app/AppEnvironment.h"
#include "app/ui/TovarinApp.h"

#include <cstdio>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(tovarin::CTovarinApp);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tovarin %s\n", tovarin::CompiledFullVersion().c_str());
            return 0;
        }
    }
    return wxEntry(argc, argv);
}
