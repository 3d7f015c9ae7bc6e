/*
 * Implements the shared row of a settings page. A control is placed with Place, builds its windows
 * in Create (each takes a fresh identifier from a process-wide pool and is recorded as owned), and
 * is positioned by Layout in three columns: caption, main widget and help line, all computed from
 * the page's client width. ShowValue, AddToolTips and MarkError act on whatever main window a
 * derived class set, and RelayoutPage sends the page a synchronous event when a row's height
 * changes. A shared liveness token, dropped first in the destructor, turns bound handlers and
 * guarded callbacks into no-ops once the control is gone.
 */
#include "controls/ui/ControlBase.h"

#include "base/LanguageTable.h"
#include "config/ControlKeywords.h"
#include "config/ValueLists.h"
#include "device/DeviceText.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin {

wxDEFINE_EVENT(EVT_SETTING_ROWS_CHANGED, wxCommandEvent);

namespace {

constexpr unsigned kFirstControlId = 1000;

// Holds the identifiers handed out so far and where the next search starts; since identifiers are
// never given back, every value below lowestFree is taken or reserved, so the search never looks
// lower.
struct IdPool {
    std::set<unsigned> used;
    unsigned lowestFree = kFirstControlId; // nothing below is free
};

IdPool& Pool() {
    static IdPool pool;
    return pool;
}

// True for the range wx keeps for its own standard identifiers, inclusive at both ends.
bool Reserved(unsigned id) {
    return id >= static_cast<unsigned>(wxID_LOWEST) && id <= static_cast<unsigned>(wxID_HIGHEST);
}

} // namespace

// Scans upward from lowestFree past taken and reserved values, then marks the result taken; the
// first call returns 1000 and leaves lowestFree at 1001, and the next returns 1001.
unsigned AllocateControlId() {
    IdPool& pool = Pool();
    unsigned id = pool.lowestFree;
    while (pool.used.count(id) || Reserved(id))
        ++id;
    pool.used.insert(id);
    pool.lowestFree = id + 1;
    return id;
}

int32_t NumberOf(const std::string& value) {
    return ParseDecimal(value);
}

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// Both lists are split once here; the queries below then compare whole strings exactly, with a
// linear search.
SupportLists::SupportLists(const CCmdNameXmlInfo& record)
    : supported(CCmdNameXmlInfo::SplitList(record.DeviceSettingsList)),
      unsupported(CCmdNameXmlInfo::SplitList(record.UnSupportSettingsList)) {}

bool SupportLists::Supported(const std::string& value) const {
    return std::find(supported.begin(), supported.end(), value) != supported.end();
}

bool SupportLists::Unsupported(const std::string& value) const {
    return std::find(unsupported.begin(), unsupported.end(), value) != unsupported.end();
}

CControlBase::CControlBase() = default;

CControlBase::~CControlBase() {
    // Expiring the liveness token first makes every handler bound through On and every Guard
    // callback do nothing while the windows below are being destroyed.
    m_alive.reset();
    // Caption and help line first, then the main window, then the rest.
    std::vector<wxWindow*> order;
    if (m_label)
        order.push_back(m_label.get());
    if (m_helpText)
        order.push_back(m_helpText.get());
    if (m_mainWindow)
        order.push_back(m_mainWindow.get());
    // Weak references read as null for windows the page already destroyed, so those are skipped;
    // the find stops the caption, help line or main window, which are also in m_owned, from being
    // destroyed twice.
    for (auto& window : m_owned)
        if (window && std::find(order.begin(), order.end(), window.get()) == order.end())
            order.push_back(window.get());
    for (wxWindow* window : order)
        window->Destroy();
}

// Stores the row in local coordinates, with top at 0 and bottom at the current row height; the
// page position is kept as m_yOffset, so RowY gives top plus offset.
void CControlBase::Place(wxWindow* page, CCmdNameXmlInfo* record, CGroupNameXmlInfo* group, int x,
                         int y, int width) {
    m_parent = page;
    m_record = record;
    m_group = group;
    m_left = x;
    m_top = 0;
    m_right = width;
    m_bottom = m_height;
    m_yOffset = y;
}

// Maps 0, 1 and 2 to the record's current, default and new value; any other kind, or a row without
// a record such as a group header, gives null.
const std::string* CControlBase::ValueOf(int which) const {
    if (!m_record)
        return nullptr;
    switch (which) {
    case kCurrent:
        return &m_record->CurrentValue;
    case kDefault:
        return &m_record->DefaultValue;
    case kNew:
        return &m_record->NewValue;
    default:
        return nullptr;
    }
}

unsigned CControlBase::TakeId() {
    m_lastControlId = AllocateControlId();
    return m_lastControlId;
}

void CControlBase::CreateCaption() {
    CreateCaption(m_record ? m_record->Caption() : std::string());
}

void CControlBase::CreateCaption(const std::string& text) {
    unsigned id = TakeId();
    // The caption spans the whole row height and keeps the size it is given, cut with an ellipsis
    // rather than growing into the widget column.
    m_label = new wxStaticText(m_parent, static_cast<int>(id), Wx(text), wxPoint(m_left, RowY()),
                               wxSize(-1, m_bottom - m_top),
                               wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    Own(m_label.get());
}

void CControlBase::CreateHelpLine(const std::string& text) {
    // The identifier is taken even when no help line is made, so the pool advances by the same
    // amount whether or not the text is empty.
    unsigned id = TakeId();
    if (text.empty())
        return;
    m_helpText = new wxStaticText(m_parent, static_cast<int>(id), Wx(text), wxPoint(m_left, RowY()),
                                  wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_helpText->SetForegroundColour(wxColour(0x6b, 0x7b, 0x8c));
    Own(m_helpText.get());
}

void CControlBase::ApplyPageFont() {
    if (!m_parent)
        return;
    for (auto& window : m_owned)
        if (window)
            window->SetFont(m_parent->GetFont());
}

wxStaticBox* CControlBase::CreateGroupBox() {
    // Needs a record, since the caption is read from it.
    auto* box = new wxStaticBox(m_parent, static_cast<int>(TakeId()), Wx(m_record->Caption()));
    SetMainWindow(box);
    return box;
}

bool CControlBase::Show(bool visible) {
    for (auto& window : m_owned)
        if (window)
            window->Show(visible);
    return true;
}

int CControlBase::PageWidth() const {
    return m_parent ? m_parent->GetClientSize().x : m_right - m_left;
}

int CControlBase::MainHeight(wxWindow* window) const {
    // Without a caption the widget fills the row height; with one it follows the font, so a
    // character height of 16 gives 20, yet a widget whose best height is 23 still gets 23.
    int height = m_bottom - m_top;
    if (m_label) {
        wxFont font = window->GetFont();
        height = font.IsOk() ? window->GetCharHeight() + 4 : 24;
    }
    return std::max(height, window->GetBestSize().y);
}

void CControlBase::PlaceCaption(int x, int width, int widgetY, int widgetHeight) {
    if (!m_label)
        return;
    // Centred vertically on the widget: a 24-pixel widget and 18-pixel text put the caption 3
    // pixels below the widget's top.
    int textHeight = m_label->GetTextExtent(m_label->GetLabel()).y + 2;
    m_label->SetSize(x, widgetY + (widgetHeight - textHeight) / 2, std::max(width, 0), textHeight);
}

int CControlBase::Layout() {
    // For a 640-pixel page the column is (640 - 40) / 3 = 200: the caption sits at left + 10 with
    // width 180, the main widget at left + 200 with width 200, and the help line at left + 410
    // with width 220, ending 10 pixels short of the right edge.
    const int width = PageWidth();
    m_right = m_left + width;
    const int column = (width - 40) / 3;
    const int y = RowY();
    int mainY = y, mainHeight = m_bottom - m_top;
    if (m_mainWindow) {
        mainHeight = MainHeight(m_mainWindow.get());
        // A page narrower than 40 would give negative widths; they are clamped to 0 here and in
        // the other SetSize calls.
        m_mainWindow->SetSize(m_left + column, y, std::max(column, 0), mainHeight);
    }
    if (m_label) {
        if (m_mainWindow)
            PlaceCaption(m_left + 10, column - 20, mainY, mainHeight);
        else
            m_label->SetSize(m_left + 10, y, std::max(column - 20, 0), m_bottom - m_top);
    }
    if (m_note) {
        // The note takes the value and help columns together.
        const int x = m_left + column;
        const int textHeight = m_note->GetTextExtent(m_note->GetLabel()).y + 2;
        // The note runs across both the widget and help columns, to 10 pixels short of the right
        // edge.
        m_note->SetSize(x, y + (mainHeight - textHeight) / 2, std::max(m_right - 10 - x, 0),
                        textHeight);
        // Re-centres the caption on the note's row, replacing the full-height placement made just
        // above.
        if (m_label)
            PlaceCaption(m_left + 10, column - 20, y, mainHeight);
    }
    if (m_helpText) {
        int x = m_left + 2 * column + 10;
        int textHeight = m_helpText->GetTextExtent(m_helpText->GetLabel()).y + 2;
        m_helpText->SetSize(x, mainY + (mainHeight - textHeight) / 2, std::max(m_right - 10 - x, 0),
                            textHeight);
        // A row with a help line returns 0; any other row returns its right limit, 10 pixels
        // inside m_right.
        return 0;
    }
    return m_right - 10;
}

void CControlBase::MoveTo(int y) {
    // Only the vertical offset changes; Layout then places every window again from it and from the
    // page's current width.
    m_yOffset = y;
    Layout();
}

void CControlBase::ShowValue(int which) {
    const std::string* value = ValueOf(which);
    wxWindow* main = GetMainWindow();
    if (!value || !main)
        return;
    // A person sees the value's bytes as UTF-8 text when they are UTF-8.
    if (auto* text = dynamic_cast<wxTextCtrl*>(main))
        text->ChangeValue(Wx(ValueForDisplay(*value)));
    else
        main->SetLabel(Wx(ValueForDisplay(*value)));
}

namespace {
// What the row of a keyword whose window comes with a later version says
// (key, fallback); the last line serves any other such keyword.
struct PlannedNote {
    std::string_view keyword;
    const char* key;
    const char* fallback;
};
constexpr PlannedNote kPlannedNotes[] = {
    {"COMMANDCENTER", "ID_PLANNED_COMMANDCENTER",
     "The command centre (commands to the scanner and its replies) comes in a later version."},
    {"COMPAREDEFAULT", "ID_PLANNED_COMPAREDEFAULT",
     "Comparing the settings with the defaults comes in a later version."},
    {"COMPAREXML", "ID_PLANNED_COMPAREXML",
     "Comparing the settings with a configuration file comes in a later version."},
    {"CREATEBARCODE", "ID_PLANNED_CREATEBARCODE",
     "Settings barcodes of the changes, shown or printed, come in a later version."},
    {"DATAFORMAT", "ID_PLANNED_DATAFORMAT",
     "Editing data format rules comes in a later version; the scanner keeps its own."},
    {"LICENSECODE", "ID_PLANNED_LICENSECODE",
     "Driver-licence data settings come in a later version."},
    {"IMAGE", "ID_PLANNED_IMAGE", "Image capture comes in a later version."},
    {{}, "ID_PLANNED_CONTROL", "This setting comes in a later version."},
};
} // namespace

// Returns the first entry that matches; the last entry's empty keyword matches any keyword, so it
// must stay last or it would hide the entries after it.
std::string CControlBase::PlannedText(const std::string& keyword) {
    for (const PlannedNote& note : kPlannedNotes)
        if (note.keyword == keyword || note.keyword.empty())
            return LookupText(note.key, note.fallback);
    return {};
}

bool CControlBase::Create() {
    // A keyword of the program whose window comes with a later version
    // says so in one line rather than leaving an empty row; a keyword the
    // program does not know keeps its empty row.
    if (!m_record || !m_parent || !FindControlKeyword(m_typeName))
        return true;
    CreateCaption();
    m_note = new wxStaticText(m_parent, static_cast<int>(TakeId()), Wx(PlannedText(m_typeName)),
                              wxPoint(m_left, RowY()), wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_note->SetForegroundColour(wxColour(0x6b, 0x7b, 0x8c));
    // The full text goes into the tool tip, since the note itself may be cut with an ellipsis.
    m_note->SetToolTip(m_note->GetLabel());
    Own(m_note.get());
    return true;
}

bool CControlBase::AddToolTips() {
    // False only without a record or page, in which case no tool tip is set.
    if (!m_record || !m_parent)
        return false;
    wxString name = Wx(m_record->CommandName);
    if (m_label)
        m_label->SetToolTip(name);
    if (wxWindow* main = GetMainWindow())
        main->SetToolTip(name);
    // The help line's tool tip is set only when a default value exists; it shows the record's
    // DefaultText after the looked-up word for ID_DEFAULT.
    if (m_helpText && !m_record->DefaultValue.empty())
        m_helpText->SetToolTip(
            Wx(LookupText("ID_DEFAULT", "Default") + ": " + m_record->DefaultText));
    return true;
}

wxWindow* CControlBase::GetMainWindow() const {
    return m_mainWindow.get();
}

void CControlBase::SetFocus() {
    if (wxWindow* main = GetMainWindow())
        main->SetFocus();
}

void CControlBase::MarkError() {
    wxWindow* main = GetMainWindow();
    if (!main)
        return;
    // Focus comes first, then a text field has all its text selected, so typing replaces the
    // marked value.
    main->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(main))
        text->SelectAll();
}

void CControlBase::RelayoutPage() {
    if (!m_parent)
        return;
    // ProcessEvent handles the event at once, so the page has placed its rows again before this
    // returns; the page is given as the event object.
    wxCommandEvent event(EVT_SETTING_ROWS_CHANGED);
    event.SetEventObject(m_parent);
    m_parent->GetEventHandler()->ProcessEvent(event);
}

} // namespace tovarin
