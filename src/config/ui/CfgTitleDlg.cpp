/*
 * Builds the tab area of the configuration window from a tree of tab nodes: each node whose
 * children are tabs gets one CTabRow, and each page tab gets a CPageDlg the first time it is
 * shown. Load fills the registries and the tree. ShowSelection then walks down from the root,
 * following each row's selection, shows only the rows on that path, lays them out and shows the
 * page it reaches. Rows and pages are made lazily and remembered both in their node (tabs, window)
 * and in m_rows and m_pages. The destructor destroys these windows before the tree and the
 * registries go.
 */
#include "config/ui/CfgTitleDlg.h"

#include "base/LanguageTable.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"
#include "widgets/ui/WaitDlg.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>

namespace tovarin {

namespace {
// Caps a tab's width so a few tabs do not stretch across a wide row: in a 400 px row with 2 tabs
// each is min(170, 200) = 170 px.
constexpr int kMaxTabWidth = 170;
constexpr int kIconSide = 18;
const wxColour kTabColour(0xe4, 0xe9, 0xef);
const wxColour kTabSelectedColour(*wxWHITE);
const wxColour kTabBorderColour(0xa8, 0xb4, 0xc0);

// An empty picture gives an invalid bitmap, which OnPaint and TextLeft skip, so no room is kept
// for an icon; otherwise the decoded picture is fitted into an 18 by 18 square.
wxBitmap TabIcon(const Picture& picture) {
    return picture.Empty() ? wxBitmap()
                           : FitImage(DecodePicture(picture.bytes), kIconSide, kIconSide);
}

// The path from the root's children down to the tab of that page key.
bool FindPath(CTabNodeXmlInfo& node, const std::string& key,
              std::vector<std::pair<CTabNodeXmlInfo*, int>>& path) {
    // Depth first: each level pushes (parent, child index) before testing the child and pops it
    // when that subtree holds no match. On success, path lists each row's node from the root down
    // and the tab to select there. A key found twice resolves to the first in child order.
    for (size_t i = 0; i < node.children.size(); ++i) {
        CTabNodeXmlInfo& child = *node.children[i];
        path.emplace_back(&node, static_cast<int>(i));
        if (child.page && child.page->name == key)
            return true;
        if (FindPath(child, key, path))
            return true;
        path.pop_back();
    }
    return false;
}

// Counts every node below the given one, not only the leaves: a root with 2 tabs of 3 children
// each gives 2 + 6 = 8.
int CountTabs(const CTabNodeXmlInfo& node) {
    int count = static_cast<int>(node.children.size());
    for (const auto& child : node.children)
        count += CountTabs(*child);
    return count;
}
} // namespace

CTabRow::CTabRow(wxWindow* parent, CTabNodeXmlInfo& node, std::function<void(int)> chosen)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, node.childHeight)), m_node(node),
      m_chosen(std::move(chosen)) {
    // OnPaint clears and draws the whole row itself, which is what wxAutoBufferedPaintDC expects
    // with this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(ProgramFontSet::Dialog());
    for (const auto& child : node.children) {
        m_icons.push_back(TabIcon(child->icon));
        // A child without a selected icon reuses its normal one, so both vectors stay
        // index-aligned with node.children.
        m_selectedIcons.push_back(child->icons.Empty() ? m_icons.back() : TabIcon(child->icons));
    }
    Bind(wxEVT_PAINT, &CTabRow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTabRow::OnClick, this);
    Bind(wxEVT_MOTION, &CTabRow::OnMotion, this);
    // Tab widths depend on the client width, so a resize repaints the row.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

int CTabRow::Count() const {
    return static_cast<int>(m_node.children.size());
}

void CTabRow::Select(int index) {
    // An out-of-range index is ignored and the current selection stays.
    if (index < 0 || index >= Count())
        return;
    m_selected = index;
    Refresh();
}

wxString CTabRow::Caption(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return wxString::FromUTF8(m_node.children[index]->Caption());
}

wxRect CTabRow::TabRect(int index) const {
    const wxSize size = GetClientSize();
    // Tabs have equal widths from the left, size.x / count capped at 170; the max with 1 keeps a
    // row without children from dividing by zero. Example: 600 px and 5 tabs give 120 px each,
    // with tab 2 at x 240.
    const int count = std::max(1, Count());
    const int width = std::min(kMaxTabWidth, size.x / count);
    return wxRect(index * width, 0, width, size.y);
}

int CTabRow::TextLeft(int index) const {
    // Mirrors where OnPaint puts the text: 1 for the Deflate(1, 0), 8 of padding, then the icon's
    // width and a 4 px gap. Only the unselected icons are measured.
    int textX = TabRect(index).x + 1 + 8;
    if (index >= 0 && index < static_cast<int>(m_icons.size()) && m_icons[index].IsOk())
        textX += m_icons[index].GetWidth() + 4;
    return textX;
}

wxString CTabRow::ShownCaption(int index, wxDC& dc) const {
    // A caption that does not fit ends in an ellipsis; the tab's tool tip
    // holds it whole.
    const wxRect tab = TabRect(index);
    // Room is the tab's right edge, less 1 for the deflate, the text start and a 4 px margin,
    // clamped at 0. Example: a 120 px tab at x 0 with no icon gives 119 - 1 - 9 - 4 = 105 px.
    const int room = tab.GetRight() - 1 - TextLeft(index) - 4;
    return wxControl::Ellipsize(Caption(index), dc, wxELLIPSIZE_END, std::max(room, 0));
}

wxString CTabRow::ShownCaption(int index) const {
    // wxClientDC needs a non-const window; the row's font is set so the measure matches what
    // OnPaint draws.
    wxClientDC dc(const_cast<CTabRow*>(this));
    dc.SetFont(GetFont());
    return ShownCaption(index, dc);
}

void CTabRow::OnMotion(wxMouseEvent& event) {
    const int index = HitTest(event.GetPosition());
    // The tool tip is only replaced when the pointer moves to another tab or off all tabs, not on
    // every motion event.
    if (index != m_hovered) {
        m_hovered = index;
        if (index < 0)
            UnsetToolTip();
        else
            SetToolTip(Caption(index));
    }
    event.Skip();
}

int CTabRow::HitTest(const wxPoint& point) const {
    // Returns the first tab containing the point; the space right of the last tab, when the row is
    // wider than count times the width, gives -1.
    for (int i = 0; i < Count(); ++i)
        if (TabRect(i).Contains(point))
            return i;
    return -1;
}

void CTabRow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Clearing with the parent's colour lets the gaps beside the tabs blend with the panel.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetPen(wxPen(kTabBorderColour));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    for (int i = 0; i < Count(); ++i) {
        const bool selected = i == m_selected;
        wxRect tab = TabRect(i);
        tab.Deflate(1, 0);
        // The selected tab spans y 1 to the row's bottom, covering the border line; the others
        // span 3 to one pixel above it. The +6 in the height pushes the lower rounded corners out
        // of the row, so only the top ones show.
        tab.y += selected ? 1 : 3;
        tab.height -= selected ? 1 : 4;
        dc.SetBrush(wxBrush(selected ? kTabSelectedColour : kTabColour));
        dc.DrawRoundedRectangle(tab.x, tab.y, tab.width, tab.height + 6, 4);
        int textX = tab.x + 8;
        const wxBitmap& icon = selected ? m_selectedIcons[i] : m_icons[i];
        if (icon.IsOk()) {
            dc.DrawBitmap(icon, textX, tab.y + (tab.height - icon.GetHeight()) / 2, true);
            textX += icon.GetWidth() + 4;
        }
        dc.SetTextForeground(selected ? kPageTitleColour : kPageMutedColour);
        dc.DrawText(ShownCaption(i, dc), textX, tab.y + (tab.height - dc.GetCharHeight()) / 2);
    }
}

void CTabRow::OnClick(wxMouseEvent& event) {
    const int index = HitTest(event.GetPosition());
    // Clicks between or after the tabs choose nothing.
    if (index >= 0 && m_chosen)
        m_chosen(index);
}

CPageDlg::CPageDlg(wxWindow* parent, CPageXmlInfo& page, CTabPageNodeXmlInfo& tab)
    : CSettingsPageCtrl(parent, page), m_tab(tab) {}

CCfgTitleDlg::CCfgTitleDlg(wxWindow* parent)
    : wxPanel(parent, wxID_ANY), m_root(std::make_unique<CTabNodeXmlInfo>()) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    // A resize re-places the shown rows and the current page.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceWindows();
        event.Skip();
    });
}

CCfgTitleDlg::~CCfgTitleDlg() {
    // The pages give their controls back to the records before the
    // registries holding the records are emptied.
    DestroyChildren();
    // Rows and pages hold references to tree nodes, so the tree is reset only after
    // DestroyChildren has removed them.
    m_root.reset();
    CPageMntXmlInfo::Instance().Clear();
    CDeviceCmdNameMntXmlInfo::Instance().Clear();
}

bool CCfgTitleDlg::Load(bool online) {
    CSaveCfg& state = CSaveCfg::GetInstance();
    const CDeviceInfo* model = state.Device();
    bool loaded = false;
    if (online) {
        // The worker's 1 or 0 becomes the result. Read errors are reported afterwards but do not
        // undo a load that succeeded.
        loaded = CWaitDlg::Run(this, LookupText("ID_JOB_LOAD_PAGES", "loading the setting pages"),
                               [&state] { return state.LoadPageInfo() ? 1 : 0; }) == CWaitDlg::kOk;
        if (!state.ReadErrors().empty()) {
            std::string names;
            for (const std::string& name : state.ReadErrors())
                names += (names.empty() ? "" : ", ") + name;
            ShowMessage(wxOK | wxICON_ERROR,
                        LookupText("ID_DEVICE_GET_ERROR", "获取设备参数失败!") + "\n" + names);
        }
    } else if (model) {
        // Offline needs a model. Online false with no model leaves loaded false, and the method
        // returns false without a message or a new Failure().
        loaded = LoadDeviceConfiguration(model->link) && state.LoadPageInfo();
        if (!loaded) {
            // The command registry's error comes first; the page list's error is used only when
            // that one is empty.
            m_failure = CDeviceCmdNameMntXmlInfo::Instance().LastError();
            if (m_failure.empty())
                m_failure = state.Pages().LastError();
            ShowMessage(wxOK | wxICON_ERROR,
                        LookupText("ID_CONFIG_LOAD_ERROR", "导入配置文件失败!") + "\n" + m_failure);
        }
    }
    if (!loaded)
        return false;
    if (!LoadMainCfg(*m_root)) {
        m_failure = m_root->LastError();
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_CONFIG_LOAD_ERROR", "导入配置文件失败!") + "\n" + m_failure);
        return false;
    }
    // An empty tree still counts as loaded, with no page shown.
    if (!m_root->children.empty())
        ShowSelection();
    return true;
}

int CCfgTitleDlg::TabCount() const {
    return CountTabs(*m_root);
}

CTabRow* CCfgTitleDlg::RowOf(CTabNodeXmlInfo& node) {
    // node.tabs is stored untyped, hence the cast below. The callback captures this node, so a
    // click chooses a tab of this row's node. The row is a child of this panel and goes with
    // DestroyChildren.
    if (!node.tabs) {
        CTabNodeXmlInfo* owner = &node;
        auto* row = new CTabRow(this, node, [this, owner](int index) { ChooseTab(*owner, index); });
        node.tabs = row;
        m_rows.push_back(row);
    }
    return static_cast<CTabRow*>(node.tabs);
}

void CCfgTitleDlg::ChooseTab(CTabNodeXmlInfo& node, int index) {
    if (index < 0 || index >= static_cast<int>(node.children.size()))
        return;
    RowOf(node)->Select(index);
    ShowSelection();
}

void CCfgTitleDlg::ShowSelection() {
    std::vector<CTabRow*> path;
    CTabNodeXmlInfo* node = m_root.get();
    CTabPageNodeXmlInfo* shown = nullptr;
    // Stops at the first selected child with a page record. A child with neither that nor children
    // ends the walk with no page shown, leaving the old page up.
    while (node && !node->children.empty()) {
        CTabRow* row = RowOf(*node);
        path.push_back(row);
        CTabNodeXmlInfo& child = *node->children[row->Selected()];
        if (child.page && child.page->page) {
            shown = child.page.get();
            break;
        }
        node = &child;
    }
    // Rows of branches left earlier are hidden, so only the path from the root shows.
    for (CTabRow* row : m_rows)
        row->Show(std::find(path.begin(), path.end(), row) != path.end());
    PlaceWindows();
    if (shown)
        ShowTabPage(*shown);
}

void CCfgTitleDlg::ShowTabPage(CTabPageNodeXmlInfo& tab) {
    auto* page = static_cast<CPageDlg*>(tab.window);
    // Showing the current page again does nothing else, apart from the refresh of the barcode
    // page.
    if (page && page == m_current) {
        // The barcode page builds its codes from the other pages' values.
        if (page->Page().Value == "Settings Code")
            page->PageShown();
        return;
    }
    const bool made = page == nullptr;
    if (made) {
        page = new CPageDlg(this, *tab.page, tab);
        tab.window = page;
        m_pages.push_back(page);
    }
    if (m_current) {
        m_current->PageHidden();
        m_current->Hide();
    }
    // The hidden page is kept as the previous one. PlaceWindows runs before BuildRows so a new
    // page has its size when its rows are made.
    m_previous = m_current;
    m_current = page;
    PlaceWindows();
    if (made)
        page->BuildRows();
    page->PageShown();
    page->Show();
    page->SetFocus();
}

bool CCfgTitleDlg::ShowPageByName(const std::string& name, CCmdNameXmlInfo* setting) {
    std::vector<std::pair<CTabNodeXmlInfo*, int>> path;
    if (!FindPath(*m_root, name, path))
        return false;
    // Each row on the path is selected from the top, so ShowSelection walks straight down to the
    // page.
    for (auto& [node, index] : path)
        RowOf(*node)->Select(index);
    ShowSelection();
    // The setting is trusted only when the page holds it: a message queued
    // before another configuration was opened may name one that is gone.
    CTabPageNodeXmlInfo* tab = path.back().first->children[path.back().second]->page.get();
    if (setting && tab->page)
        for (const auto& group : tab->page->groups)
            for (const auto& held : group->settings)
                if (held.get() == setting && setting->Control)
                    setting->Control->SetFocus();
    return true;
}

std::vector<CTabRow*> CCfgTitleDlg::VisibleRows() const {
    // m_rows is in creation order, so the shown rows are sorted by their y to give top-down order.
    std::vector<CTabRow*> rows;
    for (CTabRow* row : m_rows)
        if (row->IsShown())
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](CTabRow* a, CTabRow* b) { return a->GetPosition().y < b->GetPosition().y; });
    return rows;
}

void CCfgTitleDlg::PlaceWindows() {
    const wxSize size = GetClientSize();
    int y = 0;
    // Rows in path order: each shown row belongs to a node below the one
    // before it.
    CTabNodeXmlInfo* node = m_root.get();
    // Stops at the first node without a row or with a hidden one. The page goes 4 px below the
    // last row: two 30 px rows in a 400 px high area put it at y 64, 336 px high.
    while (node && node->tabs) {
        auto* row = static_cast<CTabRow*>(node->tabs);
        if (!row->IsShown())
            break;
        row->SetSize(0, y, size.x, node->childHeight);
        y += node->childHeight;
        node = node->children[row->Selected()].get();
    }
    if (m_current)
        m_current->SetSize(0, y + 4, size.x, std::max(0, size.y - y - 4));
}

void CCfgTitleDlg::RefreshTexts() {
    // Captions are read from the nodes again on paint, so repainting the rows is enough to redraw
    // them.
    for (CTabRow* row : m_rows)
        row->Refresh();
}

} // namespace tovarin
