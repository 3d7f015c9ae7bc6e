#include "config/TabNodeXmlInfo.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "base/XmlFile.h"
#include "config/PageMntXmlInfo.h"

#include <pugixml.hpp>

namespace tovarin {
namespace {

int HeightOf(pugi::xml_node property) {
    return property.attribute("height").as_int(30);
}

// Rows of tabs deeper than this are left out: no window shows them, and a
// damaged file nesting tabs without end must not exhaust the stack.
constexpr int kMaxTabDepth = 32;

// Parses one TabNode; null when it is rejected.
// images: the folder the icon names are relative to, ending in a separator.
std::unique_ptr<CTabNodeXmlInfo> ParseTab(pugi::xml_node node, CPageMntXmlInfo& pages,
                                          const std::string& images, int depth) {
    if (depth > kMaxTabDepth)
        return nullptr;
    auto tab = std::make_unique<CTabNodeXmlInfo>();
    tab->name = node.attribute("name").value();
    tab->langID = node.attribute("langID").value();
    tab->key = node.attribute("key").value();
    const char* icon = node.attribute("icon").value();
    const char* icons = node.attribute("icons").value();
    if (*icon) {
        tab->iconPath = images + icon;
        tab->icon = LoadPicture(tab->iconPath);
    }
    if (*icons) {
        tab->iconsPath = images + icons;
        tab->icons = LoadPicture(tab->iconsPath);
    } else {
        // Without a selected icon the tab shows its icon: the file just read.
        tab->iconsPath = tab->iconPath;
        tab->icons = tab->icon;
    }

    bool rejected = false;
    for (pugi::xml_node child : node.children()) {
        std::string_view element = child.name();
        if (element == "TabNode") {
            auto sub = ParseTab(child, pages, images, depth + 1);
            if (!sub)
                continue;
            sub->parent = tab.get();
            sub->height = tab->childHeight;
            tab->children.push_back(std::move(sub));
        } else if (element == "Page") {
            std::string name = child.attribute("name").value();
            CPageXmlInfo* page = name.empty() ? nullptr : pages.FindPage(name);
            if (page && page->HasSettings()) {
                tab->page = std::make_unique<CTabPageNodeXmlInfo>();
                tab->page->name = name;
                tab->page->page = page;
                tab->children.clear();
            } else {
                rejected = true;
            }
        } else if (element == "property") {
            tab->childHeight = HeightOf(child);
        }
    }
    if (rejected)
        return nullptr;
    return tab;
}

} // namespace

std::string CTabNodeXmlInfo::Caption() const {
    return LookupText(langID, name);
}

bool CTabNodeXmlInfo::LoadFile(const std::filesystem::path& file, CPageMntXmlInfo& pages) {
    pugi::xml_document document;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "MainCfg", RootContent::MustHaveChildren, m_lastError);
    if (!root)
        return false;
    children.clear();
    // The icons' folder with its separator, ready for a file name.
    const std::string images = (AppEnvironment::Instance().Path("Images") / "").string();
    for (pugi::xml_node child : root.children()) {
        std::string_view element = child.name();
        if (element == "property") {
            childHeight = HeightOf(child);
            if (!parent)
                height = childHeight;
        } else if (element == "TabNode") {
            auto tab = ParseTab(child, pages, images, 1);
            if (!tab)
                continue;
            tab->height = childHeight;
            children.push_back(std::move(tab));
        }
    }
    m_lastError.clear();
    return true;
}

bool LoadMainCfg(CTabNodeXmlInfo& root) {
    return root.LoadFile(AppEnvironment::Instance().ConfigFile("maincfg.xml"),
                         CPageMntXmlInfo::Instance());
}

} // namespace tovarin
