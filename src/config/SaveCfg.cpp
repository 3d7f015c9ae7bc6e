/*
 * Writes the configuration window's edited settings to the scanner and keeps the loaded values in
 * step. SaveToDevice gathers changed settings through the page registry and sorts them into radio
 * commands, ordinary commands, data-format rules, raised lower limits and interface settings. It
 * sends the radio commands one by one, sends the rest in buffer-sized batches, then reads the
 * current values back into m_loadedValues. ApplyLoadedValues and ApplyFileValues push those stored
 * values into the settings. The channel and both registries are resolved lazily, falling back to
 * their singletons.
 */
#include "config/SaveCfg.h"

#include "base/LanguageTable.h"
#include "base/Singleton.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/ValueLists.h"
#include "device/CZADaruVuzovuMnt.h"

#include <algorithm>
#include <chrono>
#include <strings.h>
#include <thread>

namespace tovarin {
namespace {

// Command names are always compared without case.
bool SameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Four empty slots, used when a data-format setting has no value. DataFormatCommands drops each of
// these slots, since each piece is shorter than 26 characters.
const char* const kDataFormatTemplate =
    "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

} // namespace

CSaveCfg::CSaveCfg() = default;
CSaveCfg::CSaveCfg(CZADaruVuzovuMnt& manager) : m_manager(&manager) {}
CSaveCfg::CSaveCfg(std::unique_ptr<CommandChannel> channel) : m_channel(std::move(channel)) {}
CSaveCfg::~CSaveCfg() = default;

CSaveCfg& CSaveCfg::GetInstance() {
    return Singleton<CSaveCfg>::Instance();
}

void CSaveCfg::DeleteInstance() {
    Singleton<CSaveCfg>::Delete();
}

// Created on first use from the manager given to the constructor, or else from the manager
// singleton; a channel passed to the constructor is used as is.
CommandChannel& CSaveCfg::Channel() {
    if (!m_channel)
        m_channel = MakeTransactionChannel(m_manager ? *m_manager : CZADaruVuzovuMnt::Instance());
    return *m_channel;
}

// Keeps its own copy of the model rather than the pointer; null clears both the device and its
// type key.
void CSaveCfg::SetDevice(const CDeviceInfo* model) {
    if (!model) {
        m_device.reset();
        m_deviceType.clear();
        return;
    }
    auto copy = std::make_unique<CDeviceInfo>();
    CopyModel(*model, *copy, false);
    m_device = std::move(copy);
    m_deviceType = m_device->key;
}

void CSaveCfg::SetRegistries(CPageMntXmlInfo* pages, CDeviceCmdNameMntXmlInfo* commands) {
    m_pages = pages;
    m_commands = commands;
}

// The registry set through SetRegistries wins; otherwise the singleton is used.
CPageMntXmlInfo& CSaveCfg::Pages() {
    return m_pages ? *m_pages : CPageMntXmlInfo::Instance();
}

CDeviceCmdNameMntXmlInfo& CSaveCfg::Commands() {
    return m_commands ? *m_commands : CDeviceCmdNameMntXmlInfo::Instance();
}

std::optional<std::vector<ReplyRecord>> CSaveCfg::SendQuery(const std::string& text,
                                                            const std::string& suffix) {
    return Channel().SendQuery(text, suffix);
}

std::optional<std::string> CSaveCfg::QueryValue(const std::string& prefix, const std::string& name,
                                                const std::string& suffix) {
    return Channel().QueryValue(prefix, name, suffix);
}

bool CSaveCfg::SendCommands(const std::vector<std::string>& commands) {
    return Channel().SendCommands(commands);
}

// Only rows whose keyword is sent count, and only when the new value differs from the value last
// loaded.
bool CSaveCfg::IsChanged(const CCmdNameXmlInfo& setting) const {
    return setting.ControlType.Row().IsSent() && setting.NewValue != setting.LoadedValue;
}

bool CSaveCfg::AnyChange() {
    bool any = false;
    // ForEachSetting cannot stop early, so the short-circuit skips IsChanged after the first
    // change is found.
    Pages().ForEachSetting([&](CCmdNameXmlInfo& setting) { any = any || IsChanged(setting); });
    return any;
}

// Leaves m_commChangePending set as a side effect, matching the answer it returns.
bool CSaveCfg::InterfaceChangePending() {
    m_commChangePending = false;
    Pages().ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (m_commChangePending || !IsChanged(setting))
            return;
        if (SameName(setting.CommandName, "INTERF") || SameName(setting.CommandName, "KBWPOR") ||
            SameName(setting.CommandName, "232BAD"))
            m_commChangePending = true;
    });
    return m_commChangePending;
}

// Always false unless a serial link is open; otherwise true when any of the six serial settings
// has changed.
bool CSaveCfg::SerialChangePending() {
    if (!Channel().SerialLinkOpen())
        return false;
    static const char* const kSerial[] = {"232BAD", "232PAR", "232STP",
                                          "232DAT", "232FLW", "232AFL"};
    bool pending = false;
    Pages().ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (pending || !IsChanged(setting))
            return;
        for (const char* name : kSerial)
            if (SameName(setting.CommandName, name))
                pending = true;
    });
    return pending;
}

// Left must be below right and top below bottom, and a pair with either side missing is not
// checked. Example: left 100 and right 80 refuse with a message saying right's caption must be
// greater than left's. Only the first failing pair is reported, and left/right is checked first.
bool CSaveCfg::CheckCutArea(std::string& message) {
    CPageMntXmlInfo& pages = Pages();
    CCmdNameXmlInfo* top = pages.FindSetting("CADTOP");
    CCmdNameXmlInfo* bottom = pages.FindSetting("CADBOT");
    CCmdNameXmlInfo* left = pages.FindSetting("CADLEF");
    CCmdNameXmlInfo* right = pages.FindSetting("CADRIG");
    auto refuse = [&](CCmdNameXmlInfo& upper, CCmdNameXmlInfo& lower) {
        message = upper.Caption() + " " + LookupText("ID_ERROR_SAVE_GREATER", "必须大于") + " " +
                  lower.Caption();
        Channel().AddError(message);
        if (upper.Control)
            upper.Control->MarkError();
        return false;
    };
    if (left && right && ParseDecimal(left->NewValue) >= ParseDecimal(right->NewValue))
        return refuse(*right, *left);
    if (top && bottom && ParseDecimal(top->NewValue) >= ParseDecimal(bottom->NewValue))
        return refuse(*bottom, *top);
    return true;
}

// Example: "Data Format 0:ABCDEFGHIJKL;\r\n" splits into that piece and empty pieces from each
// separator. The piece is 26 characters with its colon at 13, giving commandName + "ABCDEFGHIJKL".
// An empty value yields just {"DFMCAL"}.
std::vector<std::string> CSaveCfg::DataFormatCommands(const std::string& commandName,
                                                      const std::string& value) {
    // A slot is "Data Format n:" and its rule; a piece of 25 characters or
    // fewer holds no rule worth sending, and a colon before index 11 would
    // stand inside the leading words.
    std::vector<std::string> commands{"DFMCAL"};
    size_t start = 0;
    // Using <= lets a value that does not end in a separator still process its final piece; start
    // then becomes size + 1 and the loop ends.
    while (start <= value.size()) {
        size_t end = value.find_first_of(";\r\n", start);
        if (end == std::string::npos)
            end = value.size();
        std::string piece = value.substr(start, end - start);
        size_t colon = piece.find(':');
        if (piece.size() > 25 && colon != std::string::npos && colon >= 11)
            commands.push_back(commandName + piece.substr(colon + 1));
        start = end + 1;
    }
    return commands;
}

// Example with a limit of 20 and three 8-character commands. The first gives 8+8 = 16, which is
// below the limit, so the batch stays open. The second gives 16+8+8 = 32, closing [c0, c1]. The
// last closes [c2] alone. A single command over the limit still goes out as a batch of one.
std::vector<std::vector<std::string>> CSaveCfg::FormBatches(const std::vector<std::string>& list,
                                                            int bufferSize,
                                                            const std::vector<bool>* skip) {
    // Each command adds its length and, unless it is the last, the length
    // of the next one (skipped or not); the batch closes once that total is
    // no longer below the limit.
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> batch;
    long total = 0;
    const long limit = static_cast<long>(bufferSize) - kBatchMargin;
    for (size_t i = 0; i < list.size(); ++i) {
        bool last = i + 1 == list.size();
        // Skipped commands never join a batch; if the last command is skipped, the open batch is
        // closed here instead.
        if (skip && i < skip->size() && (*skip)[i]) {
            if (last && !batch.empty())
                batches.push_back(std::move(batch));
            continue;
        }
        batch.push_back(list[i]);
        total += static_cast<long>(list[i].size());
        if (!last)
            total += static_cast<long>(list[i + 1].size());
        if (!last && total < limit)
            continue;
        batches.push_back(std::move(batch));
        batch.clear();
        total = 0;
    }
    return batches;
}

bool CSaveCfg::SendBatches(const std::vector<std::string>& list, const std::vector<bool>* skip) {
    for (const auto& batch : FormBatches(list, BufferSize(), skip)) {
        // The pause comes before every batch, the first included, whenever more than one command
        // is sent.
        if (list.size() > 1 && m_batchPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_batchPauseMs));
        // The error count is taken before sending, so names the channel adds itself can be told
        // apart.
        const size_t named = Channel().ErrorList().size();
        if (!Channel().SendCommands(batch)) {
            // No reply, a damaged one or a line that went away: whether the
            // scanner took these commands is unknown, so unless the channel
            // named them itself (an unwritable frame), they are named here.
            if (Channel().ErrorList().size() == named)
                for (const std::string& command : batch)
                    Channel().AddError(command.substr(0, 6));
            return false;
        }
    }
    return true;
}

// On failure, answer is left untouched.
bool CSaveCfg::SendRadioCommand(const std::string& name, const std::string& value,
                                std::string& answer) {
    std::optional<std::string> reply = Channel().QueryHashValue(name, value);
    if (!reply)
        return false;
    answer = *reply;
    return true;
}

bool CSaveCfg::SaveToDevice() {
    // The gathering pass below sets this again when an interface setting has changed.
    m_commChangePending = false;
    Channel().ClearErrors();
    CPageMntXmlInfo& pages = Pages();
    // With no pages loaded there is nothing to compare, which counts as failure.
    if (pages.Empty())
        return false;

    std::map<std::string, CCmdNameXmlInfo*> comm;       // INTERF, KBWPOR, 232BAD
    std::map<std::string, CCmdNameXmlInfo*> lowerLimit; // raised lower limits
    CCmdNameXmlInfo* dataFormat = nullptr;
    std::vector<std::string> sendList;
    std::vector<CCmdNameXmlInfo*> radios, committed;

    // Interface settings and data formats are held out of the command list. So is a lower limit
    // being raised, e.g. CADLEF going from 10 to 50; lowering it to 5 sends it in visiting order.
    // Radio settings go one by one. Everything else joins the list in visiting order.
    pages.ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (!IsChanged(setting))
            return;
        const std::string& name = setting.CommandName;
        for (const char* special : {"INTERF", "KBWPOR", "232BAD"})
            if (SameName(name, special)) {
                comm[special] = &setting;
                m_commChangePending = true;
                return;
            }
        if (SameName(name, "DFMSET") || SameName(name, "DFMADD")) {
            dataFormat = &setting;
            return;
        }
        for (const char* lower : {"CADTOP", "CADLEF", "EXPGMN", "EXPEMN"})
            if (SameName(name, lower) &&
                ParseDecimal(setting.CurrentValue) < ParseDecimal(setting.NewValue)) {
                lowerLimit[lower] = &setting;
                return;
            }
        if (setting.ControlType == "RADIO#")
            radios.push_back(&setting);
        else
            sendList.push_back(name + setting.NewValue);
        // Only these settings have their loaded values moved forward after success; interface and
        // data-format settings are not among them.
        committed.push_back(&setting);
    });

    if (dataFormat)
        for (std::string& command :
             DataFormatCommands(dataFormat->CommandName, dataFormat->NewValue))
            sendList.push_back(std::move(command));
    // Raised lower limits go after the ordinary commands and data-format rules, in this fixed
    // order.
    for (const char* lower : {"CADLEF", "EXPGMN", "EXPEMN", "CADTOP"})
        if (auto found = lowerLimit.find(lower); found != lowerLimit.end()) {
            sendList.push_back(found->second->CommandName + found->second->NewValue);
            committed.push_back(found->second);
        }
    // Interface settings are always the last commands sent.
    for (const char* special : {"INTERF", "KBWPOR", "232BAD"})
        if (auto found = comm.find(special); found != comm.end())
            sendList.push_back(found->second->CommandName + found->second->NewValue);

    // Nothing changed counts as success.
    if (sendList.empty() && radios.empty())
        return true;

    // Radio commands go before every batch. The first failure names that command and returns
    // before any batch is sent.
    for (CCmdNameXmlInfo* radio : radios) {
        std::string answer;
        if (!SendRadioCommand(radio->CommandName, radio->NewValue, answer)) {
            Channel().AddError(radio->CommandName);
            return false;
        }
    }
    if (!SendBatches(sendList))
        return false;
    // Errors the channel recorded fail the save even when every batch was accepted.
    if (!Channel().ErrorList().empty())
        return false;

    // The serial check runs before the commit below, while the changed settings still differ from
    // their loaded values. After an interface or serial change nothing is committed or read back.
    if (!comm.count("INTERF") && !SerialChangePending() && !m_commChangePending) {
        for (CCmdNameXmlInfo* setting : committed)
            setting->LoadedValue = setting->CurrentValue = setting->NewValue;
        // This read-back comes after the commit, so a failed read still leaves the settings
        // committed, but m_loadedValues unchanged.
        auto records = Channel().SendQuery("@*", "");
        if (!records)
            return false;
        m_loadedValues.clear();
        for (const ReplyRecord& record : *records)
            SetLoadedValue(record.name, record.value);
        if (m_dataFormatSupported)
            if (auto answer = Channel().QueryValue("@", "DFMQCU", ""))
                SetLoadedValue(m_dfmsetSupported ? "DFMSET" : "DFMADD", *answer);
    }
    return true;
}

// A name the registry lacks is still kept in m_loadedValues.
void CSaveCfg::SetLoadedValue(const std::string& name, const std::string& value) {
    m_loadedValues[name] = value;
    if (CDeviceCmdNameXmlInfo* entry = Commands().FindDeviceCommand(name))
        entry->Value = value;
}

// changed reports whether the first setting named name held a different new value; later settings
// of that name are updated without affecting it. An empty map is a no-op success, and no pages is
// failure.
bool CSaveCfg::ApplyLoadedValues(const std::string& name, bool& changed) {
    changed = false;
    if (m_loadedValues.empty())
        return true;
    CPageMntXmlInfo& pages = Pages();
    if (pages.Empty())
        return false;
    bool first = true;
    pages.ForEachSetting([&](CCmdNameXmlInfo& setting) {
        auto found = m_loadedValues.find(setting.CommandName);
        if (found == m_loadedValues.end())
            return;
        if (!name.empty() && setting.CommandName == name && first) {
            changed = setting.NewValue != found->second;
            first = false;
        }
        // All three values become equal, so the setting no longer counts as changed.
        setting.CurrentValue = setting.NewValue = setting.LoadedValue = found->second;
        setting.ShowValue(SettingControl::kCurrent);
    });
    return true;
}

// File values become new values only, so they count as changes still to be saved. A name not found
// directly is retried under the name TranslateCommandName gives for it.
bool CSaveCfg::ApplyFileValues() {
    if (m_loadedValues.empty())
        return true;
    CPageMntXmlInfo& pages = Pages();
    if (pages.Empty())
        return false;
    pages.ForEachSetting([&](CCmdNameXmlInfo& setting) {
        auto found = m_loadedValues.find(setting.CommandName);
        if (found == m_loadedValues.end()) {
            std::string other = TranslateCommandName(setting.CommandName);
            if (!other.empty())
                found = m_loadedValues.find(other);
        }
        if (found == m_loadedValues.end())
            return;
        const std::string& value = found->second;
        // Example: an empty file value and an empty current value both become the template. They
        // then match, so any history entry for the setting is removed.
        if (setting.ControlType == "DATAFORMAT") {
            std::string current = setting.CurrentValue;
            if (current.empty()) {
                current = kDataFormatTemplate;
                if (m_online)
                    setting.CurrentValue = current;
            }
            setting.NewValue = value.empty() ? std::string(kDataFormatTemplate) : value;
            setting.NewValueText = setting.NewValue;
            if (setting.NewValue != current)
                ConfigHistory::Instance().AddEntry(setting);
            else
                ConfigHistory::Instance().RemoveEntry(setting);
        } else {
            setting.SetNewValue(value, setting.DisplayText(value));
        }
        setting.ShowValue(SettingControl::kNew);
    });
    return true;
}

// m_dfmsetSupported picks the name, so it must be set before this is called.
void CSaveCfg::StoreDataFormatAnswer(const std::string& value, bool asDefault) {
    const char* name = m_dfmsetSupported ? "DFMSET" : "DFMADD";
    if (asDefault)
        Commands().SetDeviceDefault(name, value);
    else
        Commands().SetDeviceValue(name, value);
}

} // namespace tovarin
