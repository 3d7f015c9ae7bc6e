// One entry of a scanner's reply: the six-character command name, its status
// character (ACK 0x06 accepted; NAK 0x15, ENQ 0x05 or anything else failed)
// and its value text. Plain data, usable from any thread.
#pragma once

#include <string>

namespace tovarin {

constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEnq = 0x05;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

struct ReplyRecord {
    std::string name;
    char status = 0;
    std::string value;

    bool Ok() const { return status == kAck; }
    bool operator==(const ReplyRecord&) const = default;
};

} // namespace tovarin
