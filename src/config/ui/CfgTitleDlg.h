// The tab area of the configuration window: rows of folder tabs made from
// maincfg.xml (one row per level on the path to the chosen tab, each keeping
// its own selection) above the page shown (CPageDlg, made on first show).
// It owns the tab tree and empties the page and command registries when it
// goes. Ui thread only.
#pragma once

#include "controls/ui/SettingsPageCtrl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/panel.h>

class wxDC;

namespace tovarin {

class CTabNodeXmlInfo;
class CTabPageNodeXmlInfo;
class CCmdNameXmlInfo;

// One row of folder tabs: the children of a tree node, drawn with their
// icons; a click chooses a tab. A caption too long for its tab ends in an
// ellipsis, and the tab under the pointer shows it whole as a tool tip.
class CTabRow : public wxPanel {
public:
    CTabRow(wxWindow* parent, CTabNodeXmlInfo& node, std::function<void(int)> chosen);
    CTabNodeXmlInfo& Node() const { return m_node; }
    int Count() const;
    int Selected() const { return m_selected; }
    void Select(int index);
    wxString Caption(int index) const;
    // The tab under a point of the row; -1 for none.
    int HitTest(const wxPoint& point) const;
    wxRect TabRect(int index) const;
    // The caption as the tab draws it.
    wxString ShownCaption(int index) const;

private:
    wxString ShownCaption(int index, wxDC& dc) const;
    int TextLeft(int index) const;
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    CTabNodeXmlInfo& m_node;
    std::function<void(int)> m_chosen;
    int m_selected = 0;
    int m_hovered = -1;
    std::vector<wxBitmap> m_icons, m_selectedIcons;
};

// One settings page; its rows are made when it is first shown.
class CPageDlg : public CSettingsPageCtrl {
public:
    CPageDlg(wxWindow* parent, CPageXmlInfo& page, CTabPageNodeXmlInfo& tab);
    CTabPageNodeXmlInfo& Tab() const { return m_tab; }

private:
    CTabPageNodeXmlInfo& m_tab;
};

class CCfgTitleDlg : public wxPanel {
public:
    explicit CCfgTitleDlg(wxWindow* parent);
    ~CCfgTitleDlg() override;

    // Loads the pages (online merged with the scanner's read-out on the wait
    // dialog's worker; offline from the model's file) and maincfg.xml, and
    // shows the first page. False with Failure() when nothing was loaded.
    bool Load(bool online);
    const std::string& Failure() const { return m_failure; }

    // Chooses tab `index` of the row of `node`'s children.
    void ChooseTab(CTabNodeXmlInfo& node, int index);
    // Brings up the page of that key through the tabs on its path; the
    // setting's control (if any) takes the focus. False for an unknown page.
    bool ShowPageByName(const std::string& name, CCmdNameXmlInfo* setting);

    CTabNodeXmlInfo& Root() const { return *m_root; }
    CPageDlg* CurrentPage() const { return m_current; }
    CPageDlg* PreviousPage() const { return m_previous; }
    // The rows of tabs shown, from the top.
    std::vector<CTabRow*> VisibleRows() const;
    int TabCount() const;
    void RefreshTexts();

private:
    CTabRow* RowOf(CTabNodeXmlInfo& node);
    void ShowSelection();
    void ShowTabPage(CTabPageNodeXmlInfo& tab);
    void PlaceWindows();

    std::unique_ptr<CTabNodeXmlInfo> m_root;
    std::vector<CTabRow*> m_rows;
    std::vector<CPageDlg*> m_pages;
    CPageDlg* m_current = nullptr;
    CPageDlg* m_previous = nullptr;
    std::string m_failure;
};

} // namespace tovarin
