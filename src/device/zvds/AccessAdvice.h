// Inside the device library: what to tell a user whom the system does not
// let open a port. Serial ports belong to the group "dialout", the USB
// scanners' nodes (through Tovarin's udev rules) to "plugdev"; the text names
// the group the node really has when it has one, and how to join it.
// Thread-safe.
#pragma once

#include <string>

namespace tovarin::zvds {

// The USB device node of a data-pipe interface: /dev/bus/usb/BBB/DDD.
std::string UsbDeviceNodePath(int busNumber, int deviceAddress);

// Whether the calling user could not open the node for reading and writing
// for lack of permission (not because it is missing or in use).
bool LacksPermission(const std::string& nodePath);

// "no permission to open PATH: ...": nodeGroup is the group owning the node
// ("" when unknown or "root"), expectedGroup the group such a port is given
// to ("dialout", "plugdev"), inGroup whether the user is a member of the
// group named, sessionHasGroup whether this login session already has it.
std::string NoPermissionText(const std::string& nodePath, const std::string& nodeGroup,
                             const std::string& expectedGroup, bool inGroup, bool sessionHasGroup);

// The same for the node as it is on this system and the calling user.
std::string NoPermissionText(const std::string& nodePath, const std::string& expectedGroup);

} // namespace tovarin::zvds
