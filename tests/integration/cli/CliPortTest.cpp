// tovarin-cli and its port, against a scripted pty peer: a port another
// program has is refused as in use, naming that program, every time (also
// when two commands start at once); every rate of the connection panel
// opens; a rate the port refuses is named.
#include "CliRunner.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <unistd.h>

namespace tovarin::test {
namespace {

using namespace std::chrono_literals;

// A scanner that answers every query of 232BAD, after `delayMs`.
PtyPeer::Script BaudAnswer(int delayMs) {
    return [delayMs](PtyPeer& peer, const std::string& frame) {
        if (frame.find("232BAD") == std::string::npos)
            return;
        peer.Pause(delayMs);
        peer.Send(ReplyFrame("232BAD9600\x06"));
    };
}

std::vector<std::string> GetBaud(const std::string& path, int baud) {
    return {"get", "--port", path, "--baud", std::to_string(baud), "232BAD"};
}

TEST(CliPort, APortLockedByAnotherProgramIsInUseEveryTime) {
    PtyPeer peer(BaudAnswer(0));
    const int fd = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string inUse =
        "port in use by another program (PID " + std::to_string(getpid()) + ")";
    // With the rate given and with detection, for each command that opens.
    const std::vector<std::vector<std::string>> commands = {
        GetBaud(peer.Path(), 9600),
        {"get", "--port", peer.Path(), "232BAD"},
        {"read", "--port", peer.Path(), "--baud", "9600"},
        {"send", "--port", peer.Path(), "--baud", "9600", "@232BAD*"},
    };
    for (const auto& command : commands) {
        CliRun run = RunCli(command);
        EXPECT_EQ(run.code, 3) << command[0];
        EXPECT_NE(run.err.find(inUse), std::string::npos) << command[0] << ": " << run.err;
    }
    EXPECT_TRUE(peer.Frames().empty()); // nothing reached the scanner
    close(fd);
    CliRun run = RunCli(GetBaud(peer.Path(), 9600));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("9600"), std::string::npos) << run.out;
}

TEST(CliPort, OfTwoCommandsStartedAtOnceTheSecondIsToldThePortIsInUse) {
    // A slow scanner keeps the first command on the port for a while.
    PtyPeer peer(BaudAnswer(600));
    for (int round = 0; round < 3; ++round) {
        auto first =
            std::async(std::launch::async, [&] { return RunCli(GetBaud(peer.Path(), 9600)); });
        std::this_thread::sleep_for(150ms);
        CliRun second = RunCli(GetBaud(peer.Path(), 9600));
        CliRun winner = first.get();
        EXPECT_EQ(winner.code, 0) << round << ": " << winner.err;
        EXPECT_EQ(second.code, 3) << round;
        EXPECT_NE(second.err.find("port in use by another program (PID "), std::string::npos)
            << round << ": " << second.err;
    }
}

// A scanner that answers its first `lateFrames` frames `delayMs` late (one
// after the other, as a scanner works), and every later one at once.
PtyPeer::Script LateAtFirst(int lateFrames, int delayMs) {
    auto seen = std::make_shared<int>(0);
    return [=](PtyPeer& peer, const std::string& frame) {
        struct Known {
            const char* query;
            const char* body;
        };
        static const Known kKnown[] = {
            {"@*;", "232BAD9\x06;KBWPOR1\x06"},     {"@&;", "232BAD5\x06;KBWPOR0\x06"},
            {"@^;", "232BAD0-9\x06;KBWPOR0|1\x06"}, {"@BUFQRY;", "BUFQRY1024\x06"},
            {"@232BAD*;", "232BAD9\x06"},
        };
        if ((*seen)++ < lateFrames)
            peer.Pause(delayMs);
        for (const Known& known : kKnown)
            if (frame.find(known.query) != std::string::npos)
                return peer.Send(ReplyFrame(known.body));
    };
}

// The first command gets its answer from the first sending of its query,
// during the resend's read, and ends while the reply to the resend is still
// coming; the next command's read-out must be the scanner's own answers,
// not that reply taken for the current values and each answer shifted by one.
TEST(CliPort, AReplyOwedToTheLastCommandIsNotTheNextCommandsAnswer) {
    PtyPeer peer(LateAtFirst(2, 3000));
    CliRun get = RunCli(GetBaud(peer.Path(), 9600));
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_NE(get.out.find("232BAD"), std::string::npos) << get.out;
    CliRun read = RunCli({"read", "--port", peer.Path(), "--baud", "9600", "--json"});
    ASSERT_EQ(read.code, 0) << read.err;
    const nlohmann::json json = read.Json();
    auto values = [](const char* baud, const char* wedge) {
        nlohmann::json list = nlohmann::json::array();
        list.push_back({{"name", "232BAD"}, {"value", baud}});
        list.push_back({{"name", "KBWPOR"}, {"value", wedge}});
        return list;
    };
    EXPECT_EQ(json["current"], values("9", "1")) << read.out;
    EXPECT_EQ(json["defaults"], values("5", "0")) << read.out;
    EXPECT_EQ(json["ranges"], values("0-9", "0|1")) << read.out;
    EXPECT_EQ(json["frameLimit"], 1024) << read.out;
}

TEST(CliPort, EveryRateOfTheConnectionPanelOpensAndARefusedOneIsNamed) {
    PtyPeer peer(BaudAnswer(0));
    for (int baud :
         {110, 300, 600, 14400, 128000, 192000, 256000, 320000, 384000, 512000, 576000}) {
        CliRun run = RunCli(GetBaud(peer.Path(), baud));
        EXPECT_EQ(run.code, 0) << baud << ": " << run.err;
        EXPECT_NE(run.out.find("232BAD"), std::string::npos) << baud << ": " << run.out;
    }
    CliRun odd = RunCli(GetBaud(peer.Path(), 12345));
    EXPECT_EQ(odd.code, 3);
    EXPECT_NE(odd.err.find("baud rate 12345"), std::string::npos) << odd.err;
}

} // namespace
} // namespace tovarin::test
