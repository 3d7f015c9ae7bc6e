// tovarin-scanner-sim: plays one or more scanners on pseudo-terminals so that
// every device path of Tovarin can run without hardware. Prints the path of
// each pty on a line of its own, then serves until killed or --exit-after.
#include "ModelDefinition.h"
#include "SimOptions.h"
#include "SimScanner.h"
#include "SimUnit.h"
#include "StateFile.h"
#include "base/ProgramFolders.h"
#include "dataformat/SymbologyList.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tovarin::sim;

namespace {

// Set only by the signal handler and polled by the event loop in Run, which then leaves and cleans
// up.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

// Resolves the running program through /proc/self/exe. If that link cannot be read, it falls back
// to the current directory.
fs::path ExecutableFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// The order is the configDir option, then the data folder found from the executable's location if
// it holds devicesinfo.xml, then the TOVARIN_SIM_SOURCE_CONFIG path.
fs::path ConfigFolder(const SimOptions& options) {
    if (!options.configDir.empty())
        return options.configDir;
    // Config beside the program in a build tree, <prefix>/share/tovarin/Config
    // when installed.
    fs::path beside =
        tovarin::ProgramFolders::Find(ExecutableFolder(), tovarin::ProcessEnvironment).data /
        "Config";
    std::error_code error;
    if (fs::exists(beside / "devicesinfo.xml", error))
        return beside;
    return TOVARIN_SIM_SOURCE_CONFIG;
}

struct ChosenModel {
    std::shared_ptr<ModelDefinition> definition;
    std::string key;
};

// Three ways, in order: an explicit definition file (key left empty), a named catalogue model, or
// the first catalogue model that loads. If none loads, the built-in model is used. Only the first
// two can fail, and they put the reason in error.
std::optional<ChosenModel> ChooseModel(const SimOptions& options, const fs::path& config,
                                       std::string& error) {
    ChosenModel chosen;
    if (!options.definition.empty()) {
        auto model = ModelDefinition::Load(options.definition, error);
        if (!model)
            return std::nullopt;
        chosen.definition = std::make_shared<ModelDefinition>(std::move(*model));
        return chosen;
    }
    std::string catalogueError;
    std::vector<CatalogueModel> models = ReadCatalogue(config / "devicesinfo.xml", catalogueError);
    // A named model needs the catalogue, so an empty catalogue reports its read error. In the
    // fallback path below, that error is never shown.
    if (!options.model.empty()) {
        if (models.empty()) {
            error = catalogueError;
            return std::nullopt;
        }
        for (const CatalogueModel& entry : models) {
            if (entry.key != options.model)
                continue;
            if (entry.link.empty()) {
                error = "model " + entry.key + " names no definition file in " +
                        (config / "devicesinfo.xml").string();
                return std::nullopt;
            }
            auto model = ModelDefinition::Load(config / entry.link, error);
            if (!model)
                return std::nullopt;
            chosen.definition = std::make_shared<ModelDefinition>(std::move(*model));
            chosen.key = entry.key;
            return chosen;
        }
        error = "no model " + options.model + " in " + (config / "devicesinfo.xml").string();
        return std::nullopt;
    }
    // Without a choice: the first model of the catalogue that can be read.
    for (const CatalogueModel& entry : models) {
        // Load errors of individual models are discarded here. An unreadable entry is skipped and
        // the next one tried.
        std::string ignored;
        if (entry.link.empty())
            continue;
        if (auto model = ModelDefinition::Load(config / entry.link, ignored)) {
            chosen.definition = std::make_shared<ModelDefinition>(std::move(*model));
            chosen.key = entry.key;
            return chosen;
        }
    }
    // Reached with an empty or unreadable catalogue too, so the simulator still starts.
    std::cerr << "tovarin-scanner-sim: no catalogue model found in " << config.string()
              << "; playing the built-in model\n";
    chosen.definition = std::make_shared<ModelDefinition>(ModelDefinition::BuiltIn());
    chosen.key = "SIM100";
    return chosen;
}

// The serial number of the n-th scanner: the trailing number counted up,
// keeping its width ("HS0099" -> "HS0100").
std::string NumberedSerial(const std::string& first, int n) {
    // Scanner 0 keeps the given serial unchanged.
    if (n == 0)
        return first;
    // Walks back over trailing digits. digits ends as the length of the non-numeric prefix.
    std::size_t digits = first.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(first[digits - 1])))
        --digits;
    std::string number = first.substr(digits);
    // With no trailing number, the count is appended instead, e.g. "ABC" with n 2 gives "ABC-3".
    if (number.empty())
        return first + "-" + std::to_string(n + 1);
    // "HS0099" with n 1: number "0099" becomes 99, plus 1 gives "100", padded back to the four
    // digits of "0099" as "0100".
    std::string counted = std::to_string(std::stoull(number) + static_cast<unsigned>(n));
    if (counted.size() < number.size())
        counted.insert(0, number.size() - counted.size(), '0');
    return first.substr(0, digits) + counted;
}

// The default value of the model's command of that name, or empty when the model has no such
// command.
std::string DefinitionDefault(const ModelDefinition& model, const char* name) {
    const CommandDefinition* command = model.Find(name);
    return command ? command->defaultValue : std::string();
}

// Owns every unit, the optional control and acknowledgement FIFOs, and the kept state. Setup runs
// once inside Run, and all later work happens in Run's single poll loop.
class Simulator {
public:
    Simulator(SimOptions options) : m_options(std::move(options)) {}
    int Run();

private:
    bool Setup();
    void OpenControl();
    void ReadControl(Clock::time_point now);
    // Carries out one control command; why it was refused, or nothing.
    std::string HandleControlLine(const std::string& line, Clock::time_point now);
    void Acknowledge(const std::string& line, const std::string& refusal);
    void SaveState();

    SimOptions m_options;
    std::vector<std::unique_ptr<SimUnit>> m_units;
    int m_control = -1;
    bool m_createdControl = false;
    int m_ack = -1; // --control-ack
    bool m_createdAck = false;
    std::string m_controlBuffer;
    std::map<std::string, KeptScanner> m_kept;
    tovarin::SymbologyList m_symbologies; // the names B3 inserts
};

// Picks the model, builds the common identity, loads kept state and the startup faults, then opens
// one unit per scanner. Any failure is printed and makes Run return 1.
bool Simulator::Setup() {
    fs::path config = ConfigFolder(m_options);
    std::string error;
    auto chosen = ChooseModel(m_options, config, error);
    if (!chosen) {
        std::cerr << "tovarin-scanner-sim: " << error << "\n";
        return false;
    }
    chosen->definition->AddCodeIdentifiers(config / "pageinfo.xml");
    m_symbologies = tovarin::SymbologyList::Load(config / "Symbologies.xml");
    std::shared_ptr<const ModelDefinition> model = chosen->definition;

    // Each identity field comes from the option first, then from the model's default for the
    // matching command, then from a fixed fallback.
    Identity identity;
    identity.product = m_options.product;
    if (identity.product.empty())
        identity.product = DefinitionDefault(*model, "QRYPDN");
    if (identity.product.empty())
        identity.product = chosen->key.empty() ? "SCANNER" : chosen->key;
    identity.serial = m_options.serial;
    if (identity.serial.empty())
        identity.serial = DefinitionDefault(*model, "QRYPSN");
    if (identity.serial.empty())
        identity.serial = "SN00000001";
    identity.firmware = m_options.firmware;
    if (identity.firmware.empty())
        identity.firmware = DefinitionDefault(*model, "QRYFWV");
    if (identity.firmware.empty())
        identity.firmware = "1.0.0";

    // The state file is read before units are built, so each scanner can be restored by its own
    // numbered serial.
    if (!m_options.state.empty()) {
        m_kept = ReadStateFile(m_options.state, error);
        if (!error.empty()) {
            std::cerr << "tovarin-scanner-sim: " << error << "\n";
            return false;
        }
    }
    // Every --fault string is applied to one Faults value, which is then copied into each unit. A
    // bad string stops startup.
    Faults faults;
    bool unplugNow = false;
    for (const std::string& fault : m_options.faults) {
        std::string message = ApplyFault(fault, faults, unplugNow);
        if (!message.empty()) {
            std::cerr << "tovarin-scanner-sim: " << message << "\n";
            return false;
        }
    }

    // Each unit gets its own numbered serial and kept memories. The baud option, when positive,
    // sets both the scanner's line speed and the unit's pacing.
    for (int n = 0; n < m_options.count; ++n) {
        Identity unitIdentity = identity;
        unitIdentity.serial = NumberedSerial(identity.serial, n);
        SimScanner scanner(model, unitIdentity, m_options.bufferSize);
        auto kept = m_kept.find(unitIdentity.serial);
        if (kept != m_kept.end())
            scanner.Restore(kept->second.stored, kept->second.userDefaults);
        if (m_options.baud > 0)
            scanner.SetLineSpeed(m_options.baud);
        // Links are given by position. Units beyond the list get an empty link path.
        std::string link = n < static_cast<int>(m_options.links.size()) ? m_options.links[n] : "";
        auto unit = std::make_unique<SimUnit>(std::move(scanner), link, m_options.baud,
                                              m_options.checkLineSpeed, m_options.verbose);
        unit->GetFaults() = faults;
        if (!unit->Open(error)) {
            std::cerr << "tovarin-scanner-sim: " << error << "\n";
            return false;
        }
        m_units.push_back(std::move(unit));
    }
    // The control FIFOs exist before the paths are printed, so a script
    // that has read them can write to them at once.
    if (!m_options.control.empty())
        OpenControl();
    for (const auto& unit : m_units)
        std::cout << unit->SlavePath() << "\n";
    std::cout.flush();
    if (m_options.verbose)
        std::cerr << "tovarin-scanner-sim: " << m_units.size() << " scanner(s) of " << model->source
                  << ", product " << identity.product << "\n";
    // Units are unplugged only after their paths are printed, so the paths are known even though
    // the ptys are gone at once.
    if (unplugNow)
        for (const auto& unit : m_units)
            unit->Unplug();
    return true;
}

// Opens the FIFO at `path`, making it when missing. It is opened for
// reading and writing: the control FIFO then never reports an end while no
// writer has it open, and what goes into the acknowledgement FIFO waits
// there for a reader instead of failing. -1 (and a message) on failure.
int OpenFifo(const std::string& path, bool& created) {
    // A path that exists and is a FIFO is reused, and created stays false. Only a FIFO made here
    // is marked created, so Run unlinks it at exit.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (mkfifo(path.c_str(), 0600) != 0) {
            std::cerr << "tovarin-scanner-sim: cannot create the FIFO " << path << ": "
                      << std::strerror(errno) << "\n";
            return -1;
        }
        created = true;
    } else if (!S_ISFIFO(info.st_mode)) {
        std::cerr << "tovarin-scanner-sim: " << path << " is not a FIFO\n";
        return -1;
    }
    // Non-blocking, so reads in ReadControl and writes in Acknowledge return instead of stalling
    // the event loop.
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        std::cerr << "tovarin-scanner-sim: cannot open " << path << ": " << std::strerror(errno)
                  << "\n";
    return fd;
}

void Simulator::OpenControl() {
    m_control = OpenFifo(m_options.control, m_createdControl);
    if (!m_options.controlAck.empty())
        m_ack = OpenFifo(m_options.controlAck, m_createdAck);
}

// Drains the FIFO first, then runs each complete line. A partial line stays in m_controlBuffer
// until a later read brings its newline.
void Simulator::ReadControl(Clock::time_point now) {
    char buffer[4096];
    // Stops on EAGAIN once the FIFO is empty. A zero read also stops, and EINTR retries.
    for (;;) {
        ssize_t count = read(m_control, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        m_controlBuffer.append(buffer, static_cast<std::size_t>(count));
    }
    // CRLF line ends are accepted, and blank lines are skipped without any acknowledgement.
    std::size_t newline;
    while ((newline = m_controlBuffer.find('\n')) != std::string::npos) {
        std::string line = m_controlBuffer.substr(0, newline);
        m_controlBuffer.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string refusal = HandleControlLine(line, now);
        if (!refusal.empty())
            std::cerr << "tovarin-scanner-sim: control: " << refusal << "\n";
        Acknowledge(line, refusal);
    }
}

// Written once the command has been carried out (a fault is set, a pty
// plugged and its path printed, data queued for the line), so that whoever
// waits for it may go on at once.
void Simulator::Acknowledge(const std::string& line, const std::string& refusal) {
    if (m_ack < 0)
        return;
    // The reply repeats the command, e.g. "ok 0 fault nak" or "error baud x: baud needs a number",
    // so a reader can match it to what it sent.
    std::string text = (refusal.empty() ? "ok " + line : "error " + line + ": " + refusal) + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t count = write(m_ack, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return; // nobody reads them and the pipe is full: dropped
        done += static_cast<std::size_t>(count);
    }
}

// "code=ID " before a bar code's text names its symbology (three characters,
// as in Symbologies.xml) for the data formats; without it only the formats
// for all symbologies fit.
std::string TakeSymbologyCode(std::string& argument) {
    // Returns the code and strips "code=ID " from the argument. Without the prefix, the argument
    // is unchanged and the code is empty.
    if (argument.rfind("code=", 0) != 0)
        return {};
    std::size_t space = argument.find(' ');
    // For "code=ABC 123", space is 8, so the code is the 3 characters from index 5 and the
    // argument becomes "123". With no space, the whole rest is the code and the argument is empty.
    std::string code = argument.substr(5, space == std::string::npos ? space : space - 5);
    argument = space == std::string::npos ? "" : argument.substr(space + 1);
    return code;
}

// A leading non-negative number picks one scanner by index, e.g. "2 plug". Otherwise the command
// goes to every scanner. Then comes the verb, and the rest of the line is its argument.
std::string Simulator::HandleControlLine(const std::string& line, Clock::time_point now) {
    std::string rest = line;
    std::vector<SimUnit*> targets;
    std::size_t space = rest.find(' ');
    std::string first = rest.substr(0, space);
    // The minus check keeps a negative number from being read as an index. Such a line is then
    // parsed as a verb, and that verb is refused as unknown.
    if (auto index = ParseDecimal(first); index && first[0] != '-') {
        if (*index >= static_cast<long long>(m_units.size()))
            return "no scanner " + first;
        targets.push_back(m_units[static_cast<std::size_t>(*index)].get());
        rest = space == std::string::npos ? "" : rest.substr(space + 1);
    } else {
        for (const auto& unit : m_units)
            targets.push_back(unit.get());
    }
    space = rest.find(' ');
    std::string verb = rest.substr(0, space);
    std::string argument = space == std::string::npos ? "" : rest.substr(space + 1);
    // The same fault text is applied to each target in turn, and the first message refuses the
    // command. An unplug fault closes the line of the unit at once.
    if (verb == "fault") {
        for (SimUnit* unit : targets) {
            bool unplugNow = false;
            std::string message = ApplyFault(argument, unit->GetFaults(), unplugNow);
            if (!message.empty())
                return message;
            if (unplugNow)
                unit->Unplug();
        }
    } else if (verb == "barcode") {
        std::string code = TakeSymbologyCode(argument);
        std::string data = Unescape(argument);
        // The line end is the scanner's terminator: the data formats reshape
        // the data before it.
        std::size_t end = data.size();
        // Strips at most two trailing CR or LF characters. "ABC\r\n" leaves data "ABC" and
        // terminator "\r\n". "ABC\n\n\n" leaves "ABC\n" and "\n\n".
        while (end > 0 && (data[end - 1] == '\r' || data[end - 1] == '\n') && data.size() - end < 2)
            --end;
        std::string terminator = data.substr(end);
        data.resize(end);
        for (SimUnit* unit : targets) {
            // A scanner that gives no output sends nothing for this bar code, and its remaining
            // targets still run.
            auto output = unit->Scanner().FormatBarcode(data, code, m_symbologies.NameOf(code));
            if (!output)
                continue;
            // The piece delays add up, so each piece is timed after all earlier waits. The
            // terminator goes with the total delay, after the last piece.
            Clock::duration delay{};
            for (const auto& piece : output->Pieces) {
                delay += std::chrono::milliseconds(piece.DelayMs);
                unit->SendUnsolicited(piece.Bytes, now, delay);
            }
            if (!terminator.empty())
                unit->SendUnsolicited(terminator, now, delay);
        }
    } else if (verb == "packed") {
        // The optional prefix is "sym=X " with one symbology byte and a space. substr(6) skips
        // those six characters. The default byte is '6'.
        char symbology = '6';
        if (argument.rfind("sym=", 0) == 0 && argument.size() >= 5) {
            symbology = argument[4];
            argument = argument.size() > 6 ? argument.substr(6) : "";
        }
        if (symbology != ';' && symbology != '6')
            return "the symbology byte is \";\" or \"6\"";
        std::string code = TakeSymbologyCode(argument);
        std::string data = Unescape(argument);
        for (SimUnit* unit : targets) {
            // A packed frame carries the reshaped data whole, after the waits.
            auto output = unit->Scanner().FormatBarcode(data, code, m_symbologies.NameOf(code));
            if (output)
                unit->SendUnsolicited(PackedFrame(output->Bytes(), symbology), now,
                                      std::chrono::milliseconds(output->TotalDelayMs()));
        }
    } else if (verb == "plug") {
        // Already open units are skipped. Each newly opened path is printed and flushed before the
        // acknowledgement, so a script can read it at once. Open errors are joined with "; " as
        // the refusal.
        std::string failures;
        for (SimUnit* unit : targets) {
            if (unit->IsOpen())
                continue;
            std::string error;
            if (!unit->Open(error))
                failures += (failures.empty() ? "" : "; ") + error;
            else
                std::cout << unit->SlavePath() << std::endl;
        }
        return failures;
    } else if (verb == "baud") {
        // Only the unit's pacing changes here, while the scanner's own line speed stays as it was.
        auto baud = ParseDecimal(argument);
        if (!baud || *baud < 0)
            return "baud needs a number";
        for (SimUnit* unit : targets)
            unit->SetBaud(static_cast<int>(*baud));
    } else {
        return "unknown command " + verb;
    }
    return {};
}

// Updates the kept entries of the running scanners only. Entries read from the file for other
// serials stay and are written back too.
void Simulator::SaveState() {
    for (const auto& unit : m_units) {
        const SimScanner& scanner = unit->Scanner();
        m_kept[scanner.GetIdentity().serial] =
            KeptScanner{scanner.Stored(), scanner.UserDefaults()};
    }
    std::string error = WriteStateFile(m_options.state, m_kept);
    if (!error.empty())
        std::cerr << "tovarin-scanner-sim: " << error << "\n";
}

// Each scanner holds two descriptors; a hundred or more need a higher limit
// than the usual default.
void RaiseDescriptorLimit() {
    // Raises the soft limit up to the hard limit. If it cannot be read or raised, startup goes on
    // at the current limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Returns 1 if Setup fails or poll fails, else 0 after a signal or --exit-after. Units are
// unplugged and created FIFOs removed on the normal way out.
int Simulator::Run() {
    RaiseDescriptorLimit();
    // The signals that stop the simulator are held from before the paths
    // are printed: one sent as soon as they are read is then taken at the
    // first wait, and the links and FIFOs are removed as after any other.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGHUP);
    sigset_t waiting;
    // waiting keeps the mask from before blocking. ppoll installs it only while waiting, so the
    // stop signals can be delivered only inside ppoll.
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A write to a pty or FIFO with no reader then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
    if (!Setup())
        return 1;

    // exitAfter is in seconds and may be fractional, e.g. 0.5 ends half a second after startup.
    std::optional<Clock::time_point> end;
    if (m_options.exitAfter > 0)
        end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(m_options.exitAfter));
    std::vector<pollfd> fds;
    while (!g_stop) {
        Clock::time_point now = Clock::now();
        if (end && now >= *end)
            break;
        fds.clear();
        if (m_control >= 0)
            fds.push_back({m_control, POLLIN, 0});
        // The wait ends at the earliest of the exit time and each unit's next deadline. With none
        // of these, ppoll gets a null timeout and waits only for input or a signal.
        std::optional<Clock::time_point> deadline = end;
        for (const auto& unit : m_units) {
            fds.push_back({unit->MasterFd(), unit->PollEvents(), 0});
            if (auto next = unit->NextDeadline(); next && (!deadline || *next < *deadline))
                deadline = next;
        }
        timespec timeout{};
        timespec* timeoutPointer = nullptr;
        if (deadline) {
            // A deadline already past gives a zero timeout, so due work runs without a wait.
            auto wait = std::max(Clock::duration::zero(), *deadline - now);
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
            timeout.tv_sec = seconds.count();
            timeout.tv_nsec =
                std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count();
            timeoutPointer = &timeout;
        }
        // EINTR means a stop signal arrived. The loop then still handles input once before
        // checking g_stop.
        int ready = ppoll(fds.data(), fds.size(), timeoutPointer, &waiting);
        if (ready < 0 && errno != EINTR) {
            std::cerr << "tovarin-scanner-sim: poll: " << std::strerror(errno) << "\n";
            return 1;
        }
        now = Clock::now();
        // Control commands first, so a fault set before a request applies to it.
        if (m_control >= 0)
            ReadControl(now);
        // Every unit is read and processed on each pass, whether or not its descriptor was ready,
        // so due timed work runs after a timeout.
        bool changed = false;
        for (const auto& unit : m_units) {
            unit->ReadInput(now);
            unit->Process(now);
            changed = unit->TakeMemoryChanged() || changed;
        }
        // The state file is written at most once per pass, however many scanners changed their
        // memories.
        if (changed && !m_options.state.empty())
            SaveState();
    }
    for (auto& unit : m_units)
        unit->Unplug();
    if (m_control >= 0)
        close(m_control);
    if (m_createdControl)
        unlink(m_options.control.c_str());
    if (m_ack >= 0)
        close(m_ack);
    if (m_createdAck)
        unlink(m_options.controlAck.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    auto options = ParseOptions(argc, argv, error, help);
    // Help exits with 0 before options are checked. A parse error prints the usage and exits with
    // 2.
    if (help) {
        std::cout << UsageText();
        return 0;
    }
    if (!options) {
        std::cerr << "tovarin-scanner-sim: " << error << "\n" << UsageText();
        return 2;
    }
    Simulator simulator(std::move(*options));
    return simulator.Run();
}
