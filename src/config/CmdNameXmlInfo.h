// The records the definition files become: one command a scanner or model
// file supports (CDeviceCmdNameXmlInfo), and one setting of a page merged
// with it (CCmdNameXmlInfo), which the controls, the settings state and the
// history work on. ui thread, or the wait dialog's worker while the window
// waits.
#pragma once

#include "config/ControlKeywords.h"
#include "config/SettingControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovarin {

class CPageXmlInfo;
class CGroupNameXmlInfo;

class CDeviceCmdNameXmlInfo {
public:
    std::string CommandName, ControlType, FriendlyText, langID, SettingsList, SettingsListLangId,
        Default, Value, CmdGetLen, Maximum, Minimum;
    int RangeWithList = 0;

    // Stores a value specification: "lo-hi", a "|" list, or "lo-hi_list".
    void SetRange(const std::string& rangeText);
};

struct SettingsListItem {
    int32_t Number = 0;
    std::string ValueText;
    std::string Extra;
    std::string Label;
};

class CCmdNameXmlInfo {
public:
    CCmdNameXmlInfo() = default;
    ~CCmdNameXmlInfo();
    CCmdNameXmlInfo(const CCmdNameXmlInfo&) = delete;
    CCmdNameXmlInfo& operator=(const CCmdNameXmlInfo&) = delete;

    std::string CommandName;
    KeywordText ControlType;
    std::string LangId;
    std::string SettingsList, SettingsListLangId;
    std::string DeviceSettingsList;
    std::string UnSupportSettingsList;
    std::string DefaultValue, NewValue, CurrentValue, LoadedValue, NewValueText;
    bool Supported = true;
    int32_t Minimum = 0, Maximum = 0;
    std::string MinimumHex, MaximumHex;
    std::string CmdGetLen;
    std::unique_ptr<SettingControl> Control;
    int RangeWithList = 0;
    std::string DefaultText;
    std::string FriendlyText;
    CPageXmlInfo* Page = nullptr;

    std::string Caption() const;
    const std::string& GetCurrentValue() const { return CurrentValue; }
    // Stores the value (text: its display text, the value when empty) and
    // adds the setting to the history, or removes it when it equals the
    // current value again.
    void SetNewValue(const std::string& value, const std::string& text = {});
    void SetNumericValue(int32_t n);
    std::string DisplayText(const std::string& value) const;
    std::string GetHelpText(bool withRange, int length) const;
    bool RestoreDefault();
    bool CreateControl(CGroupNameXmlInfo* group, void* pageWindow, int x, int y, int width);
    void MoveTo(int y);
    // Brings the control (if any) back to a stored value.
    void ShowValue(int which);

    static std::vector<SettingsListItem> ParseSettingsList(const std::string& list,
                                                           bool labelFirst);
    static std::vector<std::string> SplitList(const std::string& list);
};

} // namespace tovarin
