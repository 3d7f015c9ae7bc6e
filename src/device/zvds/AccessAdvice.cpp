/*
 * Works out why the calling user may not open a device node and phrases advice for it. The short
 * NoPermissionText takes the node's owning group from stat, or the expected group when the node
 * has none or root's. It then asks the account database and the running session's credentials
 * about that group. The longer overload turns those facts into text without touching the system.
 * LacksPermission tells a permission refusal apart from other failures.
 */
#include "device/zvds/AccessAdvice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovarin::zvds {

namespace {

std::string GroupName(gid_t id) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    // Any lookup failure, or no such group, yields empty text, which callers treat as an unknown
    // group.
    if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->gr_name;
}

// A group of the system's group database by name: its id and members.
struct GroupEntry {
    gid_t id = 0;
    std::vector<std::string> members;
};

std::optional<GroupEntry> LookUpGroup(const std::string& groupName) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrnam_r(groupName.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        !found)
        return std::nullopt;
    GroupEntry result{found->gr_gid, {}};
    for (char** member = found->gr_mem; *member; ++member)
        result.members.emplace_back(*member);
    return result;
}

// Whether the user's account lists the group, whether or not this session
// has picked it up yet.
bool AccountHasGroup(const std::string& groupName) {
    const std::optional<GroupEntry> found = LookUpGroup(groupName);
    if (!found)
        return false;
    passwd user{};
    passwd* me = nullptr;
    std::vector<char> userBuffer(16384);
    if (::getpwuid_r(::getuid(), &user, userBuffer.data(), userBuffer.size(), &me) != 0 || !me)
        return false;
    // The account has the group when it is its primary group or lists the user's name as a member.
    if (me->pw_gid == found->id)
        return true;
    return me->pw_name && std::find(found->members.begin(), found->members.end(), me->pw_name) !=
                              found->members.end();
}

bool SessionHasGroup(const std::string& groupName) {
    const std::optional<GroupEntry> found = LookUpGroup(groupName);
    if (!found)
        return false;
    if (::getegid() == found->id)
        return true;
    // getgroups(0, nullptr) gives the count of supplementary groups; a failure, or a second call
    // returning another count, counts as not having the group.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    return count > 0 && ::getgroups(count, groups.data()) == count &&
           std::find(groups.begin(), groups.end(), found->id) != groups.end();
}

} // namespace

std::string UsbDeviceNodePath(int busNumber, int deviceAddress) {
    char path[64];
    // Bus 1, device 5 gives /dev/bus/usb/001/005.
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03d/%03d", busNumber, deviceAddress);
    return path;
}

bool LacksPermission(const std::string& nodePath) {
    // A missing node (ENOENT) or any error other than EACCES or EPERM is not a lack of permission.
    return ::access(nodePath.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

std::string NoPermissionText(const std::string& nodePath, const std::string& nodeGroup,
                             const std::string& expectedGroup, bool inGroup, bool sessionHasGroup) {
    const bool nodeHasGroup = !nodeGroup.empty() && nodeGroup != "root";
    const std::string group = nodeHasGroup ? nodeGroup : expectedGroup;
    std::string text = "no permission to open " + nodePath + ": ";
    // Case order matters: a member whose session predates joining is told to log in again, and a
    // member of the node's own group is told the mode is at fault. Everyone else is told to join.
    if (inGroup && !sessionHasGroup)
        return text + "you were added to the group " + group +
               " after this session began; log out and in again";
    if (inGroup && nodeHasGroup)
        return text + "the group " + group + " may not read and write it (mode of the node)";
    // With nodeGroup empty or root and the expected group plugdev, the udev hint comes before the
    // advice to join plugdev.
    if (!nodeHasGroup && expectedGroup == "plugdev")
        text += "the scanner's node has no group; install Tovarin's udev rules "
                "(60-tovarin.rules) and plug the scanner in again, and ";
    text += "join the group " + group + " with \"sudo usermod -aG " + group +
            " $USER\", then log out and in again";
    return text;
}

std::string NoPermissionText(const std::string& nodePath, const std::string& expectedGroup) {
    struct stat status {};
    std::string nodeGroup;
    // When stat fails, nodeGroup stays empty, so the advice and the membership checks use
    // expectedGroup.
    if (::stat(nodePath.c_str(), &status) == 0)
        nodeGroup = GroupName(status.st_gid);
    const std::string group = !nodeGroup.empty() && nodeGroup != "root" ? nodeGroup : expectedGroup;
    return NoPermissionText(nodePath, nodeGroup, expectedGroup, AccountHasGroup(group),
                            SessionHasGroup(group));
}

} // namespace tovarin::zvds
