// The device catalogue: the categories and models of devicesinfo.xml. One
// per process (Instance), loaded by the online and offline pages and the
// batch upgrade; a load replaces everything, so callers keep copies of models,
// never pointers across a load. Used from one thread at a time.
#pragma once

#include "catalogue/DeviceInfo.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovarin {

class CDeviceMnt {
public:
    static CDeviceMnt& Instance();
    static void DeleteInstance();

    // Reads Config/devicesinfo.xml, replacing the categories. Fails, keeping
    // the previous catalogue, when the file cannot be parsed, its root is not
    // "Devices" or the root is empty.
    bool Load();
    bool LoadFile(const std::filesystem::path& file);

    // The best model of the first category (file order) that has a match.
    const CDeviceInfo* FindModel(const std::string& productName);
    // Whether the product name matches the model; a loose match also accepts
    // a model key that contains the product name. A match through the
    // abbreviation sets the model's matched name to the product name.
    static bool MatchModel(const std::string& productName, CDeviceInfo& model, bool loose);
    // Models whose key contains text (upper-case comparison), by key.
    bool SearchModels(const std::string& text,
                      std::map<std::string, const CDeviceInfo*>& result) const;

    // Model with exactly this key in any category, or null.
    const CDeviceInfo* ModelByKey(const std::string& key) const;

    const std::vector<std::unique_ptr<CDeviceCategory>>& Categories() const { return m_categories; }
    // Why the last Load failed (names the file).
    const std::string& LastError() const { return m_lastError; }

private:
    std::vector<std::unique_ptr<CDeviceCategory>> m_categories;
    std::string m_lastError;
};

// Removes every "ZVS-" and then every "ZVS" from the text.
std::string StripMakerPrefix(std::string text);

} // namespace tovarin
