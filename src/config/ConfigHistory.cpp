#include "config/ConfigHistory.h"

#include "config/CmdNameXmlInfo.h"

#include <algorithm>

namespace tovarin {

ConfigHistory& ConfigHistory::Instance() {
    // Never destroyed: settings held by other process-wide objects may
    // still be destroyed after it at exit.
    static ConfigHistory* history = new ConfigHistory;
    return *history;
}

bool ConfigHistory::Contains(const CCmdNameXmlInfo& setting) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.setting == &setting; });
}

void ConfigHistory::AddEntry(CCmdNameXmlInfo& setting) {
    // A setting changed again keeps its place and takes its newest value,
    // and the window is told so that it never shows the value before.
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& entry) { return entry.setting == &setting; });
    if (entry != m_entries.end())
        entry->text = setting.NewValue;
    else
        m_entries.push_back({&setting, setting.NewValue});
    Notify();
}

void ConfigHistory::RemoveEntry(const CCmdNameXmlInfo& setting) {
    const std::string name = setting.CommandName;
    size_t before = m_entries.size();
    std::erase_if(m_entries, [&](const Entry& entry) {
        return entry.setting == &setting || entry.setting->CommandName == name;
    });
    if (m_entries.size() != before)
        Notify();
}

void ConfigHistory::Forget(const CCmdNameXmlInfo& setting) {
    size_t before = m_entries.size();
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.setting == &setting; });
    if (m_entries.size() != before)
        Notify();
}

void ConfigHistory::Clear() {
    m_entries.clear();
    Notify();
}

int ConfigHistory::AddObserver(Observer observer) {
    int id = m_nextObserver++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void ConfigHistory::RemoveObserver(int id) {
    m_observers.erase(id);
}

void ConfigHistory::Notify() {
    // Copy first: an observer may remove itself.
    auto observers = m_observers;
    for (auto& [id, observer] : observers)
        observer();
}

} // namespace tovarin
