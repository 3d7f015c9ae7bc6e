/*
 * Frames commands for a scanner, writes them through the CZADaruVuzovuMnt manager, reads the reply
 * and splits its body into ReplyRecord entries. SendQuery, SendCommands and QueryImage each build
 * a frame with BuildFrame, write it and wait for the reply. For text replies, ReadAnswer loops
 * over ReadRecords, which checks the reply frame and calls ParseReplyBody; it drops replies whose
 * names were not requested. Parsing runs FinishedPieces twice, first over ';'-separated groups and
 * then over ','-separated entries, using the names from RequestedNames to close pieces that lack a
 * status byte. Failure text goes to m_lastFailure, refused names to m_errors, and the note about a
 * partly parsed reply to m_damage, which SendQuery and SendCommands clear at their start.
 */
#include "device/CommandTransaction.h"

#include "device/DeviceText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tovarin {

namespace {

// Put at the start of every outgoing frame by BuildFrame.
const char kFrameHeader[] = "~\x01"
                            "0000";
// ReadRecords compares the first six reply bytes with this header, and ReplyBody then skips seven
// characters, one more than the header.
const char kReplyHeader[] = "\x02\x01"
                            "0000";

// A finished group or entry ends with one of these three; any other final byte is a missing or
// unknown status.
bool IsStatus(char c) {
    return c == kAck || c == kNak || c == kEnq;
}

// False on empty text, so an empty piece never counts as finished.
bool EndsWithStatus(const std::string& text) {
    return !text.empty() && IsStatus(text.back());
}

// Drops one leading '@' or '#' so names compare without the marker; a command with neither is
// returned as is, and an empty one stays empty.
std::string WithoutMarker(const std::string& command) {
    return !command.empty() && (command[0] == '@' || command[0] == '#') ? command.substr(1)
                                                                        : command;
}

// Pieces of text split at `separator`, rejoined (separator kept) until each
// ends with a status character. A piece that does not end so is closed
// anyway when the next one begins a record the request asked for
// (`beginsRecord`): its last byte is then an unknown status, not part of a
// value. What is left unfinished at the end goes to `rest`.
template <class BeginsRecord>
std::vector<std::string> FinishedPieces(const std::string& text, char separator, std::string& rest,
                                        BeginsRecord beginsRecord) {
    std::vector<std::string> pieces;
    std::string current;
    bool open = false;
    size_t start = 0;
    // Uses <= so a text that does not end in a separator still yields its last segment; start =
    // end + 1 then passes the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        // A doubled separator gives an empty segment here that is not skipped: while a piece is
        // open it adds just the separator to it.
        const std::string_view segment(text.data() + start, end - start);
        if (segment.empty() && end == text.size())
            break; // after the closing separator
        // Tested only while a piece is open and before appending, so the bytes of a new requested
        // record are never glued onto the unfinished one.
        if (open && beginsRecord(segment)) {
            pieces.push_back(std::move(current));
            current.clear();
            open = false;
        }
        // Puts back the separator that find split on: with ';', the segments "AB" and "C" plus a
        // status byte become the single piece "AB;C" plus that status.
        if (open)
            current += separator;
        current.append(segment);
        if (EndsWithStatus(current)) {
            pieces.push_back(std::move(current));
            current.clear();
            open = false;
        } else {
            // An empty segment with nothing pending leaves open false, so a leading separator adds
            // no piece.
            open = !current.empty();
        }
        start = end + 1;
    }
    // Only text after the last finished piece remains; callers treat a non-empty rest as leftover
    // and still parse it.
    rest = current;
    return pieces;
}

// Linear search; with no requested names nothing matches, so pieces close only at status bytes.
bool Expected(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One record from an entry of a group; `full` when the entry begins with the
// whole six-character name. An entry that does not end with ACK, NAK or ENQ
// ends with an unknown status when its last byte is a control byte; else
// its status is missing (0) and all of it is name and value.
ReplyRecord EntryRecord(const std::string& entry, const std::string& groupCode, bool full) {
    ReplyRecord record;
    // Needs a non-empty entry; FinishedPieces never yields an empty piece, and a rest is only
    // added when non-empty.
    const unsigned char last = static_cast<unsigned char>(entry.back());
    // Any byte below 0x20 or DEL counts as a status, so a piece closed early by a requested name
    // loses its last byte as an unknown status instead of keeping it in the value.
    const bool hasStatus = IsStatus(entry.back()) || last < 0x20 || last == 0x7f;
    record.status = hasStatus ? entry.back() : '\0';
    const size_t text = entry.size() - (hasStatus ? 1 : 0); // without the status
    // Clamped to the text length: a non-full entry "AB" plus a status gives text 2, so the name is
    // the group code plus "AB" and the value is empty.
    const size_t nameLength = std::min<size_t>(full ? 6 : 3, text);
    // With group code "QRY", a non-full entry "PDN12" plus a status gives the name "QRYPDN" and
    // the value "12".
    record.name = full ? entry.substr(0, nameLength) : groupCode + entry.substr(0, nameLength);
    record.value = entry.substr(nameLength, text - nameLength);
    return record;
}

// First six characters after the marker, the length of the full names EntryRecord builds, so
// Answers can compare them directly.
std::string CommandName(const std::string& command) {
    return WithoutMarker(command).substr(0, 6);
}

} // namespace

CommandTransaction::CommandTransaction(CZADaruVuzovuMnt& manager) : m_manager(manager) {}

// Used only in messages; with no current device the text says so instead of naming a port.
std::string CommandTransaction::PortName() const {
    const DeviceLink* link = m_manager.CurrentDevice();
    return link ? link->PortText() : std::string("no open device");
}

std::string CommandTransaction::BuildFrame(const std::vector<std::string>& commands) {
    if (commands.empty())
        return {};
    const std::string& first = commands.front();
    std::string frame = kFrameHeader;
    // Only the first command gets a marker added; later commands are appended as given.
    if (first.empty() || (first[0] != '@' && first[0] != '#'))
        frame += '@';
    frame += first;
    std::string previous = WithoutMarker(first);
    for (size_t i = 1; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        // With "@QRYPDN" then "QRYPSN", previous is "QRYPDN", the first three characters match and
        // ",PSN" is appended, giving "@QRYPDN,PSN".
        if (command.size() >= 3 && previous.size() >= 3 &&
            command.compare(0, 3, previous, 0, 3) == 0)
            frame += ',' + command.substr(3);
        else
            frame += ';' + command;
        // Later commands keep any marker in previous, so "#ABxyz" followed by "ABCdef" compares
        // "#AB" with "ABC" and starts a new group.
        previous = command;
    }
    // Only the last command's own ';' is reused; the frame never ends with two.
    if (frame.back() != ';')
        frame += ';';
    frame += kEtx;
    return frame;
}

// A 9-character text gives the single character at index 7; texts of 8 or fewer give an empty
// body, which ReadRecords reports as an empty reply.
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
    // An empty requested list makes every beginsRecord test false, so only status bytes close
    // groups and entries.
    return ParseReplyBody(body, maxRecords, leftover, {});
}

std::vector<ReplyRecord>
CommandTransaction::ParseReplyBody(const std::string& body, size_t maxRecords, bool& leftover,
                                   const std::vector<std::string>& requested) {
    std::vector<ReplyRecord> records;
    std::string rest;
    std::vector<std::string> groups =
        FinishedPieces(body, ';', rest, [&requested](std::string_view segment) {
            return segment.size() >= 6 && Expected(requested, segment.substr(0, 6));
        });
    leftover = !rest.empty();
    // Text left without a status at the end is parsed as far as it goes.
    if (leftover)
        groups.push_back(rest);
    for (const std::string& group : groups) {
        // At most three characters and never the whole group: a four-byte group gives three, a
        // three-byte group only two, a one-byte group none.
        const std::string groupCode = group.substr(0, std::min<size_t>(3, group.size() - 1));
        std::string entryRest;
        std::vector<std::string> entries =
            FinishedPieces(group, ',', entryRest, [&](std::string_view segment) {
                return segment.size() >= 3 &&
                       (Expected(requested, groupCode + std::string(segment.substr(0, 3))) ||
                        (segment.size() >= 6 && Expected(requested, segment.substr(0, 6))));
            });
        if (!entryRest.empty())
            entries.push_back(entryRest);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Checked before each push, so maxRecords caps the total across all groups; entries
            // past it are dropped without setting leftover.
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

std::vector<std::string> CommandTransaction::RequestedNames(const std::string& query) {
    const std::string text = WithoutMarker(query);
    if (text.empty() || text == "*" || text == "&" || text == "^")
        return {}; // asks for every command
    std::vector<std::string> names;
    std::string group;
    size_t start = 0;
    while (start <= text.size()) {
        // A piece that comes first or follows ';' starts a group whose three characters prefix the
        // items after ',': "@QRYSYS,PDN;ABCDEF" gives "QRYSYS", "QRYPDN", "ABCDEF".
        const size_t end = std::min(text.find_first_of(",;", start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (start == 0 || text[start - 1] == ';') {
            group = piece.substr(0, 3);
            names.push_back(piece.substr(0, 6));
        } else {
            names.push_back(group + piece.substr(0, 3));
        }
        start = end + 1;
    }
    // Drops pieces too short to form a name, such as the empty one after a trailing ';'.
    std::erase_if(names, [](const std::string& name) { return name.size() < 6; });
    return names;
}

std::optional<std::vector<ReplyRecord>>
CommandTransaction::ReadRecords(size_t maxRecords, const std::vector<std::string>& requested) {
    // Taken once so every message below names the same port.
    const std::string port = PortName();
    // A read failure the manager recorded takes precedence over any bytes it holds.
    if (!m_manager.ReadFailure().empty()) {
        Fail(m_manager.ReadFailure());
        return std::nullopt;
    }
    const std::string_view bytes = m_manager.ReplyBytes();
    const bool framed =
        bytes.size() >= 6 && bytes.substr(0, 6) == std::string_view(kReplyHeader, 6);
    // A frame that ends with ETX but lacks the ";" before it is still whole.
    const bool ended = bytes.size() > 7 && bytes.back() == kEtx;
    // Only a framed reply is accepted, and then either the manager's ReplyComplete test or a final
    // ETX is enough.
    if (!framed || !(CZADaruVuzovuMnt::ReplyComplete(bytes) || ended)) {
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
    std::vector<ReplyRecord> records = ParseReplyBody(body, maxRecords, leftover, requested);
    // Stored before the empty check and before any refusal is judged, so LastRecords shows what
    // was parsed even when the caller fails.
    m_lastRecords = records;
    if (records.empty()) {
        Fail("damaged reply from " + port + ": " + VisibleControls(body));
        return std::nullopt;
    }
    const bool oddStatus = std::any_of(records.begin(), records.end(),
                                       [](const ReplyRecord& r) { return !IsStatus(r.status); });
    // Not a failure here: the records are still returned, and m_damage is reported later by
    // SendQuery or SendCommands.
    if (leftover || oddStatus)
        m_damage = "damaged reply from " + port + ": " + VisibleControls(body);
    return records;
}

bool CommandTransaction::Answers(const std::vector<ReplyRecord>& records,
                                 const std::vector<std::string>& requested) {
    // A single record outside the requested names makes the whole reply count as another
    // request's.
    return requested.empty() ||
           std::all_of(records.begin(), records.end(), [&requested](const ReplyRecord& record) {
               return Expected(requested, record.name);
           });
}

std::optional<std::vector<ReplyRecord>>
CommandTransaction::ReadAnswer(const std::string& what, size_t maxRecords,
                               const std::vector<std::string>& requested) {
    // A reply that another request is still owed (one that came after its
    // time-out, here or in an earlier run on this port) names other
    // commands: it is dropped and the next reply read.
    for (int dropped = 0;; ++dropped) {
        std::optional<std::vector<ReplyRecord>> records = ReadRecords(maxRecords, requested);
        if (!records || Answers(*records, requested))
            return records;
        std::string names;
        for (const ReplyRecord& record : *records)
            names += (names.empty() ? "" : ",") + record.name;
        DeviceDebugMessage("=== 丢弃不属于 " + what + " 的回复 " + names);
        // Cleared so that a dropped reply's records and damage note do not stay in place for the
        // next read.
        m_lastRecords.clear();
        m_damage.clear();
        // With kMaxForeignReplies at 4, at most five replies are read: the first and four more,
        // and a fifth foreign one ends in failure.
        if (dropped == kMaxForeignReplies || !m_manager.ReadReply(0)) {
            Fail("no reply to " + what + " from " + PortName() +
                 "; the reply that came answers another request (" + names + ")");
            return std::nullopt;
        }
    }
}

std::optional<std::vector<ReplyRecord>> CommandTransaction::SendQuery(const std::string& text,
                                                                      const std::string& suffix) {
    m_lastRecords.clear();
    m_lastFailure.clear();
    m_damage.clear();
    if (text.empty()) {
        Fail("no query text");
        return std::nullopt;
    }
    // The error list is reset for each query, unlike SendCommands, which only adds to it.
    ClearErrors();
    const std::string frame = BuildFrame({text + suffix});
    std::this_thread::sleep_for(std::chrono::milliseconds(kQueryPauseMs));
    if (!m_manager.WriteText(frame)) {
        Fail("cannot write " + text + suffix + " to " + PortName());
        return std::nullopt;
    }
    // One resend at most, skipped when the manager reports an abort, so a closed device is not
    // written again.
    if (!m_manager.ReadReply(0)) {
        if (m_manager.AbortRequested()) {
            Fail("the device was closed while waiting for " + text + suffix);
            return std::nullopt;
        }
        DeviceDebugMessage("=== 发送失败后再次发送 " + VisibleControls(frame) + " ");
        if (!m_manager.ResendText(frame) || !m_manager.ReadReply(0)) {
            Fail("no reply to " + text + suffix + " from " + PortName());
            return std::nullopt;
        }
    }
    std::optional<std::vector<ReplyRecord>> records =
        ReadAnswer(text + suffix, kMaxQueryRecords, RequestedNames(text + suffix));
    if (!records)
        return std::nullopt;
    for (const ReplyRecord& record : *records) {
        if (!record.Ok())
            AddError(record.name);
    }
    // m_errors was cleared at the start, so every name here is from this reply; any damage note
    // comes first in the failure text.
    if (!m_errors.empty()) {
        std::string names;
        for (const auto& name : m_errors)
            names += (names.empty() ? "" : ",") + name;
        Fail((m_damage.empty() ? "" : m_damage + "; ") + "refused: " + names);
        return std::nullopt;
    }
    return records;
}

bool CommandTransaction::SendCommands(const std::vector<std::string>& commands) {
    m_lastRecords.clear();
    m_lastFailure.clear();
    m_damage.clear();
    // An empty list succeeds without writing and leaves the error list untouched.
    if (commands.empty())
        return true;
    const std::string frame = BuildFrame(commands);
    if (!m_manager.WriteText(frame)) {
        // When the write fails, every command in the frame counts as refused.
        for (const auto& command : commands)
            AddError(CommandName(command));
        Fail("cannot write the commands to " + PortName());
        return false;
    }
    if (!m_manager.ReadReply(0)) {
        Fail("no reply to the commands from " + PortName());
        return false;
    }
    std::vector<std::string> requested;
    for (const auto& command : commands)
        requested.push_back(CommandName(command));
    std::optional<std::vector<ReplyRecord>> records =
        ReadAnswer("the commands", 2 * commands.size(), requested);
    if (!records)
        return false;
    // Entries with an unknown status, or cut short, count as refused; the
    // others keep theirs and the frame succeeds.
    for (const ReplyRecord& record : *records) {
        if (!record.Ok())
            AddError(record.name);
    }
    // Damage is reported through LastFailure while the call still returns true.
    if (!m_damage.empty())
        Fail(m_damage);
    return true;
}

std::optional<std::string> CommandTransaction::QueryValue(const std::string& prefix,
                                                          const std::string& name,
                                                          const std::string& suffix) {
    auto records = SendQuery(prefix + name, suffix);
    if (!records)
        return std::nullopt;
    for (const ReplyRecord& record : *records) {
        // Matches when the record name occurs anywhere in `name`, so a shorter record name such as
        // "QRY" also matches the name "QRYPDN".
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
        // Exact match, unlike QueryValue.
        if (record.Ok() && record.name == name)
            return record.value;
    }
    Fail("no value for " + name + " in the reply");
    return std::nullopt;
}

std::optional<ImageReply> CommandTransaction::QueryImage(const std::string& text, bool sizeFlag,
                                                         bool extraFlag) {
    // Only the failure text is cleared; records, errors and the damage note keep values from
    // earlier calls.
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
    // Offset of the size or length field: with both flags it is 8 + 2 + 7 = 17, with neither 12 +
    // 7 = 19.
    size_t field = (sizeFlag ? 8 : 12) + (extraFlag ? 2 : 0) + 7;
    if (sizeFlag) {
        // Searches up to 31 bytes from the offset for the 'H' ending a text such as "640W480H",
        // then moves the offset past that 'H'.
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
    // Eight hex digits, most significant first, in either case: "0000012C" gives 300.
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
    // dataStart is at most the size after the check above, so this subtraction cannot wrap; bytes
    // past the announced length are ignored.
    if (bytes.size() - dataStart < announced) {
        Fail("image incomplete: " + std::to_string(bytes.size() - dataStart) + " of " +
             std::to_string(announced) + " bytes");
        return std::nullopt;
    }
    image.bytes.assign(bytes.substr(dataStart, announced));
    return image;
}

} // namespace tovarin
