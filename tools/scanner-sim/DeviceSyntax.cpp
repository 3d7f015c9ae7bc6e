/*
 * Handles the scanner's side of the request and reply exchange. FrameCollector keeps a partly
 * received frame between Feed calls and returns its prefix and body once ETX arrives.
 * SplitCommands cuts that body into command texts, asking a callback which names the scanner
 * knows. ParseCommand classifies each text, and BuildReplyBody and BuildReplyFrame write the
 * answer records with group-shortened names. Splitting and parsing share the same name-character
 * rule and the three query suffixes.
 */
#include "DeviceSyntax.h"

namespace tovarin::sim {

namespace {

// Split in two so the hex escape ends after 01; in one literal, the digits after it would be read
// as part of the escape.
constexpr std::string_view kHeader = "~\x01"
                                     "0000";

bool IsQuerySuffix(char c) {
    return c == '*' || c == '&' || c == '^';
}

// Also true for empty text.
bool AllNameChars(std::string_view text) {
    for (char c : text)
        if (!IsNameChar(c))
            return false;
    return true;
}

// After a ";": a full command name, a group query ("CID*") or a whole-list
// query ("*") starts a new command.
bool StartsCommand(std::string_view rest, const std::function<bool(std::string_view)>& isKnown) {
    // Six name characters, or a name the callback knows even if it holds other characters, start a
    // command; in "a;232PAR0" the rest "232PAR0" qualifies.
    if (rest.size() >= 6 && (AllNameChars(rest.substr(0, 6)) || isKnown(rest.substr(0, 6))))
        return true;
    if (rest.size() >= 4 && AllNameChars(rest.substr(0, 3)) && IsQuerySuffix(rest[3]))
        return true;
    // A bare "*", "&" or "^" counts only at the end of the body or before another ";", so in
    // "a;*x" the "*x" stays in the value.
    return !rest.empty() && IsQuerySuffix(rest[0]) && (rest.size() == 1 || rest[1] == ';');
}

// After a ",": an item that forms a known command with the group, or three
// name characters standing alone or followed by a query suffix.
bool StartsItem(std::string_view group, std::string_view rest,
                const std::function<bool(std::string_view)>& isKnown) {
    // The three characters after the "," must all be name characters.
    if (rest.size() < 3 || !AllNameChars(rest.substr(0, 3)))
        return false;
    // With group "232" and rest "PAR0", a known 232PAR makes PAR0 an item; otherwise the "0" after
    // PAR would keep it in the value.
    if (group.size() == 3 && isKnown(std::string(group) + std::string(rest.substr(0, 3))))
        return true;
    if (rest.size() == 3)
        return true;
    char next = rest[3];
    return IsQuerySuffix(next) || next == ',' || next == ';';
}

} // namespace

// Only uppercase ASCII letters and digits count; a lowercase letter is not a name character.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<RequestFrame> FrameCollector::Feed(char byte) {
    // Until a "~" arrives, every byte is dropped.
    if (m_buffer.empty()) {
        if (byte == kHeader[0])
            m_buffer.push_back(byte);
        return std::nullopt;
    }
    if (m_buffer.size() < kHeader.size()) {
        // The buffer length is the index of the next header byte expected.
        if (byte == kHeader[m_buffer.size()]) {
            m_buffer.push_back(byte);
        } else {
            // A broken header: start again, maybe at this very byte.
            m_buffer.clear();
            if (byte == kHeader[0])
                m_buffer.push_back(byte);
        }
        return std::nullopt;
    }
    if (byte != kEtx) {
        m_buffer.push_back(byte);
        // A frame over m_maxFrame is dropped whole, and its later bytes are discarded until a "~"
        // starts a new header.
        if (m_buffer.size() > m_maxFrame)
            m_buffer.clear();
        return std::nullopt;
    }
    RequestFrame frame;
    // The byte right after the header is the prefix. An ETX directly after the header gives prefix
    // 0 and an empty body.
    if (m_buffer.size() > kHeader.size()) {
        frame.prefix = m_buffer[kHeader.size()];
        frame.body = m_buffer.substr(kHeader.size() + 1);
    } else {
        frame.prefix = 0;
    }
    // Only one closing ";" is removed.
    if (!frame.body.empty() && frame.body.back() == ';')
        frame.body.pop_back();
    m_buffer.clear();
    return frame;
}

void FrameCollector::Reset() {
    m_buffer.clear();
}

std::vector<std::string> SplitCommands(std::string_view body,
                                       const std::function<bool(std::string_view)>& isKnown) {
    std::vector<std::string> commands;
    if (body.empty())
        return commands;
    std::string current;
    std::string group;
    auto finish = [&] {
        commands.push_back(current);
        current.clear();
    };
    std::size_t i = 0;
    // The first character always starts the first command and its first three characters set the
    // group, so the loop starts at 1.
    current.push_back(body[0]);
    group = std::string(body.substr(0, 3));
    for (i = 1; i < body.size(); ++i) {
        char c = body[i];
        std::string_view rest = body.substr(i + 1);
        // The ";" itself is dropped, and the next command's first three characters become the
        // group.
        if (c == ';' && StartsCommand(rest, isKnown)) {
            finish();
            group = std::string(rest.substr(0, 3));
            continue;
        }
        if (c == ',' && StartsItem(group, rest, isKnown)) {
            finish();
            // The group goes in front of the item, so "232BAD9,PAR0" gives "232PAR0" as the second
            // command.
            current = group;
            continue;
        }
        // Any other character, or a separator that starts nothing, stays in the current command.
        current.push_back(c);
    }
    finish();
    return commands;
}

ParsedCommand ParseCommand(std::string_view text) {
    ParsedCommand command;
    command.text = std::string(text);
    // The checks run in order: single-character queries, then four-character group queries, and
    // only then is anything shorter than six called Invalid.
    if (text.size() == 1 && IsQuerySuffix(text[0])) {
        command.kind = text[0] == '*'   ? ParsedCommand::Kind::AllCurrent
                       : text[0] == '&' ? ParsedCommand::Kind::AllDefault
                                        : ParsedCommand::Kind::AllAllowed;
        return command;
    }
    if (text.size() == 4 && AllNameChars(text.substr(0, 3)) && IsQuerySuffix(text[3])) {
        command.kind = ParsedCommand::Kind::GroupQuery;
        command.name = std::string(text.substr(0, 3));
        command.suffix = text[3];
        return command;
    }
    if (text.size() < 6) {
        command.kind = ParsedCommand::Kind::Invalid;
        return command;
    }
    command.name = std::string(text.substr(0, 6));
    // "232PAR0" gives name 232PAR and value "0"; a bare six-character name is a Set with an empty
    // value.
    std::string_view rest = text.substr(6);
    if (rest == "*")
        command.kind = ParsedCommand::Kind::Current;
    else if (rest == "&")
        command.kind = ParsedCommand::Kind::Default;
    else if (rest == "^")
        command.kind = ParsedCommand::Kind::Allowed;
    else {
        command.kind = ParsedCommand::Kind::Set;
        command.value = std::string(rest);
    }
    return command;
}

std::string BuildReplyBody(const std::vector<ReplyRecord>& records) {
    std::string body;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReplyRecord& record = records[i];
        // A record shares the group only when it and the record before both have six-character
        // names with the same first three characters.
        bool sameGroup = i > 0 && record.name.size() == 6 && records[i - 1].name.size() == 6 &&
                         record.name.compare(0, 3, records[i - 1].name, 0, 3) == 0;
        if (sameGroup)
            body += "," + record.name.substr(3);
        else
            body += (i > 0 ? ";" : "") + record.name;
        // Value and status follow the name directly: 232BAD with "9", then 232PAR with "0", both
        // ACK, give "232BAD9" ACK ",PAR0" ACK.
        body += record.value;
        body.push_back(record.status);
    }
    return body;
}

std::string BuildReplyFrame(char prefix, const std::vector<ReplyRecord>& records) {
    std::string frame;
    // Replies open with STX, not the "~" that requests start with.
    frame.push_back(kStx);
    frame.push_back(kSoh);
    frame += "0000";
    frame.push_back(prefix);
    frame += BuildReplyBody(records);
    frame.push_back(';');
    frame.push_back(kEtx);
    return frame;
}

} // namespace tovarin::sim
