// Command transactions against a scripted scanner on a pseudo-terminal:
// round trips, refused entries, resend rules, damaged and unusual replies,
// a vanishing port, value queries and image queries.
#include "PtyPeer.h"
#include "device/CommandTransaction.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tovarin {
namespace {

using test::Answer;
using test::Clock;
using test::MsSince;
using test::PtyPeer;
using test::ReplyFrame;

// Builds the exact bytes the transaction is expected to write: '~', 0x01, four '0' characters, the
// inner text, then 0x03. The literal is split after "\x01" because a hex escape would otherwise
// swallow the following '0' digits. For example, SentFrame("@QRYPDN;") yields "~\x01"
// "0000@QRYPDN;\x03".
std::string SentFrame(const std::string& inner) {
    return std::string("~\x01"
                       "0000") +
           inner + "\x03";
}

// A manager opened on the peer's port, with short time-outs, and a
// transaction over it.
struct Session {
    // The transaction gets a reference to the manager in the initializer list, so the manager must
    // be fully constructed first. The read time-out is set before the device is opened so that
    // every exchange uses it.
    explicit Session(PtyPeer& peer, int readTimeoutMs = 200) : transaction(manager) {
        manager.SetReadTimeout(readTimeoutMs);
        auto made = std::make_unique<DeviceLink>();
        made->kind = DeviceLink::kSerial;
        // The port number is derived from the pseudo-terminal's path, so the manager opens the
        // peer's end as if it were a COM port.
        made->serialRecord.port = zvds_serial_port_number(peer.Path().c_str());
        made->serialRecord.baudRate = 115200;
        made->serialRecord.dataBits = 8;
        // AddDevice takes ownership of the link and returns a reference to it; only a non-owning
        // pointer is kept here.
        link = &manager.AddDevice(std::move(made));
        opened = manager.OpenDevice(*link);
    }
    // Declared before transaction on purpose: members are initialized in declaration order, and
    // the transaction's constructor needs this object.
    CZADaruVuzovuMnt manager;
    CommandTransaction transaction;
    DeviceLink* link = nullptr;
    bool opened = false;
};

TEST(Transaction, QueryRoundTrip) {
    // 0x06 closes each acknowledged record. The ',' groups share the first three letters of the
    // name, so SYS, PDN and PSN expand to QRYSYS, QRYPDN and QRYPSN.
    PtyPeer peer(Answer(ReplyFrame("QRYSYSsys\x06,PDNX1\x06,PSN42\x06")));
    Session session(peer);
    ASSERT_TRUE(session.opened);
    auto records = session.transaction.SendQuery("@QRYSYS,PDN,PSN", "");
    ASSERT_TRUE(records) << session.transaction.LastFailure();
    const std::vector<ReplyRecord> expected = {
        {"QRYSYS", kAck, "sys"}, {"QRYPDN", kAck, "X1"}, {"QRYPSN", kAck, "42"}};
    EXPECT_EQ(*records, expected);
    EXPECT_TRUE(session.transaction.ErrorList().empty());
    ASSERT_EQ(peer.Frames().size(), 1u);
    // The transaction appends ';' to the query before framing it.
    EXPECT_EQ(peer.Frames()[0], SentFrame("@QRYSYS,PDN,PSN;"));
}

TEST(Transaction, QueryKeepsEveryRecordOfALongReply) {
    std::string body;
    for (int i = 0; i < 1500; ++i) {
        char name[8];
        // Builds six-character names from the index; i = 1499 gives "G14I99", with value "1499".
        // The 1500 records together are far longer than the 300-byte frame length.
        std::snprintf(name, sizeof name, "G%02dI%02d", i / 100, i % 100);
        body += std::string(name) + std::to_string(i) + "\x06;";
    }
    PtyPeer peer(Answer(ReplyFrame(body)));
    Session session(peer);
    ASSERT_TRUE(session.opened);
    auto records = session.transaction.SendQuery("@*", "");
    ASSERT_TRUE(records) << session.transaction.LastFailure();
    ASSERT_EQ(records->size(), 1500u);
    EXPECT_EQ(records->back().name, "G14I99");
    EXPECT_EQ(records->back().value, "1499");
}

TEST(Transaction, QueryWithRefusedEntriesFailsAndListsThem) {
    // 0x15 and 0x05 mark refused entries. They produce the failure list below; the acknowledged
    // entries do not appear in it.
    PtyPeer peer(Answer(ReplyFrame("232BAD9\x06,PAR0\x15;KBWPOR1\x06;DFMSET\x05")));
    Session session(peer);
    ASSERT_TRUE(session.opened);
    // Seeded only to show that SendQuery empties the list before it fills it again.
    session.transaction.AddError("OLDONE");
    EXPECT_FALSE(session.transaction.SendQuery("@*", ""));
    const std::vector<std::string> failed = {"232PAR", "DFMSET"};
    EXPECT_EQ(session.transaction.ErrorList(), failed); // the old entry was cleared
    // Refused records are still kept: all four come back, not only the acknowledged two.
    EXPECT_EQ(session.transaction.LastRecords().size(), 4u);
    EXPECT_NE(session.transaction.LastFailure().find("232PAR"), std::string::npos);
}

TEST(Transaction, CommandFrameWithRefusedEntriesSucceedsAndListsThem) {
    // Answers according to the frame content, so each command frame gets its own reply.
    PtyPeer peer([](PtyPeer& p, const std::string& frame) {
        if (frame.find("232BAD9") != std::string::npos)
            p.Send(ReplyFrame("232BAD9\x06,PAR0\x15;KBWPOR1\x06"));
        else
            p.Send(ReplyFrame("232STP1\x05"));
    });
    Session session(peer);
    ASSERT_TRUE(session.opened);
    // Unlike a query, a command frame with refused entries still returns true. The commands are
    // packed into one frame: the shared prefix "232" becomes "232BAD9,PAR0", and the new prefix
    // opens ";KBWPOR1".
    EXPECT_TRUE(session.transaction.SendCommands({"232BAD9", "232PAR0", "KBWPOR1"}));
    EXPECT_TRUE(session.transaction.SendCommands({"232STP1"}));
    // The list gathers the failures of every frame until the caller clears it.
    const std::vector<std::string> failed = {"232PAR", "232STP"};
    EXPECT_EQ(session.transaction.ErrorList(), failed);
    ASSERT_EQ(peer.Frames().size(), 2u);
    EXPECT_EQ(peer.Frames()[0], SentFrame("@232BAD9,PAR0;KBWPOR1;"));
    // Only an explicit clear empties the list.
    session.transaction.ClearErrors();
    EXPECT_TRUE(session.transaction.ErrorList().empty());
}

TEST(Transaction, SilentDeviceGetsOneResendForQueriesNoneForCommands) {
    // The peer never answers, so every read runs into the 150 ms time-out.
    PtyPeer peer;
    Session session(peer, 150);
    ASSERT_TRUE(session.opened);
    auto start = Clock::now();
    EXPECT_FALSE(session.transaction.SendQuery("@QRYPDN", ""));
    // With one resend, two time-outs plus overhead must stay well under 1.5 s.
    EXPECT_LT(MsSince(start), 1500);
    // The message names the command and the port.
    EXPECT_NE(session.transaction.LastFailure().find("no reply to @QRYPDN from COM"),
              std::string::npos)
        << session.transaction.LastFailure();
    EXPECT_NE(session.transaction.LastFailure().find(peer.Path()), std::string::npos);
    // Two identical frames prove that the query was resent exactly once.
    ASSERT_TRUE(peer.WaitForFrames(2, 500));
    EXPECT_EQ(peer.Frames()[0], peer.Frames()[1]);

    start = Clock::now();
    EXPECT_FALSE(session.transaction.SendCommands({"232BAD9"}));
    EXPECT_LT(MsSince(start), 1000);
    // No fourth frame arrives, so the command frame was written once and not resent.
    EXPECT_FALSE(peer.WaitForFrames(4, 300));
    EXPECT_EQ(peer.Frames().size(), 3u);
}

TEST(Transaction, ResendAnsweredAfterALostReply) {
    int seen = 0;
    // Only the second copy of the frame is answered, so the first read times out and the resend
    // collects the reply.
    PtyPeer peer([&seen](PtyPeer& p, const std::string&) {
        if (++seen == 2)
            p.Send(ReplyFrame("QRYPDNX1\x06"));
    });
    Session session(peer, 150);
    ASSERT_TRUE(session.opened);
    auto records = session.transaction.SendQuery("@QRYPDN", "");
    ASSERT_TRUE(records) << session.transaction.LastFailure();
    EXPECT_EQ((*records)[0].value, "X1");
}

struct ReplyCase {
    const char* what;
    std::string reply;
    // Splitting the reply checks that the reader joins several reads into one frame.
    size_t piece; // send in pieces of this size (0: at once)
    bool ok;
    std::vector<ReplyRecord> records; // when ok
    const char* failure;              // part of the failure text when not ok
};

TEST(Transaction, UnusualAndDamagedReplies) {
    // Reply frames start with 0x02, not '~'. substr(0, 6) drops the '@', so "empty body" becomes a
    // frame with only ';' inside.
    const std::string header("\x02\x01"
                             "0000@");
    const ReplyCase cases[] = {
        {"split over many reads",
         ReplyFrame("QRYSYSa long system text\x06,PDNX1\x06"),
         3,
         true,
         {{"QRYSYS", kAck, "a long system text"}, {"QRYPDN", kAck, "X1"}},
         ""},
        {"value with , and ;",
         ReplyFrame("QRYPDNName: a,b;c\x06,PSN1\x06"),
         0,
         true,
         {{"QRYPDN", kAck, "Name: a,b;c"}, {"QRYPSN", kAck, "1"}},
         ""},
        {"zero bytes",
         ReplyFrame(std::string("QRYSYSa\0\0b\x06", 11)),
         0,
         true,
         {{"QRYSYS", kAck, std::string("a\0\0b", 4)}},
         ""},
        {"not UTF-8",
         ReplyFrame("QRYPDN\xb0\xa1\x06"),
         0,
         true,
         {{"QRYPDN", kAck, "\xc2\xb0\xc2\xa1"}},
         ""},
        {"UTF-8, one character per byte all the same",
         ReplyFrame("QRYPDN\xe6\x89\xab\x06"),
         0,
         true,
         {{"QRYPDN", kAck, "\xc3\xa6\xc2\x89\xc2\xab"}},
         ""},
        {"garbage", "\xff\xfe garbage from another mode\r\n", 0, false, {}, "not a reply frame"},
        {"never ends", header + "QRYPDNX1\x06", 0, false, {}, "incomplete reply"},
        {"no status anywhere", ReplyFrame("QRYPDNX1"), 0, false, {}, "damaged reply"},
        {"empty body", header.substr(0, 6) + ";\x03", 0, false, {}, "empty reply"},
    };
    for (const auto& c : cases) {
        PtyPeer peer([&c](PtyPeer& p, const std::string&) { p.Send(c.reply, c.piece, 1); });
        Session session(peer, 200);
        ASSERT_TRUE(session.opened) << c.what;
        // The query asks for the commands the reply names, so that it is
        // the answer to it.
        std::string query = "@QRYPDN";
        // For a good reply, the query is built from the names in its records, e.g.
        // "@QRYSYS;QRYPDN". This way the reply matches the request.
        if (c.ok) {
            query.clear();
            for (const ReplyRecord& record : c.records)
                query += (query.empty() ? "@" : ";") + record.name;
        }
        const auto start = Clock::now();
        auto records = session.transaction.SendQuery(query, "");
        EXPECT_LT(MsSince(start), 1500) << c.what;
        EXPECT_EQ(records.has_value(), c.ok) << c.what << ": " << session.transaction.LastFailure();
        if (c.ok && records) {
            EXPECT_EQ(*records, c.records) << c.what;
        }
        if (!c.ok) {
            EXPECT_NE(session.transaction.LastFailure().find(c.failure), std::string::npos)
                << c.what << ": " << session.transaction.LastFailure();
        }
        // A reply that arrived, whatever it was, is not sent again.
        EXPECT_EQ(peer.Frames().size(), 1u) << c.what;
    }
}

TEST(Transaction, PortVanishingInTheMiddleOfAReply) {
    // Sends half a frame, waits 30 ms, then closes the peer's side.
    PtyPeer peer([](PtyPeer& p, const std::string&) {
        p.Send("\x02\x01"
               "0000@QRYSYSpart of");
        p.Pause(30);
        p.HangUp();
    });
    // The 2 s read time-out is longer than the 1.5 s bound below, so passing requires the hang-up
    // to be noticed rather than waited out.
    Session session(peer, 2000);
    ASSERT_TRUE(session.opened);
    const auto start = Clock::now();
    EXPECT_FALSE(session.transaction.SendQuery("@QRYSYS", ""));
    EXPECT_LT(MsSince(start), 1500);
    // The transaction records the loss on the manager as a communication error.
    EXPECT_EQ(session.manager.LastError(), ZVDS_ERROR_COMMUNICATION);
    EXPECT_EQ(session.manager.LastErrorText(), "通讯失败!");
    const std::string& failure = session.transaction.LastFailure();
    EXPECT_TRUE(failure.find("incomplete reply") != std::string::npos ||
                failure.find("no reply") != std::string::npos)
        << failure;
    // Later commands fail at once, not after time-outs.
    EXPECT_FALSE(session.transaction.SendCommands({"232BAD9"}));
}

TEST(Transaction, ValueQueries) {
    PtyPeer peer([](PtyPeer& p, const std::string& frame) {
        // Replies by exact frame: QueryValue("@", "232BAD", "*") must send "@232BAD*;", and
        // QueryHashValue must use '#'. Any other frame gets a refused "XXXXXX" record.
        if (frame == SentFrame("@232BAD*;"))
            p.Send(ReplyFrame("232BAD9\x06"));
        else if (frame == SentFrame("#232BAD&;"))
            p.Send(ReplyFrame("232BAD5\x06"));
        else if (frame == SentFrame("@DFMSET*;"))
            p.Send(ReplyFrame("DFMSET0102\x06"));
        else if (frame == SentFrame("#DFMQCU;"))
            p.Send(ReplyFrame("DFMQCX1\x06")); // another name
        else
            p.Send(ReplyFrame("XXXXXX\x15"));
    });
    Session session(peer);
    ASSERT_TRUE(session.opened);
    EXPECT_EQ(session.transaction.QueryValue("@", "232BAD", "*"), "9");
    EXPECT_EQ(session.transaction.QueryHashValue("232BAD", "&"), "5");
    // Even when the suffix is folded into the name, the reply DFMSET matches and the value after
    // the name, "0102", is returned.
    EXPECT_EQ(session.transaction.QueryValue("@", "DFMSET*", ""), "0102");
    // The reply names DFMQCX, not DFMQCU, so no value is returned.
    EXPECT_FALSE(session.transaction.QueryHashValue("DFMQCU", ""));
    // A reply that names another command is no answer to this one.
    EXPECT_FALSE(session.transaction.QueryValue("@", "KBWPOR", "*"));
    EXPECT_NE(session.transaction.LastFailure().find("another request (XXXXXX)"), std::string::npos)
        << session.transaction.LastFailure();
    // An empty command is refused.
    EXPECT_FALSE(session.transaction.SendQuery("", "*"));
}

std::string ImageReplyBytes(bool sizeFlag, bool extraFlag, const std::string& data,
                            size_t announced) {
    // The header filler is 8 + 7 = 15 'h' bytes with the size field, 19 without it, and 2 more
    // with the extra flag. Next come the optional "320W240H", the announced length as eight
    // lowercase hex digits (5000 gives "00001388"), and the data.
    std::string reply(static_cast<size_t>((sizeFlag ? 8 : 12) + (extraFlag ? 2 : 0) + 7), 'h');
    if (sizeFlag)
        reply += "320W240H";
    char length[16];
    std::snprintf(length, sizeof length, "%08zx", announced);
    reply += length;
    reply += data;
    return reply;
}

TEST(Transaction, ImageQueries) {
    std::string data;
    // 5000 bytes with varied values, so any byte lost or shifted would show up.
    for (int i = 0; i < 5000; ++i)
        data += static_cast<char>((i * 37) & 0xff);
    struct Case {
        const char* what;
        bool sizeFlag;
        bool extraFlag;
        std::string reply;
        bool ok;
    };
    const Case cases[] = {
        {"sized", true, false, ImageReplyBytes(true, false, data, data.size()) + "\x06;\x03", true},
        {"plain with extra", false, true,
         ImageReplyBytes(false, true, data, data.size()) + "\x06;\x03", true},
        {"trailer missing", false, false, ImageReplyBytes(false, false, data, data.size()), true},
        {"data cut short", true, false, ImageReplyBytes(true, false, data, data.size() + 10),
         false},
        {"no size field", true, false, std::string(40, 'h'), false},
        {"too short", false, false,
         "\x02\x01"
         "0000@x;\x03",
         false},
    };
    for (const auto& c : cases) {
        PtyPeer peer(Answer(c.reply));
        Session session(peer, 200);
        ASSERT_TRUE(session.opened) << c.what;
        auto image = session.transaction.QueryImage("IMGSHP", c.sizeFlag, c.extraFlag);
        ASSERT_EQ(image.has_value(), c.ok) << c.what << ": " << session.transaction.LastFailure();
        // Image queries are never resent, even when the read fails.
        ASSERT_EQ(peer.Frames().size(), 1u) << c.what; // never sent twice
        EXPECT_EQ(peer.Frames()[0], SentFrame("@IMGSHP;"));
        if (!image)
            continue;
        EXPECT_TRUE(image->bytes == data) << c.what;
        EXPECT_EQ(image->width, c.sizeFlag ? 320 : 0);
        EXPECT_EQ(image->height, c.sizeFlag ? 240 : 0);
    }
}

// The frame length starts at 300 and can be changed.
TEST(Transaction, FrameLengthStartsAt300) {
    CZADaruVuzovuMnt manager;
    CommandTransaction transaction(manager);
    EXPECT_EQ(transaction.MaxFrameLength(), 300);
    transaction.SetMaxFrameLength(1024);
    EXPECT_EQ(transaction.MaxFrameLength(), 1024);
    EXPECT_EQ(&transaction.Manager(), &manager);
    // Without an open device nothing is sent and everything fails.
    EXPECT_FALSE(transaction.SendQuery("@QRYPDN", ""));
    EXPECT_FALSE(transaction.SendCommands({"232BAD9", "232PAR0"}));
    const std::vector<std::string> failed = {"232BAD", "232PAR"};
    EXPECT_EQ(transaction.ErrorList(), failed);
    EXPECT_FALSE(transaction.QueryImage("IMGSHP", false, false));
}

} // namespace
} // namespace tovarin
