// Shared pieces of the configuration-model tests: a program folder in a
// temporary folder (with the shipped data or files of the test's own), and
// a scanner played in memory behind the command channel, which records the
// frames and queries it receives.
#pragma once

#include "base/AppEnvironment.h"
#include "config/CommandChannel.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovarin::test {

// Points the program folder at a temporary folder for the test's life and
// empties the process-wide registries and history before and after.
class ProgramFolder {
public:
    // withShippedData: Config, Images and lua of the repository are copied.
    explicit ProgramFolder(bool withShippedData = false);
    ~ProgramFolder();

    const std::filesystem::path& Path() const { return m_folder.Path(); }
    std::filesystem::path Write(const std::string& relative, const std::string& content) const {
        return m_folder.Write(relative, content);
    }

private:
    TempFolder m_folder;
    std::filesystem::path m_previous;
};

// A scanner in memory: current values, defaults and value specifications in
// the order a real one lists them.
class FakeScanner : public CommandChannel {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    Values values, defaults, ranges;
    std::string frameLimit;              // answer to "@BUFQRY"; empty: refused
    std::set<std::string> refused;       // names answered with NAK
    std::set<std::string> failedQueries; // query texts that get no reply
    bool writeFails = false;             // command frames cannot be written
    bool silent = false;                 // command frames get no reply
    int silentAfterFrames = -1;          // frames answered before silence; -1: all
    bool serialOpen = false;
    bool linkOpens = true;
    bool linkOpen = false;

    std::vector<std::vector<std::string>> frames; // every SendCommands batch
    std::vector<std::string> queries;             // every query text sent

    static void Set(Values& list, const std::string& name, const std::string& value);
    static const std::string* Find(const Values& list, const std::string& name);

    std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                      const std::string& suffix) override;
    bool SendCommands(const std::vector<std::string>& commands) override;
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix) override;
    std::optional<std::string> QueryHashValue(const std::string& name,
                                              const std::string& suffix) override;
    const std::vector<ReplyRecord>& LastRecords() const override { return m_lastRecords; }
    const std::vector<std::string>& ErrorList() const override { return m_errors; }
    void ClearErrors() override { m_errors.clear(); }
    void AddError(const std::string& text) override { m_errors.push_back(text); }
    int MaxFrameLength() const override { return m_maxFrame; }
    void SetMaxFrameLength(int length) override { m_maxFrame = length; }
    bool OpenLink(DeviceLink&) override { return linkOpen = linkOpens; }
    void CloseLink() override { linkOpen = false; }
    bool SerialLinkOpen() const override { return serialOpen && linkOpen; }

    // Every command sent, in order, across all frames.
    std::vector<std::string> SentCommands() const;

private:
    std::vector<std::string> m_errors;
    std::vector<ReplyRecord> m_lastRecords; // of the last command frame
    int m_maxFrame = 300;
};

// A settings record for tests that build registries by hand.
std::unique_ptr<CCmdNameXmlInfo> MakeSetting(const std::string& name, const std::string& type,
                                             const std::string& value);

} // namespace tovarin::test
