#include "controls/ui/CreateObject.h"

#include "base/Singleton.h"
#include "controls/ui/ButtonControls.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/DateCodeControls.h"
#include "controls/ui/HexControls.h"
#include "controls/ui/ListControls.h"
#include "controls/ui/ValueControls.h"

#include <new>

namespace tovarin {
namespace {

template <class T> CControlBase* Make() {
    return new (std::nothrow) T();
}

void Destroy(CControlBase* control) {
    delete control;
}

// The control keywords in the order they are registered. The embedded
// tools (data formats, comparisons, settings barcodes, command center,
// image capture, licence settings) get their classes with those tools;
// until then their rows are plain controls.
struct Registration {
    const char* keyword;
    CCreateObject::CreateFunction create;
};
const Registration kRegistrations[] = {
    {"CODEID", Make<CCodeIDControl>},
    {"DATATIME", Make<CDateTimeControl>},
    {"FILESELECT", Make<CFileSelectControl>},
    {"GROUPNAME", Make<CGroupNameControl>},
    {"RADIOGROUP", Make<CGroupRadioControl>},
    {"MULFILESELECT", Make<CMulFileSelectControl>},
    {"MULVALUE", Make<CMulValueControl>},
    {"COMPAREDEFAULT", Make<CControlBase>},
    {"COMPAREXML", Make<CControlBase>},
    {"CREATEBARCODE", Make<CControlBase>},
    {"COMMANDCENTER", Make<CControlBase>},
    {"EDIT", Make<CEditControl>},
    {"EDITCOMBOBOX", Make<CEditComboBoxControl>},
    {"HEXEDIT", Make<CEdidHexControl>},
    {"HEXEDITKEYBOARD", Make<CEdidHexKayboardControl>},
    {"RANGEEDIT", Make<CEditRangeControl>},
    {"EDIT_READONLY", Make<CEditReadOnlyControl>},
    {"COMBOBOX", Make<CComboBoxControl>},
    {"COMBOBOXCUSTOM", Make<CComboBoxCustomControl>},
    {"BUTTON", Make<CButtonControl>},
    {"BUTTONGETTEXT", Make<CButtonGetTextControl>},
    {"DEFCMD", Make<CDefaultButtonControl>},
    {"BUTTONGROUP", Make<CGroupButtonControl>},
    {"MNUCMD", Make<CMnuCmdButtonControl>},
    {"RADIO", Make<CToggleButtonControl>},
    {"RADIO#", Make<CToggleButtonControl>},
    {"DATAFORMAT", Make<CControlBase>},
    {"LICENSECODE", Make<CControlBase>},
    {"IMAGE", Make<CControlBase>},
};

} // namespace

CCreateObject& CCreateObject::GetInstance() {
    // The registrations run once, in order, when the registry is made (a
    // static initialiser per class would be dropped from a static library
    // by the linker).
    return Singleton<CCreateObject>::Instance([](CCreateObject& registry) {
        for (const Registration& registration : kRegistrations)
            registry.Register(registration.keyword, registration.create, Destroy);
    });
}

void CCreateObject::DeleteInstance() {
    Singleton<CCreateObject>::Delete();
}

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

CControlBase* CCreateObject::Create(const char* keyword) const {
    if (!keyword)
        return nullptr;
    auto found = m_entries.find(keyword);
    if (found == m_entries.end() || !found->second.create)
        return nullptr;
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
    if (GetSettingControlFactory() == this)
        SetSettingControlFactory(nullptr);
}

std::unique_ptr<CControlBase> CControlMnt::CreateControl(const std::string& keyword) {
    std::unique_ptr<CControlBase> control(CCreateObject::GetInstance().Create(keyword.c_str()));
    if (!control)
        control.reset(new (std::nothrow) CControlBase());
    if (control)
        control->SetTypeName(keyword);
    return control;
}

std::unique_ptr<CControlBase> CControlMnt::Build(const std::string& keyword,
                                                 CCmdNameXmlInfo* setting, CGroupNameXmlInfo* group,
                                                 wxWindow* page, int x, int y, int width) {
    std::unique_ptr<CControlBase> control = CreateControl(keyword);
    if (!control)
        return nullptr;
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
    return Build("GROUPNAME", nullptr, &group, page, x, y, width);
}

} // namespace tovarin
