// The device command registry: every command the connected scanner (filled
// by the settings read-out) or the model's definition file supports, by
// name. One at a time (Instance), emptied when a file is loaded again and
// deleted when the configuration window closes. One thread at a time.
#pragma once

#include "config/CmdNameXmlInfo.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace tovarin {

class CDeviceCmdNameMntXmlInfo {
public:
    static CDeviceCmdNameMntXmlInfo& Instance();
    static void DeleteInstance();

    // Reads a model definition file (root "DeviceConfiguration"); the first
    // command of a name stays. Fails, keeping the previous content, when the
    // file cannot be parsed or has another root.
    bool LoadFile(const std::filesystem::path& file);

    CDeviceCmdNameXmlInfo* FindDeviceCommand(const std::string& name);
    // Find the entry, creating an empty one when missing, and set a field.
    void SetDeviceValue(const std::string& name, const std::string& value);
    void SetDeviceDefault(const std::string& name, const std::string& value);
    void SetDeviceRange(const std::string& name, const std::string& rangeText);
    // Empties every stored value, default and range, keeping the names.
    void ClearDeviceValues();
    void Clear() { m_commands.clear(); }

    const std::unordered_map<std::string, CDeviceCmdNameXmlInfo>& Commands() const {
        return m_commands;
    }
    const std::string& LastError() const { return m_lastError; }

private:
    CDeviceCmdNameXmlInfo& Entry(const std::string& name);

    // Hashed: every setting of the pages looks its command up here. The
    // entries keep their addresses while the registry lives.
    std::unordered_map<std::string, CDeviceCmdNameXmlInfo> m_commands;
    std::string m_lastError;
};

// Reads Config/<fileName> into the registry.
bool LoadDeviceConfiguration(const std::string& fileName);

} // namespace tovarin
