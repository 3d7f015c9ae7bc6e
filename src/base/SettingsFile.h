// A Windows-style profile (INI) file such as zvs.ini: read and write one
// string value by section and key. Every call reads the file afresh and every
// write replaces it atomically, so two windows never keep stale copies.
// Callable from any thread; writes of one file are serialised.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tovarin {

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : m_path(std::move(path)) {}

    // zvs.ini in the program folder.
    static SettingsFile Program();

    const std::filesystem::path& Path() const { return m_path; }

    // The value, or an empty string when the file, section or key is
    // missing. Values longer than 259 characters are cut, as a 260-character
    // buffer would.
    std::string Read(const std::string& section, const std::string& key) const;

    // Every key of a section in file order, with its value.
    std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section) const;

    // Creates the file on first write. Returns an empty string on success,
    // otherwise a message naming the file.
    std::string Write(const std::string& section, const std::string& key,
                      const std::string& value) const;

    // The "lang" value when it is 1 to 259 characters long, else empty.
    std::string ReadLanguageName() const;

    static constexpr size_t kValueBufferSize = 260;

private:
    std::filesystem::path m_path;
};

} // namespace tovarin
