#include "config/DeviceCmdNameMntXmlInfo.h"

#include "app/AppEnvironment.h"
#include "app/LanguageTable.h"
#include "app/XmlFile.h"
#include "config/DefinitionFields.h"

#include <pugixml.hpp>

namespace tovarin {
namespace {

std::unique_ptr<CDeviceCmdNameMntXmlInfo>& Slot() {
    static std::unique_ptr<CDeviceCmdNameMntXmlInfo> instance;
    return instance;
}

} // namespace

CDeviceCmdNameMntXmlInfo& CDeviceCmdNameMntXmlInfo::Instance() {
    if (!Slot())
        Slot() = std::make_unique<CDeviceCmdNameMntXmlInfo>();
    return *Slot();
}

void CDeviceCmdNameMntXmlInfo::DeleteInstance() {
    Slot().reset();
}

bool CDeviceCmdNameMntXmlInfo::LoadFile(const std::filesystem::path& file) {
    pugi::xml_document document;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "DeviceConfiguration", RootContent::MayBeEmpty, m_lastError);
    if (!root)
        return false;
    m_commands.clear();
    size_t count = 0;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
        ++count;
    m_commands.reserve(count);
    for (pugi::xml_node node : root.children("Command")) {
        // The entry is made in place; a file of several hundred commands is
        // read on every opening of a model.
        auto [slot, added] =
            m_commands.try_emplace(node.child("CommandName").first_child().value());
        if (!added)
            continue; // the first command of a name stays
        CDeviceCmdNameXmlInfo& entry = slot->second;
        entry.CommandName = slot->first;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const char* text = child.first_child().value();
            switch (DefinitionFieldOf(child.name())) {
            case DefinitionField::kControlType:
                entry.ControlType = text;
                break;
            case DefinitionField::kFriendlyText:
                entry.FriendlyText = text;
                break;
            case DefinitionField::kLangId:
                entry.langID = text;
                break;
            case DefinitionField::kSettingsList:
                entry.SettingsList = text;
                entry.SettingsListLangId = child.attribute("langID").value();
                break;
            case DefinitionField::kMinimum:
                entry.Minimum = text;
                break;
            case DefinitionField::kMaximum:
                entry.Maximum = text;
                break;
            case DefinitionField::kDefault:
                entry.Default = text;
                break;
            case DefinitionField::kCmdGetLen:
                entry.CmdGetLen = text;
                break;
            default:
                break;
            }
        }
        entry.Value = entry.Default;
        if (!entry.SettingsListLangId.empty()) {
            std::string translated = LookupText(entry.SettingsListLangId, entry.SettingsList);
            if (!translated.empty())
                entry.SettingsList = std::move(translated);
        }
    }
    m_lastError.clear();
    return true;
}

CDeviceCmdNameXmlInfo* CDeviceCmdNameMntXmlInfo::FindDeviceCommand(const std::string& name) {
    auto found = m_commands.find(name);
    return found == m_commands.end() ? nullptr : &found->second;
}

CDeviceCmdNameXmlInfo& CDeviceCmdNameMntXmlInfo::Entry(const std::string& name) {
    auto [slot, added] = m_commands.try_emplace(name);
    if (added)
        slot->second.CommandName = name;
    return slot->second;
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
    for (auto& [name, entry] : m_commands) {
        entry.Value.clear();
        entry.Default.clear();
        entry.SettingsList.clear();
        entry.Minimum.clear();
        entry.Maximum.clear();
        entry.RangeWithList = 0;
    }
}

bool LoadDeviceConfiguration(const std::string& fileName) {
    return CDeviceCmdNameMntXmlInfo::Instance().LoadFile(AppEnvironment::Instance().Path("Config") /
                                                         fileName);
}

} // namespace tovarin
