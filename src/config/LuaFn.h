// The per-model Lua hook: after a configuration file is saved, the model's
// script (lua folder) is run and its global func_set is called with the
// saved file's path. A script gets the base, string, table, math and io
// libraries and a few os functions, never a shell or native modules; its
// failures never touch the saved file and are told to the caller, who may
// report them. ui thread, or the command-line tool's.
#pragma once

#include <filesystem>
#include <string>

struct lua_State;

namespace tovarin {

class CLuaFn {
public:
    CLuaFn();
    ~CLuaFn(); // closes the state
    CLuaFn(const CLuaFn&) = delete;
    CLuaFn& operator=(const CLuaFn&) = delete;

    // Loads and runs the script's chunk in a state with the allowed
    // libraries. False, with the state closed, when it cannot be loaded or
    // its chunk fails.
    bool Load(const std::filesystem::path& script);
    // Calls func_set(path); its number result, 0 when it has none or fails.
    int CallFuncSet(const std::string& path);
    void Close();

    // Why the last step failed (the Lua message), for logs and tests.
    const std::string& LastError() const { return m_lastError; }
    int LastResult() const { return m_lastResult; }

    static constexpr size_t kMaxPathBytes = 1024;

private:
    lua_State* m_state = nullptr;
    std::string m_lastError;
    int m_lastResult = 0;
};

// The script a model's "lua" attribute names, below the folder; empty, with
// error saying why, when the name or a link leads out of the folder.
std::filesystem::path ConfinedScriptPath(const std::filesystem::path& folder,
                                         const std::string& attribute, std::string& error);

// Runs the script named by the model's "lua" attribute on a saved file.
// False when there is no model, no script, or the script fails to load or
// run. When error is given it receives why the script failed, naming the
// script and, for Lua errors, the line (empty when it ran cleanly).
bool RunSaveHook(const std::string& luaAttribute, const std::filesystem::path& savedPath,
                 CLuaFn* hook = nullptr, std::string* error = nullptr);

} // namespace tovarin
