#include "config/DeviceCmdNameMntXmlInfo.h"

#include "app/AppEnvironment.h"
#include "app/LanguageTable.h"

#include <pugixml.hpp>

namespace tovarin {
namespace {

std::unique_ptr<CDeviceCmdNameMntXmlInfo>& Slot() {
    static std::unique_ptr<CDeviceCmdNameMntXmlInfo> instance;
    return instance;
}

// Element text: the content of the element's first child.
std::string Text(pugi::xml_node node, const char* name) {
    return node.child(name).first_child().value();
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
    pugi::xml_parse_result parsed = document.load_file(file.c_str());
    if (!parsed) {
        m_lastError = file.string() + ": " + parsed.description();
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "DeviceConfiguration") {
        m_lastError = file.string() + ": the root element is not \"DeviceConfiguration\"";
        return false;
    }
    m_commands.clear();
    for (pugi::xml_node node : root.children("Command")) {
        auto entry = std::make_unique<CDeviceCmdNameXmlInfo>();
        entry->CommandName = Text(node, "CommandName");
        if (m_commands.count(entry->CommandName))
            continue;
        entry->ControlType = Text(node, "ControlType");
        entry->FriendlyText = Text(node, "FriendlyText");
        entry->langID = Text(node, "langID");
        pugi::xml_node list = node.child("SettingsList");
        entry->SettingsList = list.first_child().value();
        entry->SettingsListLangId = list.attribute("langID").value();
        entry->Minimum = Text(node, "Minimum");
        entry->Maximum = Text(node, "Maximum");
        entry->Default = Text(node, "Default");
        entry->CmdGetLen = Text(node, "CmdGetLen");
        entry->Value = entry->Default;
        if (!entry->SettingsListLangId.empty()) {
            std::string translated = LookupText(entry->SettingsListLangId, entry->SettingsList);
            if (!translated.empty())
                entry->SettingsList = translated;
        }
        std::string name = entry->CommandName;
        m_commands.emplace(std::move(name), std::move(entry));
    }
    m_lastError.clear();
    return true;
}

CDeviceCmdNameXmlInfo* CDeviceCmdNameMntXmlInfo::FindDeviceCommand(const std::string& name) {
    auto found = m_commands.find(name);
    return found == m_commands.end() ? nullptr : found->second.get();
}

CDeviceCmdNameXmlInfo& CDeviceCmdNameMntXmlInfo::Entry(const std::string& name) {
    auto& slot = m_commands[name];
    if (!slot) {
        slot = std::make_unique<CDeviceCmdNameXmlInfo>();
        slot->CommandName = name;
    }
    return *slot;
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
        entry->Value.clear();
        entry->Default.clear();
        entry->SettingsList.clear();
        entry->Minimum.clear();
        entry->Maximum.clear();
        entry->RangeWithList = 0;
    }
}

bool LoadDeviceConfiguration(const std::string& fileName) {
    return CDeviceCmdNameMntXmlInfo::Instance().LoadFile(AppEnvironment::Instance().Path("Config") /
                                                         fileName);
}

} // namespace tovarin
