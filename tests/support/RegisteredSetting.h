// The setting of that command name in the page registry of the open
// configuration; throws when there is none, so a test stops at the typo.
#pragma once

#include <string>

namespace tovarin {
class CCmdNameXmlInfo;
}

namespace tovarin::test {

CCmdNameXmlInfo& RegisteredSetting(const std::string& name);

} // namespace tovarin::test
