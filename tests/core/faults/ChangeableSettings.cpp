/*
 * Collects up to a requested number of page settings, each paired with a decimal value that
 * differs from its current one, walking the page registry in its own order. Each setting is
 * screened by control type and name, and only the first setting of a command name counts. It is
 * then matched to its device command and given an alternative from that command's list or, failing
 * that, from its minimum and maximum. Settings with no device command or no alternative are
 * skipped, and the walk adds nothing more once the count is reached.
 */
#include "ChangeableSettings.h"

#include "config/CmdNameXmlInfo.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"

#include <set>

namespace tovarin::test {
namespace {

// At most eight digits, so the std::stol calls below stay within even a 32-bit long; a sign, space
// or decimal point makes the text ineligible.
bool IsDecimal(const std::string& text) {
    return !text.empty() && text.size() < 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

std::string OtherValue(const CCmdNameXmlInfo& setting, const CDeviceCmdNameXmlInfo& command) {
    for (const std::string& item : CCmdNameXmlInfo::SplitList(command.SettingsList))
        if (IsDecimal(item) && item != setting.CurrentValue)
            return item;
    // Example: Minimum 0, Maximum 5 and current 0 give 1, while current 3 gives 0. Maximum must
    // exceed Minimum, so Minimum + 1 never passes the maximum.
    if (IsDecimal(command.Minimum) && IsDecimal(command.Maximum) &&
        std::stol(command.Maximum) > std::stol(command.Minimum))
        return setting.CurrentValue == command.Minimum
                   ? std::to_string(std::stol(command.Minimum) + 1)
                   : command.Minimum;
    return {};
}

bool Eligible(const CCmdNameXmlInfo& setting) {
    static const std::set<std::string> types = {"RADIO", "COMBOBOX", "RANGEEDIT"};
    static const std::set<std::string> excluded = {"INTERF", "KBWPOR", "CADTOP", "CADBOT",
                                                   "CADLEF", "CADRIG", "EXPGMN", "EXPGMX",
                                                   "EXPEMN", "EXPEMX"};
    const std::string& name = setting.CommandName;
    return types.count(setting.ControlType) && name.size() == 6 && !excluded.count(name) &&
           name.compare(0, 3, "232") != 0 && name.compare(0, 3, "DFM") != 0 &&
           name.compare(3, 3, "DEF") != 0 && IsDecimal(setting.CurrentValue);
}

} // namespace

std::vector<ChangeableSetting>
ChangeableSettings(CPageMntXmlInfo& pages, CDeviceCmdNameMntXmlInfo& commands, size_t count) {
    std::vector<ChangeableSetting> found;
    std::set<std::string> seen;
    pages.ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (found.size() >= count || !Eligible(setting) || !seen.insert(setting.CommandName).second)
            return;
        const CDeviceCmdNameXmlInfo* command = commands.FindDeviceCommand(setting.CommandName);
        if (!command)
            return;
        std::string other = OtherValue(setting, *command);
        if (!other.empty())
            found.push_back({&setting, other, setting.CurrentValue});
    });
    return found;
}

} // namespace tovarin::test
