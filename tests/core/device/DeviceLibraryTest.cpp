// The device library's C functions over pseudo-terminals: port enumeration
// and numbering, detection, open errors, reads with a terminator, time-outs,
// a vanishing port and a close from another thread.
#include "PtyPeer.h"
#include "base/AppEnvironment.h"
#include "base/ConfiguredPorts.h"
#include "device/zvds/SerialPorts.h"
#include "device/zvds/zvds.h"
#include "support/DeviceTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tovarin {
namespace {

using test::Answer;
using test::Clock;
using test::MsSince;
using test::PtyPeer;
using test::ReplyFrame;

// The two-byte terminator, a ";" followed by ETX, that every zvds_read_until call in these tests
// passes. It matches the ";" ETX ending of the frames the peers send and receive.
const unsigned char kTerminator[2] = {';', 0x03};

// Value-initialising the record leaves every other field zero, so stop bits and parity are 0. The
// port number comes from the library's own path-to-number mapping, which is the same mapping
// FindPort uses.
zvds_serial_settings SettingsFor(const std::string& path, int baud = 115200) {
    zvds_serial_settings settings{};
    settings.port = zvds_serial_port_number(path.c_str());
    settings.baudRate = baud;
    settings.dataBits = 8;
    return settings;
}

// A handle opened on a pty; closed and destroyed at the end.
struct OpenPort {
    // The handle is created in the initializer so it exists before the open call uses it. `opened`
    // is true only for a nonzero return, and `error` keeps whatever code the open wrote, which is
    // 0 on success.
    explicit OpenPort(const std::string& path) : handle(zvds_create()) {
        zvds_serial_settings settings = SettingsFor(path);
        opened = zvds_open_com(handle, &settings, &error) != 0;
    }
    // The port is closed before the handle is destroyed. The destructor does this even when the
    // test has already closed the handle itself.
    ~OpenPort() {
        zvds_close(handle);
        zvds_destory(handle);
    }
    // Reads once in the take-what-is-there mode with the ";" ETX terminator. `readError` starts at
    // -1, so a caller that expects 0 can see that the library cleared it.
    std::string Read(int timeoutMs, int32_t* errorOut = nullptr) {
        unsigned char buffer[10240];
        int32_t readError = -1;
        const int n = zvds_read_until(handle, buffer, sizeof buffer, timeoutMs, ZVDS_READ_AVAILABLE,
                                      kTerminator, 2, &readError);
        if (errorOut)
            *errorOut = readError;
        return std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    }
    zvds_handle handle;
    int32_t error = -1;
    bool opened = false;
};

// Linear scan over only the first `count` records, matched by port number rather than path. It
// returns null when no record carries the path's number.
const zvds_serial_settings* FindPort(const std::vector<zvds_serial_settings>& ports, int count,
                                     const std::string& path) {
    const int number = zvds_serial_port_number(path.c_str());
    for (int i = 0; i < count; ++i) {
        if (ports[static_cast<size_t>(i)].port == number)
            return &ports[static_cast<size_t>(i)];
    }
    return nullptr;
}

// Three pseudo-terminals: one answers with a framed product reply, one never answers, and one
// answers with unframed "OK". A path that does not exist is listed among them.
TEST(DeviceLibrary, EnumeratesTheGivenPortsWithStableNumbersAndDetectsScanners) {
    PtyPeer scanner(Answer(ReplyFrame("QRYPDNModel: X1\x06")));
    PtyPeer silent;
    PtyPeer modem(Answer("OK\r\n"));
    // The enumeration is handed exactly these four paths in this order, so the missing one must be
    // skipped without stopping the rest.
    test::SerialPortsVariable ports(
        {scanner.Path(), "/dev/no-such-port", silent.Path(), modem.Path()});

    std::vector<zvds_serial_settings> records(256);
    const int count = zvds_enum_serial_ports(records.data(), 256);
    // At least three records, not exactly three, because the machine may have ports of its own.
    ASSERT_GE(count, 3);
    for (const auto& path : {scanner.Path(), silent.Path(), modem.Path()}) {
        const auto* record = FindPort(records, count, path);
        ASSERT_NE(record, nullptr) << path;
        // Enumeration only lists ports; the baud rate stays 0 until detection fills it in.
        EXPECT_EQ(record->baudRate, 0);
        char back[256] = {};
        // Each port number maps back to the same path, so numbers and paths convert in both
        // directions.
        ASSERT_GT(zvds_serial_port_path(record->port, back, sizeof back), 0);
        EXPECT_EQ(back, path);
    }
    EXPECT_EQ(FindPort(records, count, "/dev/no-such-port"), nullptr);

    // Numbers stay as they were on the next enumeration.
    const int scannerNumber = FindPort(records, count, scanner.Path())->port;
    std::vector<zvds_serial_settings> again(256);
    // Enumerating again gives the same count and the same numbers. Numbers are not handed out
    // afresh on each enumeration.
    ASSERT_EQ(zvds_enum_serial_ports(again.data(), 256), count);
    EXPECT_EQ(FindPort(again, count, scanner.Path())->port, scannerNumber);

    const auto start = Clock::now();
    // The return equals the number of records probed, not the number of scanners found, since only
    // one record ends up with a baud rate.
    EXPECT_EQ(zvds_detect_serial_settings(records.data(), count, 100), count);
    // Six baud rates of 100 ms each on the silent ports, probed side by side.
    EXPECT_LT(MsSince(start), 3000);
    const auto* found = FindPort(records, count, scanner.Path());
    EXPECT_EQ(found->baudRate, 115200); // the first rate tried
    EXPECT_EQ(found->dataBits, 8);
    EXPECT_EQ(found->stopBits, 0);
    EXPECT_EQ(found->parity, 0);
    // Neither silence nor an unframed "OK" counts as a scanner, so both records keep baud rate 0.
    EXPECT_EQ(FindPort(records, count, silent.Path())->baudRate, 0);
    EXPECT_EQ(FindPort(records, count, modem.Path())->baudRate, 0);
    // The peer records the first frame it received: the product-name query, framed as "~", 0x01,
    // "0000", "@QRYPDN;" and ETX.
    ASSERT_FALSE(scanner.Frames().empty());
    EXPECT_EQ(scanner.Frames()[0], std::string("~\x01"
                                               "0000@QRYPDN;\x03"));
    // The silent port was asked at every rate.
    EXPECT_EQ(silent.Frames().size(), 6u);
}

TEST(DeviceLibrary, PortsOfTheProgramSettingsAreEnumeratedToo) {
    PtyPeer peer;
    test::TempFolder folder;
    // The settings file names the pseudo-terminal and a path that does not exist under its ports
    // section.
    folder.Write("zvs.ini", "[cfg]\nlang=en\n[ports]\nbluetooth=" + peer.Path() +
                                "\ngone=/dev/tovarin-gone\n");
    // The old program folder is saved here and restored before the expectations run, so later
    // tests see the folder unchanged.
    const auto oldFolder = AppEnvironment::Instance().ProgramFolder();
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    auto enumerate = [] {
        std::vector<zvds_serial_settings> records(256);
        // Shrinking the vector to the returned count lets its size stand in for the record count
        // in FindPort.
        records.resize(zvds_enum_serial_ports(records.data(), 256));
        return records;
    };
    // The library reads no settings file itself: it sees what the program
    // hands it.
    zvds::SetExtraSerialPortSource(nullptr);
    const auto alone = enumerate();
    // With ConfiguredSerialPortPaths as the source, the paths from the settings file are added to
    // the enumeration.
    zvds::SetExtraSerialPortSource(ConfiguredSerialPortPaths);
    const auto handed = enumerate();
    // The source is cleared again so that later enumerations in other tests do not pick up this
    // file.
    zvds::SetExtraSerialPortSource(nullptr);
    AppEnvironment::Instance().SetProgramFolder(oldFolder);
    EXPECT_EQ(FindPort(alone, static_cast<int>(alone.size()), peer.Path()), nullptr);
    EXPECT_NE(FindPort(handed, static_cast<int>(handed.size()), peer.Path()), nullptr);
    // A configured path that does not exist is dropped, just as a missing path given directly is
    // dropped.
    EXPECT_EQ(FindPort(handed, static_cast<int>(handed.size()), "/dev/tovarin-gone"), nullptr);
}

TEST(DeviceLibrary, OpenFailuresCarryTheirErrorCodes) {
    PtyPeer peer;
    // A port held by another program (an exclusive lock on it).
    int holder = open(peer.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // An exclusive non-blocking flock stands for another program holding the port. The library
    // reports this as access denied.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    struct Case {
        const char* what;
        zvds_serial_settings settings;
        int32_t error;
    };
    zvds_serial_settings oddBaud = SettingsFor(peer.Path(), 12345);
    zvds_serial_settings nineBits = SettingsFor(peer.Path());
    nineBits.dataBits = 9;
    // A number that no path was mapped to, so no path is known for it.
    zvds_serial_settings unknownNumber{};
    unknownNumber.port = 99999;
    unknownNumber.baudRate = 9600;
    unknownNumber.dataBits = 8;
    const Case cases[] = {
        {"held", SettingsFor(peer.Path()), ZVDS_ERROR_ACCESS_DENIED},
        {"missing", SettingsFor("/dev/tovarin-missing-port"), ZVDS_ERROR_NOT_EXIST},
        {"unknown number", unknownNumber, ZVDS_ERROR_NOT_EXIST},
    };
    for (const auto& c : cases) {
        zvds_handle handle = zvds_create();
        int32_t error = 0;
        // A failed open returns 0, writes its code through the error pointer and leaves the handle
        // closed.
        EXPECT_EQ(zvds_open_com(handle, &c.settings, &error), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(zvds_is_open(handle), 0) << c.what;
        zvds_destory(handle);
    }
    // The lock is released here, so the parameter failures below come from the settings alone and
    // not from the held port.
    close(holder);

    for (const auto* settings : {&oddBaud, &nineBits}) {
        zvds_handle handle = zvds_create();
        int32_t error = 0;
        EXPECT_EQ(zvds_open_com(handle, settings, &error), 0);
        EXPECT_EQ(error, ZVDS_ERROR_INVALID_PARAMS);
        zvds_destory(handle);
    }

    // Once released, the port opens; a second open of the handle is refused.
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    EXPECT_EQ(port.error, 0);
    zvds_serial_settings settings = SettingsFor(peer.Path());
    int32_t error = 0;
    // A handle that is already open refuses a second open, even with the same settings.
    EXPECT_EQ(zvds_open_com(port.handle, &settings, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_ALREADY_OPEN);
    // And this program now holds it against others.
    zvds_handle other = zvds_create();
    // A second handle on the same path is denied, because the open port now holds the lock against
    // others.
    EXPECT_EQ(zvds_open_com(other, &settings, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_ACCESS_DENIED);
    zvds_destory(other);

    // A handle that was never created.
    EXPECT_EQ(zvds_open_com(0xFFFFFF00u, &settings, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_NOT_INITIAL);
}

TEST(DeviceLibrary, SerialSettingsChangeOnAnOpenPort) {
    PtyPeer peer;
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    zvds_serial_settings settings = SettingsFor(peer.Path(), 9600);
    settings.stopBits = 2;
    // A successful change returns 1. Nine thousand six hundred baud with two stop bits is accepted
    // on a pseudo-terminal.
    EXPECT_EQ(zvds_change_serial_settings(port.handle, &settings), 1);
    // Values no port takes, and a parity a pseudo-terminal does not keep.
    settings.parity = 7;
    EXPECT_EQ(zvds_change_serial_settings(port.handle, &settings), 0);
    settings.parity = 0;
    settings.baudRate = 12345;
    EXPECT_EQ(zvds_change_serial_settings(port.handle, &settings), 0);
    settings.baudRate = 9600;
    settings.parity = 1;
    EXPECT_EQ(zvds_change_serial_settings(port.handle, &settings), 0);
    zvds_close(port.handle);
    // Once the handle is closed, even the settings that were just accepted are refused.
    EXPECT_EQ(zvds_change_serial_settings(port.handle, &settings), 0);
}

TEST(DeviceLibrary, ReadStopsAfterTheTerminatorAndKeepsWhatFollows) {
    // Every frame gets "abc;", ETX, "def;", ETX, "gh". Only a "go" frame then gets ";", and 100 ms
    // later ETX "xyz", so one terminator arrives split over two sends.
    PtyPeer peer([](PtyPeer& p, const std::string& frame) {
        p.Send("abc;\x03"
               "def;\x03"
               "gh");
        if (frame != "go\x03")
            return;
        p.Pause(100);
        p.Send(";");
        p.Pause(100);
        p.Send("\x03xyz");
    });
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    ASSERT_EQ(zvds_write(port.handle, reinterpret_cast<const unsigned char*>("go\x03"), 3), 1);
    int32_t error = -1;
    // The read stops just after the first terminator and leaves "def..." waiting for the next
    // read.
    EXPECT_EQ(port.Read(1000, &error), "abc;\x03");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(port.Read(1000), "def;\x03");
    // "gh" comes back with no terminator, because this mode returns what is there when the input
    // runs dry.
    EXPECT_EQ(port.Read(1000), "gh");
    EXPECT_EQ(port.Read(1000), ";");
    // A terminator split over two reads still ends the read after it.
    EXPECT_EQ(port.Read(1000), "\x03");
    EXPECT_EQ(port.Read(1000), "xyz");
    // Pending input is discarded by clean.
    ASSERT_EQ(zvds_write(port.handle, reinterpret_cast<const unsigned char*>("again\x03"), 6), 1);
    // Waiting for the second frame plus 50 ms makes sure the whole answer is waiting before the
    // read.
    ASSERT_TRUE(peer.WaitForFrames(2, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(port.Read(1000), "abc;\x03");
    // After "abc;" ETX is taken, clean drops the pending "def;" ETX "gh", so the short read that
    // follows gets nothing.
    EXPECT_EQ(zvds_clean(port.handle, 0), 1);
    EXPECT_EQ(port.Read(50), "");
}

// What a read does after its first byte: take what is there (-2), keep
// reading to the time-out (-1), or keep reading while bytes come within a gap.
TEST(DeviceLibrary, ReadModesAfterTheFirstByte) {
    struct Case {
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {ZVDS_READ_AVAILABLE, "ab"}, {ZVDS_READ_FILL, "abcdef"}, {150, "abcd"}, {20, "ab"}};
    for (const auto& c : cases) {
        // A fresh peer per case gives each read the same timeline from its own write.
        PtyPeer peer([](PtyPeer& p, const std::string&) {
            p.Send("ab");
            p.Pause(80);
            p.Send("cd");
            p.Pause(300);
            p.Send("ef");
        });
        OpenPort port(peer.Path());
        ASSERT_TRUE(port.opened);
        ASSERT_EQ(zvds_write(port.handle, reinterpret_cast<const unsigned char*>("go\x03"), 3), 1);
        ASSERT_TRUE(peer.WaitForFrames(1, 1000));
        // The 20 ms pause means "ab" is already waiting when the read begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        unsigned char buffer[64];
        int32_t error = -1;
        const int n = zvds_read_until(port.handle, buffer, sizeof buffer, 700, c.mode, kTerminator,
                                      2, &error);
        // Clamping n at 0 keeps a negative return from becoming a huge length.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::max(n, 0))),
                  c.expected)
            << "mode " << c.mode;
        EXPECT_EQ(error, 0);
    }
}

TEST(DeviceLibrary, SilentPortTimesOutWithoutError) {
    PtyPeer peer;
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    const auto start = Clock::now();
    int32_t error = -1;
    EXPECT_EQ(port.Read(150, &error), "");
    EXPECT_EQ(error, 0);
    // The lower bound allows 10 ms of timer slack below the 150 ms time-out.
    EXPECT_GE(MsSince(start), 140);
    EXPECT_LT(MsSince(start), 1000);
}

TEST(DeviceLibrary, VanishedPortIsACommunicationError) {
    // Part of a framed header, then a hang-up after 50 ms.
    PtyPeer peer([](PtyPeer& p, const std::string&) {
        p.Send("\x02\x01"
               "0000@QRY");
        p.Pause(50);
        p.HangUp();
    });
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    ASSERT_EQ(zvds_write(port.handle, reinterpret_cast<const unsigned char*>("go\x03"), 3), 1);
    std::string got;
    int32_t error = 0;
    const auto start = Clock::now();
    // Bytes may arrive over several reads before the hang-up shows. The loop stops at the first
    // nonzero error or after ten reads.
    for (int i = 0; i < 10 && error == 0; ++i)
        got += port.Read(1000, &error);
    EXPECT_EQ(error, ZVDS_ERROR_COMMUNICATION);
    EXPECT_LT(MsSince(start), 3000);
    // Whatever arrived before the hang-up is the start of the reply.
    EXPECT_EQ(got, std::string("\x02\x01"
                               "0000@QRY")
                       .substr(0, got.size()));
}

TEST(DeviceLibrary, CloseFromAnotherThreadEndsARunningRead) {
    PtyPeer peer;
    OpenPort port(peer.Path());
    ASSERT_TRUE(port.opened);
    int32_t error = -1;
    long elapsed = 0;
    std::thread reader([&] {
        const auto start = Clock::now();
        port.Read(5000, &error);
        elapsed = MsSince(start);
    });
    // The 100 ms sleep lets the reader thread get inside its 5-second read before the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(zvds_close(port.handle), 1);
    reader.join();
    // The running read ends with not-open, well before its own time-out.
    EXPECT_EQ(error, ZVDS_ERROR_NOT_OPEN);
    EXPECT_LT(elapsed, 1000);
    EXPECT_EQ(zvds_is_open(port.handle), 0);
    // The port is free again at once.
    OpenPort again(peer.Path());
    EXPECT_TRUE(again.opened) << again.error;
}

TEST(DeviceLibrary, UsbRecordsAndFirmwareCallsFailCleanly) {
    std::vector<zvds_usb_device> devices(256);
    const int count = zvds_enum_usb_device(devices.data(), 256);
    ASSERT_GE(count, 0);
    for (int i = 0; i < count; ++i) {
        // Every listed device has a kind from 1 to 3.
        EXPECT_GE(devices[static_cast<size_t>(i)].kind, 1);
        EXPECT_LE(devices[static_cast<size_t>(i)].kind, 3);
    }

    zvds_usb_device gone{};
    gone.kind = ZVDS_USB_HID_POS;
    std::snprintf(gone.path, sizeof gone.path, "/dev/hidraw-tovarin-gone");
    zvds_handle handle = zvds_create();
    int32_t error = 0;
    EXPECT_EQ(zvds_open_usb(handle, &gone, 3, &error), 0);
    // A vanished HID path may be reported as not existing or as not initialised; either code
    // passes.
    EXPECT_TRUE(error == ZVDS_ERROR_NOT_EXIST || error == ZVDS_ERROR_NOT_INITIAL) << error;
    // Kind 0 is outside the listed range, so the open is refused as a bad parameter.
    gone.kind = 0;
    EXPECT_EQ(zvds_open_usb(handle, &gone, 3, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_INVALID_PARAMS);

    zvds_upgrade_progress progress{};
    // A firmware update on a handle with no device opened has no object to update and fails with
    // that code.
    EXPECT_EQ(zvds_update_firmware_file(handle, L"/tmp/x.bin", 30, &progress, nullptr, &error), 0);
    EXPECT_EQ(error, ZVDS_ERROR_NO_UPDATE_OBJECT);
    zvds_kernel_info info{};
    EXPECT_EQ(zvds_get_kernel_info(L"/tmp/x.bin", &info, nullptr), 0);
    zvds_destory(handle);
}

} // namespace
} // namespace tovarin
