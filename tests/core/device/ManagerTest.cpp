// The data-stream manager over pseudo-terminals: collecting replies (split,
// unframed, endless, large), time-outs, closing from another thread, image
// replies, open errors, serial setters, enumeration and identification.
#include "PtyPeer.h"
#include "device/CZADaruVuzovuMnt.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tovarin {
namespace {

using test::Answer;
using test::Clock;
using test::MsSince;
using test::PtyPeer;
using test::ReplyFrame;

// A manager with one serial link to the peer, opened.
struct Opened {
    explicit Opened(PtyPeer& peer, int readTimeoutMs = 300) {
        manager.SetReadTimeout(readTimeoutMs);
        link = &manager.AddDevice(test::SerialLinkTo(peer.Path()));
        opened = manager.OpenDevice(*link);
    }
    CZADaruVuzovuMnt manager;
    DeviceLink* link = nullptr;
    bool opened = false;
};

TEST(Manager, CollectsAReplySplitAcrossManyReads) {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "QRYSYSline " + std::to_string(i) + "\x06;";
    const std::string reply = ReplyFrame(body);
    PtyPeer peer([&reply](PtyPeer& p, const std::string&) { p.Send(reply, 7, 1); });
    Opened device(peer);
    ASSERT_TRUE(device.opened);
    ASSERT_GT(device.manager.WriteText("~\x01"
                                       "0000@*;\x03"),
              0);
    EXPECT_EQ(device.manager.ReadReply(0), 1);
    EXPECT_EQ(device.manager.ReplyBytes(), reply);
    EXPECT_EQ(device.manager.ReplyToText(), reply);
}

TEST(Manager, UnframedTextIsCompleteAfterTheFirstRead) {
    PtyPeer peer([](PtyPeer& p, const std::string&) {
        p.Send("hello");
        p.Pause(400);
        p.Send("world");
    });
    Opened device(peer, 2000);
    ASSERT_TRUE(device.opened);
    device.manager.WriteText("x\x03");
    EXPECT_EQ(device.manager.ReadReply(0), 1);
    EXPECT_EQ(device.manager.ReplyBytes(), "hello"); // "world" came 400 ms later
}

TEST(Manager, SilentDeviceReturnsNothingAfterTheReadTimeOut) {
    PtyPeer peer;
    Opened device(peer, CZADaruVuzovuMnt::kDefaultReadTimeoutMs);
    ASSERT_TRUE(device.opened);
    auto start = Clock::now();
    EXPECT_EQ(device.manager.ReadReply(0), 0);
    EXPECT_GE(MsSince(start), 1950);
    EXPECT_LT(MsSince(start), 3500);
    EXPECT_EQ(device.manager.ReceivedLength(), 0u);
    // A shorter time-out for one call; the default stays.
    start = Clock::now();
    EXPECT_EQ(device.manager.ReadReply(200), 0);
    EXPECT_LT(MsSince(start), 1500);
    EXPECT_EQ(device.manager.ReadTimeout(), CZADaruVuzovuMnt::kDefaultReadTimeoutMs);
}

TEST(Manager, AFrameThatNeverEndsStopsAtTheTimeOuts) {
    // Header and body, then silence: the read time-out ends it.
    PtyPeer stalls(Answer("\x02\x01"
                          "0000@QRYPDNabc\x06"));
    Opened stalled(stalls, 200);
    ASSERT_TRUE(stalled.opened);
    stalled.manager.WriteText("x\x03");
    auto start = Clock::now();
    EXPECT_EQ(stalled.manager.ReadReply(0), 1);
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_FALSE(CZADaruVuzovuMnt::ReplyComplete(stalled.manager.ReplyBytes()));

    // A device that keeps sending without ever ending the frame.
    std::atomic<bool> stop{false};
    PtyPeer streams([&stop](PtyPeer& p, const std::string&) {
        p.Send("\x02\x01"
               "0000@");
        while (!stop)
            p.Send("x", 0), p.Pause(5);
    });
    Opened streaming(streams, 200);
    ASSERT_TRUE(streaming.opened);
    streaming.manager.SetReplyLimit(400);
    streaming.manager.WriteText("x\x03");
    start = Clock::now();
    EXPECT_EQ(streaming.manager.ReadReply(0), 1);
    EXPECT_LT(MsSince(start), 1500);
    // A time-out given to the call caps the whole reply.
    start = Clock::now();
    EXPECT_EQ(streaming.manager.ReadReply(150), 1);
    EXPECT_LT(MsSince(start), 1200);
    // An image reply whose size field never ends ("H" missing) stops too.
    start = Clock::now();
    EXPECT_EQ(streaming.manager.ReadImageReply(true, false), 1);
    EXPECT_LT(MsSince(start), 1500);
    stop = true;
}

// Closing the device while another thread is inside ReadReply or
// ReadImageReply: the read returns 0 promptly and keeps no bytes, for a
// silent device and for one that is sending.
TEST(Manager, CloseDeviceFromAnotherThreadStopsARunningRead) {
    struct Case {
        std::string what;
        bool image;
        std::string start; // then "y" every 2 ms; nothing at all when empty
    };
    const Case cases[] = {
        {"silent", false, ""},
        {"sending", false,
         "\x02\x01"
         "0000@"},
        // A size field that never ends: the length stays unknown.
        {"sending an image", true, std::string(40, 'h')},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop{false};
        PtyPeer peer([&stop, &c](PtyPeer& p, const std::string&) {
            if (c.start.empty())
                return;
            p.Send(c.start);
            while (!stop)
                p.Send("y"), p.Pause(2);
        });
        Opened device(peer, 2000);
        ASSERT_TRUE(device.opened);
        device.manager.WriteText("x\x03");
        int result = -1;
        long elapsed = 0;
        std::thread reader([&] {
            const auto start = Clock::now();
            result =
                c.image ? device.manager.ReadImageReply(true, false) : device.manager.ReadReply(0);
            elapsed = MsSince(start);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(device.manager.CloseDevice(20), 1);
        reader.join();
        stop = true;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_LT(elapsed, 1000) << c.what;
        EXPECT_EQ(device.manager.ReceivedLength(), 0u) << c.what;
        EXPECT_EQ(device.manager.CurrentDevice(), nullptr);
        EXPECT_FALSE(device.manager.IsOpen());
        EXPECT_EQ(device.link->handle, 0u);
        EXPECT_TRUE(device.manager.AbortRequested());
        // The link opens again and the abort flag is cleared.
        EXPECT_TRUE(device.manager.OpenDevice(*device.link));
        EXPECT_FALSE(device.manager.AbortRequested());
    }
}

TEST(Manager, LargeReplyGrowsTheBufferByDoubling) {
    std::string body;
    while (body.size() < 1024 * 1024)
        body += "IMGDAT0123456789ABCDEF0123456789ABCDEF\x06;";
    const std::string reply = ReplyFrame(body);
    PtyPeer peer(Answer(reply));
    Opened device(peer, 2000);
    ASSERT_TRUE(device.opened);
    EXPECT_EQ(device.manager.ReceiveCapacity(), CZADaruVuzovuMnt::kInitialReceiveCapacity);
    device.manager.WriteText("x\x03");
    ASSERT_EQ(device.manager.ReadReply(0), 1);
    EXPECT_EQ(device.manager.ReceivedLength(), reply.size());
    EXPECT_TRUE(device.manager.ReplyBytes() == reply);
    // 100 KB doubled to the first size with a read's worth of room left.
    size_t capacity = CZADaruVuzovuMnt::kInitialReceiveCapacity;
    while (capacity < reply.size() + CZADaruVuzovuMnt::kReadChunk)
        capacity *= 2;
    EXPECT_EQ(device.manager.ReceiveCapacity(), capacity);
}

std::string ImageReply(bool sizeFlag, const std::string& data, size_t dropTail = 0,
                       bool extraFlag = false) {
    std::string reply((sizeFlag ? 15 : 19) + (extraFlag ? 2 : 0), 'h');
    if (sizeFlag)
        reply += "640W480H";
    char length[16];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(data.size()));
    reply += length;
    reply += data;
    reply += "\x06;\x03";
    return reply.substr(0, reply.size() - dropTail);
}

TEST(Manager, ImageReplyEndsWhenTheAnnouncedLengthArrived) {
    // Image data that contains the reply terminator more than once.
    std::string data;
    for (int i = 0; i < 30000; ++i)
        data += static_cast<char>(i % 7 == 0 ? ';' : (i % 11 == 0 ? 3 : i & 0xff));
    const std::string reply = ImageReply(true, data);
    PtyPeer peer([&reply](PtyPeer& p, const std::string&) { p.Send(reply, 4096, 1); });
    Opened device(peer, 2000);
    ASSERT_TRUE(device.opened);
    device.manager.WriteText("x\x03");
    const auto start = Clock::now();
    EXPECT_EQ(device.manager.ReadImageReply(true, false), 1);
    EXPECT_LT(MsSince(start), 1500); // did not wait for a time-out
    EXPECT_EQ(device.manager.ReplyBytes(), reply);
}

// The ways a reply read ends, for the plain and the image reply alike: what
// each returns, the bytes it keeps, the error it leaves and how long it took.
TEST(Manager, BothReadersEndTheSameWays) {
    enum class Reader { Reply, Image, ImageWithoutSize };
    std::string data;
    for (int i = 0; i < 20000; ++i)
        data += static_cast<char>(i % 13 == 0 ? ';' : 'a' + i % 26);
    const std::string image = ImageReply(true, data);
    const std::string plainImage = ImageReply(false, data, 0, true);
    const std::string partial = "\x02\x01"
                                "0000@QRYSYSpart of";
    struct Case {
        std::string what;
        Reader reader;
        PtyPeer::Script script;
        int result;
        std::string bytes;
        int32_t error;
        long atLeastMs, lessThanMs;
    };
    const Case cases[] = {
        {"silent", Reader::Reply, {}, 0, "", 0, 950, 2500},
        {"silent image", Reader::Image, {}, 0, "", 0, 950, 2500},
        {"port gone after part of a reply", Reader::Reply,
         [&](PtyPeer& p, const std::string&) { p.Send(partial), p.Pause(30), p.HangUp(); }, 1,
         partial, ZVDS_ERROR_COMMUNICATION, 0, 900},
        {"port gone after part of an image", Reader::Image,
         [&](PtyPeer& p, const std::string&) {
             p.Send(image.substr(0, 5000)), p.Pause(30), p.HangUp();
         },
         1, image.substr(0, 5000), ZVDS_ERROR_COMMUNICATION, 0, 900},
        // The announced length holds the read past the reply limit (200 ms)
        // for as long as bytes keep coming, and ends it without waiting.
        {"image slower than the reply limit", Reader::Image,
         [&](PtyPeer& p, const std::string&) { p.Send(image, 2048, 40); }, 1, image, 0, 300, 2500},
        {"image without size field, extra bytes", Reader::ImageWithoutSize,
         [&](PtyPeer& p, const std::string&) { p.Send(plainImage, 4096, 1); }, 1, plainImage, 0, 0,
         900},
        // The length is known, the rest never comes: the read time-out ends it.
        {"image cut short", Reader::Image,
         [&](PtyPeer& p, const std::string&) { p.Send(image.substr(0, 100)); }, 1,
         image.substr(0, 100), 0, 950, 2500},
        // A framed reply that keeps coming is cut at the reply limit.
        {"reply slower than the reply limit", Reader::Reply,
         [&](PtyPeer& p, const std::string&) {
             p.Send(ReplyFrame(data).substr(0, 16000), 2048, 40);
         },
         1, "", 0, 200, 900},
    };
    for (const Case& c : cases) {
        PtyPeer peer(c.script);
        Opened device(peer, 1000);
        ASSERT_TRUE(device.opened) << c.what;
        device.manager.SetReplyLimit(200);
        device.manager.WriteText("x\x03");
        const auto start = Clock::now();
        int result = c.reader == Reader::Reply   ? device.manager.ReadReply(0)
                     : c.reader == Reader::Image ? device.manager.ReadImageReply(true, false)
                                                 : device.manager.ReadImageReply(false, true);
        const long took = MsSince(start);
        EXPECT_EQ(result, c.result) << c.what;
        if (!c.bytes.empty() || c.result == 0)
            EXPECT_TRUE(device.manager.ReplyBytes() == c.bytes)
                << c.what << ": " << device.manager.ReceivedLength() << " bytes";
        else
            EXPECT_LT(device.manager.ReceivedLength(), 16000u) << c.what << ": not all of it";
        EXPECT_EQ(device.manager.LastError(), c.error) << c.what;
        EXPECT_GE(took, c.atLeastMs) << c.what;
        EXPECT_LT(took, c.lessThanMs) << c.what;
    }
}

TEST(Manager, OpenFailureKeepsItsErrorText) {
    PtyPeer peer;
    int holder = open(peer.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    CZADaruVuzovuMnt manager;
    DeviceLink& link = manager.AddDevice(test::SerialLinkTo(peer.Path()));
    EXPECT_FALSE(manager.OpenDevice(link));
    EXPECT_EQ(link.lastError, ZVDS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(link.handle, 0u);
    EXPECT_EQ(manager.CurrentDevice(), nullptr);
    EXPECT_EQ(manager.LastErrorText(), "无法访问设备文件(可能被其它程序占用)!");
    // Every device operation reports failure without a device.
    EXPECT_EQ(manager.WriteText("x"), 0);
    EXPECT_EQ(manager.ReadReply(0), 0);
    EXPECT_EQ(manager.ReadImageReply(false, false), 0);
    EXPECT_EQ(manager.ClearInput(), 0);
    EXPECT_EQ(manager.SetBaudRate(9600), 0);
    zvds_upgrade_progress progress{};
    EXPECT_EQ(manager.UpdateFirmware(&progress, L"/tmp/f.bin"), 0);
    EXPECT_EQ(manager.CloseDevice(0), 1);
    close(holder);
    EXPECT_TRUE(manager.OpenDevice(link));
    EXPECT_EQ(manager.LastErrorText(), "");
}

TEST(Manager, SerialSettersChangeTheOpenPort) {
    PtyPeer peer;
    Opened device(peer);
    ASSERT_TRUE(device.opened);
    EXPECT_EQ(device.manager.SetBaudRate(9600), 1);
    EXPECT_EQ(device.link->serialRecord.baudRate, 9600);
    // The port itself now runs at 9600.
    int look = open(peer.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(look, 0);
    termios now;
    ASSERT_EQ(tcgetattr(look, &now), 0);
    EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B9600));
    close(look);
    EXPECT_EQ(device.manager.SetStopBits(2), 1);
    EXPECT_EQ(device.link->serialRecord.stopBits, 2);

    // The record follows what the port took: a pseudo-terminal keeps 8 data
    // bits without parity, and no port takes a baud rate of 12345.
    struct Case {
        const char* what;
        int (CZADaruVuzovuMnt::*set)(int);
        int value;
        uint8_t zvds_serial_settings::*field;
    };
    const Case cases[] = {
        {"data bits", &CZADaruVuzovuMnt::SetDataBits, 7, &zvds_serial_settings::dataBits},
        {"parity", &CZADaruVuzovuMnt::SetParity, 2, &zvds_serial_settings::parity},
        {"parity code", &CZADaruVuzovuMnt::SetParity, 9, &zvds_serial_settings::parity}};
    for (const auto& c : cases) {
        const uint8_t before = device.link->serialRecord.*c.field;
        const int result = (device.manager.*c.set)(c.value);
        EXPECT_EQ(device.link->serialRecord.*c.field, result ? c.value : before) << c.what;
    }
    EXPECT_EQ(device.manager.SetParity(9), 0);
    EXPECT_EQ(device.manager.SetBaudRate(12345), 0);
    EXPECT_EQ(device.link->serialRecord.baudRate, 9600);
    EXPECT_EQ(device.manager.ClearInput(), 1);
}

TEST(Manager, OpeningAnotherLinkClosesTheCurrentOne) {
    PtyPeer first;
    PtyPeer second;
    CZADaruVuzovuMnt manager;
    DeviceLink& a = manager.AddDevice(test::SerialLinkTo(first.Path()));
    DeviceLink& b = manager.AddDevice(test::SerialLinkTo(second.Path()));
    ASSERT_TRUE(manager.OpenDevice(a));
    ASSERT_TRUE(manager.OpenDevice(b));
    EXPECT_EQ(manager.CurrentDevice(), &b);
    EXPECT_EQ(a.handle, 0u);
    // a's port was released: another manager can take it.
    CZADaruVuzovuMnt other;
    DeviceLink& again = other.AddDevice(test::SerialLinkTo(first.Path()));
    EXPECT_TRUE(other.OpenDevice(again));
}

// A scanner that answers the identity queries.
void IdentityScript(PtyPeer& peer, const std::string& frame) {
    if (frame.find("@QRYSYS,PDN,PSN;") != std::string::npos)
        peer.Send(ReplyFrame("QRYSYSFirmware Version: 2.4.1\r\nHardware: B\x06"
                             ",PDNProduct Name: X1\r\n\x06"
                             ",PSNSN-0042\x06"));
    else if (frame.find("@BASQSY;") != std::string::npos)
        peer.Send(ReplyFrame("BASQSYBoot: 7\x06"));
    else if (frame.find("@QRYPDN;") != std::string::npos)
        peer.Send(ReplyFrame("QRYPDNX1\x06"));
}

TEST(Manager, EnumerationFindsAndIdentifiesTheScannersOfTheGivenPorts) {
    PtyPeer scanner(IdentityScript);
    PtyPeer silent;
    test::SerialPortsVariable ports({scanner.Path(), silent.Path()});
    CZADaruVuzovuMnt manager;
    manager.SetReadTimeout(500);
    const auto start = Clock::now();
    const int count = manager.EnumerateDevices();
    EXPECT_LT(MsSince(start), 6000);
    EXPECT_EQ(manager.ReadTimeout(), 500); // restored after detection
    const int number = zvds_serial_port_number(scanner.Path().c_str());
    const DeviceLink* found = nullptr;
    for (const auto& link : manager.Devices()) {
        EXPECT_NE(link->serialRecord.port, zvds_serial_port_number(silent.Path().c_str()));
        if (link->kind == DeviceLink::kSerial && link->serialRecord.port == number)
            found = link.get();
    }
    EXPECT_EQ(count, manager.DeviceCount());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->serialRecord.baudRate, 115200);
    EXPECT_EQ(found->productName, "X1");
    EXPECT_EQ(found->serialNumber, "SN-0042");
    EXPECT_EQ(found->systemInformation, "Firmware Version: 2.4.1\r\nHardware: B\r\nBoot: 7");
    EXPECT_EQ(found->firmwareVersion, "2.4.1");
    EXPECT_EQ(found->handle, 0u); // closed again after identification
    EXPECT_EQ(manager.CurrentDevice(), nullptr);

    // The second identity query follows the first after a one-second pause.
    const auto frames = scanner.Frames();
    const auto times = scanner.FrameTimes();
    long sysAt = -1;
    long basAt = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].find("QRYSYS") != std::string::npos)
            sysAt = times[i];
        if (frames[i].find("BASQSY") != std::string::npos)
            basAt = times[i];
    }
    ASSERT_GE(sysAt, 0);
    ASSERT_GE(basAt, 0);
    EXPECT_GE(basAt - sysAt, 1000);
    EXPECT_LT(basAt - sysAt, 3000);

    // Links without a model go; those with one stay.
    manager.AddDevice(test::SerialLinkTo(silent.Path())).modelKey = "kept";
    manager.RemoveUnmatchedDevices();
    ASSERT_EQ(manager.DeviceCount(), 1);
    EXPECT_EQ(manager.Devices()[0]->modelKey, "kept");
}

TEST(Manager, IdentificationKeepsLinksThatDoNotOpenOrAnswer) {
    PtyPeer held;
    PtyPeer partial([](PtyPeer& p, const std::string& frame) {
        // Knows its name but not its serial number; no "BASQSY".
        if (frame.find("QRYSYS") != std::string::npos)
            p.Send(ReplyFrame("QRYSYSsys\x06,PDNNoColon\x06,PSN\x15"));
        else
            p.Send(ReplyFrame("BASQSY\x15"));
    });
    int holder = open(held.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    CZADaruVuzovuMnt manager;
    manager.SetReadTimeout(200);
    manager.SetIdentifyPause(10);
    DeviceLink& closed = manager.AddDevice(test::SerialLinkTo(held.Path()));
    DeviceLink& answering = manager.AddDevice(test::SerialLinkTo(partial.Path()));
    manager.IdentifyDevices();
    EXPECT_EQ(closed.productName, "");
    EXPECT_EQ(closed.systemInformation, "");
    EXPECT_EQ(closed.lastError, ZVDS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(answering.productName, "NoColon");
    EXPECT_EQ(answering.serialNumber, "");
    EXPECT_EQ(answering.systemInformation, "sys");
    EXPECT_EQ(manager.DeviceCount(), 2);
    close(holder);
}

TEST(Manager, InstanceIsOneUntilDeleted) {
    CZADaruVuzovuMnt& first = CZADaruVuzovuMnt::Instance();
    EXPECT_EQ(&first, &CZADaruVuzovuMnt::Instance());
    first.SetReadTimeout(1234);
    CZADaruVuzovuMnt::DeleteInstance();
    EXPECT_EQ(CZADaruVuzovuMnt::Instance().ReadTimeout(), CZADaruVuzovuMnt::kDefaultReadTimeoutMs);
    CZADaruVuzovuMnt::DeleteInstance();
}

} // namespace
} // namespace tovarin
