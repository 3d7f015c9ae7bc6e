// The configuration history window: the pending changes as two-part rows
// (caption | new value) with a movable divider and an undo button on the
// selected row, and the choices handed to the settings-barcode page.
// The list mirrors ConfigHistory through its observer. Ui thread only.
#pragma once

#include "config/ConfigHistory.h"

#include <functional>
#include <string>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/vlbox.h>

namespace tovarin {

class CCmdNameXmlInfo;

class CUndoListBox : public wxVListBox {
public:
    explicit CUndoListBox(wxWindow* parent);
    ~CUndoListBox() override;

    // The history's entries in order.
    const std::vector<ConfigHistory::Entry>& Items() const;
    int SplitPosition() const { return m_split; }
    void SetSplitPosition(int x);
    wxButton* UndoButton() const { return m_undo; }
    // Puts the selected entry's setting back to its current value.
    void UndoSelected();
    // Asked with the page key and the setting when an entry is activated.
    std::function<void(const std::string& page, CCmdNameXmlInfo* setting)> showPage;
    // Where the setting of an entry lives: its page, else the first page
    // holding a setting of that command name.
    static std::string PageOf(const CCmdNameXmlInfo& setting);
    // What a row shows as the new value: its text, else the value itself,
    // with bytes that are UTF-8 shown as that text.
    static std::string ValueText(const CCmdNameXmlInfo& setting);
    void Activate(int index);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    void Reload();
    void PlaceUndoButton();
    void OnMouse(wxMouseEvent& event);

    int m_observer = 0;
    mutable int m_split = -1;
    bool m_dragging = false;
    wxButton* m_undo = nullptr;
};

class CUndoDlg : public wxPanel {
public:
    explicit CUndoDlg(wxWindow* parent);
    CUndoListBox* List() const { return m_list; }
    wxChoice* MediaChoice() const { return m_media; }
    wxChoice* TypeChoice() const { return m_type; }
    wxButton* BarcodeButton() const { return m_barcode; }
    void RefreshTexts();

    // What the settings-barcode page reads while it is handed the list.
    int SettingsChoice() const { return m_settingsValue; }
    int MediaFormat() const { return m_mediaValue; }
    int BarcodeType() const { return m_typeValue; }
    bool HandingOver() const { return m_handingOver; }
    // Hands the list to the page of the "CREATEBARCODE" setting; false when
    // the list is empty or no page has that setting.
    bool GenerateBarcode();

private:
    wxStaticText* m_caption = nullptr;
    CUndoListBox* m_list = nullptr;
    wxChoice* m_settings = nullptr;
    wxChoice* m_media = nullptr;
    wxChoice* m_type = nullptr;
    wxStaticText* m_mediaLabel = nullptr;
    wxStaticText* m_typeLabel = nullptr;
    wxButton* m_barcode = nullptr;
    std::string m_barcodePage;
    bool m_barcodePageSought = false;
    int m_settingsValue = 0, m_mediaValue = 0, m_typeValue = 1;
    bool m_handingOver = false;
};

} // namespace tovarin
