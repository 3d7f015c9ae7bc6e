// Saved configuration files (root "TovarinCfg", one Command per setting),
// the command tables PassCmd.xml and transCmd.xml, and the command list of a
// file sent whole to a scanner.
#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/LanguageTable.h"
#include "base/XmlFile.h"
#include "catalogue/DeviceMnt.h"
#include "config/ControlKeywords.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "device/DeviceText.h"

#include <algorithm>
#include <chrono>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <strings.h>
#include <thread>

namespace tovarin {
namespace {

// Loads a command table; an empty document when it is missing or its root
// is not "setting".
pugi::xml_node CommandTable(pugi::xml_document& document, const char* file) {
    auto path = AppEnvironment::Instance().ConfigFile(file);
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

// XML 1.0 cannot hold control characters other than tab, line feed and
// carriage return, not even as references.
bool XmlCannotHold(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// A value with a byte XML cannot hold is written with that byte as "\xNN"
// (and a backslash as "\\") and marked Escaped="1"; any other value is
// written as it is, so files of plain values keep their form.
void AppendValue(pugi::xml_node command, const std::string& value) {
    if (std::none_of(value.begin(), value.end(), XmlCannotHold)) {
        command.append_attribute("Value") = value.c_str();
        return;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\')
            escaped += "\\\\";
        else if (XmlCannotHold(ch))
            escaped += std::string("\\x") + kHex[c >> 4] + kHex[c & 0x0F];
        else
            escaped += ch;
    }
    command.append_attribute("Value") = escaped.c_str();
    command.append_attribute("Escaped") = "1";
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The value of a Command element, with the escapes of AppendValue undone.
// A backslash that starts no escape is kept as it is.
std::string ValueOf(pugi::xml_node command) {
    std::string text = command.attribute("Value").value();
    if (!command.attribute("Escaped").as_bool())
        return text;
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            value += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            value += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            value += text[i];
        }
    }
    return value;
}

} // namespace

bool CSaveCfg::IsPassCommand(const std::string& value, const std::string& name) const {
    return PassRule(value, name, true);
}

bool CSaveCfg::PassRule(const std::string& value, const std::string& name,
                        bool emptyValueRule) const {
    pugi::xml_document document;
    pugi::xml_node root = CommandTable(document, "PassCmd.xml");
    for (pugi::xml_node node : root.children("node")) {
        std::string type = node.attribute("Type").value();
        std::string cmd = node.attribute("Cmd").value();
        if (type.empty())
            continue;
        if (type == "2") {
            if (emptyValueRule && value.empty())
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
        AppendValue(command, setting.NewValue);
    });
    for (size_t i = 0; i < records.size(); ++i) {
        if (marked[i] || records[i].name == "DFMSIN" ||
            IsPassCommand(records[i].value, records[i].name))
            continue;
        pugi::xml_node command = root.append_child("Command");
        command.append_attribute("CommandName") = records[i].name.c_str();
        AppendValue(command, records[i].value);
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
        std::string value = ValueOf(command);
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
        // The limit counts the bytes the device gets.
        if (const size_t length = ValueToDeviceBytes(value).size(); length > kMaxValueLength) {
            m_fileMessages.push_back(TooLongMessage(name, length, path));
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
    m_skippedCommands.clear();
    m_duplicateCommands.clear();
    m_listReport = {};
    pugi::xml_document document;
    pugi::xml_node root = ParseConfiguration(document, path);
    if (!root)
        return false;
    m_fileDeviceType = root.attribute("DeviceType").value();
    m_commandList.clear();
    m_commandSkips.clear();
    std::set<std::string> loaded;
    for (pugi::xml_node command : root.children("Command")) {
        std::string name = command.attribute("CommandName").value();
        std::string value = ValueOf(command);
        if (name.empty())
            continue;
        // The first element of a name is the one loaded, as a file opened
        // in the window keeps it.
        if (loaded.count(name)) {
            m_duplicateCommands.push_back(name);
            continue;
        }
        if (name == "DFMSIN" || name == "INTERF") {
            m_skippedCommands.push_back(
                {name, name == "INTERF" ? "interface or serial setting" : "read-only"});
            continue;
        }
        // The limit counts the bytes the device gets.
        if (const size_t length = ValueToDeviceBytes(value).size(); length > kMaxValueLength) {
            m_fileMessages.push_back(TooLongMessage(name, length, path));
            continue;
        }
        loaded.insert(name);
        if (IsDataFormatSetting(name) && value.empty()) {
            // A file saved offline holds no data formats (only a scanner
            // has them): the scanner's own are left as they are.
            m_skippedCommands.push_back({name, "no data formats in the file"});
            m_commandList.push_back(name);
            m_commandSkips.emplace_back("no data formats in the file");
            continue;
        }
        if (IsDataFormatSetting(name) && value.find("Data Format") != std::string::npos) {
            // The slots text of the window goes as the window sends it.
            for (std::string& slot : DataFormatCommands(name, value)) {
                m_commandList.push_back(std::move(slot));
                m_commandSkips.emplace_back();
            }
            continue;
        }
        std::string reason = CommandListSkipReason(name, value);
        if (!reason.empty())
            m_skippedCommands.push_back({name, reason});
        m_commandList.push_back(name + value);
        m_commandSkips.push_back(std::move(reason));
    }
    return true;
}

bool CSaveCfg::IsDataFormatSetting(const std::string& name) {
    if (name == "DFMSET" || name == "DFMADD")
        return true;
    const CDeviceCmdNameXmlInfo* entry = Commands().FindDeviceCommand(name);
    return entry && entry->ControlType == "DATAFORMAT";
}

std::string CSaveCfg::CommandListSkipReason(const std::string& name, const std::string& value) {
    if (SkippedInCommandList(name))
        return "interface or serial setting";
    // The model's own definition decides for the commands it defines; the
    // command table only for the others (its name fragments would pass
    // over settings such as AMLENA).
    if (const CDeviceCmdNameXmlInfo* entry = Commands().FindDeviceCommand(name);
        entry && !entry->ControlType.empty()) {
        if (entry->ControlType == "EDIT_READONLY")
            return "read-only";
        if (!IsSent(entry->ControlType))
            return "not a setting sent to a scanner (" + entry->ControlType + ")";
        return {};
    }
    if (PassRule(value, name, false))
        return "read-only";
    return {};
}

bool CSaveCfg::SkippedInCommandList(const std::string& command) {
    static const char* const kSkipped[] = {"INTERF", "232BAD", "232PAR",
                                           "232STP", "232DAT", "KBWPOR"};
    const std::string name = command.substr(0, 6);
    for (const char* skipped : kSkipped)
        if (strcasecmp(name.c_str(), skipped) == 0)
            return true;
    return false;
}

bool CSaveCfg::SendCommandList() {
    m_listReport = {};
    if (m_commandList.empty())
        return true;
    std::vector<bool> skip(m_commandList.size(), false);
    size_t total = 0;
    for (size_t i = 0; i < m_commandList.size(); ++i) {
        skip[i] = i < m_commandSkips.size() ? !m_commandSkips[i].empty()
                                            : SkippedInCommandList(m_commandList[i]);
        total += skip[i] ? 0 : 1;
    }
    size_t done = 0;
    bool linkUp = true;
    for (const auto& batch : FormBatches(m_commandList, BufferSize(), &skip)) {
        if (!linkUp) {
            // After a failed frame nothing more is sent.
            for (const std::string& command : batch)
                m_listReport.unconfirmed.push_back(command.substr(0, 6));
            continue;
        }
        if (m_commandList.size() > 1 && m_batchPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_batchPauseMs));
        const size_t named = Channel().ErrorList().size();
        linkUp = Channel().SendCommands(batch);
        ReportBatch(batch, Channel().LastRecords());
        if (!linkUp && Channel().ErrorList().size() == named) {
            // Whether the scanner took these is unknown: the window and the
            // batch job list them with the refused ones.
            for (const std::string& command : batch)
                Channel().AddError(command.substr(0, 6));
        }
        done += batch.size();
        if (m_listProgress)
            m_listProgress(done, total);
    }
    return linkUp;
}

void CSaveCfg::ReportBatch(const std::vector<std::string>& batch,
                           const std::vector<ReplyRecord>& records) {
    // Records answer the batch's commands in order, by name; a command
    // without one, or whose entry was cut short, is not confirmed.
    size_t cursor = 0;
    for (const std::string& command : batch) {
        const std::string name = command.substr(0, 6);
        const ReplyRecord* answer = nullptr;
        for (size_t r = cursor; r < records.size(); ++r)
            if (records[r].name == name) {
                answer = &records[r];
                cursor = r + 1;
                break;
            }
        if (answer && answer->Ok())
            m_listReport.confirmed.push_back(name);
        else if (answer && (answer->status == kNak || answer->status == kEnq))
            m_listReport.refused.push_back(name);
        else
            m_listReport.unconfirmed.push_back(name);
    }
}

} // namespace tovarin
