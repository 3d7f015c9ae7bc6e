// Turning what a parameter box holds (typed characters and the key names the
// keyboards insert, such as "[ CR]") into the bytes a rule carries, and bytes
// back into box text. Box texts are UTF-8; a character is one byte when its
// code is at most 0xFF. Pure functions; any thread.
#pragma once

#include "dataformat/KeyboardKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovarin {

// The code of a key name when the text is one in the map, else the code of
// the text's first character (which may be above 0xFF); 0 for an empty text.
unsigned CharToByte(std::string_view text, const KeyNameMap& names);

// A box text as bytes: bracketed key names become their byte, every other
// character its code. A character above 0xFF fails with its 1-based place
// among the text's characters.
struct TextBytes {
    std::string Bytes;                  // one char per byte
    std::optional<std::size_t> BadChar; // place of a character above 0xFF
    unsigned BadCode = 0;               // its code
    bool Ok() const { return !BadChar; }
};
TextBytes TextToBytes(std::string_view text, const KeyNameMap& names);

// "%02X" of every byte of TextToBytes; characters above 0xFF are written with
// as many hex digits as they need, as the encoding of the original did.
std::string TextToHex(std::string_view text, const KeyNameMap& names);

// Upper-case hex pairs of bytes, and back (nothing on an odd length or a
// character that is not a hex digit).
std::string BytesToHex(std::string_view bytes);
std::optional<std::string> HexToBytes(std::string_view hex);

// Box text of bytes, as the ASCII keyboard writes them: each byte as its
// key's display text ("A", "[ SPC]", "[ CR]", "[0x80]"). Only bytes that
// spell a key name themselves ("[0x80]" typed out) read back otherwise;
// BoxTextKeepsBytes tells.
std::string BytesToBoxText(std::string_view bytes);
bool BoxTextKeepsBytes(std::string_view bytes);

// The UTF-8 form of one code point.
std::string Utf8Of(unsigned code);

} // namespace tovarin
