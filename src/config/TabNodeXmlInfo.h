// The tab tree of maincfg.xml: rows of folder tabs whose leaves name pages of
// the page registry. The configuration window owns the root and loads it
// after the pages; a tab whose page is missing or has no supported setting is
// left out. ui thread.
#pragma once

#include "catalogue/DeviceInfo.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovarin {

class CPageXmlInfo;
class CPageMntXmlInfo;

class CTabPageNodeXmlInfo {
public:
    std::string name;             // page key
    CPageXmlInfo* page = nullptr; // in the page registry, not owned
    void* window = nullptr;       // the page window, made by the window on first show
};

class CTabNodeXmlInfo {
public:
    CTabNodeXmlInfo* parent = nullptr;
    std::unique_ptr<CTabPageNodeXmlInfo> page;
    std::vector<std::unique_ptr<CTabNodeXmlInfo>> children;
    std::string name, langID, key;
    int height = 30;
    int childHeight = 30;
    std::string iconPath, iconsPath;
    Picture icon, icons;
    void* tabs = nullptr; // the folder-tab row of the children, made by the window

    std::string Caption() const;

    // Reads maincfg.xml into this root. Fails, keeping the old children,
    // when the file cannot be parsed, its root is not "MainCfg" or it is
    // empty.
    bool LoadFile(const std::filesystem::path& file, CPageMntXmlInfo& pages);
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_lastError;
};

// Reads Config/maincfg.xml against the page registry.
bool LoadMainCfg(CTabNodeXmlInfo& root);

} // namespace tovarin
