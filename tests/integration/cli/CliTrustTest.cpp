// What tovarin-cli may be trusted with, run as a program against simulated
// scanners: output paths that hold special files, input files that are not
// regular files, a saved file applied to the scanner it came from (every
// shipped model), an apply cut short by an unplug, a damaged identity, the
// skip and duplicate rules, and control characters kept off the terminal.
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace tovarin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Joins the arguments with a space after each, for failure messages only.
std::string Line(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += argument + " ";
    return line;
}

// A listening Unix socket at the path, closed with the object.
class SocketFile {
public:
    // The zeroed address and the size minus one leave sun_path null-terminated even for a long
    // path; bind is what creates the socket file on disk, which is all the tests look at.
    explicit SocketFile(const fs::path& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~SocketFile() { ::close(m_fd); }

private:
    int m_fd;
};

// Bytes below 0x20 other than newline and carriage return count; DEL and bytes above 0x7f do not.
bool HasControlBytes(const std::string& text) {
    for (char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\n' && ch != '\r')
            return true;
    return false;
}

// Each output command gets every kind of special path and must exit 3 naming the kind and the
// path, leaving what is there unchanged; symbolic links to regular files are then followed and
// written through.
TEST(CliOutputFiles, SpecialFilesAreRefusedAndLinksAreFollowed) {
    auto scanner = StartScanner("HS200");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    SocketFile socket(folder / "socket");
    ASSERT_TRUE(fs::is_socket(folder / "socket"));
    // A link to the FIFO checks that the refusal looks at what the link points to and not only at
    // the link itself.
    fs::create_symlink(folder / "fifo", folder / "to-fifo");

    struct Kind {
        std::string path;
        const char* why;                   // in the message
        std::function<bool()> leftAsItWas; // what is at the path is untouched
    };
    // For the folder, staying empty shows nothing was written inside it; /dev/null must still be a
    // character device afterwards.
    const Kind kinds[] = {
        {(folder / "fifo").string(), "named pipe", [&] { return fs::is_fifo(folder / "fifo"); }},
        {(folder / "to-fifo").string(), "named pipe",
         [&] { return fs::is_symlink(folder / "to-fifo") && fs::is_fifo(folder / "fifo"); }},
        {(folder / "folder").string(), "folder",
         [&] { return fs::is_directory(folder / "folder") && fs::is_empty(folder / "folder"); }},
        {(folder / "socket").string(), "socket", [&] { return fs::is_socket(folder / "socket"); }},
        {"/dev/null", "device node", [] { return fs::is_character_file("/dev/null"); }},
    };
    // An offline save by model, a read from the port and an online save, all writing to the path
    // given after --out.
    const std::vector<std::vector<std::string>> commands = {
        {"save", "--model", "HS200", "--out"},
        {"read", "--port", pty, "--out"},
        {"save", "--port", pty, "--out"},
    };
    for (const auto& command : commands) {
        for (const Kind& kind : kinds) {
            std::vector<std::string> arguments = command;
            arguments.push_back(kind.path);
            CliRun run = RunCli(arguments, {}, 30s);
            EXPECT_EQ(run.code, 3) << Line(arguments) << "\n" << run.err;
            EXPECT_NE(run.err.find(kind.why), std::string::npos) << Line(arguments) << run.err;
            EXPECT_NE(run.err.find(kind.path), std::string::npos) << run.err;
            EXPECT_TRUE(kind.leftAsItWas()) << Line(arguments);
        }
        // A link is followed: its target gets the file and the link stays,
        // also when the target does not exist yet.
        for (const char* target : {"kept.xml", "new.xml"}) {
            // Both names are cleared each round so "new.xml" truly does not exist, while
            // "kept.xml" holds the 3 bytes "old", so a size over 100 shows it was overwritten.
            fs::remove(folder / "link");
            fs::remove(folder / target);
            if (std::string(target) == "kept.xml")
                folder.Write(target, "old");
            // The link target is relative, so it resolves inside the temporary folder.
            fs::create_symlink(target, folder / "link");
            std::vector<std::string> arguments = command;
            arguments.push_back((folder / "link").string());
            CliRun run = RunCli(arguments, {}, 30s);
            EXPECT_EQ(run.code, 0) << Line(arguments) << run.err;
            EXPECT_TRUE(fs::is_symlink(folder / "link")) << Line(arguments);
            EXPECT_GT(fs::file_size(folder / target), 100u) << Line(arguments);
        }
    }
    // Nothing but what the test made and the two written files (and the
    // models' summaries beside them) is left: no temporary files.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tovarin-tmp."), std::string::npos)
            << entry.path();
}

// Each non-regular input, including a FIFO with a silent writer, /dev/zero and a folder, must be
// refused with exit 3 in under 3 s, naming the file and never the port, which shows the port was
// not opened first.
TEST(CliInputFiles, SpecialFilesAreRefusedAtOnceBeforeThePortIsUsed) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "held").c_str(), 0600), 0);
    // A pipe a writer holds open without writing: a blocking read would
    // wait for ever.
    const int writer = ::open((folder / "held").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    fs::create_symlink(folder / "fifo", folder / "to-fifo");
    SocketFile socket(folder / "socket");
    for (const std::string file :
         {(folder / "fifo").string(), (folder / "held").string(), (folder / "to-fifo").string(),
          (folder / "socket").string(), std::string("/dev/zero"), folder.Path().string()}) {
        CliRun run = RunCli({"apply", "--port", "/dev/tovarin-no-such-port", file}, {}, 10s);
        EXPECT_EQ(run.code, 3) << file << "\n" << run.err;
        EXPECT_LT(run.elapsed, 3s) << file;
        EXPECT_NE(run.err.find(file + ": not a regular file"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("tovarin-no-such-port"), std::string::npos) << run.err;
    }
    ::close(writer);
}

// Every model of the shipped catalogue.
std::vector<std::string> ShippedModels() {
    // A catalogue that fails to load gives an empty list and a recorded failure, and the caller's
    // size check then stops the test.
    pugi::xml_document catalogue;
    EXPECT_TRUE(catalogue.load_file(TOVARIN_DATA_DIR "/Config/devicesinfo.xml"));
    std::vector<std::string> keys;
    for (pugi::xml_node category : catalogue.child("Devices").children("Category"))
        for (pugi::xml_node device : category.children("Device"))
            keys.push_back(device.attribute("key").value());
    return keys;
}

// For every model, a save read from its simulator and a save by model alone are each applied back
// to that simulator and must be fully confirmed, with the read-only identity skipped.
TEST(CliRoundTrip, ASavedFileAppliesCleanlyToEveryShippedModel) {
    const std::vector<std::string> models = ShippedModels();
    // Guards against a catalogue that parsed but listed few or no devices.
    ASSERT_GE(models.size(), 8u);
    TempFolder folder;
    for (const std::string& model : models) {
        auto scanner = StartScanner(model);
        ASSERT_TRUE(scanner->Started()) << model;
        const std::string pty = scanner->Path();
        const std::string online = (folder / (model + "-online.xml")).string();
        const std::string offline = (folder / (model + "-offline.xml")).string();
        CliRun save = RunCli({"save", "--port", pty, "--out", online}, {}, 30s);
        ASSERT_EQ(save.code, 0) << model << "\n" << save.err;
        ASSERT_EQ(RunCli({"save", "--model", model, "--out", offline}).code, 0) << model;

        for (const std::string& file : {online, offline}) {
            CliRun apply = RunCli({"apply", "--port", pty, "--json", file}, {}, 30s);
            EXPECT_EQ(apply.code, 0) << file << "\n" << apply.err;
            const nlohmann::json report = apply.Json();
            EXPECT_TRUE(report["refused"].empty()) << file << ": " << report["refused"];
            EXPECT_TRUE(report["notConfirmed"].empty()) << file;
            // Confirmed entries equal to the command count, with nothing refused or unconfirmed,
            // means every command went through.
            EXPECT_EQ(report["confirmed"].size(), report["commands"].get<size_t>()) << file;
            EXPECT_GT(report["commands"].get<size_t>(), 100u) << file;
            EXPECT_EQ(report["complete"], true) << file;
            // The identity is read-only and each skip is named on stderr.
            const auto& skipped = report["skipped"];
            EXPECT_NE(std::find(skipped.begin(), skipped.end(), "QRYPDN"), skipped.end()) << file;
            EXPECT_NE(apply.err.find("skipped QRYPDN: read-only"), std::string::npos) << apply.err;
        }
    }
}

// Two data-format slots are set, saved, wiped with DFMCAL and restored by applying the file; the
// raw DFMQCU value must then match the one read before the wipe.
TEST(CliRoundTrip, DataFormatsComeBackSlotBySlot) {
    auto scanner = StartScanner("HS200");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    const std::string slot0 = "06999J010004B3B4F12F", slot1 = "169999999999EF0040F100";
    ASSERT_EQ(RunCli({"set", "--port", pty, "DFMSET" + slot0, "DFMSET" + slot1}).code, 0);
    TempFolder folder;
    const std::string file = (folder / "formats.xml").string();
    ASSERT_EQ(RunCli({"save", "--port", pty, "--out", file}, {}, 30s).code, 0);
    const std::string formats = RawValue(pty, "DFMQCU");
    ASSERT_NE(formats.find(slot1), std::string::npos) << formats;
    // The scanner loses its formats; the file brings them back.
    ASSERT_EQ(RunCli({"set", "--port", pty, "DFMCAL"}).code, 0);
    // Confirms the wipe took effect, so the final equality can only come from the apply.
    ASSERT_EQ(RawValue(pty, "DFMQCU").find(slot0), std::string::npos);
    CliRun apply = RunCli({"apply", "--port", pty, file}, {}, 30s);
    EXPECT_EQ(apply.code, 0) << apply.err;
    EXPECT_EQ(RawValue(pty, "DFMQCU"), formats);
}

// Each run gets its own simulator with the same unplug fault, so the text run meets the fault
// afresh instead of a line already gone.
TEST(CliApply, AnUnpluggedScannerLeavesTheRestNotConfirmed) {
    TempFolder folder;
    const std::string file = (folder / "hs200.xml").string();
    ASSERT_EQ(RunCli({"save", "--model", "HS200", "--out", file}).code, 0);

    // The line goes once the first replies are out.
    auto json = StartScanner("HS200", {"--fault", "unplug:1500"});
    auto text = StartScanner("HS200", {"--fault", "unplug:1500"});
    ASSERT_TRUE(json->Started() && text->Started());
    CliRun run = RunCli({"apply", "--port", json->Path(), "--json", file}, {}, 30s);
    EXPECT_EQ(run.code, 3) << run.err;
    const nlohmann::json report = run.Json();
    const size_t confirmed = report["confirmed"].size();
    const size_t unconfirmed = report["notConfirmed"].size();
    EXPECT_GT(confirmed, 0u);
    EXPECT_GT(unconfirmed, 50u) << "the commands never sent are listed too";
    EXPECT_TRUE(report["refused"].empty()) << "a frame without a reply was not refused";
    // The two lists cover every command, so commands never sent must appear under notConfirmed.
    EXPECT_EQ(confirmed + unconfirmed, report["commands"].get<size_t>());
    EXPECT_EQ(report["complete"], false);
    EXPECT_NE(
        run.err.find(std::to_string(unconfirmed) + " command(s) of " + file + " not confirmed"),
        std::string::npos)
        << run.err;

    CliRun lines = RunCli({"apply", "--port", text->Path(), file}, {}, 30s);
    EXPECT_EQ(lines.code, 3);
    // The text output marks each section with a line starting "confirmed: " or "not confirmed: ";
    // a "refused: " line appears only when something was refused.
    EXPECT_NE(lines.out.find("\nconfirmed: "), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("\nnot confirmed: "), std::string::npos) << lines.out;
    EXPECT_EQ(lines.out.find("\nrefused: "), std::string::npos) << lines.out;
}

// With the identity reply truncated, a save without --model must exit 3 naming the port and
// suggesting --model, and write no file; with --model the save succeeds with over 300 Command
// elements typed HS200.
TEST(CliSave, ADamagedIdentityFailsUnlessTheModelIsNamed) {
    TempFolder folder;
    const auto file = folder / "saved.xml";
    // The first reply, the identity's, is cut short.
    auto unnamed = StartScanner("HS200", {"--fault", "truncate:12"});
    auto named = StartScanner("HS200", {"--fault", "truncate:12"});
    ASSERT_TRUE(unnamed->Started() && named->Started());

    CliRun run = RunCli(
        {"save", "--port", unnamed->Path(), "--baud", "115200", "--out", file.string()}, {}, 30s);
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find(unnamed->Path()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--model"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file));

    CliRun given = RunCli({"save", "--port", named->Path(), "--baud", "115200", "--model", "HS200",
                           "--out", file.string()},
                          {}, 30s);
    EXPECT_EQ(given.code, 0) << given.err;
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(file.c_str()));
    EXPECT_STREQ(saved.child("TovarinCfg").attribute("DeviceType").value(), "HS200");
    EXPECT_GT(std::distance(saved.child("TovarinCfg").children("Command").begin(),
                            saved.child("TovarinCfg").children("Command").end()),
              300);
}

// The file holds a made-up name with an escape sequence, a value containing INTERF, C39ENA twice
// (0, then 1), a serial setting and the read-only identity; exit 1 comes from the scanner refusing
// the made-up name.
TEST(CliApply, NamesDecideSkipsTheFirstDuplicateWinsAndControlsAreShownEscaped) {
    auto scanner = StartScanner("HS200");
    ASSERT_TRUE(scanner->Started());
    const std::string pty = scanner->Path();
    TempFolder folder;
    const std::string file =
        folder
            .Write("rules.xml", "<TovarinCfg DeviceType=\"HS200\">"
                                "<Command CommandName=\"AB\x1b[2J\" Value=\"1\"/>"
                                "<Command CommandName=\"USRNAM\" Value=\"INTERFACE-A\"/>"
                                "<Command CommandName=\"C39ENA\" Value=\"0\"/>"
                                "<Command CommandName=\"232BAD\" Value=\"5\"/>"
                                "<Command CommandName=\"C39ENA\" Value=\"1\"/>"
                                "<Command CommandName=\"QRYPDN\" Value=\"X\"/>"
                                "</TovarinCfg>")
            .string();
    CliRun run = RunCli({"apply", "--port", pty, file});
    EXPECT_EQ(run.code, 1) << run.err; // the scanner refuses the made-up name
    EXPECT_EQ(RawValue(pty, "USRNAM"), "INTERFACE-A") << "a value holding INTERF is sent";
    EXPECT_EQ(RawValue(pty, "C39ENA"), "0") << "the first of a duplicate name is sent";
    // 232BAD stays at the simulator's 8 rather than the file's 5, because serial settings are
    // skipped.
    EXPECT_EQ(RawValue(pty, "232BAD"), "8");
    EXPECT_NE(run.err.find(file + " holds C39ENA more than once"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("skipped 232BAD: interface or serial setting"), std::string::npos);
    EXPECT_NE(run.err.find("skipped QRYPDN: read-only"), std::string::npos);
    // The ESC byte of the refused name appears as <ESC> in the output.
    EXPECT_NE(run.out.find("refused: AB<ESC>[2J\n"), std::string::npos) << run.out;
    EXPECT_FALSE(HasControlBytes(run.out + run.err)) << run.out << run.err;

    // A value with control characters: the read-out on a terminal shows
    // them escaped, the file keeps the bytes.
    ASSERT_EQ(RunCli({"set", "--port", pty, "USRNAMa\x1b]0;owned\x07z"}).code, 0);
    CliRun shown = RunCli({"read", "--port", pty});
    EXPECT_EQ(shown.code, 0);
    // The name is padded to a column, six letters plus four spaces, before the value.
    EXPECT_NE(shown.out.find("\nUSRNAM    a<ESC>]0;owned<BEL>z\n"), std::string::npos);
    EXPECT_FALSE(HasControlBytes(shown.out));
    const auto readOut = folder / "readout.txt";
    ASSERT_EQ(RunCli({"read", "--port", pty, "--out", readOut.string()}).code, 0);
    EXPECT_NE(ReadFile(readOut).find("\nUSRNAM    a\x1b]0;owned\x07z\n"), std::string::npos);
}

// Runs tovarin-cli with its messages on a terminal (a pseudo-terminal of
// the test's) and its output dropped; returns what the terminal got.
std::string MessagesOnATerminal(const std::vector<std::string>& arguments) {
    // grantpt and unlockpt must succeed before the child can open the slave side by name.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    // ptsname's static buffer is copied into a string before fork.
    const std::string terminal = ::ptsname(master);
    std::string program = CliExecutable().string();
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Standard error becomes the terminal, so the program sees a terminal there, while
        // standard output goes to /dev/null.
        const int slave = ::open(terminal.c_str(), O_RDWR);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::setenv("TOVARIN_SERIAL_PORTS", "", 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    std::string shown;
    const auto end = std::chrono::steady_clock::now() + 30s;
    // Reads for at most 30 s in 100 ms polls; a failed or empty read means the slave side was
    // closed.
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                break; // the program ended and closed the terminal
            shown.append(buffer, static_cast<size_t>(got));
        } else if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    return shown;
}

// The simulator is given a buffer size of 300; progress must be shown on a terminal as one line
// rewritten with carriage returns, and nothing of it when standard error is a pipe.
TEST(CliApply, ProgressIsShownOnATerminal) {
    auto scanner = StartScanner("HS200", {"--buffer-size", "300"});
    ASSERT_TRUE(scanner->Started());
    TempFolder folder;
    const std::string file = (folder / "hs200.xml").string();
    ASSERT_EQ(RunCli({"save", "--model", "HS200", "--out", file}).code, 0);
    const std::string shown = MessagesOnATerminal({"apply", "--port", scanner->Path(), file});
    // Each progress update begins with a carriage return, so the line is rewritten in place.
    const std::string start = "\rsending to COM";
    EXPECT_NE(shown.find(start), std::string::npos) << shown;
    // Counted up to the whole, each count over the last.
    const size_t last = shown.rfind(start);
    ASSERT_NE(last, std::string::npos);
    // In the last update, the count after ": " and before "/" is what has been sent, e.g.
    // "412/412" gives "412", which must also begin the total after the slash.
    const size_t slash = shown.find('/', shown.find(": ", last));
    ASSERT_NE(slash, std::string::npos) << shown;
    const std::string done =
        shown.substr(shown.find(": ", last) + 2, slash - shown.find(": ", last) - 2);
    EXPECT_EQ(shown.compare(slash + 1, done.size(), done), 0) << shown.substr(last);
    // More than 5 carriage returns shows the line was rewritten repeatedly rather than printed
    // once.
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\r'), 5) << "one line, rewritten";

    // Without a terminal nothing of the kind is written.
    CliRun piped = RunCli({"apply", "--port", scanner->Path(), file}, {}, 30s);
    EXPECT_EQ(piped.err.find("sending to"), std::string::npos) << piped.err;
}

} // namespace
} // namespace tovarin::test
