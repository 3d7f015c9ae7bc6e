#include "app/ui/MainDlg.h"

#include "app/AppEnvironment.h"
#include "app/CrashHandler.h"
#include "app/SettingsFile.h"
#include "app/ui/ProgramFontSet.h"

#include <cstdio>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace tovarin {

namespace {
wxBitmap LoadPicture(const char* name) {
    wxImage image;
    std::filesystem::path path = AppEnvironment::Instance().Path("Images") / name;
    if (!std::filesystem::exists(path) || !image.LoadFile(path.string(), wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image);
}

wxString Text(const char* key, const char* fallback) {
    return wxString::FromUTF8(LookupText(key, fallback));
}
} // namespace

CMainDlg::CMainDlg(wxWindow* parent)
    : wxPanel(parent, wxID_ANY),
      m_languages(std::make_unique<LanguageTable>(AppEnvironment::Instance().Path("Config"),
                                                  AppEnvironment::Instance().Path("Doc"))) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    LanguageTable::SetCurrent(m_languages.get());
    Bind(wxEVT_PAINT, &CMainDlg::OnPaint, this);
    Bind(wxEVT_SIZE, &CMainDlg::OnSize, this);
}

CMainDlg::~CMainDlg() {
    // The language in use is remembered for the next start.
    AppEnvironment& environment = AppEnvironment::Instance();
    std::string failure =
        SettingsFile::Program().Write("cfg", "lang", environment.CurrentLanguageName());
    if (!failure.empty())
        std::fprintf(stderr, "tovarin: %s\n", failure.c_str());
    LanguageTable::SetCurrent(nullptr);
}

bool CMainDlg::InitialiseLanguage() {
    AppEnvironment& environment = AppEnvironment::Instance();
    std::string lang = SettingsFile::Program().ReadLanguageName();
    if (!m_languages->LoadIndex() || m_languages->Entries().empty())
        return false;
    int index = m_languages->StartupEntryIndex(lang);
    const std::string& name = m_languages->Entries()[static_cast<size_t>(index)].name;
    environment.SetCurrentLanguageName(name);
    CrashHandler::SetLanguageName(name);
    return m_languages->LoadLanguage(name);
}

void CMainDlg::CreateControls() {
    m_background = LoadPicture("mainbk.png");
    m_onlinePicture = LoadPicture("onLine.png");
    m_commandPicture = LoadPicture("cmd.png");
    wxBitmap logo = LoadPicture("logo.png");

    m_logo = new wxStaticBitmap(this, wxID_ANY, logo);
    m_languageLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_languageLabel->SetFont(ProgramFontSet::Dialog());
    m_languageChoice = new wxChoice(this, wxID_ANY);
    m_languageChoice->SetFont(ProgramFontSet::Dialog());
    std::string current = AppEnvironment::Instance().CurrentLanguageName();
    for (const LanguageEntry& entry : m_languages->Entries()) {
        m_languageChoice->Append(wxString::FromUTF8(entry.displayText));
        if (entry.name == current)
            m_languageChoice->SetSelection(m_languageChoice->GetCount() - 1);
    }
    m_languageChoice->Bind(wxEVT_CHOICE, &CMainDlg::OnLanguageChosen, this);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_logo, 0, wxALL, 16);
    top->AddStretchSpacer();
    top->Add(m_languageLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(m_languageChoice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->AddStretchSpacer();
    SetSizer(column);
    RefreshTexts();
}

void CMainDlg::RefreshTexts() {
    if (m_languageLabel)
        m_languageLabel->SetLabel(Text("ID_LANG", "语言"));
    Layout();
    Refresh();
}

int CMainDlg::SelectedEntryIndex() const {
    return m_languageChoice ? m_languageChoice->GetSelection() : wxNOT_FOUND;
}

bool CMainDlg::SwitchLanguage(int index) {
    const auto& entries = m_languages->Entries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const std::string& name = entries[static_cast<size_t>(index)].name;
    AppEnvironment::Instance().SetCurrentLanguageName(name);
    CrashHandler::SetLanguageName(name);
    bool loaded = m_languages->LoadLanguage(name);
    if (m_languageChoice && m_languageChoice->GetSelection() != index)
        m_languageChoice->SetSelection(index);
    // The main window refreshes its own texts and ours.
    wxCommandEvent refresh(wxEVT_MENU, kRefreshTextsMessage);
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
    if (m_background.IsOk() && size.x > 0 && size.y > 0) {
        wxImage scaled = m_background.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        dc.DrawBitmap(wxBitmap(scaled), 0, 0);
    }
    // The online and command pictures mark the two ways in; their buttons
    // come with the navigation.
    int x = size.x / 2 - 140;
    for (const wxBitmap* picture : {&m_onlinePicture, &m_commandPicture}) {
        if (picture->IsOk())
            dc.DrawBitmap(*picture, x, size.y / 2 - picture->GetHeight() / 2, true);
        x += 160;
    }
}

void CMainDlg::OnSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}

} // namespace tovarin
