// The device command registry: every command the connected scanner (filled
// by the settings read-out) or the model's definition file supports, by
// name. One at a time (Instance), emptied when a file is loaded again and
// deleted when the configuration window closes. One thread at a time.
#pragma once

#include "config/CmdNameXmlInfo.h"
#include "config/NameIndex.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovarin {

struct DefinitionTexts;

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
    void Clear();

    size_t Size() const { return m_count; }
    // Visits every entry in the order the entries were added.
    template <class Visit> void ForEachCommand(Visit visit) {
        for (size_t i = 0; i < m_count; ++i)
            visit(m_blocks[i / kBlockSize][i % kBlockSize]);
    }
    const std::string& LastError() const { return m_lastError; }

private:
    CDeviceCmdNameXmlInfo& Entry(const std::string& name);
    // Adds an entry of that name; when the name is taken, the entry that has
    // it is returned with false.
    std::pair<CDeviceCmdNameXmlInfo*, bool> Add(std::string_view name);
    void AddCommand(const DefinitionTexts& texts);

    // The entries live in blocks that never move, so they keep their
    // addresses while the registry lives, and a model's few hundred commands
    // take a handful of allocations rather than one each. The index is
    // hashed by the entry's own name: every setting of the pages looks its
    // command up here.
    static constexpr size_t kBlockSize = 64;
    std::vector<std::unique_ptr<CDeviceCmdNameXmlInfo[]>> m_blocks;
    size_t m_count = 0;
    NameIndex<CDeviceCmdNameXmlInfo> m_index;
    std::string m_lastError;
};

// Reads Config/<fileName> into the registry.
bool LoadDeviceConfiguration(const std::string& fileName);

} // namespace tovarin
