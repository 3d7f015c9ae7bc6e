// One of every control type on one page (screenshots in the build folder),
// and every page of the largest shipped model, offline and with the
// scanner simulator: each row has its class, shows the record's value and
// commits an edit to the history.
#include "ControlsTestSupport.h"
#include "base/LanguageTable.h"
#include "config/ConfigHistory.h"
#include "config/SaveCfg.h"
#include "controls/ControlRules.h"
#include "controls/ui/ButtonControls.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/CreateObject.h"
#include "controls/ui/HexControls.h"
#include "controls/ui/ValueControls.h"

#include <optional>
#include <typeinfo>
#include <wx/image.h>

namespace tovarin::test {
namespace {

// Copies the definition, its lists, its bounds and all four values field by field. Page and
// Control are not copied, so the copy belongs to no page until the caller sets one.
std::unique_ptr<CCmdNameXmlInfo> CopyRecord(const CCmdNameXmlInfo& from) {
    auto copy = std::make_unique<CCmdNameXmlInfo>();
    copy->CommandName = from.CommandName;
    copy->ControlType = from.ControlType;
    copy->LangId = from.LangId;
    copy->SettingsList = from.SettingsList;
    copy->SettingsListLangId = from.SettingsListLangId;
    copy->DeviceSettingsList = from.DeviceSettingsList;
    copy->UnSupportSettingsList = from.UnSupportSettingsList;
    copy->DefaultValue = from.DefaultValue;
    copy->NewValue = from.NewValue;
    copy->CurrentValue = from.CurrentValue;
    copy->LoadedValue = from.LoadedValue;
    copy->Minimum = from.Minimum;
    copy->Maximum = from.Maximum;
    copy->MinimumHex = from.MinimumHex;
    copy->MaximumHex = from.MaximumHex;
    copy->CmdGetLen = from.CmdGetLen;
    copy->RangeWithList = from.RangeWithList;
    copy->DefaultText = from.DefaultText;
    copy->FriendlyText = from.FriendlyText;
    return copy;
}

// The class the registry gives a keyword (a plain control when unknown).
const std::type_info& RegisteredClass(const std::string& keyword) {
    // Create returns a raw pointer that is held here only long enough to read its dynamic type. A
    // null result, meaning an unregistered keyword, maps to the plain base class, which matches
    // what the manager builds for unknown keywords.
    std::unique_ptr<CControlBase> made(CCreateObject::GetInstance().Create(keyword.c_str()));
    if (!made)
        return typeid(CControlBase);
    return typeid(*made);
}

class GalleryTest : public ControlsTest {
protected:
    // Checks that the row shows NewValue; false when the row shows no
    // single value that could be compared.
    bool ShowsNewValue(CCmdNameXmlInfo& setting) {
        SettingControl* control = setting.Control.get();
        if (auto* custom = dynamic_cast<CComboBoxCustomControl*>(control)) {
            int index = custom->List()->GetSelection();
            // The custom item, when present, is the last entry: for example, index 4 of 5 items.
            // When it is selected, the typed number in CustomBox is compared with CurrentValue.
            // Otherwise the selected index maps through Numbers() to NewValue's number.
            if (custom->HasCustomItem() &&
                index + 1 == static_cast<int>(custom->List()->GetCount()))
                EXPECT_EQ(Utf8(custom->CustomBox()->GetValue()), setting.CurrentValue);
            else
                EXPECT_EQ(custom->Numbers().at(index), NumberOf(setting.NewValue));
            return true;
        }
        // The custom combo is checked first, so a control that matches both casts always takes the
        // custom branch.
        if (auto* combo = dynamic_cast<CComboBoxControl*>(control)) {
            int index = combo->List()->GetSelection();
            // A list with no numbers has nothing to compare, so the row counts as not shown.
            if (combo->Numbers().empty())
                return false;
            EXPECT_GE(index, 0);
            EXPECT_EQ(combo->Numbers().at(index), NumberOf(setting.NewValue));
            return true;
        }
        if (auto* hex = dynamic_cast<CEdidHexKayboardControl*>(control)) {
            EXPECT_EQ(Utf8(hex->Box()->GetValue()), UpperHex(setting.NewValue));
            return true;
        }
        if (auto* toggle = dynamic_cast<CToggleButtonControl*>(control)) {
            // The switch should be on exactly when the current value differs from the off number.
            // With off number 0, a value of 0 means off and a value of 2 means on.
            EXPECT_EQ(toggle->Switch()->IsOn(),
                      NumberOf(setting.CurrentValue) != toggle->OffNumber());
            return true;
        }
        if (auto* radio = dynamic_cast<CGroupRadioControl*>(control)) {
            // Only the button whose value equals CurrentValue may be checked. Every other button
            // must be unchecked.
            for (size_t i = 0; i < radio->Buttons().size(); ++i)
                EXPECT_EQ(radio->Buttons()[i]->GetValue(),
                          radio->Values()[i] == setting.CurrentValue);
            return true;
        }
        auto* base = dynamic_cast<CControlBase*>(control);
        // Any remaining control whose main window is a text box. File-select rows are compared
        // with CurrentValue, and every other text row with NewValue.
        if (auto* text = dynamic_cast<wxTextCtrl*>(base ? base->GetMainWindow() : nullptr)) {
            if (dynamic_cast<CControlBase*>(control) && setting.ControlType == "FILESELECT")
                EXPECT_EQ(Utf8(text->GetValue()), setting.CurrentValue);
            else
                EXPECT_EQ(Utf8(text->GetValue()), setting.NewValue);
            return true;
        }
        return false;
    }

    // Makes one edit in the row and takes it back; false when the row has
    // no edit of this kind.
    bool EditAndUndo(CCmdNameXmlInfo& setting) {
        SettingControl* control = setting.Control.get();
        // before is a copy, so it keeps the starting value while the edits change NewValue.
        const std::string before = setting.NewValue;
        auto expectChanged = [&] {
            EXPECT_NE(setting.NewValue, before);
            EXPECT_TRUE(InHistory(setting));
        };
        if (dynamic_cast<CComboBoxCustomControl*>(control))
            return false;
        if (auto* combo = dynamic_cast<CComboBoxControl*>(control)) {
            if (combo->Numbers().size() < 2)
                return false;
            int index = combo->List()->GetSelection();
            // Switches between the first two entries: index 0 goes to 1, and any other index goes
            // to 0.
            int other = index == 0 ? 1 : 0;
            Choose(combo->List(), other);
            expectChanged();
            Choose(combo->List(), index);
        } else if (auto* range = dynamic_cast<CEditRangeControl*>(control)) {
            bool low = false;
            // Settings for which FindLimitPair reports a pair are left out of the sweep. The out
            // value low is not read here.
            if (FindLimitPair(setting.CommandName, low))
                return false;
            CRangeEdit* box = range->Box();
            // The target is the opposite bound. With bounds 0 and 255, a start of 0 gives 255 and
            // any other start gives 0, so the value changes unless the start and both bounds are
            // all equal.
            int32_t target = NumberOf(before) == box->Minimum() ? box->Maximum() : box->Minimum();
            // ChangeValue sends no text event, so only the following KillFocus commits the new
            // text.
            box->ChangeValue(wxString::Format("%d", target));
            KillFocus(box);
            expectChanged();
            box->ChangeValue(Wx(before));
            KillFocus(box);
        } else if (auto* toggle = dynamic_cast<CToggleButtonControl*>(control)) {
            if (toggle->OffNumber() == toggle->OnNumber())
                return false;
            toggle->Switch()->Toggle();
            expectChanged();
            toggle->Switch()->Toggle();
        } else if (auto* hex = dynamic_cast<CEdidHexKayboardControl*>(control)) {
            // Uses 41 unless the value already reads 41 in upper-case hex, in which case it uses
            // 42, so the text always differs from before.
            hex->Box()->ChangeValue(UpperHex(before) == "41" ? "42" : "41");
            KillFocus(hex->Box());
            expectChanged();
            hex->Box()->ChangeValue(Wx(before));
            KillFocus(hex->Box());
        } else if (auto* edit = dynamic_cast<CEditControl*>(control)) {
            edit->Box()->ChangeValue("x");
            KillFocus(edit->Box());
            expectChanged();
            edit->Box()->ChangeValue(Wx(before));
            KillFocus(edit->Box());
        } else {
            return false;
        }
        // Restoring the old value must bring NewValue back and also take the record out of the
        // history. Adding a second history entry would fail here.
        EXPECT_EQ(setting.NewValue, before) << setting.CommandName;
        EXPECT_FALSE(InHistory(setting)) << setting.CommandName;
        return true;
    }

    static void Choose(wxChoice* list, int index) {
        // SetSelection alone sends no event. A choice event carrying the index is therefore built
        // and processed on the list, so the control's handler runs as it would for a user's pick.
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetInt(index);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Every page of the registry: classes, values and one edit per row.
    void SweepAllPages() {
        int rows = 0, shown = 0, edited = 0;
        for (const auto& [key, registered] : CPageMntXmlInfo::Instance().Pages()) {
            SCOPED_TRACE("page " + key);
            ShowPage(*registered);
            for (auto& group : registered->groups) {
                if (group->settings.empty()) {
                    // None of its settings is the model's: no title either.
                    EXPECT_FALSE(group->header) << group->Value;
                    continue;
                }
                ASSERT_TRUE(group->header) << "every group with settings has its title row";
                for (auto& setting : group->settings) {
                    SCOPED_TRACE(setting->CommandName + " " + setting->ControlType);
                    ASSERT_TRUE(setting->Control);
                    SettingControl& control = *setting->Control;
                    EXPECT_EQ(typeid(control), RegisteredClass(setting->ControlType));
                    ++rows;
                    // The booleans add 1 or 0 to the counters.
                    shown += ShowsNewValue(*setting);
                    edited += EditAndUndo(*setting);
                }
            }
            // The streamed front() is evaluated only when the check fails, that is, only when
            // messages is not empty.
            EXPECT_TRUE(messages.empty()) << messages.front();
            // Each page gets a fresh frame from ShowPage. Deleting this one takes the page's
            // controls with it before the next page is shown.
            delete frame;
            frame = nullptr;
        }
        // Integer bounds: with 500 rows, more than 450 must show a comparable value and more than
        // 375 must take an edit.
        EXPECT_GT(rows, 400);
        EXPECT_GT(shown, rows * 9 / 10);
        EXPECT_GT(edited, rows * 3 / 4);
        // Every edit in the sweep was undone, so nothing may remain pending afterwards.
        EXPECT_TRUE(ConfigHistory::Instance().Empty());
    }
};

TEST_F(GalleryTest, OneOfEveryControlType) {
    // The English table is made current for the shown texts. The Restore guard unsets it on every
    // exit, including an ASSERT that returns early.
    LanguageTable english(folder / "Config", folder / "Doc");
    ASSERT_TRUE(english.LoadIndex() && english.LoadLanguage("en"));
    LanguageTable::SetCurrent(&english);
    struct Restore {
        ~Restore() { LanguageTable::SetCurrent(nullptr); }
    } restore;
    LoadOffline();
    struct Section {
        const char* title;
        std::vector<std::string> keywords;
    };
    const Section sections[] = {
        {"Choice lists",
         {"COMBOBOX", "EDITCOMBOBOX", "COMBOBOXCUSTOM", "RADIO", "RADIO#", "RADIOGROUP"}},
        {"Text, numbers and dates",
         {"EDIT", "EDIT_READONLY", "RANGEEDIT", "HEXEDIT", "HEXEDITKEYBOARD", "DATATIME"}},
        {"Commands", {"BUTTON", "MNUCMD", "DEFCMD", "BUTTONGETTEXT", "BUTTONGROUP", "GROUPNAME"}},
        {"Lists", {"FILESELECT", "MULVALUE", "MULFILESELECT", "CODEID"}},
        {"Embedded tools",
         {"DATAFORMAT", "LICENSECODE", "COMPAREDEFAULT", "COMPAREXML", "CREATEBARCODE",
          "COMMANDCENTER", "IMAGE"}},
    };
    CPageXmlInfo& gallery = HandPage();
    // The fixture's default group is removed. Each section adds its own group, so AddSetting
    // cannot be used on this page afterwards.
    gallery.groups.clear();
    std::set<std::string> covered;
    for (const Section& section : sections) {
        auto group = std::make_unique<CGroupNameXmlInfo>();
        group->Value = section.title;
        for (const std::string& keyword : section.keywords) {
            const CCmdNameXmlInfo* shipped = nullptr;
            // Walks every registered record and keeps the first whose control type equals the
            // keyword. The gallery row then carries a shipped record's lists and bounds.
            CPageMntXmlInfo::Instance().ForEachSetting([&](CCmdNameXmlInfo& setting) {
                if (!shipped && setting.ControlType == keyword)
                    shipped = &setting;
            });
            // A keyword this model's pages leave out gets a record of its own.
            CCmdNameXmlInfo made;
            if (!shipped) {
                // made lives only for this loop pass, which is enough because CopyRecord copies it
                // before it goes. Its name counts the keywords covered so far: for example, GAL3
                // after three.
                made.CommandName = "GAL" + std::to_string(covered.size());
                made.ControlType = keyword;
                made.FriendlyText = keyword + " setting";
                made.NewValue = made.CurrentValue = "beep.wav|chime.wav";
                shipped = &made;
            }
            auto copy = CopyRecord(*shipped);
            copy->Page = &gallery;
            group->settings.push_back(std::move(copy));
            covered.insert(keyword);
        }
        gallery.groups.push_back(std::move(group));
    }
    const auto& order = CCreateObject::GetInstance().Order();
    // Compared as sets: every registered keyword must appear and nothing else. A keyword repeated
    // across sections would collapse to a single entry.
    EXPECT_EQ(covered, std::set<std::string>(order.begin(), order.end()))
        << "the gallery shows every registered keyword";

    ShowPage(gallery);
    // The frame is enlarged after the rows are built, and the size event and pump relayout them
    // before the checks and the first screenshot.
    frame->SetSize(wxSize(1100, 1000));
    frame->SendSizeEvent();
    Pump();
    for (auto& group : gallery.groups)
        for (auto& setting : group->settings) {
            SCOPED_TRACE(setting->ControlType);
            ASSERT_TRUE(setting->Control);
            SettingControl& control = *setting->Control;
            EXPECT_EQ(typeid(control), RegisteredClass(setting->ControlType));
            // The data-format list is the one embedded tool with its window so far.
            bool planned = group->Value == std::string("Embedded tools") &&
                           setting->ControlType != "DATAFORMAT";
            // The check demands that exactly the embedded tools other than DATAFORMAT are still
            // plain base controls.
            EXPECT_EQ(typeid(control) == typeid(CControlBase), planned);
        }
    auto top = Screenshot(frame, "controls-gallery.png");
    ASSERT_GT(page->RowsHeight(), page->GetClientSize().y) << "the gallery needs scrolling";
    int unitX = 0, unitY = 0;
    page->GetScrollPixelsPerUnit(&unitX, &unitY);
    // Scroll takes scroll units, so the rows' pixel height is divided by the pixels per unit. For
    // example, 2400 pixels at 10 per unit gives unit 240.
    page->Scroll(0, page->RowsHeight() / unitY);
    page->Refresh();
    Pump();
    EXPECT_GT(page->GetViewStart().y, 0);
    // The rows follow the scroll position.
    auto* firstHeader = dynamic_cast<CControlBase*>(gallery.groups[0]->header.get());
    // After scrolling, the first title row's offset has moved above the visible top, so it is
    // negative.
    EXPECT_LT(firstHeader->YOffset(), 0);
    auto bottom = Screenshot(frame, "controls-gallery-2.png");
    wxImage image;
    // Only the top screenshot is opened and measured. For the second, the file just has to exist.
    ASSERT_TRUE(image.LoadFile(wxString(top.string())));
    EXPECT_GE(image.GetWidth(), 1000);
    EXPECT_TRUE(std::filesystem::exists(bottom));
}

TEST_F(GalleryTest, EveryPageOfTheLargestModelOffline) {
    LoadOffline("HS300DL.xml");
    SweepAllPages();
}

TEST_F(GalleryTest, EveryPageOfTheLargestModelOnline) {
    ASSERT_TRUE(LoadOnline("HS300DL"));
    SweepAllPages();
}

} // namespace
} // namespace tovarin::test
