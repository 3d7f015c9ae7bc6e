// Picks settings of a loaded page registry that can be changed to another
// value the scanner accepts, for saves in the fault-injection tests and the
// save benchmark. Any thread that owns the registries.
#pragma once

#include <string>
#include <vector>

namespace tovarin {
class CCmdNameXmlInfo;
class CPageMntXmlInfo;
class CDeviceCmdNameMntXmlInfo;
} // namespace tovarin

namespace tovarin::test {

struct ChangeableSetting {
    CCmdNameXmlInfo* setting;
    std::string other; // another accepted value
    std::string original;
};

// Up to `count` plain value settings in page order (one per command name):
// not the link's own settings, paired limits, data formats or group
// defaults, each with a value from its allowed list or range that differs
// from the current one.
std::vector<ChangeableSetting> ChangeableSettings(CPageMntXmlInfo& pages,
                                                  CDeviceCmdNameMntXmlInfo& commands, size_t count);

} // namespace tovarin::test
