// INI files (zvs.ini, server.cfg, Time.ini): read any section and key, and
// write a value into the file: the value written reads back, and the other
// sections survive the write.
#include "FuzzSupport.h"
#include "base/SettingsFile.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto path = fuzz::WriteScratch("zvs.ini", fuzz::AsText(data, size));
    SettingsFile file(path);
    file.ReadLanguageName();
    auto ports = file.ReadSection("ports");
    file.Read("cfg", "print");
    if (file.Write("fuzz", "key", "value 1").empty()) {
        if (file.Read("fuzz", "key") != "value 1")
            std::abort();
        if (file.ReadSection("ports").size() != ports.size())
            std::abort();
    }
    return 0;
}
