// A command channel that passes every call to another one, with a hook
// after each transaction: the fault-injection tests switch faults at exact
// points of a read-out or save with it, the wire benchmarks count bytes.
// One thread at a time, like the channel it wraps.
#pragma once

#include "config/CommandChannel.h"

#include <functional>
#include <memory>

namespace tovarin::test {

class ForwardingChannel : public CommandChannel {
public:
    enum class Kind { Query, Commands };
    // Called after each transaction with its kind, the command texts sent
    // (one for a query) and whether it succeeded.
    using Hook = std::function<void(Kind, const std::vector<std::string>&, bool)>;

    explicit ForwardingChannel(std::unique_ptr<CommandChannel> inner) : m_inner(std::move(inner)) {}
    void SetHook(Hook hook) { m_hook = std::move(hook); }

    std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                      const std::string& suffix) override {
        auto records = m_inner->SendQuery(text, suffix);
        After(Kind::Query, {text + suffix}, records.has_value());
        return records;
    }
    bool SendCommands(const std::vector<std::string>& commands) override {
        bool sent = m_inner->SendCommands(commands);
        After(Kind::Commands, commands, sent);
        return sent;
    }
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix) override {
        auto value = m_inner->QueryValue(prefix, name, suffix);
        After(Kind::Query, {prefix + name + suffix}, value.has_value());
        return value;
    }
    std::optional<std::string> QueryHashValue(const std::string& name,
                                              const std::string& suffix) override {
        auto value = m_inner->QueryHashValue(name, suffix);
        After(Kind::Query, {"#" + name + suffix}, value.has_value());
        return value;
    }
    const std::vector<std::string>& ErrorList() const override { return m_inner->ErrorList(); }
    void ClearErrors() override { m_inner->ClearErrors(); }
    void AddError(const std::string& text) override { m_inner->AddError(text); }
    int MaxFrameLength() const override { return m_inner->MaxFrameLength(); }
    void SetMaxFrameLength(int length) override { m_inner->SetMaxFrameLength(length); }
    bool OpenLink(DeviceLink& link) override { return m_inner->OpenLink(link); }
    void CloseLink() override { m_inner->CloseLink(); }
    bool SerialLinkOpen() const override { return m_inner->SerialLinkOpen(); }
    std::string LastFailure() const override { return m_inner->LastFailure(); }

private:
    void After(Kind kind, const std::vector<std::string>& commands, bool ok) {
        if (m_hook)
            m_hook(kind, commands, ok);
    }

    std::unique_ptr<CommandChannel> m_inner;
    Hook m_hook;
};

} // namespace tovarin::test
