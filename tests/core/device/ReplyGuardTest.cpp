// Replies that must not be taken for what they are not, against scripted
// scanners on pseudo-terminals: late replies (in this run and left in the
// port for the next one), entries with an unknown status and a frame
// without its last ";" in a save sent in several batches, and a reply that
// never ends.
#include "PtyPeer.h"
#include "config/CommandChannel.h"
#include "config/SaveCfg.h"
#include "device/CommandTransaction.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace tovarin {
namespace {

using test::Clock;
using test::MsSince;
using test::PtyPeer;
using test::ReplyFrame;

// A manager opened on the peer's port and a transaction over it.
struct Session {
    explicit Session(PtyPeer& peer, int readTimeoutMs) : transaction(manager) {
        manager.SetReadTimeout(readTimeoutMs);
        link = &manager.AddDevice(test::SerialLinkTo(peer.Path()));
        opened = manager.OpenDevice(*link);
    }
    CZADaruVuzovuMnt manager;
    CommandTransaction transaction;
    DeviceLink* link = nullptr;
    bool opened = false;
};

// What a small scanner answers to each query it knows.
std::string TrueAnswer(const std::string& frame) {
    struct Known {
        const char* query;
        const char* body;
    };
    static const Known kKnown[] = {
        {"@*;", "232BAD9\x06;KBWPOR1\x06;GRBENA1\x06"},
        {"@&;", "232BAD5\x06;KBWPOR0\x06;GRBENA0\x06"},
        {"@^;", "232BAD0-9\x06;KBWPOR0|1\x06;GRBENA0|1\x06"},
        {"@BUFQRY;", "BUFQRY1024\x06"},
        {"@QRYPDN;", "QRYPDNX1\x06"},
        {"@232BAD*;", "232BAD9\x06"},
    };
    for (const Known& known : kKnown)
        if (frame.find(known.query) != std::string::npos)
            return ReplyFrame(known.body);
    return ReplyFrame("XXXXXX\x15");
}

// A scanner that answers every frame, one after the other, `delayMs` after
// it took it: later than the program's read time-out.
PtyPeer::Script LateBy(int delayMs) {
    return [delayMs](PtyPeer& peer, const std::string& frame) {
        peer.Pause(delayMs);
        peer.Send(TrueAnswer(frame));
    };
}

std::vector<ReplyRecord> Acked(const std::vector<std::pair<const char*, const char*>>& pairs) {
    std::vector<ReplyRecord> records;
    for (const auto& [name, value] : pairs)
        records.push_back({name, kAck, value});
    return records;
}

// The read-out sequence against a scanner answering 1.5 read time-outs
// late: the reply to the first sending of a query comes during the resend's
// read, the reply to the resend during the next query. Each answer must be
// the device's own answer to that query, never the one before.
TEST(ReplyGuard, LateRepliesAreWaitedOutNotTakenForTheNextAnswer) {
    PtyPeer peer(LateBy(450));
    Session session(peer, 300);
    ASSERT_TRUE(session.opened);
    struct Step {
        const char* query;
        std::vector<ReplyRecord> answer;
    };
    const Step steps[] = {
        {"@*", Acked({{"232BAD", "9"}, {"KBWPOR", "1"}, {"GRBENA", "1"}})},
        {"@&", Acked({{"232BAD", "5"}, {"KBWPOR", "0"}, {"GRBENA", "0"}})},
        {"@^", Acked({{"232BAD", "0-9"}, {"KBWPOR", "0|1"}, {"GRBENA", "0|1"}})},
        {"@BUFQRY", Acked({{"BUFQRY", "1024"}})},
    };
    for (const Step& step : steps) {
        auto records = session.transaction.SendQuery(step.query, "");
        ASSERT_TRUE(records) << step.query << ": " << session.transaction.LastFailure();
        EXPECT_EQ(*records, step.answer) << step.query;
    }
    // Every query was sent twice, no more.
    EXPECT_EQ(peer.Frames().size(), 8u);
}

// A program gave up on a late scanner and closed the port; the first reply
// arrives while nobody has the port open, the reply to the resend during
// the next program's first request. Neither is taken for its answer.
TEST(ReplyGuard, LateRepliesLeftInThePortAreNotTheNextProgramsAnswer) {
    PtyPeer peer(LateBy(350));
    {
        Session first(peer, 100);
        ASSERT_TRUE(first.opened);
        EXPECT_FALSE(first.transaction.SendQuery("@QRYPDN", ""));
        EXPECT_NE(first.transaction.LastFailure().find("no reply to @QRYPDN"), std::string::npos)
            << first.transaction.LastFailure();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Session second(peer, 500);
    ASSERT_TRUE(second.opened);
    EXPECT_EQ(second.transaction.QueryValue("@", "232BAD", "*"), "9")
        << second.transaction.LastFailure();
    EXPECT_EQ(peer.Frames().size(), 3u); // the second program did not resend
}

// A program got its answer from the first sending of a query, during the
// resend's read, and ends while the reply to the resend is still coming.
// That reply answers the same query form the next program asks first, so no
// name can tell them apart: the first program waits it out before it lets
// the port go, and the next program's read-out is the device's own.
TEST(ReplyGuard, AProgramWaitsOutWhatItIsOwedBeforeItLetsThePortGo) {
    PtyPeer peer(LateBy(450));
    {
        Session first(peer, 300);
        ASSERT_TRUE(first.opened);
        ASSERT_TRUE(first.transaction.SendQuery("@*", "")) << first.transaction.LastFailure();
        const auto start = Clock::now();
        first.manager.ReleaseDevice();
        EXPECT_GE(MsSince(start), 300); // the reply to the resend came before the port went
        EXPECT_FALSE(first.manager.IsOpen());
    }
    Session second(peer, 300);
    ASSERT_TRUE(second.opened);
    const std::pair<const char*, const char*> readOut[] = {{"@*", "9"}, {"@&", "5"}, {"@^", "0-9"}};
    for (const auto& [query, value] : readOut) {
        auto records = second.transaction.SendQuery(query, "");
        ASSERT_TRUE(records) << query << ": " << second.transaction.LastFailure();
        EXPECT_EQ(records->front().value, value) << query;
    }
}

// A reply that names only commands the request did not ask for, and nothing
// that answers it: the query fails with a message naming what came.
TEST(ReplyGuard, AReplyNamingOtherCommandsIsNoAnswer) {
    PtyPeer peer(test::Answer(ReplyFrame("QRYPDNX1\x06")));
    Session session(peer, 150);
    ASSERT_TRUE(session.opened);
    EXPECT_FALSE(session.transaction.QueryValue("@", "232BAD", "&"));
    const std::string& failure = session.transaction.LastFailure();
    EXPECT_NE(failure.find("another request (QRYPDN)"), std::string::npos) << failure;
    EXPECT_TRUE(session.transaction.ErrorList().empty());
    EXPECT_FALSE(session.transaction.SendCommands({"232BAD9"}));
    EXPECT_NE(session.transaction.LastFailure().find("QRYPDN"), std::string::npos);
}

TEST(ReplyGuard, RequestedNames) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"@*", {}},
        {"@&", {}},
        {"@^", {}},
        {"@QRYSYS,PDN,PSN", {"QRYSYS", "QRYPDN", "QRYPSN"}},
        {"BASQSY", {"BASQSY"}},
        {"@232BAD*", {"232BAD"}},
        {"#DFMQCU", {"DFMQCU"}},
        {"@232BAD9,PAR0;KBWPOR1;", {"232BAD", "232PAR", "KBWPOR"}},
    };
    for (const auto& [query, names] : cases)
        EXPECT_EQ(CommandTransaction::RequestedNames(query), names) << query;
}

// The reply body of a command frame as a scanner gives it: each command of
// the frame with its status, in the frame's own joining.
std::string Echo(const std::string& frame, char (*status)(const std::string& token)) {
    const std::string body = frame.substr(7, frame.size() - 9); // less "~" SOH "0000@", ";" ETX
    std::string reply;
    size_t start = 0;
    while (start <= body.size()) {
        const size_t end = std::min(body.find_first_of(",;", start), body.size());
        const std::string token = body.substr(start, end - start);
        reply += token + status(token);
        if (end < body.size())
            reply += body[end];
        start = end + 1;
    }
    return reply;
}

// A command list sent in several batches to a scanner whose replies hold
// entries with unknown status bytes (in the middle of a frame and at its
// end) and one frame without the ";" before ETX.
TEST(ReplyGuard, OddEntriesInABatchedSaveAreRefusedAndSendingGoesOn) {
    PtyPeer peer([](PtyPeer& p, const std::string& frame) {
        const std::string body = Echo(frame, [](const std::string& token) {
            if (token.starts_with("CADTOP"))
                return '\x07';
            if (token.starts_with("EXPGMN"))
                return '?';
            return kAck;
        });
        if (frame.find("PRESET") != std::string::npos)
            p.Send("\x02\x01"
                   "0000@" +
                   body + "\x03");
        else
            p.Send(ReplyFrame(body));
    });
    CZADaruVuzovuMnt manager;
    manager.SetReadTimeout(300);
    DeviceLink& link = manager.AddDevice(test::SerialLinkTo(peer.Path()));
    ASSERT_TRUE(manager.OpenDevice(link));
    CSaveCfg state(MakeTransactionChannel(manager));
    state.SetBatchPause(0);
    state.SetBufferSize(80);

    const std::vector<std::string> commands = {"GRBENA1", "GRBVLL2",  "CADTOP10",
                                               "CADLEF5", "PRESET41", "GRBTIM7",
                                               "EXPGMN3", "CADBOT90", "SCNMOD0"};
    const auto file = std::filesystem::temp_directory_path() /
                      ("reply-guard-" + std::to_string(getpid()) + ".xml");
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TovarinCfg DeviceType=\"T\">\n";
        for (const std::string& command : commands)
            out << " <Command CommandName=\"" << command.substr(0, 6) << "\" Value=\""
                << command.substr(6) << "\" />\n";
        out << "</TovarinCfg>\n";
    }
    ASSERT_TRUE(state.LoadCommandList(file));
    std::filesystem::remove(file);
    const auto batches = CSaveCfg::FormBatches(commands, 80);
    ASSERT_GE(batches.size(), 3u);

    const auto start = Clock::now();
    EXPECT_TRUE(state.SendCommandList()) << state.Channel().LastFailure();
    // Only the frame without its last ";" waits out a read time-out.
    EXPECT_LT(MsSince(start), 2000);
    const std::vector<std::string> refused = {"CADTOP", "EXPGMN"};
    EXPECT_EQ(state.SendErrors(), refused);
    // Every batch reached the scanner, in order.
    ASSERT_EQ(peer.Frames().size(), batches.size());
    for (size_t i = 0; i < batches.size(); ++i)
        EXPECT_EQ(peer.Frames()[i], CommandTransaction::BuildFrame(batches[i]));
}

TEST(ReplyGuard, OddEntriesAreParsedAsFarAsTheyGo) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> requested;
        std::vector<ReplyRecord> records;
    };
    const Case cases[] = {
        {"unknown status before another requested entry",
         "CADTOP10\x07,LEF5\x06;",
         {"CADTOP", "CADLEF"},
         {{"CADTOP", '\x07', "10"}, {"CADLEF", kAck, "5"}}},
        {"unknown status before another requested group",
         std::string("GRBENA1\0;PRESET41\x06;", 19),
         {"GRBENA", "PRESET"},
         {{"GRBENA", '\0', "1"}, {"PRESET", kAck, "41"}}},
        {"a value with separators stays whole when no requested name follows",
         "QRYPDNa,b;c\x06",
         {"QRYPDN"},
         {{"QRYPDN", kAck, "a,b;c"}}},
        {"no status at the end",
         "232BAD9\x06,PAR0",
         {"232BAD", "232PAR"},
         {{"232BAD", kAck, "9"}, {"232PAR", '\0', "0"}}},
        {"printable byte where the status belongs",
         "EXPGMN3?;",
         {"EXPGMN"},
         {{"EXPGMN", '\0', "3?"}}},
    };
    for (const Case& c : cases) {
        bool leftover = false;
        EXPECT_EQ(CommandTransaction::ParseReplyBody(c.body, 100, leftover, c.requested), c.records)
            << c.what;
    }
}

// A device that starts a reply and never ends it: the reply stops at the
// size limit long before the time limit, the buffer stays within it, the
// message names the port and the size, and the query is not sent again.
TEST(ReplyGuard, AReplyWithoutEndIsBoundedBySize) {
    EXPECT_EQ(CZADaruVuzovuMnt().ReplySizeLimit(), size_t{16} << 20);
    std::atomic<bool> stop{false};
    PtyPeer peer([&stop](PtyPeer& p, const std::string&) {
        p.Send("\x02\x01"
               "0000@QRYSYS");
        const std::string block(4096, 'x');
        for (int i = 0; i < 16384 && !stop; ++i) // at most 64 MiB
            p.Send(block);
    });
    Session session(peer, 1000);
    ASSERT_TRUE(session.opened);
    // At the end the peer stops and what it still sends is read, so that its
    // last write returns.
    struct StopFlood {
        std::atomic<bool>& stop;
        CZADaruVuzovuMnt& manager;
        ~StopFlood() {
            stop = true;
            while (manager.ReadReply(100) != 0) {
            }
        }
    } stopFlood{stop, session.manager};
    const size_t limit = size_t{1} << 20;
    session.manager.SetReplySizeLimit(limit);
    const auto start = Clock::now();
    EXPECT_FALSE(session.transaction.SendQuery("@QRYSYS", ""));
    EXPECT_LT(MsSince(start), 10000);
    const std::string& failure = session.transaction.LastFailure();
    EXPECT_NE(failure.find(session.link->PortText()), std::string::npos) << failure;
    EXPECT_NE(failure.find(std::to_string(limit) + " bytes"), std::string::npos) << failure;
    EXPECT_EQ(session.manager.ReceivedLength(), limit);
    EXPECT_LE(session.manager.ReceiveCapacity(), limit);
    EXPECT_EQ(peer.Frames().size(), 1u);
}

} // namespace
} // namespace tovarin
