// Saved configuration files (root "TovarinCfg", one Command per setting),
// the command tables PassCmd.xml and transCmd.xml, and the command list of a
// file sent whole to a scanner.
#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/LanguageTable.h"
#include "base/XmlFile.h"
#include "catalogue/DeviceMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace tovarin {
namespace {

// Loads a command table; an empty document when it is missing or its root
// is not "setting".
pugi::xml_node CommandTable(pugi::xml_document& document, const char* file) {
    auto path = AppEnvironment::Instance().Path("Config") / file;
    if (!LoadXmlDocument(document, path))
        return {};
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "setting")
        return {};
    return root;
}

// Parses a saved configuration file: its root, or an empty node.
pugi::xml_node ParseConfiguration(pugi::xml_document& document, const std::filesystem::path& path) {
    if (!LoadXmlDocument(document, path))
        return {};
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "TovarinCfg")
        return {};
    return root;
}

std::string TooLongMessage(const std::string& name, size_t length,
                           const std::filesystem::path& path) {
    std::ostringstream text;
    text << LookupText("ID_CFGFILE_VALUE_TOO_LONG", "命令的值太长,未载入") << ": " << name << " ("
         << length << " > " << CSaveCfg::kMaxValueLength << ") " << path.string();
    return text.str();
}

} // namespace

bool CSaveCfg::IsPassCommand(const std::string& value, const std::string& name) const {
    pugi::xml_document document;
    pugi::xml_node root = CommandTable(document, "PassCmd.xml");
    for (pugi::xml_node node : root.children("node")) {
        std::string type = node.attribute("Type").value();
        std::string cmd = node.attribute("Cmd").value();
        if (type.empty())
            continue;
        if (type == "2") {
            if (value.empty())
                return true;
        } else if (type == "1") {
            if (name.find(cmd) != std::string::npos)
                return true;
        } else if (name == cmd) {
            return true;
        }
    }
    return false;
}

std::string CSaveCfg::TranslateCommandName(const std::string& name) const {
    pugi::xml_document document;
    pugi::xml_node root = CommandTable(document, "transCmd.xml");
    for (pugi::xml_node node : root.children("node")) {
        std::string oldName = node.attribute("oldcmd").value();
        std::string newName = node.attribute("newcmd").value();
        if (oldName.empty() || newName.empty())
            continue;
        if (oldName == name)
            return newName;
    }
    return {};
}

bool CSaveCfg::SaveFile(const std::filesystem::path& path) {
    CPageMntXmlInfo& pages = Pages();
    if (pages.Empty())
        return false;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("TovarinCfg");
    root.append_attribute("DeviceType") = m_device ? m_deviceType.c_str() : "";

    std::vector<ReplyRecord> records;
    if (m_online)
        if (auto answer = Channel().SendQuery("@*", ""))
            records = std::move(*answer);
    std::vector<bool> marked(records.size(), false);
    pages.ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (!setting.ControlType.Row().HasValue())
            return;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].name == setting.CommandName)
                marked[i] = true;
        if (setting.ControlType == "CODEID")
            return;
        pugi::xml_node command = root.append_child("Command");
        command.append_attribute("CommandName") = setting.CommandName.c_str();
        command.append_attribute("Value") = setting.NewValue.c_str();
    });
    for (size_t i = 0; i < records.size(); ++i) {
        if (marked[i] || records[i].name == "DFMSIN" ||
            IsPassCommand(records[i].value, records[i].name))
            continue;
        pugi::xml_node command = root.append_child("Command");
        command.append_attribute("CommandName") = records[i].name.c_str();
        command.append_attribute("Value") = records[i].value.c_str();
    }
    std::ostringstream text;
    document.save(text, " ", pugi::format_default, pugi::encoding_utf8);
    std::string failure = WriteFileAtomically(path, text.str());
    if (!failure.empty()) {
        m_fileMessages = {failure};
        return false;
    }
    return true;
}

bool CSaveCfg::MatchFileModel(const std::string& fileType) {
    std::string key = m_device ? m_deviceType : std::string();
    if (fileType == key)
        return true;
    std::string strippedFile = StripMakerPrefix(fileType);
    std::string strippedKey = StripMakerPrefix(key);
    if (strippedFile.find(strippedKey) != std::string::npos) {
        if (m_device)
            m_deviceType = fileType;
        return true;
    }
    return strippedKey.find(strippedFile) != std::string::npos;
}

bool CSaveCfg::LoadFile(const std::filesystem::path& path, bool checkModel) {
    m_loadedValues.clear();
    m_fileMessages.clear();
    pugi::xml_document document;
    pugi::xml_node root = ParseConfiguration(document, path);
    if (!root)
        return false;
    m_fileDeviceType = root.attribute("DeviceType").value();
    if (checkModel && !MatchFileModel(m_fileDeviceType)) {
        std::string question =
            LookupText("ID_OPEN_ERROR", "当前设备名称不匹配,是否强行载入配置文件？");
        if (!m_prompt || !m_prompt(question))
            return false;
    }
    if (!root.first_child())
        return false;
    std::string unsupported;
    for (pugi::xml_node command : root.children("Command")) {
        std::string name = command.attribute("CommandName").value();
        std::string value = command.attribute("Value").value();
        // Online the scanner's own list decides; offline there is none, so
        // the model's definition file does (every name would count as
        // unsupported otherwise).
        bool supported = m_online ? m_deviceCommandList.find(name) != std::string::npos
                                  : name.empty() || Commands().FindDeviceCommand(name);
        if (!supported) {
            if (!unsupported.empty())
                unsupported += ',';
            unsupported += name;
        }
        if (name.empty() || m_loadedValues.count(name))
            continue;
        if (value.size() > kMaxValueLength) {
            m_fileMessages.push_back(TooLongMessage(name, value.size(), path));
            continue;
        }
        m_loadedValues.emplace(name, value);
    }
    m_fileUnsupportedList = unsupported;
    return true;
}

bool CSaveCfg::LoadCommandList(const std::filesystem::path& path) {
    m_loadedValues.clear();
    m_fileMessages.clear();
    pugi::xml_document document;
    pugi::xml_node root = ParseConfiguration(document, path);
    if (!root)
        return false;
    m_fileDeviceType = root.attribute("DeviceType").value();
    m_commandList.clear();
    for (pugi::xml_node command : root.children("Command")) {
        std::string name = command.attribute("CommandName").value();
        std::string value = command.attribute("Value").value();
        if (name.empty() || name == "DFMSIN" || name == "INTERF")
            continue;
        if (value.size() > kMaxValueLength) {
            m_fileMessages.push_back(TooLongMessage(name, value.size(), path));
            continue;
        }
        m_commandList.push_back(name + value);
    }
    return true;
}

bool CSaveCfg::SkippedInCommandList(const std::string& command) {
    static const char* const kSkipped[] = {"INTERF", "232BAD", "232PAR",
                                           "232STP", "232DAT", "KBWPOR"};
    for (const char* name : kSkipped)
        if (command.find(name) != std::string::npos)
            return true;
    return false;
}

bool CSaveCfg::SendCommandList() {
    if (m_commandList.empty())
        return true;
    std::vector<bool> skip(m_commandList.size(), false);
    for (size_t i = 0; i < m_commandList.size(); ++i)
        skip[i] = SkippedInCommandList(m_commandList[i]);
    return SendBatches(m_commandList, &skip);
}

} // namespace tovarin
