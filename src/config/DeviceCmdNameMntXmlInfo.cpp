/*
 * Keeps the device command registry: entries are created by name in fixed 64-entry blocks and
 * found through a NameIndex keyed by views of each entry's own CommandName. LoadFile parses a
 * definition file and turns each Command element into an entry through DefinitionTexts and
 * AddCommand, keeping the first command of a name. Entry and the Set* methods create a missing
 * entry on demand. ClearDeviceValues empties what a read-out fills but keeps every entry, so
 * lookups keep working.
 */
#include "config/DeviceCmdNameMntXmlInfo.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "base/Singleton.h"
#include "base/XmlFile.h"
#include "config/DefinitionFields.h"

#include <pugixml.hpp>

namespace tovarin {
CDeviceCmdNameMntXmlInfo& CDeviceCmdNameMntXmlInfo::Instance() {
    return Singleton<CDeviceCmdNameMntXmlInfo>::Instance();
}

void CDeviceCmdNameMntXmlInfo::DeleteInstance() {
    Singleton<CDeviceCmdNameMntXmlInfo>::Delete();
}

bool CDeviceCmdNameMntXmlInfo::LoadFile(const std::filesystem::path& file) {
    pugi::xml_document document;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "DeviceConfiguration", RootContent::MayBeEmpty, m_lastError,
                    kDefinitionParseOptions);
    // A parse failure or a wrong root returns before Clear, so the previous entries survive and
    // m_lastError holds the reason.
    if (!root)
        return false;
    Clear();
    // One pass over each command's children: their texts stay in the
    // document until the entry is made, so a second command of a name costs
    // no copies. A file of several hundred commands is read on every opening
    // of a model.
    size_t count = 0;
    // Counts every child, Command or not, so the one Reserve is enough and the index never
    // rehashes while loading.
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
        ++count;
    m_index.Reserve(count);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
        if (IsElementName(node.name(), "Command"))
            AddCommand(DefinitionTexts::Read(node));
    // The texts have been copied into the entries' strings, so the local document can be freed on
    // return.
    m_lastError.clear();
    return true;
}

void CDeviceCmdNameMntXmlInfo::AddCommand(const DefinitionTexts& texts) {
    const char* name = texts.Get(DefinitionField::kCommandName);
    // A Command without a CommandName is registered under the empty name, and only the first such
    // command is kept.
    auto [entry, added] = Add(name ? name : "");
    if (!added)
        return; // the first command of a name stays
    // Absent and empty fields leave the new entry's texts empty.
    auto set = [&texts](std::string& target, DefinitionField which) {
        const char* text = texts.Get(which);
        if (text && *text)
            target = text;
    };
    set(entry->ControlType, DefinitionField::kControlType);
    set(entry->FriendlyText, DefinitionField::kFriendlyText);
    set(entry->langID, DefinitionField::kLangId);
    set(entry->SettingsList, DefinitionField::kSettingsList);
    // Only a non-empty langID attribute sets the list's language id.
    if (*texts.ListLangId())
        entry->SettingsListLangId = texts.ListLangId();
    set(entry->Minimum, DefinitionField::kMinimum);
    set(entry->Maximum, DefinitionField::kMaximum);
    set(entry->Default, DefinitionField::kDefault);
    set(entry->CmdGetLen, DefinitionField::kCmdGetLen);
    // A new entry starts with its definition default as its value; for example, Default "1" gives
    // Value "1" until a read-out sets it.
    entry->Value = entry->Default;
    if (!entry->SettingsListLangId.empty()) {
        // The list is translated only when its langID is set, and an empty translation keeps the
        // file's list.
        std::string translated = LookupText(entry->SettingsListLangId, entry->SettingsList);
        if (!translated.empty())
            entry->SettingsList = std::move(translated);
    }
}

std::pair<CDeviceCmdNameXmlInfo*, bool> CDeviceCmdNameMntXmlInfo::Add(std::string_view name) {
    // The name is looked up before anything is allocated, so a duplicate name costs no slot.
    if (CDeviceCmdNameXmlInfo* found = m_index.Find(name))
        return {found, false};
    // A block is added only when all slots of the existing blocks are taken; for example, m_count
    // 64 equals 1 * 64, so the 65th entry opens a second block.
    if (m_count == m_blocks.size() * kBlockSize)
        m_blocks.emplace_back(new CDeviceCmdNameXmlInfo[kBlockSize]);
    // The slot in the last block is m_count modulo 64; for example, m_count 70 takes block 1, slot
    // 6.
    CDeviceCmdNameXmlInfo& entry = m_blocks.back()[m_count++ % kBlockSize];
    entry.CommandName = name;
    // Indexed by a view of the entry's own name, which never changes.
    m_index.Insert(entry.CommandName, &entry);
    return {&entry, true};
}

void CDeviceCmdNameMntXmlInfo::Clear() {
    // The index and the blocks are emptied together, because the index holds views into the
    // entries' names.
    m_index.Clear();
    m_blocks.clear();
    m_count = 0;
}

CDeviceCmdNameXmlInfo* CDeviceCmdNameMntXmlInfo::FindDeviceCommand(const std::string& name) {
    return m_index.Find(name);
}

// A missing name gets a default-constructed entry, so the Set* methods never fail on unknown
// names.
CDeviceCmdNameXmlInfo& CDeviceCmdNameMntXmlInfo::Entry(const std::string& name) {
    return *Add(name).first;
}

void CDeviceCmdNameMntXmlInfo::SetDeviceValue(const std::string& name, const std::string& value) {
    Entry(name).Value = value;
}

void CDeviceCmdNameMntXmlInfo::SetDeviceDefault(const std::string& name, const std::string& value) {
    Entry(name).Default = value;
}

void CDeviceCmdNameMntXmlInfo::SetDeviceRange(const std::string& name,
                                              const std::string& rangeText) {
    Entry(name).SetRange(rangeText);
}

void CDeviceCmdNameMntXmlInfo::ClearDeviceValues() {
    // CommandName, ControlType, FriendlyText, langID, CmdGetLen and SettingsListLangId are kept,
    // so a later read-out refills the same entries at the same addresses.
    ForEachCommand([](CDeviceCmdNameXmlInfo& entry) {
        entry.Value.clear();
        entry.Default.clear();
        entry.SettingsList.clear();
        entry.Minimum.clear();
        entry.Maximum.clear();
        entry.RangeWithList = 0;
    });
}

// The file is resolved through AppEnvironment's ConfigFile; on failure the reason is in
// Instance().LastError().
bool LoadDeviceConfiguration(const std::string& fileName) {
    return CDeviceCmdNameMntXmlInfo::Instance().LoadFile(
        AppEnvironment::Instance().ConfigFile(fileName));
}

} // namespace tovarin
