// The Lua hook run after a save: the shipped summary script, and scripts
// that fail in every way a script can.
#include "ConfigTestSupport.h"
#include "config/LuaFn.h"
#include "config/SaveCfg.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

class LuaHookTest : public ::testing::Test {
protected:
    test::ProgramFolder folder{true};
};

TEST_F(LuaHookTest, ShippedSummaryIsWrittenBesideTheSavedFile) {
    auto saved = folder.Write("out/my config.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<TovarinCfg DeviceType="HS300DL">
 <Command CommandName="PRESET" Value="41&amp;42" />
 <Command CommandName="DFMSET" Value="Data Format 0:;&#13;&#10;" />
 <Command CommandName="GRBENA" Value="" />
</TovarinCfg>
)");
    CLuaFn lua;
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/summary.lua")) << lua.LastError();
    EXPECT_EQ(lua.CallFuncSet(saved.string()), 3) << lua.LastError();
    std::string summary = test::ReadFile(saved.string() + ".txt");
    EXPECT_NE(summary.find("Model:    HS300DL"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Settings: 3"), std::string::npos);
    EXPECT_NE(summary.find("DFMSET   = Data Format 0:;<CR><LF>\nGRBENA   = (empty)\n"
                           "PRESET   = 41&42\n"),
              std::string::npos)
        << summary;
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
    ASSERT_TRUE(state.SaveFile(saved));
    EXPECT_TRUE(state.RunSaveHook(saved));
    EXPECT_NE(test::ReadFile(saved.string() + ".txt").find("GRBENA   = 1"), std::string::npos);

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
        EXPECT_EQ(test::ReadFile(saved), "<TovarinCfg/>") << c.name;
    }
    EXPECT_FALSE(RunSaveHook("missing.lua", saved));
    EXPECT_EQ(test::ReadFile(marker), "x") << "a script without func_set still runs its chunk once";

    CLuaFn lua;
    folder.Write("lua/syntax2.lua", "x = = 1");
    EXPECT_FALSE(lua.Load(folder.Path() / "lua/syntax2.lua"));
    EXPECT_NE(lua.LastError().find("syntax2.lua"), std::string::npos) << lua.LastError();
    folder.Write("lua/call.lua", "function func_set(p) error('broken in call') end");
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/call.lua"));
    EXPECT_EQ(lua.CallFuncSet("x"), 0);
    EXPECT_NE(lua.LastError().find("broken in call"), std::string::npos);
}

TEST_F(LuaHookTest, OverlongPathIsNotPassed) {
    folder.Write("lua/echo.lua", "function func_set(p) return #p end");
    CLuaFn lua;
    ASSERT_TRUE(lua.Load(folder.Path() / "lua/echo.lua"));
    EXPECT_EQ(lua.CallFuncSet(std::string(1024, 'a')), 1024);
    EXPECT_EQ(lua.CallFuncSet(std::string(1025, 'a')), 0);
}

} // namespace
} // namespace tovarin
