/*
 * Looks the name up through CPageMntXmlInfo's FindSetting and turns a null result into a
 * runtime_error that names the setting.
 */
#include "support/RegisteredSetting.h"

#include "config/PageMntXmlInfo.h"

#include <stdexcept>

namespace tovarin::test {

CCmdNameXmlInfo& RegisteredSetting(const std::string& name) {
    CCmdNameXmlInfo* setting = CPageMntXmlInfo::Instance().FindSetting(name);
    if (!setting)
        throw std::runtime_error("no setting " + name);
    return *setting;
}

} // namespace tovarin::test
