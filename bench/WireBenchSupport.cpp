/*
 * Supplies the counting and timing helpers of the wire benchmarks: CountingChannel wraps a
 * transaction channel over the manager in a forwarding channel whose hook adds each exchange to a
 * WireCount, LimitMs turns the counts into the least time the line and the prescribed waits allow,
 * and Median and PrintRatio reduce the runs to a printed ratio. The hook holds count and listSize
 * by reference, so both must outlive the channel, and a caller's later changes to them apply to
 * the next transaction.
 */
#include "WireBenchSupport.h"

#include "base/AppEnvironment.h"
#include "device/CommandTransaction.h"
#include "faults/ForwardingChannel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovarin::bench {

double WireCount::LimitMs(int baud) const {
    const double bytes = static_cast<double>(bytesSent + bytesReceived);
    // For example, 11,520 bytes at 115200 baud take 11520 × 10 × 1000 / 115200 = 1000 ms, before
    // the query and frame waits are added.
    return bytes * 10.0 * 1000.0 / baud + queries * CommandTransaction::kQueryPauseMs +
           pausedFrames * 20.0;
}

void WireCount::Add(const WireCount& other) {
    bytesSent += other.bytesSent;
    bytesReceived += other.bytesReceived;
    queries += other.queries;
    frames += other.frames;
    pausedFrames += other.pausedFrames;
}

std::unique_ptr<CommandChannel> CountingChannel(CZADaruVuzovuMnt& manager, WireCount& count,
                                                const size_t& listSize) {
    auto channel = std::make_unique<test::ForwardingChannel>(MakeTransactionChannel(manager));
    // A query that got no answer the first time is sent again; the second
    // frame is not counted, so a resend shows as a worse ratio.
    channel->SetHook([&manager, &count, &listSize](test::ForwardingChannel::Kind kind,
                                                   const std::vector<std::string>& commands, bool) {
        // Queries and command frames are told apart by kind; a frame counts as paused only while
        // the list being saved has more than one command.
        if (kind == test::ForwardingChannel::Kind::Query) {
            ++count.queries;
        } else {
            ++count.frames;
            if (listSize > 1)
                ++count.pausedFrames;
        }
        count.bytesSent += CommandTransaction::BuildFrame(commands).size();
        // ReceivedLength is read after the transaction, so it adds the length of this
        // transaction's reply.
        count.bytesReceived += manager.ReceivedLength();
    });
    return channel;
}

std::unique_ptr<SimulatorProcess> StartSimulator(const char* argv0) {
    // The environment is set up, and optionally pointed elsewhere, before the Config path is read
    // for the simulator's arguments.
    AppEnvironment::Instance().Initialise({argv0});
    if (const char* folder = std::getenv("TOVARIN_PROGRAM_FOLDER"))
        AppEnvironment::Instance().SetProgramFolder(folder);
    const std::string config = AppEnvironment::Instance().Path("Config").string();
    auto sim = std::make_unique<SimulatorProcess>();
    if (!sim->Start(SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR),
                    {"--model", "HS300DL", "--config-dir", config, "--baud", std::to_string(kBaud),
                     "--exit-after", "3600"})) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim->Error().c_str());
        return nullptr;
    }
    return sim;
}

// Returns 0 for no values; for an even count it takes the upper middle, e.g. {1, 2, 3, 4} gives 3.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintRatio(const std::string& what, double measuredMs, double limitMs, double aim) {
    // A zero limit gives a ratio of 0; stdout is flushed so the ratio line is written out at once.
    const double ratio = limitMs > 0 ? measuredMs / limitMs : 0;
    std::printf("%s: measured %.1f ms, wire and prescribed waits %.1f ms\n", what.c_str(),
                measuredMs, limitMs);
    std::printf("ratio %.2f (limit %.2f) %s\n", ratio, aim, ratio <= aim ? "ok" : "OVER");
    std::fflush(stdout);
}

} // namespace tovarin::bench
