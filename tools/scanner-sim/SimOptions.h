// Command line of tovarin-scanner-sim and the fault texts shared by the
// command line and the control channel.
#pragma once

#include "SimUnit.h"

#include <optional>
#include <string>
#include <vector>

namespace tovarin::sim {

struct SimOptions {
    std::string model;               // --model KEY
    std::string definition;          // --definition FILE
    std::string configDir;           // --config-dir DIR
    int count = 1;                   // --count N
    std::string product;             // --product TEXT
    std::string serial;              // --serial TEXT
    std::string firmware;            // --firmware TEXT
    std::size_t bufferSize = 1024;   // --buffer-size N
    int baud = 0;                    // --baud N (0: no pacing)
    bool checkLineSpeed = false;     // --check-line-speed
    std::vector<std::string> faults; // --fault MODE[:ARG]
    std::string control;             // --control PATH
    std::string controlAck;          // --control-ack PATH
    std::vector<std::string> links;  // --link PATH[,PATH...]
    std::string state;               // --state FILE
    double exitAfter = 0;            // --exit-after SECONDS (0: until killed)
    bool verbose = false;            // --verbose
};

// Parses the arguments; nothing (and a message) on a usage error. help is
// set when --help was given.
std::optional<SimOptions> ParseOptions(int argc, char** argv, std::string& error, bool& help);
std::string UsageText();

// Applies one fault text, "MODE", "MODE ARG" or "MODE:ARG". Returns a
// message when the text is not a fault. unplugNow is set for "unplug 0".
std::string ApplyFault(const std::string& text, Faults& faults, bool& unplugNow);

// Expands \r, \n, \t, \\ and \xHH in a control-channel text.
std::string Unescape(const std::string& text);

// The packed frame of decoded data: STX, 0, 0, the big-endian length, the
// symbology byte (";" or "6"), the data and a check byte (0xFF XOR every
// byte from the third on).
std::string PackedFrame(const std::string& data, char symbologyByte);

} // namespace tovarin::sim
