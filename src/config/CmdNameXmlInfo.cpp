/*
 * Turns a command's range text into bounds and a list, and gives a page setting its caption,
 * display and help texts, value changes and default restoring. Value changes go through
 * SetNewValue or RestoreDefault, which keep ConfigHistory in step with whether NewValue differs
 * from CurrentValue. CreateControl fails until a factory has been registered with
 * SetSettingControlFactory. The destructor drops the control before the setting's history entries.
 */
#include "config/CmdNameXmlInfo.h"

#include "base/LanguageTable.h"
#include "config/ConfigHistory.h"
#include "config/ValueLists.h"

#include <cstdio>
#include <string_view>

namespace tovarin {
namespace {

// Set only through SetSettingControlFactory and null until then; nothing here deletes it.
SettingControlFactory* g_factory = nullptr;

// The first ":"-separated tokens of an item: at most three.
std::vector<std::string> SplitItem(const std::string& item) {
    std::vector<std::string> tokens;
    size_t start = 0;
    // Stops after two separators, so the third token keeps any further colons: "1:On:a:b" gives
    // "1", "On" and "a:b". An item without a colon, even an empty one, gives one token, so
    // tokens[0] always exists.
    while (tokens.size() < 2) {
        size_t colon = item.find(':', start);
        if (colon == std::string::npos)
            break;
        tokens.push_back(item.substr(start, colon - start));
        start = colon + 1;
    }
    tokens.push_back(item.substr(start));
    return tokens;
}

} // namespace

void SetSettingControlFactory(SettingControlFactory* factory) {
    g_factory = factory;
}
SettingControlFactory* GetSettingControlFactory() {
    return g_factory;
}

void CDeviceCmdNameXmlInfo::SetRange(const std::string& rangeText) {
    size_t underscore = rangeText.find('_');
    // "10-20_a|b" takes its bounds from "10-20", keeps "a|b" as the list and sets RangeWithList. A
    // bare "|" list goes through ExpandList and stays as raw text when that fails.
    if (underscore != std::string::npos) {
        SplitMinMax(rangeText.substr(0, underscore), Minimum, Maximum);
        SettingsList = rangeText.substr(underscore + 1);
        RangeWithList = 1;
    } else if (rangeText.find('|') != std::string::npos) {
        if (auto list = ExpandList(rangeText)) {
            Minimum = list->minimum;
            Maximum = list->maximum;
            SettingsList = list->values;
        } else {
            SettingsList = rangeText;
        }
    } else {
        SplitMinMax(rangeText, Minimum, Maximum);
        SettingsList = rangeText;
    }
}

CCmdNameXmlInfo::~CCmdNameXmlInfo() {
    // The control goes first, then the history forgets the setting.
    Control.reset();
    // Forget leaves the history with no pointer to this record once it is gone.
    ConfigHistory::Instance().Forget(*this);
}

std::string CCmdNameXmlInfo::Caption() const {
    return LangId.empty() ? FriendlyText : LookupText(LangId, FriendlyText);
}

void CCmdNameXmlInfo::SetNewValue(const std::string& value, const std::string& text) {
    NewValueText = text.empty() ? value : text;
    NewValue = value;
    // Going back to the current value also removes the entries of any other setting with the same
    // CommandName, because RemoveEntry matches by name too.
    if (NewValue != CurrentValue)
        ConfigHistory::Instance().AddEntry(*this);
    else
        ConfigHistory::Instance().RemoveEntry(*this);
}

void CCmdNameXmlInfo::SetNumericValue(int32_t n) {
    // All three values are set together, so there is no pending change and the history is not
    // touched.
    DefaultValue = NewValue = CurrentValue = std::to_string(n);
}

std::string CCmdNameXmlInfo::DisplayText(const std::string& value) const {
    // Items are compared whole, so "0" never matches inside "10:Ten".
    const ControlKeyword& keyword = ControlType.Row();
    const bool choice = keyword.Has(KeywordFlag::kChoiceLabels);
    if (!choice && !keyword.Has(KeywordFlag::kLabelFirst))
        return value;
    // With SettingsList "0:Off|1:On" and a choice keyword, value "1" gives "On". The label-first
    // item "Ten:10:x" gives "Ten" for "10". Items with no colon are skipped, and with no match the
    // value comes back unchanged.
    std::string_view list = SettingsList;
    while (!list.empty()) {
        size_t bar = list.find('|');
        std::string_view item = list.substr(0, bar);
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
        size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        if (choice) {
            if (item.substr(0, colon) == value)
                return std::string(item.substr(colon + 1));
        } else {
            std::string_view rest = item.substr(colon + 1);
            if (rest.substr(0, rest.find(':')) == value)
                return std::string(item.substr(0, colon));
        }
    }
    return value;
}

std::string CCmdNameXmlInfo::GetHelpText(bool withRange, int length) const {
    std::string text =
        LookupText("ID_DEFAULT", "Default") + ": " +
        (DefaultValue.empty() ? LookupText("ID_DEFAULTNAK", "未设置") : DefaultValue);
    if (!withRange)
        return text;
    char buffer[512];
    if (ControlType.Row().Has(KeywordFlag::kHexRange)) {
        // Hex bounds are shown only when they differ, and the length only when it is non-zero.
        if (MinimumHex != MaximumHex)
            text += " " + LookupText("ID_RANGE", "范围") + ": " + MinimumHex + "-" + MaximumHex;
        if (length != 0) {
            std::snprintf(buffer, sizeof buffer, " %s: %d",
                          LookupText("ID_RANGE_LEN", "字符长度").c_str(), length);
            text += buffer;
        }
    } else if (Minimum < Maximum) {
        // Decimal bounds appear only for a real interval; Minimum equal to Maximum, as with the
        // zero defaults, shows no range.
        std::snprintf(buffer, sizeof buffer, " %s: %d-%d", LookupText("ID_RANGE", "Range").c_str(),
                      Minimum, Maximum);
        text += buffer;
    }
    return text;
}

void CCmdNameXmlInfo::ShowValue(int which) {
    if (Control)
        Control->ShowValue(which);
}

bool CCmdNameXmlInfo::RestoreDefault() {
    ConfigHistory& history = ConfigHistory::Instance();
    // Any pending change leaves the history first, so a setting that is not restored still loses
    // its entry.
    if (NewValue != CurrentValue)
        history.RemoveEntry(*this);
    if (ControlType.Row().Has(KeywordFlag::kNotRestored))
        return false;
    // NewValue takes the default. NewValueText and the history entry are set only when the default
    // differs from the current value.
    if (!DefaultValue.empty()) {
        NewValue = DefaultValue;
        if (NewValue != CurrentValue) {
            NewValueText = DefaultText;
            history.AddEntry(*this);
        }
        ShowValue(SettingControl::kDefault);
        return true;
    }
    // These two commands restore to an empty value when they have no default. That counts as a
    // change whenever a current value exists.
    if (CommandName == "CPRSET" || CommandName == "CSUSET") {
        NewValue.clear();
        if (!CurrentValue.empty()) {
            NewValueText.clear();
            history.AddEntry(*this);
        }
        return true;
    }
    return false;
}

bool CCmdNameXmlInfo::CreateControl(CGroupNameXmlInfo* group, void* pageWindow, int x, int y,
                                    int width) {
    // A second call keeps the existing control and reports success.
    if (Control)
        return true;
    if (!g_factory)
        return false;
    Control = g_factory->CreateControl(ControlType, *this, group, pageWindow, x, y, width);
    return Control != nullptr;
}

void CCmdNameXmlInfo::MoveTo(int y) {
    if (Control)
        Control->MoveTo(y);
}

std::vector<SettingsListItem> CCmdNameXmlInfo::ParseSettingsList(const std::string& list,
                                                                 bool labelFirst) {
    std::vector<SettingsListItem> items;
    for (const std::string& item : SplitBars(list)) {
        std::vector<std::string> tokens = SplitItem(item);
        SettingsListItem parsed;
        // Value-first "1:On:x" gives ValueText "1", Label "On" and Extra "x". Label-first "On:1"
        // gives Label "On" and ValueText "1", and a lone token serves as both.
        if (!labelFirst) {
            parsed.ValueText = tokens[0];
            if (tokens.size() > 1)
                parsed.Label = tokens[1];
            if (tokens.size() > 2)
                parsed.Extra = tokens[2];
        } else {
            parsed.Label = tokens[0];
            parsed.ValueText = tokens[0];
            if (tokens.size() > 1)
                parsed.ValueText = tokens[1];
            if (tokens.size() > 2)
                parsed.Extra = tokens[2];
        }
        parsed.Number = ParseDecimal(parsed.ValueText);
        items.push_back(std::move(parsed));
    }
    return items;
}

std::vector<std::string> CCmdNameXmlInfo::SplitList(const std::string& list) {
    return SplitBars(list);
}

} // namespace tovarin
