// The control registry (CCreateObject: control keyword -> class) and the
// manager through which pages get their controls (CControlMnt, also the
// configuration model's control factory). Both are made on first use and
// deleted with the main window. Ui thread only.
#pragma once

#include "config/SettingControl.h"
#include "controls/ui/ControlBase.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxWindow;

namespace tovarin {

struct ControlTypeEntry {
    static constexpr size_t kMaxKeyword = 259;
    std::string keyword;
    CControlBase* (*create)() = nullptr;
    void (*destroy)(CControlBase*) = nullptr;
};

class CCreateObject {
public:
    using CreateFunction = CControlBase* (*)();
    using DestroyFunction = void (*)(CControlBase*);

    // The registry, with every control keyword of the program registered
    // (in the program's order) when it is first made.
    static CCreateObject& GetInstance();
    static void DeleteInstance();

    // 1 when done (a keyword already present keeps its first entry), 0 for
    // a null keyword or one longer than 259 characters.
    int Register(const char* keyword, CreateFunction create, DestroyFunction destroy);
    // A new control of the keyword's class; null for a null or unknown one.
    CControlBase* Create(const char* keyword) const;

    // A control class of a window library above this one (the data-format
    // list...): every keyword whose row in the keyword table names the class
    // makes it from now on, also in a registry made again later. Called at
    // start, before the first page is made.
    static void AddClass(std::string_view className, CreateFunction create);

    const std::map<std::string, ControlTypeEntry>& Entries() const { return m_entries; }
    // Keywords in the order they were first registered.
    const std::vector<std::string>& Order() const { return m_order; }

private:
    std::map<std::string, ControlTypeEntry> m_entries;
    std::vector<std::string> m_order;
};

class CControlMnt : public SettingControlFactory {
public:
    // Made on first use; it becomes the configuration model's factory.
    static CControlMnt& GetInstance();
    static void DeleteInstance();
    ~CControlMnt() override;

    // The keyword's class, or a plain CControlBase for an unknown keyword;
    // typeName is the keyword either way. Null only when out of memory.
    std::unique_ptr<CControlBase> CreateControl(const std::string& keyword);

    // The control of a setting: made, placed, created and given tool tips.
    std::unique_ptr<SettingControl> CreateControl(const std::string& keyword,
                                                  CCmdNameXmlInfo& setting,
                                                  CGroupNameXmlInfo* group, void* pageWindow, int x,
                                                  int y, int width) override;
    // The title row of a group (GROUPNAME), which has no record.
    std::unique_ptr<CControlBase> CreateGroupHeader(CGroupNameXmlInfo& group, wxWindow* page, int x,
                                                    int y, int width);

private:
    std::unique_ptr<CControlBase> Build(const std::string& keyword, CCmdNameXmlInfo* setting,
                                        CGroupNameXmlInfo* group, wxWindow* page, int x, int y,
                                        int width);
};

} // namespace tovarin
