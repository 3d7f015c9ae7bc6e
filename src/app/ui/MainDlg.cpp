/*
 * Builds the program's main page. The constructor creates the language table over the Config and
 * Doc folders and makes it the current one. InitialiseLanguage must run next to pick and load the
 * start-up language; then CreateControls builds the selector, the logo and a picture plus a text
 * button for each way in. Choosing a language, in the selector or through SwitchLanguage, loads
 * its strings and asks the top-level window to refresh all texts, while pressing a way posts that
 * way's mode request. The destructor saves the language in use and unregisters the table.
 */
#include "app/ui/MainDlg.h"

#include "app/CrashHandler.h"
#include "base/AppEnvironment.h"
#include "base/Navigation.h"
#include "base/SettingsFile.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"

#include <cstdio>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace tovarin {

namespace {
// One row per way in: the mode it requests, the text key with its fallback, and its picture file.
struct WayText {
    int mode;
    const char* key;
    const char* fallback;
    const char* picture;
};
// The rows must stay in Way order, because m_text, m_picture, RefreshTexts and Press all index
// this table with the same number.
const WayText kWays[CMainDlg::kWayCount] = {
    {Mode::Online, "ID_STRING_ONLINE", "设备在线", "onLine.png"},
    {Mode::Offline, "ID_STRING_OFFLINE", "离线设备", "offLine.png"},
    {Mode::Command, "ID_STRING_CMD", "命令交互", "cmd.png"},
    {Mode::BatchUpgrade, "ID_CFG_BATCHUPDATE", "批量更新", "batch.png"},
};
const wxColour kButtonColour(0x1f, 0x8f, 0xd6);

wxString Text(const char* key, const char* fallback) {
    return wxString::FromUTF8(LookupText(key, fallback));
}
} // namespace

CMainDlg::CMainDlg(wxWindow* parent)
    : wxPanel(parent, wxID_ANY),
      m_languages(std::make_unique<LanguageTable>(AppEnvironment::Instance().Path("Config"),
                                                  AppEnvironment::Instance().Path("Doc"))) {
    // The paint style lets OnPaint draw the whole background itself through a buffered DC, without
    // the system erasing it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    // From here on this table is the process-wide one; it stays registered until the destructor
    // clears it.
    LanguageTable::SetCurrent(m_languages.get());
    Bind(wxEVT_PAINT, &CMainDlg::OnPaint, this);
    Bind(wxEVT_SIZE, &CMainDlg::OnSize, this);
}

CMainDlg::~CMainDlg() {
    // The language in use is remembered for the next start.
    AppEnvironment& environment = AppEnvironment::Instance();
    std::string failure =
        SettingsFile::Program().Write("cfg", "lang", environment.CurrentLanguageName());
    // A failed write only prints the returned message to stderr; the page still closes.
    if (!failure.empty())
        std::fprintf(stderr, "tovarin: %s\n", failure.c_str());
    // Clearing the registration here, before the member table is destroyed after this body, leaves
    // no current table pointing at freed memory.
    LanguageTable::SetCurrent(nullptr);
}

bool CMainDlg::InitialiseLanguage() {
    AppEnvironment& environment = AppEnvironment::Instance();
    std::string lang = SettingsFile::Program().ReadLanguageName();
    // Fails when the index cannot be read or lists no language, before any entry is indexed.
    if (!m_languages->LoadIndex() || m_languages->Entries().empty())
        return false;
    // The saved name goes to the table, and the index it returns picks the entry. The environment
    // and the crash handler get that entry's name even when loading its strings then fails.
    int index = m_languages->StartupEntryIndex(lang);
    const std::string& name = m_languages->Entries()[static_cast<size_t>(index)].name;
    environment.SetCurrentLanguageName(name);
    CrashHandler::SetLanguageName(name);
    return m_languages->LoadLanguage(name);
}

void CMainDlg::CreateControls() {
    m_background = LoadSkinPicture("mainbk.png");
    wxBitmap logo = LoadSkinPicture("logo.png");

    m_logo = new wxStaticBitmap(this, wxID_ANY, logo);
    m_languageLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_languageLabel->SetFont(ProgramFontSet::Dialog());
    m_languageChoice = new wxChoice(this, wxID_ANY);
    m_languageChoice->SetFont(ProgramFontSet::Dialog());
    std::string current = AppEnvironment::Instance().CurrentLanguageName();
    for (const LanguageEntry& entry : m_languages->Entries()) {
        m_languageChoice->Append(wxString::FromUTF8(entry.displayText));
        // The entry whose name matches the current language is selected; the item just appended is
        // at GetCount() - 1. With no match the selector has no selection.
        if (entry.name == current)
            m_languageChoice->SetSelection(m_languageChoice->GetCount() - 1);
    }
    m_languageChoice->Bind(wxEVT_CHOICE, &CMainDlg::OnLanguageChosen, this);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_logo, 0, wxALL, 16);
    top->AddStretchSpacer();
    top->Add(m_languageLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(m_languageChoice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    auto* ways = new wxBoxSizer(wxHORIZONTAL);
    ways->AddStretchSpacer();
    for (int way = 0; way < kWayCount; ++way) {
        // The picture is drawn straight on the page's background and acts
        // as the button it stands for.
        m_picture[way] = new wxStaticBitmap(this, wxID_ANY, LoadSkinPicture(kWays[way].picture));
        m_picture[way]->SetCursor(wxCursor(wxCURSOR_HAND));
        m_picture[way]->Bind(wxEVT_LEFT_UP, [this, way](wxMouseEvent&) { Press(way); });
        m_text[way] = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(168, 40),
                                   wxBORDER_NONE);
        m_text[way]->SetFont(ProgramFontSet::LargerBold());
        m_text[way]->SetBackgroundColour(kButtonColour);
        m_text[way]->SetForegroundColour(*wxWHITE);
        m_text[way]->Bind(wxEVT_BUTTON, [this, way](wxCommandEvent&) { Press(way); });
        auto* card = new wxBoxSizer(wxVERTICAL);
        card->Add(m_picture[way], 0, wxALIGN_CENTER | wxBOTTOM, 14);
        card->Add(m_text[way], 0, wxALIGN_CENTER);
        ways->Add(card, 0, wxLEFT | wxRIGHT, 28);
    }
    ways->AddStretchSpacer();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    // Stretch weights of 2 above and 3 below put the row of ways two fifths of the way down the
    // free height.
    column->AddStretchSpacer(2);
    column->Add(ways, 0, wxEXPAND);
    column->AddStretchSpacer(3);
    SetSizer(column);
    // The command page and the batch update come with their windows.
    ShowWay(kCommand, false);
    ShowWay(kBatchUpdate, false);
    RefreshTexts();
}

void CMainDlg::RefreshTexts() {
    // The null checks let this run before CreateControls, for instance when SwitchLanguage
    // refreshes the page directly.
    if (m_languageLabel)
        m_languageLabel->SetLabel(Text("ID_LANG", "语言"));
    for (int way = 0; way < kWayCount; ++way)
        if (m_text[way])
            m_text[way]->SetLabel(Text(kWays[way].key, kWays[way].fallback));
    // New labels can change widths, so the sizers are laid out again.
    Layout();
    Refresh();
}

int CMainDlg::SelectedEntryIndex() const {
    return m_languageChoice ? m_languageChoice->GetSelection() : wxNOT_FOUND;
}

bool CMainDlg::SwitchLanguage(int index) {
    const auto& entries = m_languages->Entries();
    // Rejects wxNOT_FOUND (-1), which SelectedEntryIndex gives when nothing is selected or the
    // selector does not exist yet.
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const std::string& name = entries[static_cast<size_t>(index)].name;
    AppEnvironment::Instance().SetCurrentLanguageName(name);
    CrashHandler::SetLanguageName(name);
    bool loaded = m_languages->LoadLanguage(name);
    // Keeps the selector in step when the switch comes from code rather than from the selector.
    if (m_languageChoice && m_languageChoice->GetSelection() != index)
        m_languageChoice->SetSelection(index);
    // The main window refreshes its own texts and ours.
    wxCommandEvent refresh(wxEVT_MENU, kRefreshTextsMessage);
    // The top-level window's handler processes the refresh at once; without a top-level parent the
    // page refreshes only itself. Texts are refreshed whether or not the strings loaded.
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->GetEventHandler()->ProcessEvent(refresh);
    else
        RefreshTexts();
    return loaded;
}

void CMainDlg::OnLanguageChosen(wxCommandEvent&) {
    SwitchLanguage(SelectedEntryIndex());
}

void CMainDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxSize size = GetClientSize();
    // The background picture is scaled to the client size on every paint; a zero width or height
    // is skipped.
    if (m_background.IsOk() && size.x > 0 && size.y > 0) {
        wxImage scaled = m_background.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        dc.DrawBitmap(wxBitmap(scaled), 0, 0);
    }
}

void CMainDlg::ShowWay(int way, bool shown) {
    // Both buttons of the way are shown or hidden together, and the layout is redone so the
    // remaining cards close up.
    m_picture[way]->Show(shown);
    m_text[way]->Show(shown);
    Layout();
}

void CMainDlg::Press(int way) {
    // The request carries the way's mode from kWays and no extra data.
    PostModeRequest(this, kWays[way].mode, nullptr);
}

void CMainDlg::OnSize(wxSizeEvent& event) {
    // The scaled background depends on the size, so the whole page is repainted; Skip lets the
    // default handling still lay out the sizers.
    Refresh();
    event.Skip();
}

} // namespace tovarin
