// The path by which the settings state talks to a scanner: queries, command
// frames, the error list of refused names and the frame limit. The real one
// runs the command transaction over a data-stream manager; tests may give
// the settings state a channel of their own. One thread at a time.
#pragma once

#include "device/ReplyRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

class CZADaruVuzovuMnt;
class CommandTransaction;
struct DeviceLink;

class CommandChannel {
public:
    virtual ~CommandChannel() = default;

    // Clears the error list; the records when every one was accepted.
    virtual std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                              const std::string& suffix) = 0;
    // One frame; refused names join the error list (not cleared here).
    virtual bool SendCommands(const std::vector<std::string>& commands) = 0;
    // The value of the first accepted record whose name occurs in name.
    virtual std::optional<std::string>
    QueryValue(const std::string& prefix, const std::string& name, const std::string& suffix) = 0;
    // "#" name suffix; the value of the accepted record named name.
    virtual std::optional<std::string> QueryHashValue(const std::string& name,
                                                      const std::string& suffix) = 0;

    // The records of the last reply read (also of a frame some of whose
    // commands were refused); none when no reply came.
    virtual const std::vector<ReplyRecord>& LastRecords() const {
        static const std::vector<ReplyRecord> kNone;
        return kNone;
    }

    virtual const std::vector<std::string>& ErrorList() const = 0;
    virtual void ClearErrors() = 0;
    virtual void AddError(const std::string& text) = 0;
    virtual int MaxFrameLength() const = 0;
    virtual void SetMaxFrameLength(int length) = 0;

    virtual bool OpenLink(DeviceLink& link) = 0;
    virtual void CloseLink() = 0;
    // Whether the current device is a serial link that is open.
    virtual bool SerialLinkOpen() const = 0;
    // Why the last operation failed, for messages.
    virtual std::string LastFailure() const { return {}; }
};

// The channel over a data-stream manager.
std::unique_ptr<CommandChannel> MakeTransactionChannel(CZADaruVuzovuMnt& manager);

} // namespace tovarin
