/*
 * Drives the main window in a temporary program folder that holds the shipped Config, Images and
 * Doc data, recording each message box instead of showing it. The tests cover the language choice
 * and how it is saved to zvs.ini, broken language files, help through F1, the menu and the
 * navigation bar, About, the minimum size and a second running instance. Each test closes the
 * window before it opens it again, because the language is written only when the main page goes.
 */
#include "app/ui/TovarinDlg.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/MainDlg.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/SingleInstance.h"
#include "base/AppEnvironment.h"
#include "base/SettingsFile.h"
#include "support/WxFixture.h"
#include "widgets/ui/HelpFile.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/stattext.h>

namespace tovarin {
namespace {

// A program folder with the shipped data, and a record of every message box.
class TovarinDlgTest : public test::MainWindowTest {
protected:
    // Every message box that asks a question is answered Yes unless a test sets another answer, as
    // the second-instance test does.
    TovarinDlgTest() : MainWindowTest({"Config", "Images", "Doc"}) { answer = wxYES; }

    // Takes the first static text among the main page's children as the language label; empty when
    // the page has none.
    static wxString LanguageLabel(CTovarinDlg* window) {
        for (wxWindow* child : window->MainPage()->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                return label->GetLabel();
        }
        return {};
    }
    // The first choice control of the main page is taken as the language selector; nullptr when
    // the page has none.
    static wxChoice* Selector(CTovarinDlg* window) {
        for (wxWindow* child : window->MainPage()->GetChildren()) {
            if (auto* choice = dynamic_cast<wxChoice*>(child))
                return choice;
        }
        return nullptr;
    }
    // Picks an entry the way a user does: selection, then the choice event.
    static void Pick(wxChoice* selector, int index) {
        // SetSelection alone sends no event, so the choice event is built and processed by hand,
        // with the index in its int, as a user's pick would deliver it.
        selector->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, selector->GetId());
        event.SetEventObject(selector);
        event.SetInt(index);
        selector->ProcessWindowEvent(event);
    }
};

TEST_F(TovarinDlgTest, StartsInEnglishSwitchesToChineseAndBackAndRemembersTheChoice) {
    ASSERT_TRUE(OpenWindow());
    EXPECT_TRUE(messages.empty());
    const wxString caption = wxString("Tovarin V") + TOVARIN_VERSION_DISPLAY_EXPECTED;
    EXPECT_EQ(window->GetTitle(), caption);
    EXPECT_EQ(LanguageLabel(window), "Language");
    wxChoice* selector = Selector(window);
    ASSERT_TRUE(selector);
    ASSERT_EQ(selector->GetCount(), 2u);
    EXPECT_EQ(selector->GetString(0), "English");
    EXPECT_EQ(selector->GetString(1), wxString::FromUTF8("简体中文"));
    EXPECT_EQ(selector->GetSelection(), 0);

    Pick(selector, 1);
    EXPECT_EQ(LanguageLabel(window), wxString::FromUTF8("语言"));
    EXPECT_EQ(AppEnvironment::Instance().CurrentLanguageName(), "cn");
    EXPECT_EQ(LookupText("IDYES", "x"), "是");
    // Written only when the main page goes.
    EXPECT_EQ(SettingsFile(folder / "zvs.ini").Read("cfg", "lang"), "");

    Pick(selector, 0);
    EXPECT_EQ(LanguageLabel(window), "Language");
    Pick(selector, 1);
    CloseWindow();
    EXPECT_EQ(SettingsFile(folder / "zvs.ini").Read("cfg", "lang"), "cn");

    // The next start comes up in Chinese.
    OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(LanguageLabel(window), wxString::FromUTF8("语言"));
    EXPECT_EQ(Selector(window)->GetSelection(), 1);
    CloseWindow();
}

TEST_F(TovarinDlgTest, UnknownOrOverlongLanguageSettingFallsBackToTheDefault) {
    // One value that matches no language entry and one of 300 characters; with either, the window
    // must come up in English.
    for (const std::string& lang : {std::string("klingon"), std::string(300, 'c')}) {
        SettingsFile(folder / "zvs.ini").Write("cfg", "lang", lang);
        ASSERT_TRUE(OpenWindow());
        // "klingon" names no entry: the first; the overlong value is not taken,
        // so the default "en" applies.
        EXPECT_EQ(LanguageLabel(window), "Language");
        CloseWindow();
    }
}

TEST_F(TovarinDlgTest, BrokenLanguageFilesReportTheInitErrorAndEndTheWindow) {
    struct Case {
        const char* file;
        const char* content; // nullptr: the file is removed
    };
    const Case cases[] = {
        {"language.xml", nullptr},
        {"language.xml", "<language><property name="},
        {"language.xml", "<strings><property name=\"en\" file=\"lang_en.xml\"/></strings>"},
        {"language.xml", "<language><default name=\"en\"/></language>"},
        {"lang_en.xml", nullptr},
        {"lang_en.xml", "<language/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.content ? c.content : "(missing)"));
        std::filesystem::path target = folder / "Config" / c.file;
        // Kept so that the file is restored after the case and the next case starts from the
        // shipped file.
        std::string original = test::ReadFile(target);
        if (c.content)
            folder.Write(std::string("Config/") + c.file, c.content);
        else
            std::filesystem::remove(target);
        messages.clear();
        messageFlags.clear();
        // English is asked for, yet the expected error text below is Chinese whatever the setting.
        SettingsFile(folder / "zvs.ini").Write("cfg", "lang", "en");

        OpenWindow(wxDefaultSize, CTovarinDlg::InitResult::LanguageFilesFailed);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "打开资源文件失败,请确认程序是否正常安装!");
        EXPECT_TRUE(messageFlags[0] & wxICON_ERROR);
        folder.Write(std::string("Config/") + c.file, original);
    }
}

TEST_F(TovarinDlgTest, UnwritableProgramFolderStillStarts) {
    // zvs.ini cannot be written when its name is taken by a folder.
    std::filesystem::create_directory(folder / "zvs.ini");
    ASSERT_TRUE(OpenWindow());
    EXPECT_TRUE(messages.empty());
    CloseWindow(); // the failed write of "lang" is reported on standard error only
}

TEST_F(TovarinDlgTest, F1WithoutAHelpFileSaysSo) {
    ASSERT_TRUE(OpenWindow());
    std::filesystem::remove(folder / "Doc" / "help_en.html");
    wxCommandEvent f1(wxEVT_MENU, wxID_HELP);
    window->ProcessWindowEvent(f1);
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 can only match at the start, so this checks that the message begins
    // with that sentence; the file name is checked separately.
    EXPECT_EQ(messages[0].rfind("The help file could not be opened.", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("help_en.html"), std::string::npos);
    CloseWindow();
}

// The Help menu holds Help and About; F1 on a desktop that cannot start a
// browser shows the help file in the program's own window.
TEST_F(TovarinDlgTest, HelpMenuAndF1WithoutABrowserAndTheProgramIcon) {
    ASSERT_TRUE(OpenWindow());
    EXPECT_GT(window->GetIcons().GetIconCount(), 0u) << "the main window has the icon";
    wxMenuBar* menus = window->GetMenuBar();
    ASSERT_TRUE(menus);
    EXPECT_EQ(menus->GetMenuLabelText(0), "Help");
    ASSERT_TRUE(menus->FindItem(wxID_HELP));
    EXPECT_EQ(menus->FindItem(wxID_HELP)->GetItemLabelText(), "Help (F1)");
    EXPECT_TRUE(menus->FindItem(wxID_ABOUT));
    {
        CAboutDlg about(window);
        EXPECT_GT(about.GetIcons().GetIconCount(), 0u) << "dialogs carry it too";
    }

    std::vector<std::string> launched;
    // Returning false acts like a desktop with no browser, so F1 must fall back to the program's
    // own help window; the launcher is cleared right after, so no later test calls this lambda,
    // whose captures die with the test.
    SetHelpLauncher([&](const std::string& path) {
        launched.push_back(path);
        return false; // no browser could be started
    });
    // F1 is sent as a char-hook event, which reaches the top-level window before any control gets
    // the key.
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    window->GetEventHandler()->ProcessEvent(f1);
    Pump();
    SetHelpLauncher({});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(std::filesystem::path(launched[0]).filename(), "help_en.html");
    EXPECT_TRUE(messages.empty()) << MessagesText();
    wxFrame* help = HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->IsShown());
    // The help frame's first child is taken to be the HTML view; the cast gives nullptr if it is
    // not.
    auto* html = dynamic_cast<wxHtmlWindow*>(help->GetChildren().GetFirst()->GetData());
    ASSERT_TRUE(html);
    EXPECT_NE(html->GetOpenedPage().Find("help_en.html"), wxNOT_FOUND) << html->GetOpenedPage();
    EXPECT_FALSE(html->ToText().empty());
    Screenshot(help, "help-in-program.png");
    // Destroy only schedules the deletion of a top-level window; the pump carries it out before
    // the main window closes.
    help->Destroy();
    Pump();
    CloseWindow();
}

TEST_F(TovarinDlgTest, NavigationBarShowsTheMainItemsInTheLanguageInUse) {
    ASSERT_TRUE(OpenWindow());
    CNavigationBar* bar = window->NavigationBar();
    ASSERT_TRUE(bar);
    // On a fresh start with the main page shown, the bar shows the main item 980 and the help item
    // 987 and hides 981 through 986.
    for (int item : {980, 987})
        EXPECT_TRUE(bar->IsItemShown(item)) << item;
    for (int item : {981, 982, 983, 984, 985, 986})
        EXPECT_FALSE(bar->IsItemShown(item)) << item;
    EXPECT_EQ(bar->MarkedItem(), 980);
    auto label = [&](int item) { return bar->FindWindow(item)->GetLabel(); };
    EXPECT_EQ(label(980), "Home");
    Pick(Selector(window), 1);
    EXPECT_EQ(label(980), wxString::FromUTF8("主界面"));

    // The main item keeps the main page; the help item opens help (missing
    // here, so it says so).
    bar->Press(980);
    EXPECT_EQ(window->Mode(), 0);
    EXPECT_TRUE(window->MainPage()->IsShown());
    // The help file is looked up per language: with Chinese picked, help_cn.html is the one that
    // must be missing, and the error text is Chinese.
    std::filesystem::remove(folder / "Doc" / "help_cn.html");
    bar->Press(987);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("打开帮助文件失败!", 0), 0u) << messages[0];
    CloseWindow();
}

TEST_F(TovarinDlgTest, AboutShowsCaptionAndDisplayVersion) {
    ASSERT_TRUE(OpenWindow());
    {
        // Scoped so that the dialog is destroyed before the main window closes.
        CAboutDlg about(window);
        EXPECT_EQ(about.Text(), wxString("Tovarin V") + TOVARIN_VERSION_DISPLAY_EXPECTED);
        EXPECT_EQ(about.FindWindow(wxID_OK)->GetLabel(), "OK");
    }
    CloseWindow();
}

TEST(TovarinDlgSize, MinimumSizeFollowsTheScreen) {
    // These cases fix the rule from both sides: 1301x700 and 1920x1080 get 1024x700, while 1300
    // wide or 699 high get 800x540, so the larger minimum needs a screen wider than 1300 and at
    // least 700 high.
    const std::pair<wxSize, wxSize> cases[] = {
        {{1280, 1024}, {800, 540}}, {{1300, 800}, {800, 540}},  {{1920, 1080}, {1024, 700}},
        {{1920, 699}, {800, 540}},  {{1301, 700}, {1024, 700}},
    };
    for (auto [screen, expected] : cases)
        EXPECT_EQ(CTovarinDlg::MinimumSizeFor(screen), expected) << screen.x << "x" << screen.y;
}

// A second Tovarin asks once; "No" ends it and leaves the first running,
// "Yes" runs beside it.
TEST_F(TovarinDlgTest, SecondInstanceAsksOnce) {
    std::filesystem::path program = std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin";
    // A real program instance runs in a child process; if exec fails, the child ends at once with
    // 127 and the lock file never appears.
    pid_t first = ::fork();
    if (first == 0) {
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first instance holds the name once its lock file exists.
    std::filesystem::path lock = std::filesystem::path(std::getenv("HOME")) / "uTovarin";
    // Up to 200 checks 50 ms apart, about ten seconds, for the lock file in the HOME that the test
    // main gave this process.
    for (int i = 0; i < 200 && !std::filesystem::exists(lock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(lock)) << "the first instance did not start";

    // No is answered first, so the first instance is checked to survive a refused start before Yes
    // opens a second window beside it.
    for (int reply : {wxNO, wxYES}) {
        answer = reply;
        messages.clear();
        messageFlags.clear();
        OpenWindow(wxDefaultSize, reply == wxNO
                                      ? CTovarinDlg::InitResult::UserDeclinedSecondInstance
                                      : CTovarinDlg::InitResult::Ok);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Tovarin is already running. Do you want to open another one?");
        EXPECT_TRUE(messageFlags[0] & wxYES_NO);
        if (window)
            CloseWindow();
        // waitpid with WNOHANG returns 0 only while the child has not ended.
        EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first instance must keep running";
    }
    ::kill(first, SIGTERM);
    ::waitpid(first, nullptr, 0);
}

} // namespace
} // namespace tovarin
