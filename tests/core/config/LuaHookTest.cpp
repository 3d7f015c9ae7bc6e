// The Lua hook run after a save: the shipped summary script, and scripts
// that fail in every way a script can.
#include "ConfigTestSupport.h"
#include "config/LuaFn.h"
#include "config/SaveCfg.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tovarin {
namespace {

class LuaHookTest : public ::testing::Test {
protected:
    // These tests load lua/summary.lua without ever writing it, so the script comes from the
    // folder as this constructor flag sets it up.
    test::ProgramFolder folder{true};
};

TEST_F(LuaHookTest, ShippedSummaryIsWrittenBesideTheSavedFile) {
    // The value escapes, &amp; and the CR LF character references, are what the summary has to
    // turn back into text.
    auto saved = folder.Write("out/my config.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<TovarinCfg DeviceType="HS300DL">
 <Command CommandName="PRESET" Value="41&amp;42" />
 <Command CommandName="DFMSET" Value="Data Format 0:;&#13;&#10;" />
 <Command CommandName="GRBENA" Value="" />
</TovarinCfg>
)");
    CLuaFn lua;
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/summary.lua")) << lua.LastError();
    // The result is the number of Command elements in the saved file: 3.
    EXPECT_EQ(lua.CallFuncSet(saved.string()), 3) << lua.LastError();
    std::string summary = test::ReadFile(saved.string() + ".txt");
    EXPECT_NE(summary.find("Model:    HS300DL"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Settings: 3"), std::string::npos);
    // The lines come out sorted by name, not in file order. The ampersand is unescaped, CR and LF
    // are spelled out, and an empty value reads "(empty)".
    EXPECT_NE(summary.find("DFMSET   = Data Format 0:;<CR><LF>\nGRBENA   = (empty)\n"
                           "PRESET   = 41&42\n"),
              std::string::npos)
        << summary;
    // The summary is written through a temporary file, and no temporary may be left behind.
    EXPECT_FALSE(std::filesystem::exists(saved.string() + ".txt.tmp"));
}

TEST_F(LuaHookTest, SaveRunsTheModelsScript) {
    CDeviceInfo model;
    model.key = "HS200";
    model.lua = "summary.lua";
    CSaveCfg state(std::make_unique<test::FakeScanner>());
    state.SetDevice(&model);
    folder.Write("Config/m.xml", "<DeviceConfiguration><Command><CommandName>GRBENA</CommandName>"
                                 "<Default>1</Default></Command></DeviceConfiguration>");
    folder.Write("Config/pageinfo.xml",
                 "<Pages><Page><Value>P</Value><GroupName><Value>G</Value><Command>"
                 "<CommandName>GRBENA</CommandName><ControlType>RADIO</ControlType>"
                 "</Command></GroupName></Page></Pages>");
    ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
    ASSERT_TRUE(state.LoadPageInfo());
    auto saved = folder.Path() / "a.xml";
    // The saved file carries GRBENA's default of 1, which the model's script then writes into the
    // summary.
    ASSERT_TRUE(state.SaveFile(saved));
    EXPECT_TRUE(state.RunSaveHook(saved));
    EXPECT_NE(test::ReadFile(saved.string() + ".txt").find("GRBENA   = 1"), std::string::npos);

    // An empty script name, or no device at all, makes RunSaveHook return false without running
    // anything.
    model.lua.clear();
    state.SetDevice(&model);
    EXPECT_FALSE(state.RunSaveHook(saved)) << "a model without a script runs nothing";
    state.SetDevice(nullptr);
    EXPECT_FALSE(state.RunSaveHook(saved));
}

TEST_F(LuaHookTest, FailingScriptsAreReportedAndLeaveTheFileAlone) {
    auto saved = folder.Write("saved.xml", "<TovarinCfg/>");
    auto marker = folder.Path() / "ran.txt";
    const std::string writeMarker =
        "local f = io.open([[" + marker.string() + "]], 'a'); f:write('x'); f:close()\n";
    struct Case {
        const char* name;
        std::string script;
        bool runs; // RunSaveHook's result
    };
    // runs is false only when the script cannot be loaded, either from a syntax error or an error
    // in its top-level chunk. An error inside func_set, a missing func_set or a non-number result
    // still count as run.
    const Case cases[] = {
        {"syntax.lua", "function func_set(p) return 1 end end", false},
        {"chunkerror.lua", "error('broken at load')", false},
        {"callerror.lua", "function func_set(p) error('broken in call') end", true},
        {"nofunction.lua", writeMarker, true},
        {"text.lua", "function func_set(p) return 'not a number' end", true},
    };
    for (const auto& c : cases) {
        folder.Write(std::string("lua/") + c.name, c.script);
        EXPECT_EQ(RunSaveHook(c.name, saved), c.runs) << c.name;
        // No case may change the saved file.
        EXPECT_EQ(test::ReadFile(saved), "<TovarinCfg/>") << c.name;
    }
    EXPECT_FALSE(RunSaveHook("missing.lua", saved));
    // The marker is opened for appending, so a second run of the nofunction chunk would leave
    // "xx".
    EXPECT_EQ(test::ReadFile(marker), "x") << "a script without func_set still runs its chunk once";

    CLuaFn lua;
    folder.Write("lua/syntax2.lua", "x = = 1");
    EXPECT_FALSE(lua.Load(folder.Path() / "lua/syntax2.lua"));
    // A load error names the script file.
    EXPECT_NE(lua.LastError().find("syntax2.lua"), std::string::npos) << lua.LastError();
    folder.Write("lua/call.lua", "function func_set(p) error('broken in call') end");
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/call.lua"));
    // A call that raises an error returns 0 and keeps the error text.
    EXPECT_EQ(lua.CallFuncSet("x"), 0);
    EXPECT_NE(lua.LastError().find("broken in call"), std::string::npos);
}

TEST_F(LuaHookTest, OverlongPathIsNotPassed) {
    folder.Write("lua/echo.lua", "function func_set(p) return #p end");
    CLuaFn lua;
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/echo.lua"));
    // A path of 1024 characters is passed whole, so func_set returns its length. At 1025
    // characters the call returns 0.
    EXPECT_EQ(lua.CallFuncSet(std::string(1024, 'a')), 1024);
    EXPECT_EQ(lua.CallFuncSet(std::string(1025, 'a')), 0);
}

// A script runs only if its resolved path stays inside the lua folder. Going up with "..", an
// absolute path and a symlink that points outside are all refused. Subfolders and a ".." that
// comes back inside are allowed.
TEST_F(LuaHookTest, ScriptsStayInTheLuaFolder) {
    auto saved = folder.Write("saved.xml", "<TovarinCfg/>");
    auto marker = folder.Path() / "ran.txt";
    const std::string script = "function func_set(p) local f = io.open([[" + marker.string() +
                               "]], 'a') f:write('x') "
                               "f:close() end";
    folder.Write("evil.lua", script);           // beside the lua folder
    folder.Write("lua/good.lua", script);       // inside it
    folder.Write("lua/sub/nested.lua", script); // in a folder of its own
    std::filesystem::create_symlink(folder.Path() / "evil.lua", folder.Path() / "lua/link.lua");
    struct Case {
        std::string attribute;
        bool runs;
    };
    const Case cases[] = {
        {"../evil.lua", false},
        {"../../evil.lua", false},
        {"sub/../../evil.lua", false},
        {(folder.Path() / "evil.lua").string(), false},
        {"link.lua", false}, // a link that leads out
        {"good.lua", true},
        {"sub/nested.lua", true},
        {"sub/../good.lua", true},
    };
    for (const Case& c : cases) {
        // The marker is removed before each case, so it only shows the run of this case.
        std::filesystem::remove(marker);
        std::string error;
        EXPECT_EQ(RunSaveHook(c.attribute, saved, nullptr, &error), c.runs) << c.attribute;
        EXPECT_EQ(std::filesystem::exists(marker), c.runs) << c.attribute;
        // The error text is empty exactly when the script ran. A refusal must quote the attribute
        // as it was given.
        EXPECT_EQ(error.empty(), c.runs) << c.attribute << ": " << error;
        if (!c.runs)
            EXPECT_NE(error.find(c.attribute), std::string::npos) << error;
    }
}

TEST_F(LuaHookTest, ScriptsGetOnlyTheAllowedLibraries) {
    auto saved = folder.Write("saved.xml", "<TovarinCfg/>");
    struct Case {
        const char* expression;
        bool available;
    };
    const Case cases[] = {
        {"string.format", true}, {"table.concat", true}, {"math.floor", true}, {"io.open", true},
        {"os.time", true},       {"os.date", true},      {"os.remove", true},  {"os.rename", true},
        {"tostring", true},      {"os.execute", false},  {"io.popen", false},  {"os.exit", false},
        {"os.getenv", false},    {"require", false},     {"package", false},   {"debug", false},
    };
    // Each probe returns 1 when the name is defined in the script's environment and 2 when it is
    // nil. So the call's result tells exactly which libraries are present.
    for (const Case& c : cases) {
        folder.Write("lua/probe.lua", std::string("function func_set(p) return ") + c.expression +
                                          " ~= nil and 1 or 2 end");
        CLuaFn lua;
        ASSERT_TRUE(lua.Load(folder.Path() / "lua/probe.lua")) << lua.LastError();
        EXPECT_EQ(lua.CallFuncSet(saved.string()), c.available ? 1 : 2) << c.expression;
    }

    // A forbidden call fails the script, named with its line, and the
    // saved file stays as it was.
    folder.Write("lua/shell.lua", "function func_set(p)\n  local x = 1\n"
                                  "  os.execute('touch pwned')\nend");
    std::string error;
    // shell.lua loads, so the hook counts as run. The failure of os.execute during the call is
    // reported as "shell.lua:3:", where the call sits.
    EXPECT_TRUE(RunSaveHook("shell.lua", saved, nullptr, &error));
    EXPECT_NE(error.find("shell.lua:3:"), std::string::npos) << error;
    EXPECT_EQ(test::ReadFile(saved), "<TovarinCfg/>");
    folder.Write("lua/broken.lua", "x = 1\ny = = 2");
    EXPECT_FALSE(RunSaveHook("broken.lua", saved, nullptr, &error));
    EXPECT_NE(error.find("broken.lua:2:"), std::string::npos) << error;
}

TEST_F(LuaHookTest, SummaryIsWrittenSafely) {
    auto saved = folder.Write("out/a.xml", "<TovarinCfg DeviceType=\"HS200\">"
                                           "<Command CommandName=\"GRBENA\" Value=\"1\"/>"
                                           "</TovarinCfg>");
    const std::filesystem::path summary = saved.string() + ".txt";
    // A planted link at the old temporary name is not followed, and a link
    // at the summary's own name keeps pointing at its target.
    auto victim = folder.Write("victim.txt", "keep me");
    // The symlink at the temporary name points at victim.txt. Writing through it would replace
    // "keep me".
    std::filesystem::create_symlink(victim, saved.string() + ".txt.tmp");
    auto kept = folder.Write("kept-summary.txt", "old summary");
    std::filesystem::create_symlink(kept, summary);
    EXPECT_TRUE(RunSaveHook("summary.lua", saved));
    EXPECT_EQ(test::ReadFile(victim), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(summary));
    // The new summary reaches the symlink's target, and the symlink itself stays in place.
    EXPECT_NE(test::ReadFile(kept).find("GRBENA   = 1"), std::string::npos);

    // A summary that cannot be written leaves the old one in place.
    std::filesystem::remove(summary);
    folder.Write("out/a.xml.txt", "previous");
    // With only read and execute rights on the folder, no new file can be created in it, so the
    // summary write fails.
    std::filesystem::permissions(folder.Path() / "out", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    // Skipped when running as root, since root is not stopped by these permission bits.
    if (::geteuid() != 0) {
        std::string error;
        // The hook still counts as run; only the summary write failed.
        EXPECT_TRUE(RunSaveHook("summary.lua", saved, nullptr, &error));
        EXPECT_EQ(test::ReadFile(summary), "previous");
    }
    // Full rights are restored so the test folder can be cleaned up.
    std::filesystem::permissions(folder.Path() / "out", std::filesystem::perms::owner_all);
}

} // namespace
} // namespace tovarin
