// The language index (language.xml) and the string table of the chosen
// language. Every visible text is looked up here by an ID_ key, with a
// fallback from the code. The main page owns the table and registers it as
// the process-wide one; lookups may come from any thread, loads only from the
// ui thread.
#pragma once

#include <filesystem>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

namespace tovarin {

struct LanguageEntry {
    std::string name;        // e.g. "cn"; compared case-sensitively
    std::string displayText; // shown in the selector
    std::string stringsFile; // file name in the Config folder
    std::string helpFile;    // full path of the help file opened by F1
};

class LanguageTable {
public:
    static constexpr int kEnglishUs = 1033;
    static constexpr int kChinesePrc = 2052;

    // configFolder holds language.xml and the strings files; docFolder the
    // help files.
    LanguageTable(std::filesystem::path configFolder, std::filesystem::path docFolder);
    ~LanguageTable();

    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Reads language.xml. Fails, keeping the entries it had, when the file
    // cannot be parsed, its root is not "language" or the root is empty.
    bool LoadIndex();

    // Selects the entry of that name and loads its strings file. An unknown
    // name fails and leaves the table as it was.
    bool LoadLanguage(const std::string& name);

    // The language chosen at start-up from the "lang" setting: that entry when
    // it exists, otherwise the default's name when lang is empty, otherwise
    // the first entry. Returns the index of the entry, or -1 without entries.
    int StartupEntryIndex(const std::string& langSetting) const;

    std::string Lookup(const std::string& key, const std::string& fallback) const;

    const std::vector<LanguageEntry>& Entries() const { return m_entries; }
    const std::string& DefaultName() const { return m_defaultName; }
    std::string CurrentHelpFile() const;
    int UiLanguageId() const;
    size_t Size() const;

    // The table that LookupText answers from; nullptr when no main page
    // exists.
    static void SetCurrent(LanguageTable* table);
    static LanguageTable* Current();

    static int LanguageIdFor(const std::string& name);

private:
    static bool LoadStrings(const std::filesystem::path& file,
                            std::map<std::string, std::string>& strings);

    std::filesystem::path m_configFolder;
    std::filesystem::path m_docFolder;
    std::vector<LanguageEntry> m_entries;
    std::string m_defaultName;
    std::string m_currentHelpFile;
    mutable std::shared_mutex m_mutex;
    int m_uiLanguageId = kEnglishUs;
    std::map<std::string, std::string> m_strings;
};

// The text of key in the current language, or fallback when the key is empty,
// missing or no table is loaded. Keys compare in upper case.
std::string LookupText(const std::string& key, const std::string& fallback);

} // namespace tovarin
