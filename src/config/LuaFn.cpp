#include "config/LuaFn.h"

#include "base/AppEnvironment.h"
#include "config/SaveCfg.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace tovarin {

CLuaFn::CLuaFn() = default;
CLuaFn::~CLuaFn() {
    Close();
}

void CLuaFn::Close() {
    if (m_state) {
        lua_close(m_state);
        m_state = nullptr;
    }
}

bool CLuaFn::Load(const std::filesystem::path& script) {
    Close();
    m_lastError.clear();
    m_state = luaL_newstate();
    if (!m_state) {
        m_lastError = "no memory for a Lua state";
        return false;
    }
    luaL_openlibs(m_state);
    std::string path = script.string();
    if (path.size() > kMaxPathBytes)
        path.clear();
    if (luaL_loadfile(m_state, path.c_str()) != 0 || lua_pcall(m_state, 0, LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(m_state, -1);
        m_lastError = message ? message : "the script failed";
        Close();
        return false;
    }
    lua_settop(m_state, 0);
    return true;
}

int CLuaFn::CallFuncSet(const std::string& path) {
    m_lastResult = 0;
    if (!m_state)
        return 0;
    std::string argument = path.size() > kMaxPathBytes ? std::string() : path;
    lua_getfield(m_state, LUA_GLOBALSINDEX, "func_set");
    lua_pushlstring(m_state, argument.data(), argument.size());
    if (lua_pcall(m_state, 1, 1, 0) != 0) {
        const char* message = lua_tostring(m_state, -1);
        m_lastError = message ? message : "func_set failed";
        lua_pop(m_state, 1);
        return 0;
    }
    if (lua_isnumber(m_state, -1))
        m_lastResult = static_cast<int>(lua_tonumber(m_state, -1));
    lua_pop(m_state, 1);
    return m_lastResult;
}

bool RunSaveHook(const std::string& luaAttribute, const std::filesystem::path& savedPath,
                 CLuaFn* hook) {
    if (luaAttribute.empty())
        return false;
    CLuaFn own;
    CLuaFn& lua = hook ? *hook : own;
    if (!lua.Load(AppEnvironment::Instance().Path("lua") / luaAttribute))
        return false;
    lua.CallFuncSet(savedPath.string());
    lua.Close();
    return true;
}

bool CSaveCfg::RunSaveHook(const std::filesystem::path& savedPath) {
    if (!m_device)
        return false;
    return tovarin::RunSaveHook(m_device->lua, savedPath);
}

} // namespace tovarin
