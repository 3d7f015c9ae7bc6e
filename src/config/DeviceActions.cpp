/*
 * Carries out the scanner-side steps of the settings pages' command buttons through a CSaveCfg,
 * gathering read values, reply text and failed command names in one DeviceActionResult.
 * PressButton and ChooseGroupValue are built from SendCommand, ReadInto and ReadDataFormats. Names
 * pile up in failed across these steps, so SaveErrorText can name everything that went wrong in
 * one job. ApplyReadValues then copies the gathered values into the command registry and the page
 * settings.
 */
#include "config/DeviceActions.h"

#include "base/LanguageTable.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"

#include <strings.h>

namespace tovarin {
namespace {

// The comparison ignores case, so "dfmcal" triggers the same read-back as "DFMCAL".
bool SameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The answer to a query of several settings into result.values; failedName
// is failed when it goes wrong.
bool ReadInto(const char* query, const char* failedName, DeviceActionResult& result,
              CSaveCfg& state) {
    auto records = state.SendQuery(query, "");
    // A failed query adds only the one summary name given, not any per-command errors.
    if (!records) {
        result.failed.push_back(failedName);
        return false;
    }
    // Values already in result from earlier steps are overwritten by name, and a name repeated in
    // the reply keeps its later value.
    for (const ReplyRecord& record : *records)
        result.values[record.name] = record.value;
    return true;
}

} // namespace

namespace DeviceAction {

bool SendCommand(const std::string& name, const std::string& value, DeviceActionResult& result,
                 CSaveCfg& state) {
    auto reply = state.QueryValue("@", name, value);
    if (reply) {
        result.reply = *reply;
        return true;
    }
    // When the scanner named no refused commands, the sent name stands in, so a failed send always
    // adds at least one name.
    const auto& refused = state.SendErrors();
    if (refused.empty())
        result.failed.push_back(name);
    else
        result.failed.insert(result.failed.end(), refused.begin(), refused.end());
    return false;
}

bool ReadAllSettings(DeviceActionResult& result, CSaveCfg& state) {
    return ReadInto("@*", "*", result, state);
}

void ReadDataFormats(DeviceActionResult& result, CSaveCfg& state) {
    // Scanners without data formats skip the query, and nothing is recorded.
    if (!state.DataFormatSupported())
        return;
    // A missing answer is dropped without adding to failed, so this step never fails a job. The
    // key depends on DfmsetSupported, so the value lands under whichever of the two names the
    // scanner uses.
    if (auto answer = state.QueryValue("@", "DFMQCU", ""))
        result.values[state.DfmsetSupported() ? "DFMSET" : "DFMADD"] = *answer;
}

std::string SaveErrorText(const std::vector<std::string>& failed) {
    std::string text = LookupText("ID_SAVE_ERROR", "保存失败 \r\n");
    // With failed = {"A", "B"}, the text is the ID_SAVE_ERROR text followed by the command text
    // plus " :[A] ", then the command text plus " :[B] ".
    for (const std::string& name : failed)
        text += LookupText("ID_SAVE_ERROR_CMD", "命令") + " :[" + name + "] ";
    return text;
}

bool PressButton(const std::string& name, DeviceActionResult& result, CSaveCfg& state) {
    if (!SendCommand(name, "", result, state))
        return false;
    // The read-back happens only after a successful send, and it cannot turn the press into a
    // failure.
    if (SameName(name, "DFMCAL") || SameName(name, "DFMDEF"))
        ReadDataFormats(result, state);
    // For CIDDEF, the press reports the read-back's outcome: a failed "CID*" query returns false
    // even though the command itself was sent.
    if (SameName(name, "CIDDEF"))
        return ReadInto("CID*", "CID*", result, state);
    return true;
}

bool ChooseGroupValue(const std::string& name, const std::string& value, bool saveFirst,
                      DeviceActionResult& result, CSaveCfg& state) {
    if (saveFirst && !state.SaveToDevice()) {
        const auto& errors = state.SendErrors();
        // Assign, not append: the save's errors replace anything already in failed.
        result.failed.assign(errors.begin(), errors.end());
        if (result.failed.empty())
            result.failed.push_back(name);
        result.message = SaveErrorText(result.failed);
        return false;
    }
    // Short-circuit: settings are read only when the send succeeded, and either failure leaves its
    // names in failed for the message.
    if (!SendCommand(name, value, result, state) || !ReadAllSettings(result, state)) {
        result.message = SaveErrorText(result.failed);
        return false;
    }
    // Read after "@*", so the DFMQCU answer overwrites any DFMSET or DFMADD value the full read
    // returned.
    ReadDataFormats(result, state);
    return true;
}

} // namespace DeviceAction

void ApplyReadValues(const std::map<std::string, std::string>& values, CSaveCfg& state) {
    // Names the registry does not know are skipped, not added as new entries.
    for (const auto& [name, value] : values)
        if (CDeviceCmdNameXmlInfo* entry = state.Commands().FindDeviceCommand(name))
            entry->Value = value;
    state.Pages().ForEachSetting([&](CCmdNameXmlInfo& setting) {
        auto found = values.find(setting.CommandName);
        if (found == values.end())
            return;
        // The current, new and loaded values all take the read value, and the shown text is
        // derived from it.
        setting.CurrentValue = setting.NewValue = setting.LoadedValue = found->second;
        setting.NewValueText = setting.DisplayText(found->second);
        ConfigHistory::Instance().RemoveEntry(setting);
        setting.ShowValue(SettingControl::kCurrent);
    });
}

} // namespace tovarin
