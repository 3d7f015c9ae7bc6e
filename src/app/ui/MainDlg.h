// The main page: the language selector, the program's pictures and the ways
// in (online, offline; the command page and the batch update once their
// windows exist), each a picture and a text button. It owns the language
// table and registers it as the process-wide one for its whole life. Ui
// thread only.
#pragma once

#include "base/LanguageTable.h"
#include "widgets/ui/ModeRequest.h"

#include <memory>
#include <wx/bitmap.h>
#include <wx/panel.h>

class wxButton;
class wxChoice;
class wxStaticText;
class wxStaticBitmap;

namespace tovarin {

class CMainDlg : public wxPanel {
public:
    // Message 1327 to the main window: refresh all texts.
    static constexpr int kRefreshTextsMessage = ProgramMessage::RefreshTexts;

    explicit CMainDlg(wxWindow* parent);
    ~CMainDlg() override;

    // Loads the language chosen by zvs.ini. False when the language files
    // cannot be read; the caller reports "ID_INIT_ERROR_RC".
    bool InitialiseLanguage();

    // Builds the controls and loads the pictures; call after the language.
    void CreateControls();

    void RefreshTexts();
    LanguageTable& Languages() { return *m_languages; }

    // Switches to the entry at index, as picking it in the selector does.
    // False when its strings could not be loaded (the old texts stay).
    bool SwitchLanguage(int index);

    // The buttons of a way in: kOnline, kOffline, kCommand, kBatchUpdate.
    enum Way { kOnline, kOffline, kCommand, kBatchUpdate, kWayCount };
    wxButton* TextButton(int way) const { return m_text[way]; }
    wxStaticBitmap* PictureButton(int way) const { return m_picture[way]; }
    // Shows the buttons of the command page and the batch update, whose
    // windows come later.
    void ShowWay(int way, bool shown);
    // Presses a way in (either of its two buttons): posts its mode request to the main window.
    void Press(int way);

private:
    void OnLanguageChosen(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    int SelectedEntryIndex() const;

    std::unique_ptr<LanguageTable> m_languages;
    wxChoice* m_languageChoice = nullptr;
    wxStaticText* m_languageLabel = nullptr;
    wxStaticBitmap* m_logo = nullptr;
    wxBitmap m_background;
    wxButton* m_text[kWayCount] = {};
    wxStaticBitmap* m_picture[kWayCount] = {};
};

} // namespace tovarin
