// The settings state: which model the configuration window works on and
// whether a scanner is connected, the values last read from the scanner or
// a file, and the turning of edits into command batches (SaveToDevice). It
// owns the command channel the transactions run through. One shared
// instance (GetInstance); a batch job may make its own. Used by one thread
// at a time: the ui thread, or the wait dialog's worker while the window
// waits.
#pragma once

#include "catalogue/DeviceInfo.h"
#include "config/CommandChannel.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

class CCmdNameXmlInfo;
class CPageMntXmlInfo;
class CDeviceCmdNameMntXmlInfo;
class CZADaruVuzovuMnt;
struct DeviceLink;

class CSaveCfg {
public:
    static constexpr int kInitialBufferSize = 300;
    static constexpr size_t kMaxValueLength = 1025;
    static constexpr int kBatchMargin = 50;
    static constexpr int kBatchPauseMs = 20;

    // Answers a Yes/No question; true means Yes.
    using YesNoPrompt = std::function<bool(const std::string& question)>;

    // Talks through the process-wide data-stream manager (made on first use).
    CSaveCfg();
    explicit CSaveCfg(CZADaruVuzovuMnt& manager);
    explicit CSaveCfg(std::unique_ptr<CommandChannel> channel);
    ~CSaveCfg();

    static CSaveCfg& GetInstance();
    static void DeleteInstance();

    // The model the window works on (a copy is kept); null clears it.
    void SetDevice(const CDeviceInfo* model);
    const CDeviceInfo* Device() const { return m_device.get(); }
    // The key files are written with: the model's key, or the file type it
    // was matched with when a file was opened.
    const std::string& DeviceType() const { return m_deviceType; }

    // Registries used; the process-wide ones unless set (tests, batch jobs).
    void SetRegistries(CPageMntXmlInfo* pages, CDeviceCmdNameMntXmlInfo* commands);
    CPageMntXmlInfo& Pages();
    CDeviceCmdNameMntXmlInfo& Commands();

    // Settings read-out of an online scanner.
    bool ReadDeviceSettings(DeviceLink& link);
    // Merges Config/pageinfo.xml with the command registry.
    bool LoadPageInfo();

    bool SaveToDevice();
    bool AnyChange();
    bool InterfaceChangePending();
    bool SerialChangePending();
    bool CheckCutArea(std::string& message);
    bool ApplyLoadedValues(const std::string& name, bool& changed);
    bool ApplyFileValues();
    void SetLoadedValue(const std::string& name, const std::string& value);
    void ClearLoadedValues() { m_loadedValues.clear(); }
    bool LoadCommandList(const std::filesystem::path& path);
    bool SendCommandList();
    bool SendRadioCommand(const std::string& name, const std::string& value, std::string& answer);
    bool IsPassCommand(const std::string& value, const std::string& name) const;
    std::string TranslateCommandName(const std::string& name) const;

    bool SaveFile(const std::filesystem::path& path);
    bool LoadFile(const std::filesystem::path& path, bool checkModel);
    // Whether a file written for type t may be opened for the model;
    // a match through the maker prefix makes t the shown key.
    bool MatchFileModel(const std::string& fileType);
    // Runs the model's Lua script on a saved file; error tells why the
    // script failed (the saved file stands either way).
    bool RunSaveHook(const std::filesystem::path& savedPath);
    bool RunSaveHook(const std::filesystem::path& savedPath, std::string& error);

    // Transactions through the channel; they empty sendErrors first.
    std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                      const std::string& suffix);
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix);
    bool SendCommands(const std::vector<std::string>& commands);
    CommandChannel& Channel();

    void SetPrompt(YesNoPrompt prompt) { m_prompt = std::move(prompt); }

    // State read and set by the windows and the read-out.
    const std::map<std::string, std::string>& LoadedValues() const { return m_loadedValues; }
    const std::string& FileDeviceType() const { return m_fileDeviceType; }
    const std::string& DeviceCommandList() const { return m_deviceCommandList; }
    void SetDeviceCommandList(const std::string& list) { m_deviceCommandList = list; }
    const std::string& FileUnsupportedList() const { return m_fileUnsupportedList; }
    const std::vector<std::string>& SendErrors() { return Channel().ErrorList(); }
    bool Online() const { return m_online; }
    void SetOnline(bool online) { m_online = online; }
    std::vector<std::string>& ReadErrors() { return m_readErrors; }
    bool DataFormatSupported() const { return m_dataFormatSupported; }
    void SetDataFormatSupported(bool flag) { m_dataFormatSupported = flag; }
    bool CommChangePending() const { return m_commChangePending; }
    const std::vector<std::string>& CommandList() const { return m_commandList; }
    int BufferSize() { return Channel().MaxFrameLength(); }
    void SetBufferSize(int size) { Channel().SetMaxFrameLength(size); }
    const std::string& SetupCommand() const { return m_setupCommand; }
    void SetSetupCommand(const std::string& name) { m_setupCommand = name; }
    bool DfmsetSupported() const { return m_dfmsetSupported; }
    void SetDfmsetSupported(bool flag) { m_dfmsetSupported = flag; }

    // What the last settings read-out received: the answers to "@*", "@&"
    // and "@^" in reply order, and its "-File" text (kept whether or not an
    // output file was asked for).
    struct ReadOut {
        std::vector<ReplyRecord> current, defaults, ranges;
        std::string text;
        // Why the "-File" output could not be written; empty when it was
        // written or not asked for. The read-out itself still counts.
        std::string outputFailure;
    };
    const ReadOut& LastReadOut() const { return m_lastReadOut; }

    // Whether SendCommandList leaves this command text out because of its
    // name (interface and serial settings would cut the link in the middle
    // of the list). A value that merely holds such a name does not count.
    static bool SkippedInCommandList(const std::string& command);

    // A command of the loaded list that SendCommandList does not send.
    struct SkippedCommand {
        std::string name;
        std::string reason; // "read-only", "interface or serial setting"...
    };
    const std::vector<SkippedCommand>& SkippedCommands() const { return m_skippedCommands; }
    // Whether SendCommandList sends the command at this index of CommandList.
    bool WillSend(size_t index) const {
        return index < m_commandSkips.size() && m_commandSkips[index].empty();
    }
    // Names the loaded file held more than once, once per extra element:
    // the first element of a name is the one sent, as the window keeps it.
    const std::vector<std::string>& DuplicateCommands() const { return m_duplicateCommands; }

    // What the last SendCommandList did with each command it meant to send,
    // by name in list order: confirmed (ACK), refused (NAK, ENQ), and not
    // confirmed (sent without a clear reply, or never sent).
    struct CommandListReport {
        std::vector<std::string> confirmed, refused, unconfirmed;
    };
    const CommandListReport& LastCommandListReport() const { return m_listReport; }
    // Called after each batch of SendCommandList with the commands handled
    // so far and the number it sends; for progress shown to the user.
    using ListProgress = std::function<void(size_t done, size_t total)>;
    void SetListProgress(ListProgress progress) { m_listProgress = std::move(progress); }

    // The commands a data-format value is sent as: "DFMCAL" (which clears
    // every format) and then the command name followed by the rule of each
    // slot that holds one, in slot order.
    static std::vector<std::string> DataFormatCommands(const std::string& commandName,
                                                       const std::string& value);

    // Commands of the last opened file or command list that were refused,
    // each with a message naming the command and the file.
    const std::vector<std::string>& FileMessages() const { return m_fileMessages; }

    // The command batches of a send list, as SaveToDevice forms them.
    // Commands marked in skip are left out (their length still counts in
    // the look-ahead of the command before them).
    static std::vector<std::vector<std::string>>
    FormBatches(const std::vector<std::string>& list, int bufferSize,
                const std::vector<bool>* skip = nullptr);
    // Pause between batches; tests may shorten it.
    void SetBatchPause(int ms) { m_batchPauseMs = ms; }

private:
    bool IsChanged(const CCmdNameXmlInfo& setting) const;
    // Why a command of a file is not sent as part of a command list; empty
    // when it is sent.
    std::string CommandListSkipReason(const std::string& name, const std::string& value);
    bool PassRule(const std::string& value, const std::string& name, bool emptyValueRule) const;
    bool IsDataFormatSetting(const std::string& name);
    void ReportBatch(const std::vector<std::string>& batch,
                     const std::vector<ReplyRecord>& records);
    bool SendBatches(const std::vector<std::string>& list, const std::vector<bool>* skip = nullptr);
    void StoreDataFormatAnswer(const std::string& value, bool asDefault);

    std::unique_ptr<CDeviceInfo> m_device;
    std::string m_deviceType;
    std::map<std::string, std::string> m_loadedValues;
    std::string m_fileDeviceType;
    std::string m_deviceCommandList;
    std::string m_fileUnsupportedList;
    bool m_online = false;
    std::vector<std::string> m_readErrors;
    bool m_dataFormatSupported = false;
    bool m_commChangePending = false;
    std::vector<std::string> m_commandList;
    std::string m_setupCommand = "SETUPE";
    bool m_dfmsetSupported = false;
    std::vector<std::string> m_fileMessages;
    std::vector<std::string> m_commandSkips; // per m_commandList entry; empty: sent
    std::vector<SkippedCommand> m_skippedCommands;
    std::vector<std::string> m_duplicateCommands;
    CommandListReport m_listReport;
    ListProgress m_listProgress;
    ReadOut m_lastReadOut;

    CZADaruVuzovuMnt* m_manager = nullptr; // for the channel made on first use
    std::unique_ptr<CommandChannel> m_channel;
    CPageMntXmlInfo* m_pages = nullptr;
    CDeviceCmdNameMntXmlInfo* m_commands = nullptr;
    YesNoPrompt m_prompt;
    int m_batchPauseMs = kBatchPauseMs;
};

} // namespace tovarin
