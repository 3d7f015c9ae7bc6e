/*
 * Provides the helpers the configuration tests share. ProgramFolder points the process-wide
 * program folder at a temporary folder, and it clears the change history and three registries both
 * when it starts and when it ends, so no test sees another test's settings. FakeScanner answers
 * the CommandChannel calls from its own lists of values, defaults and ranges. It logs every query
 * text and command frame so tests can check exactly what was sent. Refused names turn into NAK
 * records and error entries, and failedQueries, writeFails, silent and silentAfterFrames simulate
 * replies that never come. MakeSetting builds a setting record whose four value fields all start
 * equal.
 */
#include "ConfigTestSupport.h"

#include "config/CmdGetRangeLenMnt.h"
#include "device/DeviceLink.h"

namespace tovarin::test {

// The folder in use is captured in the initializer, before anything changes it, so the destructor
// can put it back.
ProgramFolder::ProgramFolder(bool withShippedData)
    : m_previous(AppEnvironment::Instance().ProgramFolder()) {
    // std::filesystem::copy throws when it fails, so a missing data folder fails the test here
    // rather than later.
    if (withShippedData)
        for (const char* sub : {"Config", "Images", "lua"})
            std::filesystem::copy(std::filesystem::path(TOVARIN_DATA_DIR) / sub,
                                  m_folder.Path() / sub, std::filesystem::copy_options::recursive);
    AppEnvironment::Instance().SetProgramFolder(m_folder.Path());
    // The singletons are reset after the folder is switched, so that records left by an earlier
    // test cannot leak into this one.
    ConfigHistory::Instance().Clear();
    CPageMntXmlInfo::DeleteInstance();
    CDeviceCmdNameMntXmlInfo::DeleteInstance();
    CCmdGetRangeLenMnt::DeleteInstance();
}

// Clears the same state as the constructor, and only then restores the previous folder.
ProgramFolder::~ProgramFolder() {
    ConfigHistory::Instance().Clear();
    CPageMntXmlInfo::DeleteInstance();
    CDeviceCmdNameMntXmlInfo::DeleteInstance();
    CCmdGetRangeLenMnt::DeleteInstance();
    AppEnvironment::Instance().SetProgramFolder(m_previous);
}

// Replaces the value of the first pair with this name, or appends a new pair at the end, so the
// list keeps the order replies are listed in. For example, setting "A" to "2" turns {("A","1")}
// into {("A","2")}, and setting "B" then appends ("B","2").
void FakeScanner::Set(Values& list, const std::string& name, const std::string& value) {
    for (auto& [key, old] : list)
        if (key == name) {
            old = value;
            return;
        }
    list.emplace_back(name, value);
}

// Returns a pointer into the vector itself, which is only valid until the list grows.
const std::string* FakeScanner::Find(const Values& list, const std::string& name) {
    for (const auto& [key, value] : list)
        if (key == name)
            return &value;
    return nullptr;
}

std::optional<std::vector<ReplyRecord>> FakeScanner::SendQuery(const std::string& text,
                                                               const std::string& suffix) {
    // The full query text is what failedQueries and the branches below match; "@" with the suffix
    // "*" gives "@*", which lists the current values.
    std::string query = text + suffix;
    queries.push_back(query);
    // Errors are reset on each query, so ErrorList describes only this call.
    m_errors.clear();
    // The query is logged before this check, so tests see even the queries that got no reply.
    if (failedQueries.count(query))
        return std::nullopt;
    std::vector<ReplyRecord> records;
    auto all = [&](const Values& list) {
        for (const auto& [name, value] : list)
            records.push_back({name, refused.count(name) ? kNak : kAck, value});
    };
    if (query == "@*")
        all(values);
    else if (query == "@&")
        all(defaults);
    else if (query == "@^")
        all(ranges);
    else if (query == "@BUFQRY") {
        // An empty frameLimit gives no reply, adds no record and adds no error.
        if (frameLimit.empty())
            return std::nullopt;
        records.push_back({"BUFQRY", kAck, frameLimit});
    } else
        return std::nullopt;
    // A single NAK fails the whole query and leaves the refused names in ErrorList. With
    // refused={"232BAD"}, "@*" returns nullopt and the error list is ["232BAD"].
    for (const auto& record : records)
        if (!record.Ok())
            m_errors.push_back(record.name);
    if (!m_errors.empty())
        return std::nullopt;
    return records;
}

bool FakeScanner::SendCommands(const std::vector<std::string>& commands) {
    // The frame is recorded before any failure check, so frames counts failed attempts as well.
    // Errors are appended here, not reset.
    frames.push_back(commands);
    m_lastRecords.clear();
    if (writeFails) {
        for (const auto& command : commands)
            m_errors.push_back(command);
        return false;
    }
    // With silentAfterFrames set to 2, the third frame makes frames.size() equal 3, which is
    // greater than 2, so that frame returns false and leaves no records.
    if (silent || (silentAfterFrames >= 0 && frames.size() > size_t(silentAfterFrames)))
        return false;
    for (const auto& command : commands) {
        // The first six characters are the setting name and the rest is its value, so "232BAD3"
        // stores "3" under "232BAD".
        std::string name = command.substr(0, 6);
        m_lastRecords.push_back({name, refused.count(name) ? kNak : kAck, {}});
        if (refused.count(name))
            m_errors.push_back(name);
        else if (name != "DFMCAL")
            Set(values, name, command.substr(6));
    }
    return true;
}

std::optional<std::string> FakeScanner::QueryValue(const std::string& prefix,
                                                   const std::string& name,
                                                   const std::string& suffix) {
    std::string query = prefix + name + suffix;
    queries.push_back(query);
    m_errors.clear();
    if (failedQueries.count(query))
        return std::nullopt;
    // The lookup uses only the first six characters of the name. The suffix "&" reads from
    // defaults, and any other suffix reads from values.
    std::string key = name.substr(0, 6);
    if (refused.count(key))
        return std::nullopt;
    const std::string* found = Find(suffix == "&" ? defaults : values, key);
    if (!found)
        return std::nullopt;
    return *found;
}

std::optional<std::string> FakeScanner::QueryHashValue(const std::string& name,
                                                       const std::string& suffix) {
    // The text is logged, but errors are not cleared and failedQueries is not checked. The suffix
    // itself comes back as the value.
    queries.push_back("#" + name + suffix);
    if (refused.count(name))
        return std::nullopt;
    return suffix;
}

std::vector<std::string> FakeScanner::SentCommands() const {
    // Flattens the frames in the order they were sent.
    std::vector<std::string> all;
    for (const auto& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

// FriendlyText is set to the name. All four value fields hold the same text, so the record starts
// with nothing pending.
std::unique_ptr<CCmdNameXmlInfo> MakeSetting(const std::string& name, const std::string& type,
                                             const std::string& value) {
    auto setting = std::make_unique<CCmdNameXmlInfo>();
    setting->CommandName = name;
    setting->ControlType = type;
    setting->FriendlyText = name;
    setting->DefaultValue = setting->CurrentValue = setting->NewValue = setting->LoadedValue =
        value;
    return setting;
}

} // namespace tovarin::test
