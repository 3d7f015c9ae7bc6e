// Device values inside the program: a value is its exact bytes, each byte
// held as one character (byte 0xNN <-> U+00NN, stored as UTF-8), one mapping
// for every reply and both directions. Only text shown to a person decodes
// the bytes as UTF-8. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovarin {

bool IsValidUtf8(std::string_view bytes);
std::string Latin1ToUtf8(std::string_view bytes);

// Device bytes to the program's value: one character per byte.
std::string DeviceBytesToValue(std::string_view bytes);
// The inverse: characters U+0000..U+00FF become their byte; a character above
// U+00FF (typed, or in a hand-written file) goes as its UTF-8 bytes; a byte
// that is not part of valid UTF-8 goes as it is.
std::string ValueToDeviceBytes(std::string_view value);
// What a person sees: the value's bytes when they are valid UTF-8, else one
// character per byte (the value itself).
std::string ValueForDisplay(std::string_view value);
// Text a person typed becomes its UTF-8 bytes, held as a value.
std::string TypedTextToValue(std::string_view text);
// The value a shown text stands for: the current value when the text is
// still what was shown for it (so bytes that are not UTF-8 go back
// unchanged), else the typed text's UTF-8 bytes.
std::string ValueFromDisplay(std::string_view shown, std::string_view current);

} // namespace tovarin

namespace tovarin {

// A diagnostic line about device traffic (resends, announced image lengths):
// written to standard error when TOVARIN_DEVICE_DEBUG is set, else dropped.
void DeviceDebugMessage(const std::string& text);

// Control characters as <STX>, <ACK>... so that frames read in a log.
std::string VisibleControls(std::string_view bytes);

} // namespace tovarin
