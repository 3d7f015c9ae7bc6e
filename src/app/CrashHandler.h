// The crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) it writes a text dump into the dump folder, named after the crash caption and
// the local time, starts the crash reporter with the dump path and the
// language name, and ends the process. Install once from the ui thread at
// start-up; the handler itself runs on whichever thread faults and uses only
// async-signal-safe calls.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace tovarin {

struct CrashHandlerSettings {
    std::filesystem::path dumpFolder;   // AppEnvironment's dump folder
    std::filesystem::path reporterPath; // TovarinCrashReporter in its helper folder
    std::string caption = "uTovarin";
    std::string version;
};

class CrashHandler {
public:
    // Installs the handler for the fatal signals on an alternate stack, so a
    // stack overflow is caught as well. Returns false when it could not.
    static bool Install(const CrashHandlerSettings& settings);

    // The language name handed to the reporter; call on every switch.
    static void SetLanguageName(const std::string& name);

    // "uTovarin20261207-064228.dmp": the caption with "." turned into "-" and
    // blanks into "_", then the local time.
    static std::string DumpFileName(const std::string& caption, const std::tm& localTime);
};

} // namespace tovarin
