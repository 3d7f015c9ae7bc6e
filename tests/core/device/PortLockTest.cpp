// Holding a serial port for a command: other processes are kept out across
// every open and close of the holder's handles, holds nest, and a port in
// use names the process that has it.
#include "PtyPeer.h"
#include "device/zvds/zvds.h"
#include "support/DeviceTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovarin {
namespace {

using test::PtyPeer;

// Whether another process can lock the port now (as another program would).
bool OtherProcessCanLock(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A process of its own that locks the port until it is ended.
class OtherHolder {
public:
    explicit OtherHolder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t put = write(ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        char ok = 'n';
        [[maybe_unused]] ssize_t got = read(ready[0], &ok, 1);
        m_locked = ok == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherHolder() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    bool Locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};

TEST(PortLock, AHeldPortStaysLockedAcrossEveryOpenAndCloseOfTheHolder) {
    PtyPeer peer;
    auto link = test::SerialLinkTo(peer.Path());
    const int port = link->serialRecord.port;
    int32_t error = -1;
    int32_t holder = -1;
    ASSERT_EQ(zvds_hold_serial_port(port, &error, &holder), 1);
    EXPECT_EQ(error, ZVDS_ERROR_NONE);
    EXPECT_EQ(holder, 0);
    EXPECT_FALSE(OtherProcessCanLock(peer.Path()));
    // The holder's handles open under the hold, one after another, and the
    // port is never free in between.
    for (int round = 0; round < 3; ++round) {
        zvds_handle handle = zvds_create();
        EXPECT_EQ(zvds_open_com(handle, &link->serialRecord, &error), 1) << round;
        EXPECT_FALSE(OtherProcessCanLock(peer.Path())) << round;
        zvds_close(handle);
        zvds_destory(handle);
        EXPECT_FALSE(OtherProcessCanLock(peer.Path())) << round;
    }
    // Detection opens the port too.
    zvds_serial_settings probe{};
    probe.port = port;
    zvds_detect_serial_settings(&probe, 1, 50);
    EXPECT_FALSE(OtherProcessCanLock(peer.Path()));

    // Holds nest: the port is free after the last release only.
    ASSERT_EQ(zvds_hold_serial_port(port, &error, &holder), 1);
    EXPECT_EQ(zvds_release_serial_port(port), 1);
    EXPECT_FALSE(OtherProcessCanLock(peer.Path()));
    EXPECT_EQ(zvds_release_serial_port(port), 1);
    EXPECT_TRUE(OtherProcessCanLock(peer.Path()));
}

TEST(PortLock, APortInUseNamesTheProcessThatHasIt) {
    PtyPeer peer;
    const int port = zvds_serial_port_number(peer.Path().c_str());
    int32_t error = 0;
    int32_t holder = 0;
    {
        OtherHolder other(peer.Path());
        ASSERT_TRUE(other.Locked());
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(zvds_hold_serial_port(port, &error, &holder), 0);
            EXPECT_EQ(error, ZVDS_ERROR_ACCESS_DENIED);
            EXPECT_EQ(holder, other.Pid());
        }
    }
    // Held by a descriptor of this very process that is not a hold.
    const int fd = open(peer.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(zvds_hold_serial_port(port, &error, &holder), 0);
    EXPECT_EQ(holder, getpid());
    close(fd);
    // Once it is let go, the port can be held.
    ASSERT_EQ(zvds_hold_serial_port(port, &error, &holder), 1);
    EXPECT_EQ(zvds_release_serial_port(port), 1);
}

TEST(PortLock, PortsThatCannotBeHeldSayWhy) {
    test::TempFolder folder;
    const std::string file = (folder.Path() / "not-a-port").string();
    std::ofstream(file) << "text";
    struct Case {
        const char* what;
        int port;
        int32_t error;
    };
    const Case cases[] = {
        {"plain file", zvds_serial_port_number(file.c_str()), ZVDS_ERROR_INVALID_PARAMS},
        {"missing path", zvds_serial_port_number("/dev/tovarin-missing-port"),
         ZVDS_ERROR_NOT_EXIST},
        {"unknown number", 99999, ZVDS_ERROR_NOT_EXIST},
    };
    for (const Case& c : cases) {
        int32_t error = 0;
        int32_t holder = -5;
        EXPECT_EQ(zvds_hold_serial_port(c.port, &error, &holder), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(holder, 0) << c.what;
    }
}

} // namespace
} // namespace tovarin
