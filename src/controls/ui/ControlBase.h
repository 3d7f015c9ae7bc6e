// The setting control base: one row of a settings page (caption on the
// left, editing widget in the middle, help line on the right) bound to its
// setting record, in the three-column layout, with tool tips and the pool of
// window identifiers. Every control class derives from it. Ui thread only.
#pragma once

#include "config/CmdNameXmlInfo.h"
#include "config/SettingControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxStaticBox;
class wxStaticText;

namespace tovarin {

class CGroupNameXmlInfo;

// Sent (synchronously) to the page window when a row changes the height of
// its group, so the page places its rows again.
wxDECLARE_EVENT(EVT_SETTING_ROWS_CHANGED, wxCommandEvent);

// The lowest identifier from 1000 up not taken yet; identifiers are never
// given back. wx's own identifiers (wxID_LOWEST..wxID_HIGHEST) are passed
// over, so a row's button never acts as a dialog's OK or Cancel.
unsigned AllocateControlId();

class CControlBase : public SettingControl {
public:
    CControlBase();
    // Destroys the caption and help line, the main window and every other
    // window the control made, unless the page destroyed them already.
    ~CControlBase() override;
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    // The row of a setting (or of a group header) before Create.
    void Place(wxWindow* page, CCmdNameXmlInfo* record, CGroupNameXmlInfo* group, int x, int y,
               int width);

    bool Show(bool visible) override;
    virtual int Layout();
    bool OnPageShown() override { return true; }
    bool OnPageHidden() override { return true; }
    // 0 CurrentValue, 1 DefaultValue, 2 NewValue; the base sets the main
    // window's text.
    void ShowValue(int which) override;
    virtual bool Create();
    virtual bool AddToolTips();
    virtual wxWindow* GetMainWindow() const;
    void SetFocus() override;
    void MarkError() override;
    int Height() const override { return m_height; }
    // The row height: the factory gives a control its keyword's height
    // before Create, and Create may change it.
    void SetHeight(int height) {
        m_height = height;
        m_bottom = m_top + height;
    }
    void MoveTo(int y) override;

    const std::string& TypeName() const { return m_typeName; }
    void SetTypeName(const std::string& name) { m_typeName = name; }
    CCmdNameXmlInfo* Record() const { return m_record; }
    CGroupNameXmlInfo* Group() const { return m_group; }
    wxWindow* Page() const { return m_parent; }
    wxStaticText* Label() const { return m_label.get(); }
    wxStaticText* HelpLine() const { return m_helpText.get(); }
    // The line a keyword whose window comes later shows; null otherwise.
    wxStaticText* Note() const { return m_note.get(); }
    // That line's text for a keyword.
    static std::string PlannedText(const std::string& keyword);
    unsigned LastControlId() const { return m_lastControlId; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int YOffset() const { return m_yOffset; }

protected:
    // The value of a ShowValue kind, or null for other kinds.
    const std::string* ValueOf(int which) const;
    unsigned TakeId();
    // Caption from the record, right-aligned.
    void CreateCaption();
    void CreateCaption(const std::string& text);
    // Takes an identifier; makes the help line when the text is not empty.
    void CreateHelpLine(const std::string& text);
    // Remembers a window the control destroys with itself.
    template <class W> W* Own(W* window) {
        m_owned.emplace_back(window);
        return window;
    }
    void SetMainWindow(wxWindow* window) {
        m_mainWindow = window;
        Own(window);
    }
    // The page font on every window made so far.
    void ApplyPageFont();
    // A group box captioned with the record's caption, as main window.
    wxStaticBox* CreateGroupBox();
    // Binds a handler that does nothing once the control is gone.
    template <class Tag, class Handler>
    void On(wxWindow* window, const Tag& type, Handler handler) {
        std::weak_ptr<int> alive = m_alive;
        window->Bind(type, [alive, handler](auto& event) {
            if (alive.expired()) {
                event.Skip();
                return;
            }
            handler(event);
        });
    }
    // A callback that does nothing once the control is gone.
    template <class... Args> std::function<void(Args...)> Guard(std::function<void(Args...)> fn) {
        std::weak_ptr<int> alive = m_alive;
        return [alive, fn](Args... args) {
            if (!alive.expired())
                fn(args...);
        };
    }
    // The page width and the column width K = (W - 40) / 3.
    int PageWidth() const;
    int ColumnWidth() const { return (PageWidth() - 40) / 3; }
    int RowY() const { return m_top + m_yOffset; }
    // Height of the main widget: the page font's height plus 4 with a
    // caption, but never below what the widget needs to be drawn whole.
    int MainHeight(wxWindow* window) const;
    // Places the caption beside a widget of the given height.
    void PlaceCaption(int x, int width, int widgetY, int widgetHeight);
    // Tells the page to place its rows again.
    void RelayoutPage();

    wxWindow* m_parent = nullptr;
    wxWeakRef<wxWindow> m_mainWindow;
    unsigned m_lastControlId = 0;
    std::string m_typeName;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_yOffset = 0;
    CCmdNameXmlInfo* m_record = nullptr;
    CGroupNameXmlInfo* m_group = nullptr;
    wxWeakRef<wxStaticText> m_label;
    wxWeakRef<wxStaticText> m_helpText;
    // The one line of a keyword whose window comes later (see Create).
    wxWeakRef<wxStaticText> m_note;
    int m_height = 30;

private:
    std::vector<wxWeakRef<wxWindow>> m_owned;
    std::shared_ptr<int> m_alive = std::make_shared<int>(1);
};

// The values a record's scanner supports (DeviceSettingsList) and those it
// does not (UnSupportSettingsList).
struct SupportLists {
    explicit SupportLists(const CCmdNameXmlInfo& record);
    bool Supported(const std::string& value) const;
    bool Unsupported(const std::string& value) const;
    std::vector<std::string> supported, unsupported;
};

// A value as a number: decimal text, 0 when not numeric.
int32_t NumberOf(const std::string& value);
// wx and UTF-8 strings.
wxString Wx(const std::string& text);
std::string Utf8(const wxString& text);

} // namespace tovarin
