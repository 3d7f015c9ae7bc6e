// The configuration history: the settings whose new value differs from the
// current one, in the order they were changed. The setting records add and
// remove themselves; the history window observes the list and draws it.
// One per process (Instance); ui thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tovarin {

class CCmdNameXmlInfo;

class ConfigHistory {
public:
    struct Entry {
        CCmdNameXmlInfo* setting; // not owned
        std::string text;         // the setting's new value when it was added
    };
    using Observer = std::function<void()>;

    static ConfigHistory& Instance();

    // Appends the setting, or updates the text of its entry when it has one
    // already; observers are told either way.
    void AddEntry(CCmdNameXmlInfo& setting);
    // Removes every entry of the setting or of a setting with its name.
    void RemoveEntry(const CCmdNameXmlInfo& setting);
    void Clear();
    // Drops the entries of a setting that is being destroyed, so the list
    // never refers to a setting that no longer exists.
    void Forget(const CCmdNameXmlInfo& setting);

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Contains(const CCmdNameXmlInfo& setting) const;
    bool Empty() const { return m_entries.empty(); }

    // Called after every change of the list; returns an id for RemoveObserver.
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

private:
    void Notify();

    std::vector<Entry> m_entries;
    std::map<int, Observer> m_observers;
    int m_nextObserver = 1;
};

} // namespace tovarin
