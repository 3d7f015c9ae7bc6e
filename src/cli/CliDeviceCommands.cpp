// tovarin-cli read, get, set, send and apply: the commands that talk to one
// scanner on a port.
#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/RegularFile.h"
#include "catalogue/DeviceMnt.h"
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "device/CommandTransaction.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace tovarin::cli {
namespace {

// Opens the port or reports why it could not be opened.
int OpenPort(const CliContext& context, CliConnection& connection, const PortRequest& request) {
    std::string message;
    // A failure goes through context.Fail with the connection's message, and its result is
    // returned as the exit code.
    const int code = connection.Open(request, message);
    if (code != kExitOk)
        return context.Fail(code, message);
    return kExitOk;
}

// A failed transaction: refused when the device answered, else the port
// could not be used (no reply, or no reply frame).
int TransactionFailure(const CliContext& context, const CommandTransaction& transaction) {
    // An empty record list means no reply frame came back, so the port counts as unusable. Any
    // records mean the scanner answered and refused.
    return context.Fail(transaction.LastRecords().empty() ? kExitUnusable : kExitRefused,
                        transaction.LastFailure());
}

std::string CommandNameOf(const std::string& command) {
    // The first six characters are the setting name: "232BAD9" gives "232BAD", and a shorter
    // string is returned whole.
    return command.substr(0, 6);
}

// The frame limit the scanner reports; 0 when it gave none.
int FrameLimit(const std::optional<std::string>& answer) {
    if (!answer)
        return 0;
    int value = 0;
    // Parses leading decimal digits: "256" gives 256, while text starting with no digit gives 0.
    // Callers apply the limit only when it is above 0.
    auto [end, error] = std::from_chars(answer->data(), answer->data() + answer->size(), value);
    return error == std::errc() ? value : 0;
}

// The commands in the order they are sent: interface, keyboard port and
// baud rate last (in that order), as the configuration window sends them,
// since the scanner may change its line once it has answered them.
std::vector<std::string> CommunicationLast(const std::vector<std::string>& commands) {
    static const char* const kLast[] = {"INTERF", "KBWPOR", "232BAD"};
    // Every other command gets rank 0 and the three line commands get 1 to 3. Names are compared
    // case-insensitively by upper-casing them.
    auto rank = [](const std::string& command) {
        std::string name = CommandNameOf(command);
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (int i = 0; i < 3; ++i)
            if (name == kLast[i])
                return i + 1;
        return 0;
    };
    std::vector<std::string> ordered = commands;
    // The stable sort keeps the given order among equal ranks: BEEPON1, 232BAD9, interf0 become
    // BEEPON1, interf0, 232BAD9.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    return ordered;
}

// Reply records as a table NAME, STATUS, VALUE or a JSON list.
void PrintRecords(const CliContext& context, const std::vector<ReplyRecord>& records) {
    if (context.json) {
        Json list = Json::array();
        for (const ReplyRecord& record : records)
            list.push_back(RecordJson(record));
        PrintJson(context.out, list);
        return;
    }
    TextTable table({"NAME", "STATUS", "VALUE"});
    for (const ReplyRecord& record : records)
        table.AddRow({record.name, StatusText(record.status), record.value});
    table.Print(context.out);
}

// Reads the file without blocking and refuses anything but a regular file;
// kExitOk when it can be read.
int CheckInputFile(const CliContext& context, const std::string& file, const std::string& what) {
    std::string bytes;
    // Only the read's result is used; the bytes read are discarded.
    switch (ReadRegularFile(std::filesystem::path(file), bytes)) {
    case ReadFileResult::kOk:
        return kExitOk;
    case ReadFileResult::kMissing:
        return context.Fail(kExitUnusable, "cannot read " + what + " " + file + ": no such file");
    case ReadFileResult::kNotRegular:
        return context.Fail(kExitUnusable, "cannot read " + what + " " + file +
                                               ": not a regular file (a folder, named pipe, "
                                               "device node or socket)");
    case ReadFileResult::kError:
        // Any other failure is reported with the text of the current errno.
        break;
    }
    return context.Fail(kExitUnusable,
                        "cannot read " + what + " " + file + ": " + std::strerror(errno));
}

// The definition file of the model a configuration file names; false, with
// a warning saying why, when there is none.
bool LoadModelDefinitions(const CliContext& context, const std::string& deviceType,
                          CDeviceCmdNameMntXmlInfo& definitions) {
    if (deviceType.empty()) {
        context.Warn("the file names no model");
        return false;
    }
    CDeviceMnt& catalogue = CDeviceMnt::Instance();
    if (!catalogue.Load()) {
        context.Warn("cannot read the catalogue: " + catalogue.LastError());
        return false;
    }
    // An exact key match is tried first, then the catalogue's own model search on the same name.
    const CDeviceInfo* model = catalogue.ModelByKey(deviceType);
    if (!model)
        model = catalogue.FindModel(deviceType);
    if (!model) {
        context.Warn("no catalogue model matches the file's model '" + ShownText(deviceType) + "'");
        return false;
    }
    // Every failure in this function only warns, and the caller goes on without model definitions.
    if (!definitions.LoadFile(AppEnvironment::Instance().ConfigFile(model->link))) {
        context.Warn("cannot read the definition file of " + model->key + ": " +
                     definitions.LastError());
        return false;
    }
    return true;
}

// "sending to COM3: 120/371 commands" rewritten in place on a terminal;
// nothing when the messages do not go to one.
class TerminalProgress {
public:
    TerminalProgress(const CliContext& context, std::string what)
        : m_context(context), m_what(std::move(what)),
          m_shown(&context.err == &std::cerr && ::isatty(STDERR_FILENO)) {}
    bool Shown() const { return m_shown; }
    void Update(size_t done, size_t total) {
        // The leading carriage return rewrites the same terminal line on each update.
        m_context.err << '\r' << m_what << ": " << done << '/' << total << " commands"
                      << std::flush;
        m_updated = true;
    }
    void Finish() {
        // The progress line is ended only if something was written, so later messages start on a
        // fresh line.
        if (m_updated)
            m_context.err << '\n';
        m_updated = false;
    }

private:
    const CliContext& m_context;
    std::string m_what;
    bool m_shown;
    bool m_updated = false;
};

// The "-File" text for a person's terminal: the same lines, with names and
// values shown as tables show them (--out keeps the exact bytes).
void PrintReadOut(std::ostream& out, const CSaveCfg::ReadOut& readOut) {
    bool first = true;
    for (const auto* group : {&readOut.current, &readOut.defaults, &readOut.ranges}) {
        // A separator line goes between the current values, the defaults and the ranges, never
        // before the first group.
        if (!first)
            out << "====== \r\n";
        first = false;
        for (const ReplyRecord& record : *group)
            out << ShownText(record.name) << "    " << ShownText(record.value) << '\n';
    }
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

bool IsCommandName(const std::string& name) {
    if (name.size() != 6)
        return false;
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127. BEEPON passes,
    // while BEEP-1 and BEEPONX do not.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

int RunRead(const CliContext& context, const PortRequest& port, const std::string& outFile) {
    CZADaruVuzovuMnt manager;
    CliConnection connection(manager);
    if (int code = OpenPort(context, connection, port))
        return code;
    // The settings state is built on the same manager as the connection, so the read-out goes over
    // the opened port.
    CSaveCfg state(manager);
    if (!state.ReadDeviceSettings(*connection.Link())) {
        // No recorded send errors means nothing answered, so the port is unusable; recorded errors
        // mean the scanner answered and refused.
        const int code = state.SendErrors().empty() ? kExitUnusable : kExitRefused;
        return context.Fail(code, "the settings read-out from " + connection.PortText() +
                                      " failed: " + state.Channel().LastFailure());
    }
    const CSaveCfg::ReadOut& readOut = state.LastReadOut();
    if (!outFile.empty()) {
        // The file is written before anything is printed, and a write failure ends the command
        // with no output.
        std::string failure = WriteFileAtomically(outFile, readOut.text);
        if (!failure.empty())
            return context.Fail(kExitUnusable, failure);
    }
    // JSON is printed even when an out file was given, while the text read-out appears only when
    // no file was asked for.
    if (context.json) {
        PrintJson(context.out, {{"port", connection.PortText()},
                                {"current", NameValueJson(readOut.current)},
                                {"defaults", NameValueJson(readOut.defaults)},
                                {"ranges", NameValueJson(readOut.ranges)},
                                {"frameLimit", state.BufferSize()}});
    } else if (outFile.empty()) {
        PrintReadOut(context.out, readOut);
    }
    return kExitOk;
}

int RunGet(const CliContext& context, const PortRequest& port,
           const std::vector<std::string>& names) {
    // Every name is checked before the port is opened, so a usage error never reaches the scanner.
    for (const std::string& name : names)
        if (!IsCommandName(name))
            return context.Fail(kExitUsage,
                                "'" + name + "' is not a command name (six letters or digits)");
    CZADaruVuzovuMnt manager;
    CliConnection connection(manager);
    if (int code = OpenPort(context, connection, port))
        return code;
    CommandTransaction transaction(manager);
    std::vector<ReplyRecord> results;
    bool refused = false;
    for (const std::string& name : names) {
        ReplyRecord result{name, 0, {}};
        if (std::optional<std::string> value = transaction.QueryValue("@", name, "*")) {
            result.status = kAck;
            result.value = *value;
        } else if (transaction.LastRecords().empty()) {
            return TransactionFailure(context, transaction);
        } else {
            // The scanner's own record for the name, when there is one, supplies the status and
            // value; otherwise the status stays 0.
            for (const ReplyRecord& record : transaction.LastRecords())
                if (record.name == name) {
                    result = record;
                    break;
                }
            if (result.status == kAck)
                result.status = 0; // answered, but not with its value
            refused = true;
            context.Warn(connection.PortText() + " gave no value for " + name + " (" +
                         StatusText(result.status) + ")");
        }
        results.push_back(std::move(result));
    }
    PrintRecords(context, results);
    return refused ? kExitRefused : kExitOk;
}

int RunSet(const CliContext& context, const PortRequest& port,
           const std::vector<std::string>& given) {
    for (const std::string& command : given)
        if (!IsCommandName(CommandNameOf(command)))
            return context.Fail(kExitUsage, "'" + command +
                                                "' is not a command (a six-character name, "
                                                "then the value)");
    // The commands are reordered before sending, and every later table row and JSON entry follows
    // this order.
    const std::vector<std::string> commands = CommunicationLast(given);
    CZADaruVuzovuMnt manager;
    CliConnection connection(manager);
    if (int code = OpenPort(context, connection, port))
        return code;
    CommandTransaction transaction(manager);
    // BUFQRY asks the scanner for its frame limit. Only a query with no reply at all stops the
    // command; a refusal just leaves the frame length as it was.
    std::optional<std::string> limit = transaction.QueryValue("@", "BUFQRY", "");
    if (!limit && transaction.LastRecords().empty())
        return TransactionFailure(context, transaction);
    if (int length = FrameLimit(limit); length > 0)
        transaction.SetMaxFrameLength(length);

    // Each command's reply record; status 0 while it has none.
    std::vector<ReplyRecord> results;
    for (const std::string& command : commands)
        results.push_back({CommandNameOf(command), 0, {}});
    size_t next = 0;
    int code = kExitOk;
    // Commands go out in the batches CSaveCfg::FormBatches builds from the current frame length.
    for (const auto& batch : CSaveCfg::FormBatches(commands, transaction.MaxFrameLength())) {
        // With more than one command, the pause comes before every batch, the first included.
        if (commands.size() > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(CSaveCfg::kBatchPauseMs));
        const bool sent = transaction.SendCommands(batch);
        // Records answer the batch's commands in order, by name.
        const std::vector<ReplyRecord>& records = transaction.LastRecords();
        // cursor moves past each matched record, so a name given twice in one batch takes the
        // first record and then the next. For example, BEEPON1 and BEEPON0 with records ACK, NAK
        // map in that order. next advances for every command, matched or not.
        size_t cursor = 0;
        for (size_t i = 0; i < batch.size(); ++i, ++next)
            for (size_t r = cursor; r < records.size(); ++r)
                if (records[r].name == results[next].name) {
                    results[next] = records[r];
                    cursor = r + 1;
                    break;
                }
        // Records of a failed batch are still copied before stopping. Later batches are never sent
        // and keep status 0.
        if (!sent) {
            code = TransactionFailure(context, transaction);
            break;
        }
    }
    std::vector<std::string> refused;
    for (const ReplyRecord& record : results)
        if (!record.Ok())
            refused.push_back(record.name);
    // A transport failure already reported takes precedence over refusals.
    if (code == kExitOk && !refused.empty())
        code = context.Fail(kExitRefused, connection.PortText() + " refused " + JoinNames(refused));

    // results and commands run in parallel, so each entry shows the command as sent together with
    // its own reply.
    if (context.json) {
        Json list = Json::array();
        for (size_t i = 0; i < commands.size(); ++i) {
            Json entry = RecordJson(results[i]);
            entry["command"] = commands[i];
            list.push_back(entry);
        }
        PrintJson(context.out, list);
    } else {
        TextTable table({"COMMAND", "STATUS", "REPLY"});
        for (size_t i = 0; i < commands.size(); ++i)
            table.AddRow({commands[i], StatusText(results[i].status), results[i].value});
        table.Print(context.out);
    }
    return code;
}

int RunSend(const CliContext& context, const PortRequest& port, const std::string& text) {
    if (text.empty())
        return context.Fail(kExitUsage, "nothing to send");
    CZADaruVuzovuMnt manager;
    CliConnection connection(manager);
    if (int code = OpenPort(context, connection, port))
        return code;
    CommandTransaction transaction(manager);
    std::optional<std::vector<ReplyRecord>> answer = transaction.SendQuery(text, "");
    // On a refusal the transaction's last records are printed instead, so the scanner's answer is
    // shown either way. Only an empty answer counts as a port failure.
    const std::vector<ReplyRecord> records = answer ? *answer : transaction.LastRecords();
    if (records.empty())
        return TransactionFailure(context, transaction);
    PrintRecords(context, records);
    if (!answer)
        return context.Fail(kExitRefused, connection.PortText() + " refused " +
                                              JoinNames(transaction.ErrorList()));
    return kExitOk;
}

int RunApply(const CliContext& context, const PortRequest& port, const std::string& file) {
    // Read without blocking before anything else opens it: a named pipe, a
    // folder or a device node is refused at once.
    if (int code = CheckInputFile(context, file, "configuration file"))
        return code;
    CZADaruVuzovuMnt manager;
    CSaveCfg state(manager);
    // The definition file of the file's model tells which of its settings
    // are read-only.
    CDeviceCmdNameMntXmlInfo definitions;
    // The definitions are registered before any load. They are still empty at the first load,
    // which only checks the file and learns its model.
    state.SetRegistries(nullptr, &definitions);
    if (!state.LoadCommandList(file))
        return context.Fail(kExitUnusable,
                            file +
                                " is not a configuration file (an XML file with root TovarinCfg)");
    // A missing definition file is only a warning, and sending goes on as the warning describes.
    if (!LoadModelDefinitions(context, state.FileDeviceType(), definitions))
        context.Warn("read-only settings of " + file + " are known by PassCmd.xml only");
    // The list is loaded again now that the model's definitions are in place, so the list loaded
    // the second time reflects which settings are read-only.
    if (!state.LoadCommandList(file))
        return context.Fail(kExitUnusable, "cannot read configuration file " + file);
    // Commands the file holds but that could not be loaded (values too long).
    const std::vector<std::string> notLoaded = state.FileMessages();
    for (const std::string& message : notLoaded)
        context.Warn(ShownText(message));
    for (const std::string& name : state.DuplicateCommands())
        context.Warn(file + " holds " + ShownText(name) +
                     " more than once; only the first is sent");
    std::vector<std::string> skipped;
    for (const CSaveCfg::SkippedCommand& command : state.SkippedCommands()) {
        skipped.push_back(command.name);
        context.Warn("skipped " + ShownText(command.name) + ": " + command.reason);
    }
    size_t toSend = 0;
    // Counts the listed commands for which WillSend holds, and this is the total reported.
    for (size_t i = 0; i < state.CommandList().size(); ++i)
        toSend += state.WillSend(i) ? 1 : 0;

    // The port is opened only after the file has been read and checked, so file errors never reach
    // the scanner.
    CliConnection connection(manager);
    if (int code = OpenPort(context, connection, port))
        return code;
    std::optional<std::string> limit = state.QueryValue("@", "BUFQRY", "");
    // With no reply and no send errors recorded the port is unusable; a refusal only leaves the
    // buffer size as it was.
    if (!limit && state.SendErrors().empty())
        return context.Fail(kExitUnusable, state.Channel().LastFailure());
    if (int length = FrameLimit(limit); length > 0)
        state.SetBufferSize(length);
    // This way the list's sending starts with no errors from the BUFQRY query recorded.
    state.Channel().ClearErrors();
    TerminalProgress progress(context, "sending to " + connection.PortText());
    if (progress.Shown())
        state.SetListProgress([&](size_t done, size_t total) { progress.Update(done, total); });
    const bool sent = state.SendCommandList();
    // Finish ends the progress line before the report is written.
    progress.Finish();
    const CSaveCfg::CommandListReport& report = state.LastCommandListReport();

    if (context.json) {
        // complete is true only when the list was sent and every command was confirmed.
        PrintJson(context.out, {{"port", connection.PortText()},
                                {"file", file},
                                {"deviceType", state.FileDeviceType()},
                                {"commands", toSend},
                                {"complete", sent && report.unconfirmed.empty()},
                                {"confirmed", report.confirmed},
                                {"refused", report.refused},
                                {"notConfirmed", report.unconfirmed},
                                {"skipped", skipped},
                                {"duplicates", state.DuplicateCommands()},
                                {"notLoaded", notLoaded}});
    } else {
        context.out << (sent ? "sent " : "stopped while sending ") << toSend << " command(s) of "
                    << file << " to " << connection.PortText() << ": " << report.confirmed.size()
                    << " confirmed, " << report.refused.size() << " refused, "
                    << report.unconfirmed.size() << " not confirmed\n";
        // Each list prints a line only when it names something.
        auto list = [&](const char* title, const std::vector<std::string>& names) {
            if (!names.empty())
                context.out << title << ": " << ShownList(names) << '\n';
        };
        list("confirmed", report.confirmed);
        list("refused", report.refused);
        list("not confirmed", report.unconfirmed);
        list("skipped", skipped);
    }
    // Unconfirmed commands come first and give kExitUnusable, with the channel's last failure
    // appended when there is one. Refusals come next. Values not loaded from the file turn an
    // otherwise clean run into kExitRefused, while skipped commands leave the code unchanged.
    if (!report.unconfirmed.empty()) {
        const std::string why = state.Channel().LastFailure();
        return context.Fail(kExitUnusable, std::to_string(report.unconfirmed.size()) +
                                               " command(s) of " + file + " not confirmed by " +
                                               connection.PortText() +
                                               (why.empty() ? "" : ": " + why));
    }
    if (!report.refused.empty())
        return context.Fail(kExitRefused, connection.PortText() + " refused " +
                                              ShownList(report.refused) + " of " + file);
    return notLoaded.empty() ? kExitOk : kExitRefused;
}

} // namespace tovarin::cli
