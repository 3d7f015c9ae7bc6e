// The command channel over the command transaction of the device link.
#include "config/CommandChannel.h"

#include "device/CZADaruVuzovuMnt.h"
#include "device/CommandTransaction.h"

namespace tovarin {
namespace {

// Most calls pass straight to the owned CommandTransaction; only opening and closing the link, the
// serial-link check and the failure text go through the device manager or keep state here.
class TransactionChannel : public CommandChannel {
public:
    explicit TransactionChannel(CZADaruVuzovuMnt& manager) : m_transaction(manager) {}

    std::optional<std::vector<ReplyRecord>> SendQuery(const std::string& text,
                                                      const std::string& suffix) override {
        return m_transaction.SendQuery(text, suffix);
    }
    bool SendCommands(const std::vector<std::string>& commands) override {
        return m_transaction.SendCommands(commands);
    }
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix) override {
        return m_transaction.QueryValue(prefix, name, suffix);
    }
    std::optional<std::string> QueryHashValue(const std::string& name,
                                              const std::string& suffix) override {
        return m_transaction.QueryHashValue(name, suffix);
    }
    const std::vector<ReplyRecord>& LastRecords() const override {
        return m_transaction.LastRecords();
    }
    const std::vector<std::string>& ErrorList() const override { return m_transaction.ErrorList(); }
    void ClearErrors() override { m_transaction.ClearErrors(); }
    void AddError(const std::string& text) override { m_transaction.AddError(text); }
    int MaxFrameLength() const override { return m_transaction.MaxFrameLength(); }
    void SetMaxFrameLength(int length) override { m_transaction.SetMaxFrameLength(length); }
    bool OpenLink(DeviceLink& link) override {
        // Cleared on every open, so a failure text from an earlier open cannot outlive a later
        // successful one and hide the transaction's own failure.
        m_openFailure.clear();
        CZADaruVuzovuMnt& manager = m_transaction.Manager();
        if (manager.OpenDevice(link))
            return true;
        // No transaction has run to say why: the open itself must.
        const std::string why = manager.LastErrorText();
        // With a manager error text "busy" this gives "the port could not be opened: busy"; with
        // an empty text the colon is left out.
        m_openFailure = "the port could not be opened" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    void CloseLink() override { m_transaction.Manager().ReleaseDevice(); }
    bool SerialLinkOpen() const override {
        // Manager() is reached from this const method through a const_cast; the calls that follow
        // only read the link state.
        auto& manager = const_cast<CommandTransaction&>(m_transaction).Manager();
        DeviceLink* current = manager.CurrentDevice();
        // False when no device is current, when the current one is not of serial kind, or when the
        // manager reports it closed.
        return current && current->kind == DeviceLink::kSerial && manager.IsOpen();
    }
    std::string LastFailure() const override {
        // A failed open takes precedence over the transaction's last failure; once an open
        // succeeds, the transaction's text shows again.
        return m_openFailure.empty() ? m_transaction.LastFailure() : m_openFailure;
    }

private:
    CommandTransaction m_transaction;
    std::string m_openFailure; // of the last OpenLink, when it failed
};

} // namespace

std::unique_ptr<CommandChannel> MakeTransactionChannel(CZADaruVuzovuMnt& manager) {
    return std::make_unique<TransactionChannel>(manager);
}

} // namespace tovarin
