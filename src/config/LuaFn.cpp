#include "config/LuaFn.h"

#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "config/SaveCfg.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace tovarin {
namespace {

// tovarin.write_file(path, text): writes the file as the program writes its
// own (a temporary file renamed over the target, special files refused).
// Returns true, or nil and a message.
int WriteFile(lua_State* state) {
    size_t pathLength = 0, textLength = 0;
    const char* path = luaL_checklstring(state, 1, &pathLength);
    const char* text = luaL_checklstring(state, 2, &textLength);
    const std::string failure =
        WriteFileAtomically(std::string(path, pathLength), std::string_view(text, textLength));
    if (failure.empty()) {
        lua_pushboolean(state, 1);
        return 1;
    }
    lua_pushnil(state);
    lua_pushlstring(state, failure.data(), failure.size());
    return 2;
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Sets table.field = nil for the table on top of the stack.
void RemoveField(lua_State* state, const char* field) {
    lua_pushnil(state);
    lua_setfield(state, -2, field);
}

// What a script may use: the base, string, table, math and io libraries
// without io.popen, os.time, os.date, os.clock, os.difftime, os.remove and
// os.rename, and tovarin.write_file. No package library (so no require or
// loadlib of native modules), no os.execute, os.exit or os.getenv, no debug.
void OpenAllowedLibraries(lua_State* state) {
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_io, LUA_IOLIBNAME);
    OpenLibrary(state, luaopen_os, LUA_OSLIBNAME);
    lua_getglobal(state, LUA_IOLIBNAME);
    RemoveField(state, "popen");
    lua_pop(state, 1);
    // The script's os is a new table of the allowed functions only.
    lua_getglobal(state, LUA_OSLIBNAME);
    lua_newtable(state);
    for (const char* allowed : {"time", "date", "clock", "difftime", "remove", "rename"}) {
        lua_getfield(state, -2, allowed);
        lua_setfield(state, -2, allowed);
    }
    lua_setglobal(state, LUA_OSLIBNAME);
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushcfunction(state, WriteFile);
    lua_setfield(state, -2, "write_file");
    lua_setglobal(state, "tovarin");
}

} // namespace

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
    OpenAllowedLibraries(m_state);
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

std::filesystem::path ConfinedScriptPath(const std::filesystem::path& folder,
                                         const std::string& attribute, std::string& error) {
    error.clear();
    const std::filesystem::path name(attribute);
    // Checked by name first, then where it leads: a link inside the folder
    // that points out of it is refused as well.
    bool escapes = attribute.empty() || name.is_absolute();
    for (const auto& part : name.lexically_normal())
        escapes = escapes || part == "..";
    std::error_code failed;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, failed);
    const std::filesystem::path script = std::filesystem::weakly_canonical(folder / name, failed);
    if (!escapes && !failed) {
        const auto relative = script.lexically_relative(base);
        escapes = relative.empty() || *relative.begin() == ".." || relative.is_absolute();
    }
    if (escapes) {
        error = "script '" + attribute + "' is not in the folder " + folder.string();
        return {};
    }
    return folder / name;
}

bool RunSaveHook(const std::string& luaAttribute, const std::filesystem::path& savedPath,
                 CLuaFn* hook, std::string* error) {
    std::string why;
    auto report = [&](const std::string& text) {
        if (error)
            *error = text;
    };
    report({});
    if (luaAttribute.empty())
        return false;
    const std::filesystem::path script =
        ConfinedScriptPath(AppEnvironment::Instance().Path("lua"), luaAttribute, why);
    if (script.empty()) {
        report(why);
        return false;
    }
    CLuaFn own;
    CLuaFn& lua = hook ? *hook : own;
    if (!lua.Load(script)) {
        report("script " + luaAttribute + " failed: " + lua.LastError());
        return false;
    }
    lua.CallFuncSet(savedPath.string());
    if (!lua.LastError().empty())
        report("script " + luaAttribute + " failed: " + lua.LastError());
    lua.Close();
    return true;
}

bool CSaveCfg::RunSaveHook(const std::filesystem::path& savedPath) {
    std::string error;
    return RunSaveHook(savedPath, error);
}

bool CSaveCfg::RunSaveHook(const std::filesystem::path& savedPath, std::string& error) {
    error.clear();
    if (!m_device)
        return false;
    return tovarin::RunSaveHook(m_device->lua, savedPath, nullptr, &error);
}

} // namespace tovarin
