// The per-model Lua hook: after a configuration file is saved, the model's
// script (lua folder) is run and its global func_set is called with the
// saved file's path. Failures are silent by design: the saved file stays as
// written. ui thread.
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

    // Loads and runs the script's chunk. False, with the state closed, when
    // it cannot be loaded or its chunk fails.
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

// Runs the script named by the model's "lua" attribute on a saved file.
// False when there is no model, no script, or the script fails to load or
// run.
bool RunSaveHook(const std::string& luaAttribute, const std::filesystem::path& savedPath,
                 CLuaFn* hook = nullptr);

} // namespace tovarin
