// The simulator launcher: what it reads of the started program, how a start
// fails and what the error then says, stopping a program that ignores
// SIGTERM, and the end of the simulator with the thread that started it.
#include "base/SimulatorProcess.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace tovarin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Path of the simulator program inside the build's binary folder, as found by
// SimulatorProcess::ProgramIn.
std::filesystem::path Simulator() {
    return SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR);
}

// Arguments that run the simulator as model HS200 with the configuration folder from the data
// folder; any extra arguments are appended after these.
std::vector<std::string> Model(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--config-dir", std::string(TOVARIN_DATA_DIR) + "/Config",
                                          "--model", "HS200"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

bool Alive(pid_t pid) {
    // Signal 0 sends nothing and only checks that the process exists. A finished child not yet
    // waited for still counts as alive, so a false result also shows it was reaped.
    return ::kill(pid, 0) == 0;
}

TEST(SimulatorProcess, ReadsThePathsThenStops) {
    SimulatorProcess process;
    // Asks for 2 ports with --count 2, so Start succeeds only once two paths have been printed,
    // and each of them must exist.
    ASSERT_TRUE(process.Start(Simulator(), Model({"--count", "2"}), 2)) << process.Error();
    ASSERT_EQ(process.Paths().size(), 2u);
    for (const std::string& path : process.Paths())
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    const pid_t pid = process.Pid();
    ASSERT_GT(pid, 0);
    // -1 from WaitForExit means the program was still running when the 50 ms ran out.
    EXPECT_EQ(process.WaitForExit(50ms), -1) << "it serves until stopped";
    process.Stop();
    EXPECT_EQ(process.Pid(), -1);
    EXPECT_FALSE(Alive(pid)) << "stopped and waited for";
}

TEST(SimulatorProcess, LaterLinesAndTheExitStatus) {
    SimulatorProcess process;
    // With no port count given, the first printed line is taken as the only path, and later lines
    // stay for ReadLine.
    ASSERT_TRUE(process.Start("/bin/sh", {"-c", "echo /dev/pts/a; echo second; sleep 0.2; "
                                                "printf 'third\\r\\n'; exit 3"}));
    EXPECT_EQ(process.Paths(), std::vector<std::string>{"/dev/pts/a"});
    EXPECT_EQ(process.ReadLine(2s), "second");
    // printf ends this line with CR LF, and ReadLine returns it without the CR.
    EXPECT_EQ(process.ReadLine(2s), "third");
    EXPECT_EQ(process.ReadLine(200ms), std::nullopt) << "the output ended";
    EXPECT_EQ(process.WaitForExit(2s), 3);
    // The exit status is kept, so a second call that does not wait returns 3 again.
    EXPECT_EQ(process.WaitForExit(0ms), 3) << "asked again";
}

TEST(SimulatorProcess, FailedStartsSayWhatFailed) {
    struct Case {
        std::string what;
        std::filesystem::path program;
        std::vector<std::string> arguments;
        int ports;
        std::vector<std::string> said;
    };
    // Each case lists fragments that must all appear in Error(). These are the program path when
    // it cannot run, the refused option with exit status 2, or the model name with how many paths
    // were printed of those asked.
    const Case cases[] = {
        {"missing program",
         "/nonexistent/tovarin-scanner-sim",
         {},
         1,
         {"/nonexistent/tovarin-scanner-sim", "cannot run it"}},
        {"refused option", Simulator(), {"--bogus"}, 1, {"--bogus", "exit status 2"}},
        {"unknown model",
         Simulator(),
         {"--config-dir", std::string(TOVARIN_DATA_DIR) + "/Config", "--model", "NO-SUCH-MODEL"},
         1,
         {"NO-SUCH-MODEL", "printed 0 of 1", "exit status 1"}},
    };
    for (const Case& c : cases) {
        SimulatorProcess process;
        const auto start = Clock::now();
        EXPECT_FALSE(process.Start(c.program, c.arguments, c.ports)) << c.what;
        EXPECT_LT(Clock::now() - start, 5s) << c.what << ": no waiting for the time-out";
        EXPECT_TRUE(process.Paths().empty()) << c.what;
        for (const std::string& text : c.said)
            EXPECT_NE(process.Error().find(text), std::string::npos)
                << c.what << ": " << process.Error();
    }

    // Fewer paths than asked within the time-out: the simulator still runs
    // until stopped.
    SimulatorProcess fewer;
    // Model() alone prints one path, so asking for 2 within 500 ms fails. Unlike the cases above,
    // the process is left running and only Stop ends it.
    EXPECT_FALSE(fewer.Start(Simulator(), Model(), 2, 500ms));
    EXPECT_NE(fewer.Error().find("printed 1 of 2"), std::string::npos) << fewer.Error();
    EXPECT_NE(fewer.Error().find("within 500 ms"), std::string::npos) << fewer.Error();
    const pid_t pid = fewer.Pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Alive(pid));
    fewer.Stop();
    EXPECT_FALSE(Alive(pid));
}

TEST(SimulatorProcess, AProgramIgnoringSigtermIsKilled) {
    SimulatorProcess process;
    // The shell ignores SIGTERM, and exec passes that on to sleep, so only the kill after
    // kStopTimeout can end it.
    ASSERT_TRUE(process.Start("/bin/sh", {"-c", "trap '' TERM; echo ready; exec sleep 60"}));
    const pid_t pid = process.Pid();
    const auto start = Clock::now();
    process.Stop();
    // Stop must wait close to kStopTimeout before killing, with 100 ms allowed for timer slack,
    // and take no more than 5 s past it.
    EXPECT_GE(Clock::now() - start, SimulatorProcess::kStopTimeout - 100ms);
    EXPECT_LT(Clock::now() - start, SimulatorProcess::kStopTimeout + 5s);
    EXPECT_FALSE(Alive(pid));
}

TEST(SimulatorProcess, EndsWithTheThreadThatStartedIt) {
    SimulatorProcess process;
    std::thread starter([&process] { EXPECT_TRUE(process.Start(Simulator(), Model())); });
    // Joining ends the starting thread, and that ending is what stops the simulator; WaitForExit
    // then sees status 0 within 5 s.
    starter.join();
    // SIGTERM from the system: the simulator ends as after a stop.
    EXPECT_EQ(process.WaitForExit(5s), 0);
}

} // namespace
} // namespace tovarin
