// tovarin-cli: Tovarin's core without windows, for scripts and production
// lines. Links only tovarin_core.
#include "app/AppEnvironment.h"

#include <cstdio>
#include <cstring>

namespace {
void PrintHelp() {
    std::printf("Usage: tovarin-cli [--version] [--help]\n"
                "\n"
                "Configures barcode scanners from the command line.\n"
                "\n"
                "Options:\n"
                "  --version  print the full version and exit\n"
                "  --help     print this help and exit\n");
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintHelp();
        return 2;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", tovarin::CompiledFullVersion().c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp();
        return 0;
    }
    std::fprintf(stderr, "tovarin-cli: unknown option or command '%s' (see --help)\n", argv[1]);
    return 2;
}
