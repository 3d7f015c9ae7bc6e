// The scanner's side of the command syntax: it collects request frames from
// the bytes a host sends, splits a frame body into commands and writes reply
// frames. Plain functions and a small byte collector; single-threaded use.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin::sim {

inline constexpr char kSoh = 0x01;
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEnq = 0x05;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;

// One request: the prefix after the header ("@" stored, "#" temporary, or
// whatever the host put there) and the body without the closing ";".
struct RequestFrame {
    char prefix = '@';
    std::string body;
};

// Collects "~" SOH "0000" <prefix> <body> [";"] ETX frames from a byte
// stream. Bytes outside a frame are line noise and are dropped.
class FrameCollector {
public:
    explicit FrameCollector(std::size_t maxFrame = 1 << 20) : m_maxFrame(maxFrame) {}

    // Takes one byte; returns a frame when this byte completed one.
    std::optional<RequestFrame> Feed(char byte);
    // Forgets a partly received frame.
    void Reset();
    bool InFrame() const { return !m_buffer.empty(); }

private:
    std::string m_buffer;
    std::size_t m_maxFrame;
};

// Splits a frame body into whole command texts. A "," continues the group
// of the previous command ("232BAD9,PAR0" gives 232BAD9 and 232PAR0); a ";"
// starts a new full command. A separator that is not followed by something
// that reads as a command is part of a value, so "a,b;c" stays one value.
// isKnown tells whether a six-character name is a command of this scanner.
std::vector<std::string> SplitCommands(std::string_view body,
                                       const std::function<bool(std::string_view)>& isKnown);

// What one command text asks for.
struct ParsedCommand {
    enum class Kind {
        Set,        // name followed by a value (possibly empty)
        Current,    // name "*"
        Default,    // name "&"
        Allowed,    // name "^"
        AllCurrent, // "*"
        AllDefault, // "&"
        AllAllowed, // "^"
        GroupQuery, // three-character group followed by "*", "&" or "^"
        Invalid,    // shorter than a name
    };
    Kind kind = Kind::Invalid;
    std::string name;  // six characters (three for a group query)
    std::string value; // for Set: the value text
    char suffix = 0;   // for GroupQuery: '*', '&' or '^'
    std::string text;  // the command as received
};
ParsedCommand ParseCommand(std::string_view text);

// One entry of a reply: name, value text, status (ACK, NAK or ENQ).
struct ReplyRecord {
    std::string name;
    std::string value;
    char status = kAck;
};

// Writes the reply body: the first entry of a group carries the full name,
// later entries of the same group only the three-character item, joined by
// ","; a new group starts after ";".
std::string BuildReplyBody(const std::vector<ReplyRecord>& records);
// The whole reply frame: STX SOH "0000", the echoed prefix, the body, ";" ETX.
std::string BuildReplyFrame(char prefix, const std::vector<ReplyRecord>& records);

bool IsNameChar(char c);

} // namespace tovarin::sim
