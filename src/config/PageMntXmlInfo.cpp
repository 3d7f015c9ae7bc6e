/*
 * Builds the configuration window's page tree from pageinfo.xml. LoadFile walks the Page elements,
 * and LoadGroup walks each GroupName inside them. MergeCommand fills one setting per Command from
 * the device command registry and drops any command the registry lacks. One ListTranslations lives
 * for a whole load, so each list key is translated at most once. Groups own their settings and lay
 * out their controls vertically with GroupHeight and MoveTo, which use the same spacing.
 * RestoreDefaults rolls failure counts and names up from settings to groups, pages and the
 * manager.
 */
#include "config/PageMntXmlInfo.h"

#include "base/LanguageTable.h"
#include "base/Singleton.h"
#include "base/XmlFile.h"
#include "config/DefinitionFields.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/NameIndex.h"
#include "config/ValueLists.h"

#include <cctype>
#include <deque>
#include <pugixml.hpp>
#include <string_view>
#include <strings.h>

namespace tovarin {
namespace {

// Vertical gap added after the group header and after each control row, in both GroupHeight and
// MoveTo.
constexpr int kRowSpacing = 10;

// The number of child nodes: room for what a page or group may hold, so
// its list is allocated once rather than grown command by command.
size_t ChildCount(pugi::xml_node node) {
    size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

// Joins with a carriage return only between non-empty parts, so a group with no failures leaves no
// stray separator: "A" joined with "" stays "A", then joined with "B" becomes "A\rB".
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
        // Only the first request for a key goes to the language table; the entry is cached with or
        // without text, so a missing key is not asked for again.
        Entry* entry = m_index.Find(key);
        if (!entry) {
            // A deque keeps its entries in place, so the index's views of
            // their keys stay valid as it grows.
            entry = &m_entries.emplace_back();
            entry->key = key;
            // The sentinel default tells a key the table lacks from one it has; a missing key and
            // an empty text both leave the entry without text.
            static const std::string kMissing("\x01");
            std::string text = LookupText(key, kMissing);
            if (text != kMissing && !text.empty())
                entry->text = std::move(text);
            m_index.Insert(entry->key, entry);
        }
        return entry->text ? &*entry->text : nullptr;
    }

private:
    struct Entry {
        std::string key;
        std::optional<std::string> text;
    };
    std::deque<Entry> m_entries;
    NameIndex<Entry> m_index;
};

// Fills a setting from a pageinfo command and its registry entry; false when
// the command is left out.
bool MergeCommand(pugi::xml_node node, CCmdNameXmlInfo& setting, const PageMergeContext& context,
                  ListTranslations& lists) {
    // The ask lambda below pushes to readErrors, so one failed online read drops every command
    // that follows, on this page and on later pages.
    if (context.online && context.readErrors && !context.readErrors->empty())
        return false;
    const DefinitionTexts texts = DefinitionTexts::Read(node);
    // The record is new: absent and empty fields leave its texts empty.
    auto set = [&texts](std::string& target, DefinitionField which) {
        const char* text = texts.Get(which);
        if (text && *text)
            target = text;
    };
    set(setting.CommandName, DefinitionField::kCommandName);
    set(setting.FriendlyText, DefinitionField::kFriendlyText);
    // The keyword's row is looked up here, once; what follows reads its flags.
    if (const char* type = texts.Get(DefinitionField::kControlType); type && *type)
        setting.ControlType = type;
    if (*texts.ListLangId())
        setting.SettingsListLangId = texts.ListLangId();
    set(setting.LangId, DefinitionField::kLangId);
    set(setting.CmdGetLen, DefinitionField::kCmdGetLen);
    set(setting.UnSupportSettingsList, DefinitionField::kUnSupportSettingsList);
    // The caption-side list is kept as text until the setting is accepted,
    // then stored once, translated when it names a language key.
    const char* listText = texts.Get(DefinitionField::kSettingsList);
    if (!listText)
        listText = "";

    // With no registry, or a command it does not know, the setting is marked unsupported and
    // dropped; LoadGroup then discards the fields filled above.
    CDeviceCmdNameXmlInfo* entry =
        context.registry ? context.registry->FindDeviceCommand(setting.CommandName) : nullptr;
    if (!entry) {
        setting.Supported = false;
        return false;
    }
    setting.Supported = true;
    const ControlKeyword& keyword = setting.ControlType.Row();
    // The registry entry is rewritten in place, so a later page that shares the command sees the
    // expanded list. The first and last values become the range unless the keyword keeps the
    // range.
    if (keyword.Has(KeywordFlag::kExpandsList)) {
        const bool setsRange = !keyword.Has(KeywordFlag::kKeepsRange);
        // An already expanded list (the same command on a second page)
        // expands to itself.
        if (auto bounds = PlainListBounds(entry->SettingsList)) {
            if (setsRange) {
                // Assigned through copies: the views point into the list.
                std::string first(bounds->first), last(bounds->last);
                entry->Minimum = std::move(first);
                entry->Maximum = std::move(last);
            }
        } else if (auto expanded = ExpandList(entry->SettingsList)) {
            if (setsRange) {
                entry->Minimum = std::move(expanded->minimum);
                entry->Maximum = std::move(expanded->maximum);
            }
            entry->SettingsList = std::move(expanded->display);
        }
    }
    // Hex ranges are padded on the registry entry and copied as text; any other range is parsed
    // into the numeric fields.
    if (keyword.Has(KeywordFlag::kHexRange)) {
        entry->Maximum = PadHex(entry->Maximum);
        entry->Minimum = PadHex(entry->Minimum);
        setting.MaximumHex = entry->Maximum;
        setting.MinimumHex = entry->Minimum;
    } else {
        setting.Maximum = ParseDecimal(entry->Maximum);
        setting.Minimum = ParseDecimal(entry->Minimum);
    }
    setting.RangeWithList = entry->RangeWithList;
    // Offline, the registry's length command replaces the one read from pageinfo; online, the
    // pageinfo one stays.
    if (!context.online)
        setting.CmdGetLen = entry->CmdGetLen;
    setting.DeviceSettingsList = entry->SettingsList;

    // The registry entry itself is cleared or dated, not just the setting, so any later setting
    // built from the same entry inherits the change.
    if (keyword.Has(KeywordFlag::kScannerOnly) && !context.online) {
        entry->Default.clear();
        entry->Value.clear();
    } else if (keyword.Has(KeywordFlag::kTodaysDate)) {
        entry->Default = entry->Value = TodayText();
    }
    setting.DefaultValue = entry->Default;
    // All three value fields start out equal, so a freshly loaded setting does not count as
    // changed.
    setting.NewValue = setting.CurrentValue = setting.LoadedValue = entry->Value;

    // The callback lets the length table reach the scanner through the same query, always with an
    // empty suffix.
    if (context.online && !setting.CmdGetLen.empty() && context.lengths)
        context.lengths->Length(setting.CmdGetLen, true, [&](const std::string& text) {
            return context.query ? context.query(text, "") : std::nullopt;
        });

    // Example: a setting whose value is not a number asks name + "*". An answer "12" becomes the
    // value, while no answer or "abc" records the name as a read error and drops the setting.
    if (context.online && keyword.Has(KeywordFlag::kRangeAskedOnline)) {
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
    // A translation replaces the caption-side list. With no key, or a key without text, the raw
    // pageinfo list stays, which is empty when that element was absent.
    const std::string* translated =
        setting.SettingsListLangId.empty() ? nullptr : lists.Find(setting.SettingsListLangId);
    if (translated)
        setting.SettingsList = *translated;
    else
        setting.SettingsList = listText;
    setting.DefaultText = setting.DisplayText(setting.DefaultValue);
    return true;
}

// One GroupName element of a page: its title and the commands the registry
// supports, in one pass over its children.
std::unique_ptr<CGroupNameXmlInfo> LoadGroup(pugi::xml_node groupNode, CPageXmlInfo* page,
                                             const PageMergeContext& context,
                                             ListTranslations& lists) {
    auto group = std::make_unique<CGroupNameXmlInfo>();
    group->page = page;
    group->settings.reserve(ChildCount(groupNode));
    bool hasValue = false, hasLangId = false;
    for (pugi::xml_node child = groupNode.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (IsElementName(name, "Command")) {
            // Default-initialised: every member has its initialiser, and a
            // value-initialised record would be zero-filled first.
            std::unique_ptr<CCmdNameXmlInfo> setting(new CCmdNameXmlInfo);
            // A rejected command's record is freed by its unique_ptr here and leaves nothing in
            // the group.
            if (!MergeCommand(child, *setting, context, lists))
                continue;
            setting->Page = page;
            group->settings.push_back(std::move(setting));
        } else if (!hasValue && IsElementName(name, "Value")) {
            group->Value = child.child_value();
            hasValue = true;
        } else if (!hasLangId && IsElementName(name, "langID")) {
            group->langID = child.child_value();
            hasLangId = true;
        }
    }
    return group;
}

} // namespace

// Value is the fallback when the language key has no text, and the whole title when there is no
// key.
std::string CGroupNameXmlInfo::Title() const {
    return langID.empty() ? Value : LookupText(langID, Value);
}

// Stored as 1 or 0. Only the setting controls are shown or hidden; the header row stays as it is.
void CGroupNameXmlInfo::SetExpanded(bool flag) {
    expanded = flag ? 1 : 0;
    for (auto& setting : settings)
        if (setting->Control)
            setting->Control->Show(flag);
}

// Example: a header of height 20 and two controls of 30 give 20+10+30+10+30+10 = 110; collapsed,
// the same group is 30.
int CGroupNameXmlInfo::GroupHeight() const {
    int height = (header ? header->Height() : 0) + kRowSpacing;
    if (expanded)
        for (const auto& setting : settings)
            if (setting->Control)
                height += setting->Control->Height() + kRowSpacing;
    return height;
}

// Rows are placed exactly as GroupHeight counts them, so the next group belongs at y +
// GroupHeight(). A collapsed group moves only its header; its hidden controls keep their old
// positions.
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

// The totals are reset first so that repeated calls do not accumulate. Each setting that fails to
// restore adds one to the count and its command name to the list.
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

// False when every group ended up empty because the registry supported none of their commands.
bool CPageXmlInfo::HasSettings() const {
    for (const auto& group : groups)
        if (!group->settings.empty())
            return true;
    return false;
}

// Each group restores and resets its own totals first, then they are added to the page's.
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
    return Singleton<CPageMntXmlInfo>::Instance();
}

void CPageMntXmlInfo::DeleteInstance() {
    Singleton<CPageMntXmlInfo>::Delete();
}

bool CPageMntXmlInfo::LoadFile(const std::filesystem::path& file, const PageMergeContext& context) {
    pugi::xml_document document;
    pugi::xml_node root = LoadXmlRoot(document, file, "Pages", RootContent::MayBeEmpty, m_lastError,
                                      kDefinitionParseOptions);
    // A parse failure or the wrong root returns before m_pages is touched, so the previous pages
    // survive and m_lastError holds the reason.
    if (!root)
        return false;
    m_pages.clear();
    // Shared by every group of every page in this load.
    ListTranslations lists;
    for (pugi::xml_node pageNode = root.first_child(); pageNode;
         pageNode = pageNode.next_sibling()) {
        if (!IsElementName(pageNode.name(), "Page"))
            continue;
        std::string key = pageNode.child_value("Value");
        // For a repeated page key the first page stays, and later pages with the same Value are
        // skipped whole, groups included.
        if (m_pages.count(key))
            continue;
        auto page = std::make_unique<CPageXmlInfo>();
        page->Value = key;
        page->groups.reserve(ChildCount(pageNode));
        for (pugi::xml_node groupNode = pageNode.first_child(); groupNode;
             groupNode = groupNode.next_sibling())
            if (IsElementName(groupNode.name(), "GroupName"))
                page->groups.push_back(LoadGroup(groupNode, page.get(), context, lists));
        m_pages.emplace(std::move(key), std::move(page));
    }
    // Cleared only on success, so LastError reports the most recent failure until a load succeeds.
    m_lastError.clear();
    return true;
}

CPageXmlInfo* CPageMntXmlInfo::FindPage(const std::string& key) {
    auto found = m_pages.find(key);
    return found == m_pages.end() ? nullptr : found->second.get();
}

// Compared without case, so "cadtop" finds CADTOP. Every setting is scanned on each call.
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

// Page totals add up, and failure names are joined across pages in key order.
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
