// The pages of pageinfo.xml merged with the device command registry: pages
// by key, each with its groups of settings in file order. One registry at a
// time (Instance), emptied when pageinfo.xml is loaded again and deleted when
// the configuration window closes. ui thread, or the wait dialog's worker
// while the window waits.
#pragma once

#include "config/CmdGetRangeLenMnt.h"
#include "config/CmdNameXmlInfo.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

class CDeviceCmdNameMntXmlInfo;

class CGroupNameXmlInfo {
public:
    std::string Value; // title fallback
    std::string langID;
    std::vector<std::unique_ptr<CCmdNameXmlInfo>> settings;
    std::unique_ptr<SettingControl> header; // its GROUPNAME row
    int expanded = 1;
    CPageXmlInfo* page = nullptr;
    int failedCount = 0;
    std::string failedNames;

    std::string Title() const;
    void SetExpanded(bool flag);
    int GroupHeight() const;
    void MoveTo(int y);
    void RestoreDefaults();
    void BroadcastPageShown();
    void BroadcastPageHidden();
};

class CPageXmlInfo {
public:
    std::string Value; // page key
    std::vector<std::unique_ptr<CGroupNameXmlInfo>> groups;
    int failedCount = 0;
    std::string failedNames;

    bool HasSettings() const;
    void RestoreDefaults();
};

// What merging pageinfo.xml with the registry needs besides the files.
struct PageMergeContext {
    CDeviceCmdNameMntXmlInfo* registry = nullptr;
    bool online = false;
    // Names whose value could not be obtained; once not empty, every later
    // command is left out.
    std::vector<std::string>* readErrors = nullptr;
    CCmdGetRangeLenMnt* lengths = nullptr;
    // Online: sends "@" + name + suffix and returns the value of the first
    // accepted record whose name occurs in the name.
    std::function<std::optional<std::string>(const std::string& name, const std::string& suffix)>
        query;
};

class CPageMntXmlInfo {
public:
    static CPageMntXmlInfo& Instance();
    static void DeleteInstance();

    // Reads pageinfo.xml (root "Pages"), merging each command with the
    // registry. Fails, keeping the previous pages, when the file cannot be
    // parsed or has another root.
    bool LoadFile(const std::filesystem::path& file, const PageMergeContext& context);

    CPageXmlInfo* FindPage(const std::string& key);
    // First setting of that name, ignoring case: pages in key order, groups
    // and settings in file order.
    CCmdNameXmlInfo* FindSetting(const std::string& name);
    // Every setting in visiting order.
    void ForEachSetting(const std::function<void(CCmdNameXmlInfo&)>& visit);
    void RestoreDefaults();
    bool Empty() const { return m_pages.empty(); }
    void Clear() { m_pages.clear(); }

    const std::map<std::string, std::unique_ptr<CPageXmlInfo>>& Pages() const { return m_pages; }
    int failedCount = 0;
    std::string failedNames;
    const std::string& LastError() const { return m_lastError; }

private:
    std::map<std::string, std::unique_ptr<CPageXmlInfo>> m_pages;
    std::string m_lastError;
};

} // namespace tovarin
