// Command transactions with a scanner: frames commands in the scanners'
// syntax, sends them through a data-stream manager, waits for the reply and
// parses it into one record per command, keeping the names that failed. The
// settings state owns one; a batch job makes its own over its own manager.
// Not locked: one thread at a time.
#pragma once

#include "device/CZADaruVuzovuMnt.h"
#include "device/ReplyRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

struct ImageReply {
    std::string bytes; // the image data
    int width = 0;     // when the size flag was given
    int height = 0;
};

class CommandTransaction {
public:
    static constexpr int kDefaultMaxFrameLength = 300;
    // A query reply is parsed whole: a device with more than 1024 settings
    // must not lose the rest of its "@*" answer.
    static constexpr size_t kMaxQueryRecords = SIZE_MAX;
    static constexpr int kQueryPauseMs = 25;
    // Replies for other requests dropped while waiting for one answer.
    static constexpr int kMaxForeignReplies = 4;

    explicit CommandTransaction(CZADaruVuzovuMnt& manager);

    // The whole frame: "~" SOH "0000", "@" unless the first command begins
    // with "@" or "#", the commands joined (same three-character group: ","
    // and the rest; otherwise ";" and the whole command), ";" unless already
    // there, ETX.
    static std::string BuildFrame(const std::vector<std::string>& commands);

    // Records of a reply body (groups by ";", entries by ","; an entry or
    // group without a status character at its end is joined with the next,
    // unless the next begins with a name of `requested`: then it ends there,
    // its last byte an unknown status when a control byte, else no status).
    // Text left without a status at the end is parsed as far as it goes; any
    // record whose status is not ACK counts as refused.
    static std::vector<ReplyRecord> ParseReplyBody(const std::string& body, size_t maxRecords);
    // The same, telling whether unfinished text was left at the end.
    static std::vector<ReplyRecord> ParseReplyBody(const std::string& body, size_t maxRecords,
                                                   bool& leftover);
    static std::vector<ReplyRecord> ParseReplyBody(const std::string& body, size_t maxRecords,
                                                   bool& leftover,
                                                   const std::vector<std::string>& requested);
    // The six-character names a query text asks for ("@QRYSYS,PDN,PSN": the
    // three of them), none for the all-command forms "@*", "@&", "@^".
    static std::vector<std::string> RequestedNames(const std::string& query);
    // Whether every record names a requested command (any does when none
    // were named).
    static bool Answers(const std::vector<ReplyRecord>& records,
                        const std::vector<std::string>& requested);
    // The body of a framed reply text: without the last character and the
    // first seven.
    static std::string ReplyBody(const std::string& text);

    // Sends text + suffix as one command and returns the reply records; fails
    // when nothing came after one resend, when the reply is not a complete
    // reply frame, when only replies naming other commands came, or when any
    // record is not ACK (those names are listed).
    std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                      const std::string& suffix);
    // Sends the commands as one frame (no resend). Names of refused commands
    // (an unknown status counts as refused) are added to the error list,
    // which this does not clear; the frame still succeeds then.
    bool SendCommands(const std::vector<std::string>& commands);
    // The value of the first ACK record whose name occurs in `name`.
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix);
    // Sends "#" name suffix; the value of the first ACK record named `name`.
    std::optional<std::string> QueryHashValue(const std::string& name, const std::string& suffix);
    // Sends one command and reads an image reply.
    std::optional<ImageReply> QueryImage(const std::string& text, bool sizeFlag, bool extraFlag);
    // The image data of a received image reply (QueryImage's check of the
    // header, size field and announced length); failures say why.
    std::optional<ImageReply> ParseImageReply(std::string_view bytes, bool sizeFlag,
                                              bool extraFlag);

    const std::vector<std::string>& ErrorList() const { return m_errors; }
    void ClearErrors() { m_errors.clear(); }
    void AddError(const std::string& name) { m_errors.push_back(name); }

    // The records of the last reply read, also when the transaction failed
    // because some of them were refused.
    const std::vector<ReplyRecord>& LastRecords() const { return m_lastRecords; }

    // Why the last operation failed, for messages ("no reply from COM3"...).
    const std::string& LastFailure() const { return m_lastFailure; }

    int MaxFrameLength() const { return m_maxFrameLength; }
    void SetMaxFrameLength(int length) { m_maxFrameLength = length; }

    CZADaruVuzovuMnt& Manager() { return m_manager; }

private:
    std::optional<std::vector<ReplyRecord>> ReadRecords(size_t maxRecords,
                                                        const std::vector<std::string>& requested);
    // The records of the reply read last, or of a later one when it answers
    // another request; `what` names the request in messages.
    std::optional<std::vector<ReplyRecord>> ReadAnswer(const std::string& what, size_t maxRecords,
                                                       const std::vector<std::string>& requested);
    void Fail(const std::string& why) { m_lastFailure = why; }
    std::string PortName() const;

    CZADaruVuzovuMnt& m_manager;
    std::vector<std::string> m_errors;
    std::vector<ReplyRecord> m_lastRecords;
    std::string m_lastFailure;
    std::string m_damage; // of the last reply, when parsed only as far as it went
    int m_maxFrameLength = kDefaultMaxFrameLength;
};

} // namespace tovarin
