/*
 * Gathers extra serial port paths: the environment variable's colon-separated list first, then
 * each non-empty value of the "ports" settings section.
 */
#include "base/ConfiguredPorts.h"

#include "base/SettingsFile.h"

#include <cstdlib>

namespace tovarin {

namespace {

// Empty pieces are dropped, so "a::b:" gives "a" and "b", and an empty text gives nothing; the
// loop runs until start passes the size, so the last piece is kept.
std::vector<std::string> SplitPaths(const std::string& text) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            paths.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

} // namespace

std::vector<std::string> ConfiguredSerialPortPaths() {
    std::vector<std::string> paths;
    if (const char* extra = std::getenv("TOVARIN_SERIAL_PORTS"))
        paths = SplitPaths(extra);
    for (const auto& entry : SettingsFile::Program().ReadSection("ports")) {
        if (!entry.second.empty())
            paths.push_back(entry.second);
    }
    return paths;
}

} // namespace tovarin
