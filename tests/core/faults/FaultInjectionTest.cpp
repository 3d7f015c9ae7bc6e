// The settings state against the scanner simulator when the scanner or the
// line fails: a save cut off by an unplugged cable, a command refused in
// the middle of a batch, a scanner that stops answering during the
// read-out. Faults are switched through the simulator's control FIFO at
// exact points of the transaction sequence.
#include "ChangeableSettings.h"
#include "ForwardingChannel.h"
#include "config/ConfigTestSupport.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/CommandTransaction.h"
#include "device/DeviceLink.h"
#include "scanner-sim/SimHarness.h"
#include "support/DeviceTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>

namespace tovarin {
namespace {

using namespace std::chrono_literals;
using test::ForwardingChannel;

// A scanner played by the simulator, read out and merged with the pages,
// with a control FIFO for faults and a hook after every transaction.
class SettingsFaultTest : public ::testing::Test {
protected:
    void Start(const std::string& model, std::vector<std::string> more = {}) {
        m_control = std::make_unique<test::SimControl>(m_folder.Path());
        std::vector<std::string> arguments = {
            "--model",      model, "--config-dir", std::string(TOVARIN_DATA_DIR) + "/Config",
            "--exit-after", "300"};
        for (const std::vector<std::string>& list : {m_control->Arguments(), more})
            arguments.insert(arguments.end(), list.begin(), list.end());
        m_sim = std::make_unique<test::SimProcess>(arguments);
        ASSERT_TRUE(m_sim->Started());
        m_link = &m_manager.AddDevice(test::SerialLinkTo(m_sim->Path()));
        auto channel = std::make_unique<ForwardingChannel>(MakeTransactionChannel(m_manager));
        m_channel = channel.get();
        m_state = std::make_unique<CSaveCfg>(std::move(channel));
        m_state->SetBatchPause(0);
    }
    void ReadOutAndMerge() {
        ASSERT_TRUE(m_state->ReadDeviceSettings(*m_link)) << m_state->Channel().LastFailure();
        m_state->SetOnline(true);
        ASSERT_TRUE(m_state->LoadPageInfo());
    }
    // One line to the simulator's control FIFO; returns once the simulator
    // has acknowledged it, so the next transaction meets the fault.
    void Fault(const std::string& line) { m_control->Send(line); }
    std::vector<test::ChangeableSetting> Change(size_t count) {
        auto changes = test::ChangeableSettings(CPageMntXmlInfo::Instance(),
                                                CDeviceCmdNameMntXmlInfo::Instance(), count);
        EXPECT_EQ(changes.size(), count);
        for (auto& change : changes)
            change.setting->SetNewValue(change.other);
        return changes;
    }
    // The scanner's current values, asked afresh.
    std::map<std::string, std::string> ScannerValues() {
        std::map<std::string, std::string> values;
        if (auto records = m_state->SendQuery("@*", ""))
            for (const ReplyRecord& record : *records)
                values[record.name] = record.value;
        return values;
    }

    test::ProgramFolder m_folder{true};
    std::unique_ptr<test::SimControl> m_control;
    std::unique_ptr<test::SimProcess> m_sim;
    CZADaruVuzovuMnt m_manager;
    DeviceLink* m_link = nullptr;
    ForwardingChannel* m_channel = nullptr;
    std::unique_ptr<CSaveCfg> m_state;
};

std::vector<std::string> Names(const std::vector<std::string>& commands) {
    std::vector<std::string> names;
    for (const std::string& command : commands)
        names.push_back(command.substr(0, 6));
    return names;
}

TEST_F(SettingsFaultTest, UnplugDuringASaveLeavesEveryChangePendingAndNamesTheLostBatch) {
    // A small frame limit spreads the changes over several batches.
    Start("HS200", {"--buffer-size", "300"});
    ReadOutAndMerge();
    auto changes = Change(60);
    std::vector<std::string> sendList;
    for (auto& change : changes)
        sendList.push_back(change.setting->CommandName + change.other);
    auto batches = CSaveCfg::FormBatches(sendList, m_state->BufferSize());
    ASSERT_GE(batches.size(), 3u);

    // The cable goes in the middle of the reply to the second batch: the
    // first reply is the first frame with one status byte per command.
    const size_t firstReply = CommandTransaction::BuildFrame(batches[0]).size() + batches[0].size();
    Fault("fault unplug " + std::to_string(firstReply + 12));
    std::vector<std::vector<std::string>> frames;
    m_channel->SetHook(
        [&](ForwardingChannel::Kind kind, const std::vector<std::string>& commands, bool) {
            if (kind == ForwardingChannel::Kind::Commands)
                frames.push_back(commands);
        });

    EXPECT_FALSE(m_state->SaveToDevice());
    EXPECT_EQ(frames.size(), 2u) << "sending stops at the batch that got no whole reply";
    EXPECT_EQ(m_state->SendErrors(), Names(batches[1]))
        << "the commands whose fate is unknown are named; " << m_state->Channel().LastFailure();
    EXPECT_TRUE(m_state->AnyChange());
    for (auto& change : changes) {
        EXPECT_EQ(change.setting->NewValue, change.other) << change.setting->CommandName;
        EXPECT_EQ(change.setting->LoadedValue, change.original) << change.setting->CommandName;
        EXPECT_EQ(change.setting->CurrentValue, change.original) << change.setting->CommandName;
    }

    // A second save on the dead line names the commands of its first frame.
    frames.clear();
    EXPECT_FALSE(m_state->SaveToDevice());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(m_state->SendErrors(), Names(batches[0]));
    EXPECT_TRUE(m_state->AnyChange());
}

TEST_F(SettingsFaultTest, RefusalsInTheMiddleOfABatchNameExactlyTheRefusedCommands) {
    Start("HS200");
    ReadOutAndMerge();
    auto changes = Change(40);
    // Two values the scanner's ranges do not allow, in the middle of the
    // first batch.
    for (size_t i : {size_t(13), size_t(21)})
        changes[i].setting->SetNewValue("98765");
    std::vector<std::string> refused = {changes[13].setting->CommandName,
                                        changes[21].setting->CommandName};

    EXPECT_FALSE(m_state->SaveToDevice());
    EXPECT_EQ(m_state->SendErrors(), refused);
    EXPECT_TRUE(m_state->AnyChange()) << "no read-back after a refusal: every change still pending";
    for (auto& change : changes)
        EXPECT_EQ(change.setting->LoadedValue, change.original) << change.setting->CommandName;

    // The scanner took the others and kept its values for the two.
    auto values = ScannerValues();
    for (size_t i = 0; i < changes.size(); ++i) {
        const std::string& name = changes[i].setting->CommandName;
        EXPECT_EQ(values[name], (i == 13 || i == 21) ? changes[i].original : changes[i].other)
            << name;
    }
}

TEST_F(SettingsFaultTest, AScannerRefusingWholeFramesHasEveryCommandNamedOnce) {
    Start("HS200", {"--buffer-size", "300"});
    ReadOutAndMerge();
    auto changes = Change(30);
    Fault("fault nak");
    EXPECT_FALSE(m_state->SaveToDevice());
    // The first batch is refused whole; sending goes on with the rest, so
    // every command is named, in order, once.
    std::vector<std::string> names;
    for (auto& change : changes)
        names.push_back(change.setting->CommandName);
    EXPECT_EQ(m_state->SendErrors(), names);
    EXPECT_TRUE(m_state->AnyChange());
}

TEST_F(SettingsFaultTest, ScannerSilentFromTheStartFailsAfterOneResend) {
    Start("HS200", {"--fault", "silent"});
    m_manager.SetReadTimeout(400);
    int queries = 0;
    m_channel->SetHook(
        [&](ForwardingChannel::Kind, const std::vector<std::string>&, bool) { ++queries; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_state->ReadDeviceSettings(*m_link));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(queries, 1) << "the read-out stops at the first query";
    // Two reads of 400 ms: the frame and its one resend; a third would
    // take the time past 1200 ms.
    EXPECT_GE(elapsed, 800ms);
    EXPECT_LT(elapsed, 1200ms);
    EXPECT_NE(m_state->Channel().LastFailure().find("no reply to @*"), std::string::npos)
        << m_state->Channel().LastFailure();
    EXPECT_TRUE(CDeviceCmdNameMntXmlInfo::Instance().Size() == 0);
    EXPECT_FALSE(m_manager.IsOpen()) << "the device is closed";
}

TEST_F(SettingsFaultTest, ScannerFallingSilentDuringTheReadOutLeavesNoHalfFilledRegistry) {
    // Silent after each of the three value queries in turn: current values,
    // defaults, value specifications.
    for (const std::string last : {"@*", "@&"}) {
        SCOPED_TRACE("silent after " + last);
        CDeviceCmdNameMntXmlInfo::Instance().SetDeviceValue("OLDONE", "1");
        Start("HS200");
        m_manager.SetReadTimeout(300);
        std::vector<std::string> queries;
        m_channel->SetHook(
            [&](ForwardingChannel::Kind, const std::vector<std::string>& commands, bool) {
                queries.push_back(commands[0]);
                if (commands[0] == last)
                    Fault("fault silent");
            });
        EXPECT_FALSE(m_state->ReadDeviceSettings(*m_link));
        ASSERT_FALSE(queries.empty());
        EXPECT_EQ(queries.back(), last == "@*" ? "@&" : "@^");
        EXPECT_TRUE(CDeviceCmdNameMntXmlInfo::Instance().Size() == 0)
            << "neither the values of before nor half of the scanner's";
        EXPECT_TRUE(m_state->DeviceCommandList().empty());
        EXPECT_FALSE(m_state->DataFormatSupported());
        EXPECT_FALSE(m_manager.IsOpen());
        m_sim.reset();
        m_state.reset();
    }
}

} // namespace
} // namespace tovarin
