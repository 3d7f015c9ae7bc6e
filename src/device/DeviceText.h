// Turning device bytes into program text: bytes that are valid UTF-8 are
// taken as they are; anything else is read one character per byte
// (Latin-1), so no byte is ever lost. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovarin {

bool IsValidUtf8(std::string_view bytes);
std::string Latin1ToUtf8(std::string_view bytes);
std::string DeviceBytesToText(std::string_view bytes);

} // namespace tovarin

namespace tovarin {

// A diagnostic line about device traffic (resends, announced image lengths):
// written to standard error when TOVARIN_DEVICE_DEBUG is set, else dropped.
void DeviceDebugMessage(const std::string& text);

// Control characters as <STX>, <ACK>... so that frames read in a log.
std::string VisibleControls(std::string_view bytes);

} // namespace tovarin
