// Inside the device library: holding a serial port for the length of a
// command, so that the several opens one command makes (detection, the
// manager's open, the read-out's re-open) never leave the port free for
// another program in between; and finding which program holds a port.
// Thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace tovarin::zvds {

// Opens the port and takes its exclusive flock, or counts one more hold
// when this process holds it already. On failure: false, `error` set (5
// when another program holds it, with `holderPid` its PID, -1 when
// unknown; 0 when the port is not held but may not be opened; 8 when the
// path is not a terminal).
bool HoldPort(const std::string& path, int32_t& error, int32_t& holderPid);
// Ends one hold; the last one closes the descriptor and frees the lock.
void ReleasePort(const std::string& path);
// Whether this process holds the port (its opens then share the lock).
bool PortHeldHere(const std::string& path);

// The PID of another process that locks or has opened the port: from
// /proc/locks first, then from the open descriptors in /proc. 0 when none
// is found.
int32_t PortHolderPid(const std::string& path);

} // namespace tovarin::zvds
