#include "device/zvds/AccessAdvice.h"
#include "device/zvds/PortLock.h"
#include "device/zvds/SerialLine.h"
#include "device/zvds/Transport.h"
#include "device/zvds/zvds.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovarin::zvds {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(AccessAdvice, NamesTheGroupToJoinAndHow) {
    struct Case {
        std::string nodeGroup, expectedGroup;
        bool inGroup, sessionHasGroup;
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    const Case cases[] = {
        // A serial port of group dialout, a user outside it.
        {"dialout",
         "dialout",
         false,
         false,
         {"/dev/node: ", "join the group dialout", "sudo usermod -aG dialout $USER",
          "log out and in again"},
         {"udev"}},
        // Joined, but this login began before.
        {"dialout",
         "dialout",
         true,
         false,
         {"added to the group dialout", "log out and in again"},
         {"usermod"}},
        // A USB node our rules gave to plugdev.
        {"plugdev", "plugdev", false, false, {"sudo usermod -aG plugdev $USER"}, {"udev"}},
        // A USB node without a group: the rules are missing.
        {"root",
         "plugdev",
         false,
         false,
         {"60-tovarin.rules", "plug the scanner in again", "sudo usermod -aG plugdev $USER"},
         {"dialout"}},
        // A distribution that gives serial ports another group: that one.
        {"uucp", "dialout", false, false, {"sudo usermod -aG uucp $USER"}, {"dialout"}},
        // In the group, in this session too: the node's mode is the cause.
        {"dialout", "dialout", true, true, {"may not read and write"}, {"usermod"}},
    };
    for (const Case& c : cases) {
        const std::string text = NoPermissionText("/dev/node", c.nodeGroup, c.expectedGroup,
                                                  c.inGroup, c.sessionHasGroup);
        for (const std::string& part : c.said)
            EXPECT_TRUE(Contains(text, part)) << c.nodeGroup << ": " << text << "\nlacks " << part;
        for (const std::string& part : c.notSaid)
            EXPECT_FALSE(Contains(text, part)) << c.nodeGroup << ": " << text;
        EXPECT_EQ(text.rfind("no permission to open /dev/node: ", 0), 0u) << text;
    }
    EXPECT_EQ(UsbDeviceNodePath(1, 7), "/dev/bus/usb/001/007");
}

// Opening a port of group dialout as a user outside it, through the device
// library's serial open and port hold: the failure is a missing permission
// and its text names the group. Needs root to become another user.
TEST(AccessAdvice, APortTheUserMayNotOpenNamesItsGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to open the port as a user outside its group";
    const group* dialout = ::getgrnam("dialout");
    if (!dialout)
        GTEST_SKIP() << "this system has no dialout group";
    test::TempFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
    const std::filesystem::path node = folder.Write("ttyS9", "");
    ASSERT_EQ(::chown(node.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(node.c_str(), 0660), 0);

    pid_t child = ::fork();
    if (child == 0) {
        // nobody, in no group but its own.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        int32_t error = 0;
        zvds_serial_settings settings{};
        settings.baudRate = 9600;
        settings.dataBits = 8;
        if (OpenSerial(node.string(), settings, error) || error != ZVDS_ERROR_ACCESS_DENIED)
            ::_exit(11);
        const std::string opened = LastSerialOpenProblem();
        if (!Contains(opened, "no permission to open " + node.string()) ||
            !Contains(opened, "sudo usermod -aG dialout $USER"))
            ::_exit(12);
        int32_t holder = -2;
        if (HoldPort(node.string(), error, holder) || error != ZVDS_ERROR_ACCESS_DENIED ||
            holder != 0)
            ::_exit(13);
        char text[512] = {};
        if (zvds_last_open_text(text, sizeof text) <= 0 ||
            !Contains(text, "join the group dialout"))
            ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 could not become nobody, 11 the open did not fail "
                                         "for permission, 12 its text, 13 the hold, 14 its text";
}

} // namespace
} // namespace tovarin::zvds
