// The registry and factory of setting controls, the identifier pool, the
// three-column layout, tool tips, unknown keywords, the page broadcasts and
// the group title's collapse and expand with the relayout of the page.
#include "ControlsTestSupport.h"
#include "config/ControlKeywords.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/CreateObject.h"
#include "controls/ui/ValueControls.h"

#include <cstdlib>
#include <cxxabi.h>
#include <wx/stattext.h>

namespace tovarin::test {
namespace {

TEST(ControlRegistry, RegistersEveryKeywordOnceInItsOrder) {
    // The order must match exactly, and that order also fixes the count of 29 checked below.
    const std::vector<std::string> expected = {
        "CODEID",        "DATATIME",      "FILESELECT",     "GROUPNAME",      "RADIOGROUP",
        "MULFILESELECT", "MULVALUE",      "COMPAREDEFAULT", "COMPAREXML",     "CREATEBARCODE",
        "COMMANDCENTER", "EDIT",          "EDITCOMBOBOX",   "HEXEDIT",        "HEXEDITKEYBOARD",
        "RANGEEDIT",     "EDIT_READONLY", "COMBOBOX",       "COMBOBOXCUSTOM", "BUTTON",
        "BUTTONGETTEXT", "DEFCMD",        "BUTTONGROUP",    "MNUCMD",         "RADIO",
        "RADIO#",        "DATAFORMAT",    "LICENSECODE",    "IMAGE"};
    CCreateObject& registry = CCreateObject::GetInstance();
    EXPECT_EQ(registry.Order(), expected);
    EXPECT_EQ(registry.Entries().size(), 29u);

    // A second registration keeps the first class; null and overlong
    // keywords are refused.
    EXPECT_EQ(registry.Register(
                  "EDIT", [] { return static_cast<CControlBase*>(nullptr); }, nullptr),
              1);
    std::unique_ptr<CControlBase> edit(registry.Create("EDIT"));
    EXPECT_TRUE(dynamic_cast<CEditControl*>(edit.get()));
    EXPECT_EQ(registry.Register(nullptr, nullptr, nullptr), 0);
    // A 260-character keyword is refused with 0, like a null one.
    EXPECT_EQ(registry.Register(std::string(260, 'A').c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(registry.Create(nullptr), nullptr);
    EXPECT_EQ(registry.Create("edit"), nullptr) << "keywords compare with case";
}

TEST(ControlRegistry, ManagerAlwaysGivesAControlNamedByItsKeyword) {
    CControlMnt& manager = CControlMnt::GetInstance();
    auto radio = manager.CreateControl("RADIO");
    auto hashRadio = manager.CreateControl("RADIO#");
    EXPECT_TRUE(dynamic_cast<CToggleButtonControl*>(radio.get()));
    EXPECT_TRUE(dynamic_cast<CToggleButtonControl*>(hashRadio.get()));
    EXPECT_EQ(hashRadio->TypeName(), "RADIO#");
    for (const char* unknown : {"", "COMBOBOXX", "combobox"}) {
        // The empty string, a near miss and a lower-case spelling all fall back to the plain base
        // class. Each keeps the keyword as its type name and has a 30-pixel row.
        auto plain = manager.CreateControl(unknown);
        ASSERT_TRUE(plain);
        EXPECT_EQ(typeid(*plain), typeid(CControlBase)) << unknown;
        EXPECT_EQ(plain->TypeName(), unknown);
        EXPECT_EQ(plain->Height(), 30);
    }
    EXPECT_EQ(GetSettingControlFactory(), &manager) << "the model creates controls through it";

    // Without a record no class makes windows (the group title needs a
    // group or a record too).
    for (const std::string& keyword : CCreateObject::GetInstance().Order()) {
        auto control = manager.CreateControl(keyword);
        // Unknown-keyword fallbacks are skipped, so only registered classes must refuse to make
        // windows.
        if (typeid(*control) == typeid(CControlBase))
            continue;
        EXPECT_FALSE(control->Create()) << keyword;
        EXPECT_FALSE(control->GetMainWindow()) << keyword;
        EXPECT_FALSE(control->AddToolTips()) << keyword;
    }
}

TEST(ControlRegistry, IdentifiersRiseFrom1000AndSkipWxOwnIdentifiers) {
    unsigned previous = AllocateControlId();
    EXPECT_GE(previous, 1000u);
    // Each id must be greater than the last one. The loop runs until it passes wxID_HIGHEST + 10,
    // so it walks past the whole wx-reserved range and would catch any id inside it.
    while (previous < static_cast<unsigned>(wxID_HIGHEST) + 10) {
        unsigned id = AllocateControlId();
        EXPECT_GT(id, previous);
        EXPECT_FALSE(id >= static_cast<unsigned>(wxID_LOWEST) &&
                     id <= static_cast<unsigned>(wxID_HIGHEST))
            << id << " would act as a stock button of a dialog";
        previous = id;
    }
}

// A control's class name, as the keyword table spells it.
std::string ClassName(const CControlBase& control) {
    int status = 0;
    // abi::__cxa_demangle allocates with malloc, hence std::free as the deleter. When status is
    // non-zero, the raw mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : typeid(control).name();
    const std::string space = "tovarin::";
    // The namespace prefix is cut only when the name starts with it: tovarin::CEditControl becomes
    // CEditControl.
    return name.rfind(space, 0) == 0 ? name.substr(space.size()) : name;
}

TEST(ControlRegistry, MakesTheClassAndRowHeightEveryKeywordRowNames) {
    CCreateObject& registry = CCreateObject::GetInstance();
    std::vector<std::string> rows;
    for (const ControlKeyword& row : ControlKeywords()) {
        const std::string keyword(row.keyword);
        SCOPED_TRACE(keyword);
        rows.push_back(keyword);
        // The registry's Create and the manager's CreateControl must both give the class the
        // keyword row names. The manager's control must also carry the row's height before Create.
        std::unique_ptr<CControlBase> made(registry.Create(keyword.c_str()));
        ASSERT_TRUE(made) << "the factory makes no " << row.controlClass;
        EXPECT_EQ(ClassName(*made), row.controlClass);
        auto control = CControlMnt::GetInstance().CreateControl(keyword);
        ASSERT_TRUE(control);
        EXPECT_EQ(ClassName(*control), row.controlClass);
        EXPECT_EQ(control->Height(), row.rowHeight) << "the row the page reserves before Create";
        EXPECT_EQ(control->TypeName(), keyword);
    }
    // The rows collected in table order must equal the registry's order, with no extra and no
    // missing keyword.
    EXPECT_EQ(registry.Order(), rows)
        << "every row is registered, in the table's order, and nothing else";
}

TEST(ControlKeywordClasses, ActionAndListTypesAreTheCoresOwn) {
    // The controls use the model's classification; spot-check the edges.
    EXPECT_TRUE(IsActionType("GROUPNAME"));
    EXPECT_FALSE(IsActionType("BUTTONGROUP"));
    EXPECT_TRUE(IsListType("BUTTONGROUP"));
    EXPECT_FALSE(IsListType("RADIO#"));
}

class PageRowsTest : public ControlsTest {};

TEST_F(PageRowsTest, ThreeColumnsToolTipsAndDefaultLine) {
    auto& withDefault = AddSetting("AAASET", "COMBOBOX", "1", "0:Off|1:On", "0|1");
    withDefault.DefaultText = "On";
    auto& noDefault = AddSetting("BBBSET", "EDIT", "");
    ShowPage(HandPage());

    auto* control = ControlOf<CControlBase>(withDefault);
    ASSERT_TRUE(control && control->Label() && control->GetMainWindow() && control->HelpLine());
    const int width = page->GetClientSize().x;
    // Three columns share the client width minus 40. For example, a width of 984 gives a column of
    // 314: the label at 10 with width 294, the main window at 314 with width 314, and the help
    // line at 638.
    const int column = (width - 40) / 3;
    EXPECT_EQ(control->Label()->GetPosition().x, 10);
    EXPECT_EQ(control->Label()->GetSize().x, column - 20);
    EXPECT_EQ(control->GetMainWindow()->GetPosition().x, column);
    EXPECT_EQ(control->GetMainWindow()->GetSize().x, column);
    EXPECT_EQ(control->HelpLine()->GetPosition().x, 2 * column + 10);
    EXPECT_EQ(control->Label()->GetLabel(), "AAASET caption");
    // The help line's text shows the default value itself, while its tool tip shows DefaultText.
    EXPECT_EQ(control->HelpLine()->GetLabel(), "Default: 1");

    EXPECT_EQ(control->Label()->GetToolTipText(), "AAASET");
    EXPECT_EQ(control->GetMainWindow()->GetToolTipText(), "AAASET");
    EXPECT_EQ(control->HelpLine()->GetToolTipText(), "Default: On");
    auto* empty = ControlOf<CControlBase>(noDefault);
    ASSERT_TRUE(empty->HelpLine());
    EXPECT_TRUE(empty->HelpLine()->GetToolTipText().empty())
        << "no Default tip without a default value";
    // Row windows take their ids from the control-id pool, which starts at 1000.
    EXPECT_GE(empty->Label()->GetId(), 1000);
}

TEST_F(PageRowsTest, UnknownKeywordLeavesAnEmpty30PixelRow) {
    auto& before = AddSetting("AAASET", "EDIT", "x");
    auto& misspelt = AddSetting("BBBSET", "EDITT", "y");
    auto& after = AddSetting("CCCSET", "EDIT", "z");
    ShowPage(HandPage());
    auto* plain = misspelt.Control.get();
    ASSERT_TRUE(plain);
    EXPECT_EQ(typeid(*plain), typeid(CControlBase));
    EXPECT_FALSE(ControlOf<CControlBase>(misspelt)->Label());
    EXPECT_FALSE(ControlOf<CControlBase>(misspelt)->GetMainWindow());
    int y1 = ControlOf<CControlBase>(before)->YOffset();
    int y2 = ControlOf<CControlBase>(misspelt)->YOffset();
    int y3 = ControlOf<CControlBase>(after)->YOffset();
    // Rows follow one another at their height plus 10 pixels of spacing. The unknown row is 30
    // high, so the next row starts 40 below it.
    EXPECT_EQ(y2 - y1, before.Control->Height() + 10);
    EXPECT_EQ(y3 - y2, 40) << "30 pixels plus spacing";
}

TEST_F(PageRowsTest, GroupCollapseHidesRowsAndMovesTheNextGroupUp) {
    LoadOffline();
    ShowPageOf("1.COMMUNICATION");
    CPageXmlInfo& shown = page->Page();
    ASSERT_GE(shown.groups.size(), 2u);
    CGroupNameXmlInfo& first = *shown.groups[0];
    CGroupNameXmlInfo& second = *shown.groups[1];
    auto* header = dynamic_cast<CGroupNameControl*>(first.header.get());
    ASSERT_TRUE(header);
    // A group's title starts expanded when the page is first shown.
    EXPECT_EQ(header->BitmapShown(), CGroupNameControl::kExpandedBitmap);
    auto* secondHeader = dynamic_cast<CControlBase*>(second.header.get());
    const int before = secondHeader->YOffset();
    const int totalBefore = page->RowsHeight();
    auto* row = dynamic_cast<CControlBase*>(first.settings[0]->Control.get());
    ASSERT_TRUE(row->GetMainWindow()->IsShown());

    Click(header->Button());
    EXPECT_FALSE(first.expanded);
    EXPECT_EQ(header->BitmapShown(), CGroupNameControl::kCollapsedBitmap);
    EXPECT_FALSE(row->GetMainWindow()->IsShown());
    EXPECT_FALSE(row->Label()->IsShown());
    // With only its title left, the first group is its header height plus 10 high. The second
    // title's offset equals that height, which places the first group at offset 0.
    EXPECT_EQ(secondHeader->YOffset(), first.GroupHeight())
        << "the second group follows the collapsed first";
    EXPECT_EQ(first.GroupHeight(), header->Height() + 10);
    EXPECT_LT(page->RowsHeight(), totalBefore);

    Click(header->Button());
    EXPECT_TRUE(first.expanded);
    EXPECT_TRUE(row->GetMainWindow()->IsShown());
    // Expanding restores the second title's exact earlier offset, so the relayout is symmetric.
    EXPECT_EQ(secondHeader->YOffset(), before);
    EXPECT_EQ(header->BitmapShown(), CGroupNameControl::kExpandedBitmap);
}

// Counts the page broadcasts a row hears.
class CountingControl : public CControlBase {
public:
    int shown = 0, hidden = 0;
    // Each override returns the incremented count, which converts to true.
    bool OnPageShown() override { return ++shown; }
    bool OnPageHidden() override { return ++hidden; }
};

TEST_F(PageRowsTest, PageBroadcastsReachEveryRow) {
    AddSetting("AAASET", "EDIT", "x");
    auto& second = AddSetting("BBBSET", "EDIT", "y");
    ShowPage(HandPage());
    auto counting = std::make_unique<CountingControl>();
    CountingControl* counter = counting.get();
    // The counter replaces the second row's control after the page was built. The counts show the
    // broadcasts reach whatever control the record holds at that moment.
    second.Control = std::move(counting);
    page->PageHidden();
    page->PageShown();
    page->PageShown();
    EXPECT_EQ(counter->hidden, 1);
    EXPECT_EQ(counter->shown, 2);
}

TEST_F(PageRowsTest, ControlsGoWithTheirPageWindowAndRecordsStay) {
    auto& setting = AddSetting("AAASET", "COMBOBOX", "1", "0:Off|1:On", "0|1");
    ShowPage(HandPage());
    ASSERT_TRUE(setting.Control);
    delete frame;
    frame = nullptr;
    // Deleting the frame clears the record's Control, while the record and its values remain.
    EXPECT_FALSE(setting.Control) << "no control outlives its windows";
    EXPECT_EQ(setting.NewValue, "1");
    // The record's own destruction after its windows went is safe too.
    ShowPage(HandPage());
    // Clearing the group destroys the records while their rows are still shown, the reverse of the
    // order checked above.
    HandPage().groups[0]->settings.clear();
}

} // namespace
} // namespace tovarin::test
