/*
 * Holds the language index and the active string table, plus a process-wide pointer to the table
 * that LookupText answers from. LoadIndex fills the entries from language.xml. LoadLanguage then
 * reads one entry's strings file into a fresh map and swaps it in under the exclusive lock, while
 * Lookup, CurrentHelpFile, UiLanguageId and Size read under the shared lock. Keys are stored and
 * searched in upper case.
 */
#include "base/LanguageTable.h"

#include "base/XmlFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <pugixml.hpp>

namespace tovarin {

namespace {
std::atomic<LanguageTable*> g_current{nullptr};

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The element's text is the content of its first child.
std::string FirstChildText(const pugi::xml_node& node) {
    // For an element without children, first_child() is a null node whose value is empty, so such
    // a text reads as "".
    return node.first_child().value();
}

// A document whose root element is "language" and has children.
bool LoadLanguageDocument(pugi::xml_document& document, const std::filesystem::path& file) {
    std::string ignored; // start-up reports its own message
    return LoadXmlRoot(document, file, "language", RootContent::MustHaveChildren, ignored);
}
} // namespace

LanguageTable::LanguageTable(std::filesystem::path configFolder, std::filesystem::path docFolder)
    : m_configFolder(std::move(configFolder)), m_docFolder(std::move(docFolder)) {}

LanguageTable::~LanguageTable() {
    // compare_exchange_strong clears the global pointer only when it still points at this table,
    // so destroying a table that was never registered leaves the current one alone.
    LanguageTable* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

bool LanguageTable::LoadIndex() {
    pugi::xml_document document;
    if (!LoadLanguageDocument(document, m_configFolder / "language.xml"))
        return false;
    m_entries.clear();
    // Children other than "property" and "default" are ignored, a property without a name is
    // skipped, and a later "default" replaces an earlier one.
    for (pugi::xml_node child : document.document_element().children()) {
        std::string tag = child.name();
        if (tag == "property") {
            LanguageEntry entry;
            entry.name = child.attribute("name").value();
            if (entry.name.empty())
                continue;
            entry.stringsFile = child.attribute("file").value();
            // An absolute help attribute replaces the doc folder, as std::filesystem's / operator
            // does.
            entry.helpFile = (m_docFolder / child.attribute("help").value()).string();
            entry.displayText = FirstChildText(child);
            m_entries.push_back(std::move(entry));
        } else if (tag == "default") {
            m_defaultName = child.attribute("name").value();
        }
    }
    return true;
}

bool LanguageTable::LoadLanguage(const std::string& name) {
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const LanguageEntry& e) { return e.name == name; });
    if (entry == m_entries.end())
        return false;
    // The new strings replace the old ones only once they have loaded, so a
    // broken strings file leaves the language in use untouched.
    std::map<std::string, std::string> strings;
    if (!LoadStrings(m_configFolder / entry->stringsFile, strings))
        return false;
    // The lock is declared after strings, so it is released before the old map, now swapped into
    // strings, is destroyed; readers are not held up by that.
    std::unique_lock lock(m_mutex);
    m_currentHelpFile = entry->helpFile;
    m_strings.swap(strings);
    // No thread ui language on Linux: the identifier picks the language of the
    // standard button texts of the message box.
    m_uiLanguageId = LanguageIdFor(name);
    return true;
}

bool LanguageTable::LoadStrings(const std::filesystem::path& file,
                                std::map<std::string, std::string>& strings) {
    pugi::xml_document document;
    if (!LoadLanguageDocument(document, file))
        return false;
    for (pugi::xml_node child : document.document_element().children("property")) {
        std::string key = child.attribute("name").value();
        if (key.empty())
            continue;
        // emplace keeps an existing key, and keys are upper-cased first, so "id_ok" followed by
        // "ID_OK" keeps the text of "id_ok".
        strings.emplace(UpperCase(key), FirstChildText(child)); // the first one wins
    }
    return true;
}

int LanguageTable::StartupEntryIndex(const std::string& langSetting) const {
    if (m_entries.empty())
        return -1;
    std::string wanted = langSetting.empty() ? m_defaultName : langSetting;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == wanted)
            return static_cast<int>(i);
    }
    // With lang "de" and no such entry, or with an empty lang and a default that names no entry,
    // the first entry is chosen.
    return 0;
}

std::string LanguageTable::Lookup(const std::string& key, const std::string& fallback) const {
    if (key.empty())
        return fallback;
    std::shared_lock lock(m_mutex);
    // A lookup of "id_ok" finds the text stored under "ID_OK"; the returned string is copied while
    // the shared lock is held.
    auto found = m_strings.find(UpperCase(key));
    return found == m_strings.end() ? fallback : found->second;
}

std::string LanguageTable::CurrentHelpFile() const {
    std::shared_lock lock(m_mutex);
    return m_currentHelpFile;
}

int LanguageTable::UiLanguageId() const {
    std::shared_lock lock(m_mutex);
    return m_uiLanguageId;
}

size_t LanguageTable::Size() const {
    std::shared_lock lock(m_mutex);
    return m_strings.size();
}

void LanguageTable::SetCurrent(LanguageTable* table) {
    g_current = table;
}

LanguageTable* LanguageTable::Current() {
    return g_current;
}

int LanguageTable::LanguageIdFor(const std::string& name) {
    // The comparison ignores case: "cn" and "CN" give 2052, and every other name gives 1033.
    return UpperCase(name) == "CN" ? kChinesePrc : kEnglishUs;
}

std::string LookupText(const std::string& key, const std::string& fallback) {
    LanguageTable* table = LanguageTable::Current();
    return table ? table->Lookup(key, fallback) : fallback;
}

} // namespace tovarin
