#include "device/CommandTransaction.h"

#include "device/DeviceText.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace tovarin {

namespace {

const char kFrameHeader[] = "~\x01"
                            "0000";
const char kReplyHeader[] = "\x02\x01"
                            "0000";

bool IsStatus(char c) {
    return c == kAck || c == kNak || c == kEnq;
}

bool EndsWithStatus(const std::string& text) {
    return !text.empty() && IsStatus(text.back());
}

std::string WithoutMarker(const std::string& command) {
    return !command.empty() && (command[0] == '@' || command[0] == '#') ? command.substr(1)
                                                                        : command;
}

// Pieces of text split at `separator`, rejoined (separator kept) until each
// ends with a status character. What is left unfinished at the end goes to
// `rest`.
std::vector<std::string> FinishedPieces(const std::string& text, char separator,
                                        std::string& rest) {
    std::vector<std::string> pieces;
    std::string current;
    bool open = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (open)
            current += separator;
        current.append(text, start, end - start);
        if (EndsWithStatus(current)) {
            pieces.push_back(std::move(current));
            current.clear();
            open = false;
        } else {
            open = !current.empty();
        }
        start = end + 1;
    }
    rest = current;
    return pieces;
}

// One record from an entry of a group; `full` when the entry begins with the
// whole six-character name.
ReplyRecord EntryRecord(const std::string& entry, const std::string& groupCode, bool full) {
    ReplyRecord record;
    record.status = entry.back();
    const size_t text = entry.size() - 1; // without the status
    const size_t nameLength = std::min<size_t>(full ? 6 : 3, text);
    record.name = full ? entry.substr(0, nameLength) : groupCode + entry.substr(0, nameLength);
    record.value = entry.substr(nameLength, text - nameLength);
    return record;
}

std::string CommandName(const std::string& command) {
    return WithoutMarker(command).substr(0, 6);
}

} // namespace

CommandTransaction::CommandTransaction(CZADaruVuzovuMnt& manager) : m_manager(manager) {}

std::string CommandTransaction::PortName() const {
    const DeviceLink* link = m_manager.CurrentDevice();
    return link ? link->PortText() : std::string("no open device");
}

std::string CommandTransaction::BuildFrame(const std::vector<std::string>& commands) {
    if (commands.empty())
        return {};
    const std::string& first = commands.front();
    std::string frame = kFrameHeader;
    if (first.empty() || (first[0] != '@' && first[0] != '#'))
        frame += '@';
    frame += first;
    std::string previous = WithoutMarker(first);
    for (size_t i = 1; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        if (command.size() >= 3 && previous.size() >= 3 &&
            command.compare(0, 3, previous, 0, 3) == 0)
            frame += ',' + command.substr(3);
        else
            frame += ';' + command;
        previous = command;
    }
    if (frame.back() != ';')
        frame += ';';
    frame += kEtx;
    return frame;
}

std::string CommandTransaction::ReplyBody(const std::string& text) {
    if (text.size() <= 8)
        return {};
    return text.substr(7, text.size() - 8);
}

std::vector<ReplyRecord> CommandTransaction::ParseReplyBody(const std::string& body,
                                                            size_t maxRecords) {
    bool leftover = false;
    return ParseReplyBody(body, maxRecords, leftover);
}

std::vector<ReplyRecord> CommandTransaction::ParseReplyBody(const std::string& body,
                                                            size_t maxRecords, bool& leftover) {
    std::vector<ReplyRecord> records;
    std::string rest;
    const std::vector<std::string> groups = FinishedPieces(body, ';', rest);
    leftover = !rest.empty();
    for (const std::string& group : groups) {
        const std::string groupCode = group.substr(0, std::min<size_t>(3, group.size() - 1));
        std::string entryRest;
        const std::vector<std::string> entries = FinishedPieces(group, ',', entryRest);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (records.size() >= maxRecords)
                return records;
            // The first entry carries the whole name; a later one only the
            // item, unless it too begins with the group's three characters.
            // (Looking for the group code anywhere in the entry would cut a
            // value such as "PAR1232" into a false name.)
            const bool full = i == 0 || entries[i].compare(0, 3, groupCode) == 0;
            records.push_back(EntryRecord(entries[i], groupCode, full));
        }
    }
    return records;
}

std::optional<std::vector<ReplyRecord>> CommandTransaction::ReadRecords(size_t maxRecords) {
    const std::string_view bytes = m_manager.ReplyBytes();
    const std::string port = PortName();
    const bool framed =
        bytes.size() >= 6 && bytes.substr(0, 6) == std::string_view(kReplyHeader, 6);
    if (!framed || !CZADaruVuzovuMnt::ReplyComplete(bytes)) {
        std::string why = framed ? "incomplete reply from " : "not a reply frame from ";
        why += port;
        if (m_manager.LastError() != 0)
            why += ": " + CZADaruVuzovuMnt::ErrorText(m_manager.LastError());
        Fail(why + " (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    const std::string body = ReplyBody(m_manager.ReplyToText());
    if (body.empty()) {
        Fail("empty reply from " + port);
        return std::nullopt;
    }
    bool leftover = false;
    std::vector<ReplyRecord> records = ParseReplyBody(body, maxRecords, leftover);
    m_lastRecords = records;
    if (records.empty() || leftover) {
        Fail("damaged reply from " + port + ": " + VisibleControls(body));
        return std::nullopt;
    }
    return records;
}

std::optional<std::vector<ReplyRecord>> CommandTransaction::SendQuery(const std::string& text,
                                                                      const std::string& suffix) {
    m_lastRecords.clear();
    m_lastFailure.clear();
    if (text.empty()) {
        Fail("no query text");
        return std::nullopt;
    }
    ClearErrors();
    const std::string frame = BuildFrame({text + suffix});
    std::this_thread::sleep_for(std::chrono::milliseconds(kQueryPauseMs));
    if (!m_manager.WriteText(frame)) {
        Fail("cannot write " + text + suffix + " to " + PortName());
        return std::nullopt;
    }
    if (!m_manager.ReadReply(0)) {
        if (m_manager.AbortRequested()) {
            Fail("the device was closed while waiting for " + text + suffix);
            return std::nullopt;
        }
        DeviceDebugMessage("=== 发送失败后再次发送 " + VisibleControls(frame) + " ");
        if (!m_manager.WriteText(frame) || !m_manager.ReadReply(0)) {
            Fail("no reply to " + text + suffix + " from " + PortName());
            return std::nullopt;
        }
    }
    std::optional<std::vector<ReplyRecord>> records = ReadRecords(kMaxQueryRecords);
    if (!records)
        return std::nullopt;
    for (const ReplyRecord& record : *records) {
        if (!record.Ok())
            AddError(record.name);
    }
    if (!m_errors.empty()) {
        std::string names;
        for (const auto& name : m_errors)
            names += (names.empty() ? "" : ",") + name;
        Fail("refused: " + names);
        return std::nullopt;
    }
    return records;
}

bool CommandTransaction::SendCommands(const std::vector<std::string>& commands) {
    m_lastRecords.clear();
    m_lastFailure.clear();
    if (commands.empty())
        return true;
    const std::string frame = BuildFrame(commands);
    if (!m_manager.WriteText(frame)) {
        for (const auto& command : commands)
            AddError(CommandName(command));
        Fail("cannot write the commands to " + PortName());
        return false;
    }
    if (!m_manager.ReadReply(0)) {
        Fail("no reply to the commands from " + PortName());
        return false;
    }
    std::optional<std::vector<ReplyRecord>> records = ReadRecords(2 * commands.size());
    if (!records)
        return false;
    for (const ReplyRecord& record : *records) {
        if (!record.Ok())
            AddError(record.name);
    }
    return true;
}

std::optional<std::string> CommandTransaction::QueryValue(const std::string& prefix,
                                                          const std::string& name,
                                                          const std::string& suffix) {
    auto records = SendQuery(prefix + name, suffix);
    if (!records)
        return std::nullopt;
    for (const ReplyRecord& record : *records) {
        if (record.Ok() && !record.name.empty() && name.find(record.name) != std::string::npos)
            return record.value;
    }
    Fail("no value for " + name + " in the reply");
    return std::nullopt;
}

std::optional<std::string> CommandTransaction::QueryHashValue(const std::string& name,
                                                              const std::string& suffix) {
    auto records = SendQuery("#" + name, suffix);
    if (!records)
        return std::nullopt;
    for (const ReplyRecord& record : *records) {
        if (record.Ok() && record.name == name)
            return record.value;
    }
    Fail("no value for " + name + " in the reply");
    return std::nullopt;
}

std::optional<ImageReply> CommandTransaction::QueryImage(const std::string& text, bool sizeFlag,
                                                         bool extraFlag) {
    m_lastFailure.clear();
    if (text.empty()) {
        Fail("no image command");
        return std::nullopt;
    }
    if (!m_manager.WriteText(BuildFrame({text}))) {
        Fail("cannot write " + text + " to " + PortName());
        return std::nullopt;
    }
    if (!m_manager.ReadImageReply(sizeFlag, extraFlag)) {
        Fail("no image reply to " + text + " from " + PortName());
        return std::nullopt;
    }
    return ParseImageReply(m_manager.ReplyBytes(), sizeFlag, extraFlag);
}

std::optional<ImageReply> CommandTransaction::ParseImageReply(std::string_view bytes, bool sizeFlag,
                                                              bool extraFlag) {
    if (bytes.size() < 30) {
        Fail("image reply too short (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    ImageReply image;
    size_t field = (sizeFlag ? 8 : 12) + (extraFlag ? 2 : 0) + 7;
    if (sizeFlag) {
        const std::string_view window = bytes.substr(std::min(field, bytes.size()), 31);
        const size_t h = window.find('H');
        if (h == std::string_view::npos) {
            Fail("image reply without its size field");
            return std::nullopt;
        }
        const std::string size(window.substr(0, h + 1));
        if (std::sscanf(size.c_str(), "%dW%dH", &image.width, &image.height) != 2) {
            Fail("unreadable image size \"" + size + "\"");
            return std::nullopt;
        }
        field += h + 1;
    }
    if (field + 8 > bytes.size()) {
        Fail("image reply ends before its length field");
        return std::nullopt;
    }
    uint32_t announced = 0;
    for (size_t i = 0; i < 8; ++i) {
        const char c = bytes[field + i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) {
            Fail("bad image length field");
            return std::nullopt;
        }
        announced = (announced << 4) | static_cast<uint32_t>(digit);
    }
    const size_t dataStart = field + 8;
    if (bytes.size() - dataStart < announced) {
        Fail("image incomplete: " + std::to_string(bytes.size() - dataStart) + " of " +
             std::to_string(announced) + " bytes");
        return std::nullopt;
    }
    image.bytes.assign(bytes.substr(dataStart, announced));
    return image;
}

} // namespace tovarin
