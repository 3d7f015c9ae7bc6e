/*
 * Turns a keyword of the settings file into a control object. A fixed table maps class names to
 * creators, and the registry singleton registers, once, each row of the keyword table with the
 * creator of the class that row names; AddClass lets other window libraries add classes later.
 * CControlMnt installs itself as the setting-control factory when first made. It creates a control
 * for a keyword, falls back to a plain CControlBase, gives the control its type name and row
 * height, and runs Place, Create, AddToolTips and Layout in that order.
 */
#include "controls/ui/CreateObject.h"

#include "base/Singleton.h"
#include "config/ControlKeywords.h"
#include "controls/ui/ButtonControls.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/DateCodeControls.h"
#include "controls/ui/HexControls.h"
#include "controls/ui/ListControls.h"
#include "controls/ui/ValueControls.h"

#include <new>
#include <string_view>
#include <vector>

namespace tovarin {
namespace {

// The nothrow new gives null instead of throwing when memory runs out, and Create passes that null
// on.
template <class T> CControlBase* Make() {
    return new (std::nothrow) T();
}

void Destroy(CControlBase* control) {
    delete control;
}

// How to make each class the keyword table names; a keyword's row says
// which class it gets.
struct ClassMaker {
    std::string_view name;
    CCreateObject::CreateFunction create;
};
constexpr ClassMaker kClasses[] = {
    {"CControlBase", Make<CControlBase>},
    {"CButtonControl", Make<CButtonControl>},
    {"CButtonGetTextControl", Make<CButtonGetTextControl>},
    {"CCodeIDControl", Make<CCodeIDControl>},
    {"CComboBoxControl", Make<CComboBoxControl>},
    {"CComboBoxCustomControl", Make<CComboBoxCustomControl>},
    {"CDateTimeControl", Make<CDateTimeControl>},
    {"CDefaultButtonControl", Make<CDefaultButtonControl>},
    {"CEdidHexControl", Make<CEdidHexControl>},
    {"CEdidHexKayboardControl", Make<CEdidHexKayboardControl>},
    {"CEditComboBoxControl", Make<CEditComboBoxControl>},
    {"CEditControl", Make<CEditControl>},
    {"CEditRangeControl", Make<CEditRangeControl>},
    {"CEditReadOnlyControl", Make<CEditReadOnlyControl>},
    {"CFileSelectControl", Make<CFileSelectControl>},
    {"CGroupButtonControl", Make<CGroupButtonControl>},
    {"CGroupNameControl", Make<CGroupNameControl>},
    {"CGroupRadioControl", Make<CGroupRadioControl>},
    {"CMnuCmdButtonControl", Make<CMnuCmdButtonControl>},
    {"CMulFileSelectControl", Make<CMulFileSelectControl>},
    {"CMulValueControl", Make<CMulValueControl>},
    {"CToggleButtonControl", Make<CToggleButtonControl>},
};

// Classes the window libraries above this one add at start.
std::vector<ClassMaker>& AddedClasses() {
    static std::vector<ClassMaker> added;
    return added;
}

// Null for a class neither this library nor an added one has.
CCreateObject::CreateFunction MakerOf(std::string_view className) {
    // Built-in classes are searched before added ones, so an added class with a built-in name is
    // never found here.
    for (const ClassMaker& maker : kClasses)
        if (maker.name == className)
            return maker.create;
    for (const ClassMaker& maker : AddedClasses())
        if (maker.name == className)
            return maker.create;
    return nullptr;
}

} // namespace

CCreateObject& CCreateObject::GetInstance() {
    // The registrations run once, in order, when the registry is made (a
    // static initialiser per class would be dropped from a static library
    // by the linker).
    return Singleton<CCreateObject>::Instance([](CCreateObject& registry) {
        // A keyword whose class is unknown is still registered, with a null creator; Create then
        // returns null for it and CreateControl makes a plain CControlBase instead.
        for (const ControlKeyword& row : ControlKeywords())
            registry.Register(std::string(row.keyword).c_str(), MakerOf(row.controlClass), Destroy);
    });
}

void CCreateObject::DeleteInstance() {
    Singleton<CCreateObject>::Delete();
}

// Returns 0 for a null keyword or one longer than kMaxKeyword, and 1 otherwise; a duplicate
// keyword keeps its first entry, and m_order records the order of registration.
int CCreateObject::Register(const char* keyword, CreateFunction create, DestroyFunction destroy) {
    if (!keyword)
        return 0;
    std::string key(keyword);
    if (key.size() > ControlTypeEntry::kMaxKeyword)
        return 0;
    if (m_entries.count(key))
        return 1;
    m_entries.emplace(key, ControlTypeEntry{key, create, destroy});
    m_order.push_back(key);
    return 1;
}

void CCreateObject::AddClass(std::string_view className, CreateFunction create) {
    // The class is added before GetInstance is called below, so a registry first made by that call
    // already finds the class through MakerOf.
    AddedClasses().push_back({className, create});
    // A registry made before keeps its keywords; those of this class get it.
    for (const ControlKeyword& row : ControlKeywords()) {
        if (row.controlClass != className)
            continue;
        // Only entries already registered for this class's keywords get the new creator; no
        // keyword is registered here.
        auto& entries = GetInstance().m_entries;
        if (auto found = entries.find(std::string(row.keyword)); found != entries.end())
            found->second.create = create;
    }
}

CControlBase* CCreateObject::Create(const char* keyword) const {
    if (!keyword)
        return nullptr;
    auto found = m_entries.find(keyword);
    if (found == m_entries.end() || !found->second.create)
        return nullptr;
    // Null for an unknown keyword, a keyword without a creator, or a failed allocation.
    return found->second.create();
}

CControlMnt& CControlMnt::GetInstance() {
    return Singleton<CControlMnt>::Instance(
        [](CControlMnt& manager) { SetSettingControlFactory(&manager); });
}

void CControlMnt::DeleteInstance() {
    Singleton<CControlMnt>::Delete();
}

CControlMnt::~CControlMnt() {
    // Clears the factory only if it is still this manager, so a factory set in the meantime stays.
    if (GetSettingControlFactory() == this)
        SetSettingControlFactory(nullptr);
}

std::unique_ptr<CControlBase> CControlMnt::CreateControl(const std::string& keyword) {
    std::unique_ptr<CControlBase> control(CCreateObject::GetInstance().Create(keyword.c_str()));
    if (!control)
        control.reset(new (std::nothrow) CControlBase());
    if (control) {
        control->SetTypeName(keyword);
        // The height is set before Place, which copies it into the row's bottom.
        control->SetHeight(ControlKeywordOf(keyword).rowHeight);
    }
    return control;
}

std::unique_ptr<CControlBase> CControlMnt::Build(const std::string& keyword,
                                                 CCmdNameXmlInfo* setting, CGroupNameXmlInfo* group,
                                                 wxWindow* page, int x, int y, int width) {
    std::unique_ptr<CControlBase> control = CreateControl(keyword);
    if (!control)
        return nullptr;
    // Place must come first because Create reads the page and record it stores; tool tips need the
    // windows Create made, and Layout positions them last.
    control->Place(page, setting, group, x, y, width);
    control->Create();
    control->AddToolTips();
    control->Layout();
    return control;
}

std::unique_ptr<SettingControl>
CControlMnt::CreateControl(const std::string& keyword, CCmdNameXmlInfo& setting,
                           CGroupNameXmlInfo* group, void* pageWindow, int x, int y, int width) {
    return Build(keyword, &setting, group, static_cast<wxWindow*>(pageWindow), x, y, width);
}

std::unique_ptr<CControlBase>
CControlMnt::CreateGroupHeader(CGroupNameXmlInfo& group, wxWindow* page, int x, int y, int width) {
    // A group header row is built with no setting record, only its group.
    return Build("GROUPNAME", nullptr, &group, page, x, y, width);
}

} // namespace tovarin
