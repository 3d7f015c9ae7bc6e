#include "base/SettingsFile.h"

#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"

#include <SimpleIni.h>
#include <mutex>

namespace tovarin {

namespace {
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

bool LoadIni(CSimpleIniA& ini, const std::filesystem::path& path) {
    // Only a regular file is read: a folder or a pipe of that name would
    // block the read or have its size taken for a length to allocate.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    return ini.LoadFile(path.c_str()) >= 0;
}
} // namespace

SettingsFile SettingsFile::Program() {
    return SettingsFile(AppEnvironment::Instance().Folders().settings / "zvs.ini");
}

std::string SettingsFile::Read(const std::string& section, const std::string& key) const {
    CSimpleIniA ini;
    if (!LoadIni(ini, m_path))
        return {};
    std::string value = ini.GetValue(section.c_str(), key.c_str(), "");
    if (value.size() >= kValueBufferSize)
        value.resize(kValueBufferSize - 1);
    return value;
}

std::vector<std::pair<std::string, std::string>>
SettingsFile::ReadSection(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> values;
    CSimpleIniA ini;
    if (!LoadIni(ini, m_path))
        return values;
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys)
        values.emplace_back(key.pItem, ini.GetValue(section.c_str(), key.pItem, ""));
    return values;
}

std::string SettingsFile::Write(const std::string& section, const std::string& key,
                                const std::string& value) const {
    std::lock_guard lock(WriteMutex());
    CSimpleIniA ini;
    LoadIni(ini, m_path); // a missing file starts empty
    ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    std::string content;
    if (ini.Save(content) < 0)
        return "cannot write " + m_path.string();
    return WriteFileAtomically(m_path, content);
}

std::string SettingsFile::ReadLanguageName() const {
    CSimpleIniA ini;
    if (!LoadIni(ini, m_path))
        return {};
    // Read the raw value: one of 260 characters or more does not fit the
    // buffer and is not taken at all.
    std::string value = ini.GetValue("cfg", "lang", "");
    if (value.empty() || value.size() >= kValueBufferSize)
        return {};
    return value;
}

} // namespace tovarin
