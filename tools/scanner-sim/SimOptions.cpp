/*
 * Turns the simulator's arguments into a SimOptions, and provides text helpers shared by the
 * command line and the control channel. ParseOptions checks only numbers and option combinations;
 * each --fault text is stored as given. ApplyFault turns such a text into Faults settings or a
 * refusal message. Unescape expands control-channel escapes, and PackedFrame wraps decoded data in
 * the STX-led packed format with its length and check byte.
 */
#include "SimOptions.h"

#include "ModelDefinition.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tovarin::sim {

namespace {

// Empty parts are dropped, so "a,,b," gives "a" and "b". For the last part, a substr length of
// npos reaches the end of the text.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (!part.empty())
            parts.push_back(part);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

// Both bounds are inclusive, and value is written only on success.
bool ParseCount(const std::string& text, long long low, long long high, long long& value) {
    auto number = ParseDecimal(text);
    if (!number || *number < low || *number > high)
        return false;
    value = *number;
    return true;
}

} // namespace

std::string UsageText() {
    return R"(Usage: tovarin-scanner-sim [options]
Plays scanners on pseudo-terminals and prints the path of each on a line.
  --model KEY            model of the catalogue (Config/devicesinfo.xml)
  --definition FILE      model definition file to use instead
  --config-dir DIR       folder of devicesinfo.xml and the definition files
                         (default: Config beside the executable, or the
                         installed data folder)
  --count N              number of scanners (serial numbers counted up)
  --product TEXT, --serial TEXT, --firmware TEXT   identity
  --buffer-size N        frame limit reported to "BUFQRY" (default 1024)
  --baud N               pace every byte at N baud, 8N1
  --check-line-speed     ignore frames while the host's line speed differs
  --fault MODE[:ARG]     silent, nak, enq, garbage[:N], truncate:N, unplug:N,
                         slow:MS, none
  --control PATH         control FIFO (created when missing); one command a line
  --control-ack PATH     FIFO (created when missing) that gets "ok COMMAND" once
                         a control command took effect, "error COMMAND: WHY"
                         when it was refused
  --link PATH[,PATH...]  symbolic links to the ptys, in order
  --state FILE           keep stored values and user defaults in FILE
  --exit-after SECONDS   stop after this time
  --verbose              log requests on standard error
Control commands (optionally preceded by a scanner number from 0):
  fault MODE [ARG] | barcode [code=ID] TEXT | packed [sym=;|sym=6] [code=ID] TEXT
  | plug | baud N
  TEXT may hold \r, \n, \t, \\ and \xHH. ID is the bar code's symbology (as in
  Symbologies.xml); the data formats reshape TEXT (before its line end).
)";
}

std::optional<SimOptions> ParseOptions(int argc, char** argv, std::string& error, bool& help) {
    SimOptions options;
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        std::size_t equals = option.find('=');
        // Only "--" options split at "=". "--count=3" gives option "--count" and value "3", while
        // "--model=" yields an empty value that is accepted.
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        // Takes the value from "=" when present; otherwise it consumes the next argument, so
        // "--count 3" moves i past "3".
        auto next = [&]() -> bool {
            if (equals != std::string::npos)
                return true;
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        static const char* const kWithValue[] = {
            "--model",   "--definition", "--config-dir",  "--count",      "--product",
            "--serial",  "--firmware",   "--buffer-size", "--baud",       "--fault",
            "--control", "--link",       "--state",       "--exit-after", "--control-ack"};
        // An option not on this list, and not one of the flags, is refused before next() can
        // consume the following argument.
        bool takesValue =
            std::find(std::begin(kWithValue), std::end(kWithValue), option) != std::end(kWithValue);
        long long number = 0;
        // --help returns at once, so later arguments are never examined. Earlier arguments have
        // already been checked.
        if (option == "--help" || option == "-h") {
            help = true;
            return options;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--check-line-speed") {
            options.checkLineSpeed = true;
        } else if (!takesValue) {
            error = "unknown option " + option;
            return std::nullopt;
        } else if (!next()) {
            return std::nullopt;
        } else if (option == "--model") {
            options.model = value;
        } else if (option == "--definition") {
            options.definition = value;
        } else if (option == "--config-dir") {
            options.configDir = value;
        } else if (option == "--count") {
            if (!ParseCount(value, 1, 4096, number)) {
                error = "--count needs a number from 1 to 4096";
                return std::nullopt;
            }
            options.count = static_cast<int>(number);
        } else if (option == "--product") {
            options.product = value;
        } else if (option == "--serial") {
            options.serial = value;
        } else if (option == "--firmware") {
            options.firmware = value;
        } else if (option == "--buffer-size") {
            if (!ParseCount(value, 16, 1 << 20, number)) {
                error = "--buffer-size needs a number from 16 to 1048576";
                return std::nullopt;
            }
            options.bufferSize = static_cast<std::size_t>(number);
        } else if (option == "--baud") {
            if (!ParseCount(value, 50, 4000000, number)) {
                error = "--baud needs a line speed from 50 to 4000000";
                return std::nullopt;
            }
            options.baud = static_cast<int>(number);
        } else if (option == "--fault") {
            // Repeating an option overwrites its earlier value, except for --fault and --link,
            // which accumulate in order.
            options.faults.push_back(value);
        } else if (option == "--control") {
            options.control = value;
        } else if (option == "--control-ack") {
            options.controlAck = value;
        } else if (option == "--link") {
            for (const std::string& link : SplitCommas(value))
                options.links.push_back(link);
        } else if (option == "--state") {
            options.state = value;
        } else if (option == "--exit-after") {
            char* end = nullptr;
            // strtod must consume the whole text: "1.5" is accepted, while "1.5s" and "0" are
            // refused.
            options.exitAfter = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || options.exitAfter <= 0) {
                error = "--exit-after needs a positive number of seconds";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    // These cross-option rules run after the loop, so the order of the arguments does not matter.
    if (!options.model.empty() && !options.definition.empty()) {
        error = "--model and --definition exclude each other";
        return std::nullopt;
    }
    if (!options.controlAck.empty() && options.control.empty()) {
        error = "--control-ack needs --control";
        return std::nullopt;
    }
    return options;
}

std::string ApplyFault(const std::string& text, Faults& faults, bool& unplugNow) {
    unplugNow = false;
    std::string mode = text;
    std::string argument;
    // The mode ends at the first ':' or space, and any run of those characters after it is
    // skipped. "garbage: 5" and "garbage:5" both give mode "garbage" and argument "5".
    std::size_t split = text.find_first_of(": ");
    if (split != std::string::npos) {
        mode = text.substr(0, split);
        argument = text.substr(text.find_first_not_of(": ", split) == std::string::npos
                                   ? text.size()
                                   : text.find_first_not_of(": ", split));
    }
    auto number = ParseDecimal(argument);
    // These three modes need a non-negative number before anything changes, so "slow" with no
    // argument is refused.
    bool needsNumber = mode == "truncate" || mode == "unplug" || mode == "slow";
    if (needsNumber && (!number || *number < 0))
        return "fault " + mode + " needs a number";
    if (mode == "none") {
        // "none" resets every field, including the truncate, unplug and slow settings.
        faults = Faults{};
    } else if (mode == "silent") {
        // silent, nak, enq and garbage replace the single mode. truncate, unplug and slow set
        // separate fields, so they combine with it.
        faults.mode = FaultMode::Silent;
    } else if (mode == "nak") {
        faults.mode = FaultMode::Nak;
    } else if (mode == "enq") {
        faults.mode = FaultMode::Enq;
    } else if (mode == "garbage") {
        // Checked before anything is set: a refused fault changes nothing.
        if (!argument.empty() && !(number && *number > 0))
            return "fault garbage takes a number of bytes";
        faults.mode = FaultMode::Garbage;
        // A bare "garbage" keeps the previous byte count.
        if (number)
            faults.garbageBytes = static_cast<std::size_t>(*number);
    } else if (mode == "truncate") {
        faults.truncateNext = static_cast<std::size_t>(*number);
    } else if (mode == "unplug") {
        // "unplug 0" changes no field; it only asks the caller, through unplugNow, to unplug at
        // once.
        if (*number == 0)
            unplugNow = true;
        else
            faults.unplugAfter = static_cast<std::size_t>(*number);
    } else if (mode == "slow") {
        faults.slow = std::chrono::milliseconds(*number);
    } else {
        return "unknown fault " + mode;
    }
    // An empty string signals that the fault was applied.
    return {};
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is copied as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out.push_back(text[i]);
            continue;
        }
        // Any other escaped character is copied without its backslash, so "\\" gives one backslash
        // and "\q" gives "q".
        char code = text[++i];
        if (code == 'r')
            out.push_back('\r');
        else if (code == 'n')
            out.push_back('\n');
        else if (code == 't')
            out.push_back('\t');
        else if (code == 'x' && i + 2 < text.size() &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else
            out.push_back(code);
    }
    return out;
}

std::string PackedFrame(const std::string& data, char symbologyByte) {
    // Total length L + 5, one more with ";": L counts the symbology byte,
    // the data and the check byte ("6") or the symbology byte and the data (";").
    std::size_t length = data.size() + (symbologyByte == ';' ? 1 : 2);
    std::string frame;
    frame.push_back('\x02');
    frame.push_back('\0');
    frame.push_back('\0');
    // Only the low 16 bits of the length are stored, high byte first.
    frame.push_back(static_cast<char>((length >> 8) & 0xFF));
    frame.push_back(static_cast<char>(length & 0xFF));
    frame.push_back(symbologyByte);
    frame += data;
    unsigned char check = 0xFF;
    // Index 2 is the second of the two zero bytes. STX and the first zero stay outside the check,
    // while both length bytes, the symbology byte and the data are inside it.
    for (std::size_t i = 2; i < frame.size(); ++i)
        check ^= static_cast<unsigned char>(frame[i]);
    frame.push_back(static_cast<char>(check));
    return frame;
}

} // namespace tovarin::sim
