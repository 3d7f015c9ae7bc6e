#include "config/PageMntXmlInfo.h"

#include "app/LanguageTable.h"
#include "app/XmlFile.h"
#include "config/DefinitionFields.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/ValueLists.h"

#include <cctype>
#include <pugixml.hpp>
#include <string_view>
#include <strings.h>
#include <unordered_map>

namespace tovarin {
namespace {

std::unique_ptr<CPageMntXmlInfo>& Slot() {
    static std::unique_ptr<CPageMntXmlInfo> instance;
    return instance;
}

std::string Text(pugi::xml_node node, const char* name) {
    return node.child(name).first_child().value();
}

constexpr int kRowSpacing = 10;

// The number of child nodes: room for what a page or group may hold, so
// its list is allocated once rather than grown command by command.
size_t ChildCount(pugi::xml_node node) {
    size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

void JoinNames(std::string& names, const std::string& more) {
    if (more.empty())
        return;
    if (!names.empty())
        names += '\r';
    names += more;
}

// Translations of choice lists by language key, asked once per merge: most
// settings share a handful of lists. A key the table lacks maps to nothing.
class ListTranslations {
public:
    // The translated list, or null when the key has no text.
    const std::string* Find(const std::string& key) {
        auto [slot, added] = m_texts.try_emplace(key);
        if (added) {
            static const std::string kMissing("\x01");
            std::string text = LookupText(key, kMissing);
            if (text != kMissing && !text.empty())
                slot->second = std::move(text);
        }
        return slot->second ? &*slot->second : nullptr;
    }

private:
    std::unordered_map<std::string, std::optional<std::string>> m_texts;
};

// Fills a setting from a pageinfo command and its registry entry; false when
// the command is left out.
bool MergeCommand(pugi::xml_node node, CCmdNameXmlInfo& setting, const PageMergeContext& context,
                  ListTranslations& lists) {
    if (context.online && context.readErrors && !context.readErrors->empty())
        return false;
    // The caption-side list is kept as text until the setting is accepted,
    // then stored once, translated when it names a language key.
    const char* listText = "";
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const char* text = child.first_child().value();
        switch (DefinitionFieldOf(child.name())) {
        case DefinitionField::kCommandName:
            setting.CommandName = text;
            break;
        case DefinitionField::kFriendlyText:
            setting.FriendlyText = text;
            break;
        case DefinitionField::kControlType:
            setting.ControlType = text;
            break;
        case DefinitionField::kSettingsList:
            listText = text;
            setting.SettingsListLangId = child.attribute("langID").value();
            break;
        case DefinitionField::kLangId:
            setting.LangId = text;
            break;
        case DefinitionField::kCmdGetLen:
            setting.CmdGetLen = text;
            break;
        case DefinitionField::kUnSupportSettingsList:
            setting.UnSupportSettingsList = text;
            break;
        default:
            break;
        }
    }

    CDeviceCmdNameXmlInfo* entry =
        context.registry ? context.registry->FindDeviceCommand(setting.CommandName) : nullptr;
    if (!entry) {
        setting.Supported = false;
        return false;
    }
    setting.Supported = true;
    // A view compares lengths before bytes: most of the tests below end there.
    const std::string_view type = setting.ControlType;
    if (type == "COMBOBOX" || type == "EDITCOMBOBOX" || type == "RADIOGROUP" ||
        type == "BUTTONGROUP" || type == "COMBOBOXCUSTOM") {
        if (auto expanded = ExpandList(entry->SettingsList)) {
            // An already expanded list (the same command on a second page)
            // expands to itself.
            if (type != "COMBOBOXCUSTOM") {
                entry->Minimum = std::move(expanded->minimum);
                entry->Maximum = std::move(expanded->maximum);
            }
            entry->SettingsList = std::move(expanded->display);
        }
    }
    if (type == "HEXEDIT") {
        entry->Maximum = PadHex(entry->Maximum);
        entry->Minimum = PadHex(entry->Minimum);
        setting.MaximumHex = entry->Maximum;
        setting.MinimumHex = entry->Minimum;
    } else {
        setting.Maximum = ParseDecimal(entry->Maximum);
        setting.Minimum = ParseDecimal(entry->Minimum);
    }
    setting.RangeWithList = entry->RangeWithList;
    if (!context.online)
        setting.CmdGetLen = entry->CmdGetLen;
    setting.DeviceSettingsList = entry->SettingsList;

    if (type == "LICENSECODE" && !context.online) {
        entry->Default.clear();
        entry->Value.clear();
    } else if (type == "DATATIME") {
        entry->Default = entry->Value = TodayText();
    } else if (type == "DATAFORMAT" && !context.online) {
        entry->Default.clear();
        entry->Value.clear();
    }
    setting.DefaultValue = entry->Default;
    setting.NewValue = setting.CurrentValue = setting.LoadedValue = entry->Value;

    if (context.online && !setting.CmdGetLen.empty() && context.lengths)
        context.lengths->Length(setting.CmdGetLen, true, [&](const std::string& text) {
            return context.query ? context.query(text, "") : std::nullopt;
        });

    if (context.online && type == "RANGEEDIT") {
        auto ask = [&](const char* suffix) -> std::optional<std::string> {
            std::optional<std::string> answer;
            if (context.query)
                answer = context.query(setting.CommandName, suffix);
            if (!answer || !IsNumber(*answer)) {
                if (context.readErrors)
                    context.readErrors->push_back(setting.CommandName);
                return std::nullopt;
            }
            return answer;
        };
        if (!IsNumber(setting.NewValue)) {
            auto answer = ask("*");
            if (!answer)
                return false;
            entry->Value = setting.NewValue = setting.CurrentValue = *answer;
        }
        if (!IsNumber(setting.DefaultValue)) {
            auto answer = ask("&");
            if (!answer)
                return false;
            entry->Default = *answer;
            setting.DefaultValue = setting.CurrentValue = setting.NewValue = *answer;
        }
    }
    const std::string* translated =
        setting.SettingsListLangId.empty() ? nullptr : lists.Find(setting.SettingsListLangId);
    if (translated)
        setting.SettingsList = *translated;
    else
        setting.SettingsList = listText;
    setting.DefaultText = setting.DisplayText(setting.DefaultValue);
    return true;
}

} // namespace

std::string CGroupNameXmlInfo::Title() const {
    return langID.empty() ? Value : LookupText(langID, Value);
}

void CGroupNameXmlInfo::SetExpanded(bool flag) {
    expanded = flag ? 1 : 0;
    for (auto& setting : settings)
        if (setting->Control)
            setting->Control->Show(flag);
}

int CGroupNameXmlInfo::GroupHeight() const {
    int height = (header ? header->Height() : 0) + kRowSpacing;
    if (expanded)
        for (const auto& setting : settings)
            if (setting->Control)
                height += setting->Control->Height() + kRowSpacing;
    return height;
}

void CGroupNameXmlInfo::MoveTo(int y) {
    if (header)
        header->MoveTo(y);
    if (!expanded)
        return;
    y += (header ? header->Height() : 0) + kRowSpacing;
    for (auto& setting : settings)
        if (setting->Control) {
            setting->Control->MoveTo(y);
            y += setting->Control->Height() + kRowSpacing;
        }
}

void CGroupNameXmlInfo::RestoreDefaults() {
    failedCount = 0;
    failedNames.clear();
    for (auto& setting : settings)
        if (!setting->RestoreDefault()) {
            ++failedCount;
            JoinNames(failedNames, setting->CommandName);
        }
}

void CGroupNameXmlInfo::BroadcastPageShown() {
    for (auto& setting : settings)
        if (setting->Control)
            setting->Control->OnPageShown();
}

void CGroupNameXmlInfo::BroadcastPageHidden() {
    for (auto& setting : settings)
        if (setting->Control)
            setting->Control->OnPageHidden();
}

bool CPageXmlInfo::HasSettings() const {
    for (const auto& group : groups)
        if (!group->settings.empty())
            return true;
    return false;
}

void CPageXmlInfo::RestoreDefaults() {
    failedCount = 0;
    failedNames.clear();
    for (auto& group : groups) {
        group->RestoreDefaults();
        failedCount += group->failedCount;
        JoinNames(failedNames, group->failedNames);
    }
}

CPageMntXmlInfo& CPageMntXmlInfo::Instance() {
    if (!Slot())
        Slot() = std::make_unique<CPageMntXmlInfo>();
    return *Slot();
}

void CPageMntXmlInfo::DeleteInstance() {
    Slot().reset();
}

bool CPageMntXmlInfo::LoadFile(const std::filesystem::path& file, const PageMergeContext& context) {
    pugi::xml_document document;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "Pages", RootContent::MayBeEmpty, m_lastError);
    if (!root)
        return false;
    m_pages.clear();
    ListTranslations lists;
    for (pugi::xml_node pageNode : root.children("Page")) {
        std::string key = Text(pageNode, "Value");
        if (m_pages.count(key))
            continue;
        auto page = std::make_unique<CPageXmlInfo>();
        page->Value = key;
        page->groups.reserve(ChildCount(pageNode));
        for (pugi::xml_node groupNode : pageNode.children("GroupName")) {
            auto group = std::make_unique<CGroupNameXmlInfo>();
            group->settings.reserve(ChildCount(groupNode));
            group->Value = Text(groupNode, "Value");
            group->langID = Text(groupNode, "langID");
            for (pugi::xml_node command : groupNode.children("Command")) {
                auto setting = std::make_unique<CCmdNameXmlInfo>();
                if (!MergeCommand(command, *setting, context, lists))
                    continue;
                setting->Page = page.get();
                group->settings.push_back(std::move(setting));
            }
            group->page = page.get();
            page->groups.push_back(std::move(group));
        }
        m_pages.emplace(std::move(key), std::move(page));
    }
    m_lastError.clear();
    return true;
}

CPageXmlInfo* CPageMntXmlInfo::FindPage(const std::string& key) {
    auto found = m_pages.find(key);
    return found == m_pages.end() ? nullptr : found->second.get();
}

CCmdNameXmlInfo* CPageMntXmlInfo::FindSetting(const std::string& name) {
    for (auto& [key, page] : m_pages)
        for (auto& group : page->groups)
            for (auto& setting : group->settings)
                if (strcasecmp(setting->CommandName.c_str(), name.c_str()) == 0)
                    return setting.get();
    return nullptr;
}

void CPageMntXmlInfo::ForEachSetting(const std::function<void(CCmdNameXmlInfo&)>& visit) {
    for (auto& [key, page] : m_pages)
        for (auto& group : page->groups)
            for (auto& setting : group->settings)
                visit(*setting);
}

void CPageMntXmlInfo::RestoreDefaults() {
    failedCount = 0;
    failedNames.clear();
    for (auto& [key, page] : m_pages) {
        page->RestoreDefaults();
        failedCount += page->failedCount;
        JoinNames(failedNames, page->failedNames);
    }
}

} // namespace tovarin
