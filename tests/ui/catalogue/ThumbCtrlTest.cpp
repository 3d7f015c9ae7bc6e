// The picture grid on its own: paging arithmetic, paging buttons, clicks
// and double-clicks and the messages they post.
#include "catalogue/ui/DeviceThumbCtrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace tovarin {
namespace {

// The table fixes LastPageFor as the pages needed minus one, never below zero. For example, 13
// items at 6 per page fill pages 0, 1 and 2, so the last is 2. Zero items, and a zero per-page
// count, both give page 0.
TEST(ThumbCtrl, LastPageFollowsCountAndItemsPerPage) {
    struct Case {
        int count, perPage, last;
    };
    const Case cases[] = {{0, 6, 0},  {1, 6, 0},  {6, 6, 0}, {7, 6, 1},
                          {12, 6, 1}, {13, 6, 2}, {5, 1, 4}, {3, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CThumbCtrl::LastPageFor(c.count, c.perPage), c.last)
            << c.count << " items, " << c.perPage << " per page";
}

// A frame holding one grid of a fixed size, recording what the grid posts.
class GridTest : public ::testing::Test {
protected:
    // The fixed 600x560 frame decides how many cells fit, so ItemsPerPage is the same on every
    // run; the tests read it rather than assume a number.
    GridTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 560));
        grid = new CDeviceThumbCtrl(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The grid's notifications arrive at the frame as wxEVT_MENU; each is kept as its id and
        // client data, so a test can tell which message went out and for which item.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            posted.push_back({e.GetId(), e.GetClientData()});
        });
        frame->Show();
        frame->Layout();
        // Yielding lets the show and layout events run, so the grid has its real size before any
        // test asks how many items fit on a page.
        wxYield();
    }
    // Destroy hands the frame to wx for deletion instead of deleting it here.
    ~GridTest() override { frame->Destroy(); }
    // Each item's client data is the address of its slot in values, so a posted pointer shows
    // which index the grid reported; count must stay within the 64 slots.
    void Fill(int count) {
        for (int i = 0; i < count; ++i)
            grid->AddItem(wxImage(16, 16), wxString::Format("item %d", i), &values[i]);
    }
    void Click(int index, wxEventType type) {
        // ItemRect is empty for an item that is not on the page shown, so a click can only reach a
        // visible cell; the ASSERT ends only this helper.
        wxRect cell = grid->ItemRect(index);
        ASSERT_FALSE(cell.IsEmpty()) << index << " is not on the page shown";
        wxMouseEvent event(type);
        event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        // The mouse event goes to the canvas's handler at the centre of the cell, the way a real
        // click would arrive.
        grid->Canvas()->GetEventHandler()->ProcessEvent(event);
        wxYield();
    }

    wxFrame* frame;
    CDeviceThumbCtrl* grid;
    int values[64] = {};
    std::vector<std::pair<int, void*>> posted;
};

TEST_F(GridTest, ClicksSelectAcrossPagesAndNotify) {
    const int perPage = grid->ItemsPerPage();
    // At least two cells per page are needed so that the second cell of page 1 exists.
    ASSERT_GE(perPage, 2);
    // Twice perPage plus one items leave a single item on a third page; with 6 per page that is 13
    // items and last page 2.
    Fill(perPage * 2 + 1);
    EXPECT_EQ(grid->LastPage(), 2);
    EXPECT_TRUE(grid->PagingButton(CDeviceThumbCtrl::kNext)->IsEnabled());
    EXPECT_FALSE(grid->PagingButton(CDeviceThumbCtrl::kPrevious)->IsEnabled());

    grid->NextPage();
    EXPECT_EQ(grid->Page(), 1);
    // The second cell of page 1 is item perPage + 1.
    Click(perPage + 1, wxEVT_LEFT_DOWN);
    EXPECT_EQ(grid->SelectedIndex(), perPage + 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, CDeviceThumbCtrl::kSelectedMessage);
    EXPECT_EQ(posted[0].second, &values[perPage + 1]);
    Click(perPage + 1, wxEVT_LEFT_DCLICK);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].first, CDeviceThumbCtrl::kDoubleClickedMessage);
    EXPECT_EQ(posted[1].second, &values[perPage + 1]);

    grid->EndPage();
    EXPECT_EQ(grid->Page(), 2);
    // Only one item on the last page: a click beside it selects nothing.
    wxRect only = grid->ItemRect(perPage * 2);
    // A point one and a half cell widths from the left edge of the only cell falls in the empty
    // cell beside it.
    EXPECT_EQ(grid->HitTest(only.GetPosition() + wxPoint(only.width * 3 / 2, only.height / 2)), -1);
    grid->NextPage();
    EXPECT_EQ(grid->Page(), 2) << "no page after the last";
    grid->FirstPage();
    EXPECT_EQ(grid->Page(), 0);
    grid->PreviousPage();
    EXPECT_EQ(grid->Page(), 0);

    // Clear must also drop the selection and go back to the first page, not only remove the items.
    grid->Clear();
    EXPECT_EQ(grid->ItemCount(), 0);
    EXPECT_EQ(grid->SelectedIndex(), -1);
    EXPECT_EQ(grid->Page(), 0);
}

// Exactly one full page gives last page 0, so all four paging buttons are off and the page calls
// leave the page at 0.
TEST_F(GridTest, ExactlyOnePageMakesThePagingButtonsDoNothing) {
    Fill(grid->ItemsPerPage());
    EXPECT_EQ(grid->LastPage(), 0);
    for (int button = 0; button < 4; ++button)
        EXPECT_FALSE(grid->PagingButton(button)->IsEnabled()) << button;
    grid->NextPage();
    grid->EndPage();
    EXPECT_EQ(grid->Page(), 0);
}

} // namespace
} // namespace tovarin
