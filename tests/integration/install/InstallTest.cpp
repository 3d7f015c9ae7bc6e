// The installed tree: cmake --install into a temporary DESTDIR, the tree made
// read-only, the installed programs run with a temporary home. They must find
// their data relative to themselves, write only into the user's XDG folders,
// and take the user's own Config files over the shipped ones.
#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tovarin::test {
namespace {

// The result of one RunProgram: the exit status and everything the program wrote to its standard
// output and error.
struct ProgramRun {
    int code = -1; // -1: killed after its time-out or not started
    std::string out;
    std::string err;
};

using Environment = std::map<std::string, std::string>;

// Runs a program with exactly the given environment. keepRunning: how long
// a program that has not ended by then may run before SIGTERM (0: wait up
// to a minute, then kill and fail).
ProgramRun RunProgram(const std::vector<std::string>& argv, const Environment& environment,
                      std::chrono::milliseconds keepRunning = std::chrono::milliseconds(0)) {
    // Output goes into files rather than pipes, so a child that writes a lot never blocks while
    // the parent only polls waitpid; the files are read once the child is reaped.
    TempFolder outputs;
    const fs::path outPath = outputs / "out";
    const fs::path errPath = outputs / "err";
    // The "name=value" strings, like argv's strings, must outlive execve, because envp and args
    // only point into them.
    std::vector<std::string> variables;
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    // Both arrays end with nullptr, as execve requires.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : variables)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    // The child sends stdin to /dev/null, so a program that reads input sees end of input. execve
    // does no PATH search, so argv[0] must be a full path. _exit(127) marks a failed exec with a
    // code that stays distinct from -1.
    pid_t child = ::fork();
    if (child == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    // code starts at -1, so a failed fork returns -1 with empty output.
    ProgramRun run;
    if (child < 0)
        return run;
    // A zero keepRunning means a 60000 ms limit; seconds(6) gives 6000 ms.
    const auto limit = keepRunning.count() > 0 ? keepRunning : std::chrono::milliseconds(60000);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool ended = false;
    // Polls every 20 ms with WNOHANG, so the wait never blocks past the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After SIGTERM the child gets 250 polls of 20 ms, about 5 s, to end. SIGKILL and a blocking
    // waitpid then reap it in any case. The code is -1 either way, which is what a test that
    // expects a still-running window checks for.
    if (!ended) {
        ::kill(child, SIGTERM);
        for (int i = 0; i < 250 && !ended; ++i) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        run.code = -1;
    } else {
        // A child ended by a signal also reports -1.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The files are read only after the child is reaped, so its output is complete.
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

// Every file and folder below root with its size and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Maps each path relative to root to "size@mtime" for regular files and to an empty string for
    // folders and symlinks. symlink_status keeps links from being followed. A 4096-byte file gives
    // "4096@" followed by the clock count. Any iterator error ends the walk early.
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        std::string stamp;
        if (fs::is_regular_file(fs::symlink_status(path)))
            stamp = std::to_string(fs::file_size(path)) + "@" +
                    std::to_string(fs::last_write_time(path).time_since_epoch().count());
        entries[fs::relative(path, root).string()] = stamp;
    }
    return entries;
}

// Adds or removes the write bits for owner, group and others. Granting changes root before the
// walk; revoking changes it after the walk. Symlinks are skipped, because fs::permissions follows
// them to their targets. Each failure is ignored.
void SetWritable(const fs::path& root, bool writable) {
    std::error_code error;
    auto change = [writable](const fs::path& path) {
        std::error_code ignored;
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove, ignored);
    };
    if (writable)
        change(root);
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink())
            change(it->path());
    }
    if (!writable)
        change(root);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Returns the first of three fixed folders in which this process may execute name. nullopt lets a
// test skip a check whose tool is absent.
std::optional<fs::path> FindProgram(const char* name) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        fs::path path = fs::path(folder) / name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

// The tree is installed once for the whole suite, and every test runs against it.
class Installed : public ::testing::Test {
protected:
    // DESTDIR puts the files under s_root while the programs are configured for /usr, so the tree
    // lies in s_root/usr. SetUpTestSuite cannot fail a test, so the outcome is kept in s_installed
    // for SetUp to assert. s_stage lives on the heap until TearDownTestSuite.
    static void SetUpTestSuite() {
        s_stage = new TempFolder;
        s_root = s_stage->Path() / "root";
        s_prefix = s_root / "usr";
        ProgramRun install =
            RunProgram({TOVARIN_CMAKE_COMMAND, "--install", TOVARIN_BUILD_DIR, "--prefix", "/usr"},
                       {{"DESTDIR", s_root.string()}, {"PATH", "/usr/bin:/bin"}});
        s_installOutput = install.out + install.err;
        s_installed = install.code == 0;
        // What a package manager leaves: nothing the user may change.
        SetWritable(s_root, false);
        // The snapshot is taken after the tree is made read-only; permission changes are not part
        // of it.
        s_before = Snapshot(s_root);
    }
    // Write bits return before the folder is deleted, because the TempFolder destructor only
    // restores rights on its top folder, and remove_all cannot empty a read-only folder.
    static void TearDownTestSuite() {
        SetWritable(s_root, true);
        delete s_stage;
        s_stage = nullptr;
    }
    // An ASSERT in SetUp stops each test when the install failed. Of a 5000-character output,
    // substr keeps the last 2000, from 3000 on.
    void SetUp() override {
        // The end of cmake's output says what failed.
        ASSERT_TRUE(s_installed) << s_installOutput.substr(
            s_installOutput.size() > 2000 ? s_installOutput.size() - 2000 : 0);
    }
    // The whole tree is compared, so an added, removed, resized or re-stamped entry fails
    // whichever test caused it.
    void TearDown() override {
        // No run of any test wrote into the installed tree.
        EXPECT_EQ(Snapshot(s_root), s_before);
    }

    // A user with nothing but a home; XDG variables as given.
    Environment User(const fs::path& home, Environment more = {}) const {
        // more is taken by value, so the caller's extras stay, and HOME, PATH and LANG override
        // any of them. No XDG variable is set unless one is given, so the programs fall back to
        // the defaults under home. The installed bin comes first in PATH.
        more["HOME"] = home.string();
        more["PATH"] = (s_prefix / "bin").string() + ":/usr/bin:/bin";
        more["LANG"] = "C.UTF-8";
        return more;
    }
    static fs::path Program(const char* name) { return s_prefix / "bin" / name; }

    static TempFolder* s_stage;
    static fs::path s_root;
    static fs::path s_prefix;
    static bool s_installed;
    static std::string s_installOutput;
    static std::map<std::string, std::string> s_before;
};

TempFolder* Installed::s_stage = nullptr;
fs::path Installed::s_root;
fs::path Installed::s_prefix;
bool Installed::s_installed = false;
std::string Installed::s_installOutput;
std::map<std::string, std::string> Installed::s_before;

// Every path below home that is not inside one of the allowed folders (their
// parents themselves, as folders, are fine).
std::vector<std::string> WrittenOutside(const fs::path& home,
                                        const std::vector<fs::path>& allowed) {
    // An entry counts as inside when it equals an allowed folder, lies below one (the "/" keeps
    // .config/tovarin2 out of .config/tovarin), or is a folder on the way to one. home/.config
    // passes as a folder, but a file home/.config/x.conf does not.
    std::vector<std::string> outside;
    for (const auto& [relative, stamp] : Snapshot(home)) {
        const fs::path path = home / relative;
        bool inside = false;
        for (const fs::path& folder : allowed) {
            const std::string p = path.string(), f = folder.string();
            inside = inside || p == f || p.rfind(f + "/", 0) == 0 ||
                     (fs::is_directory(path) && f.rfind(p + "/", 0) == 0);
        }
        if (!inside)
            outside.push_back(relative);
    }
    return outside;
}

TEST_F(Installed, TheTreeHoldsProgramsDataAndWhatTheDesktopNeeds) {
    const char* expected[] = {
        "bin/tovarin",
        "bin/tovarin-cli",
        "bin/tovarin-scanner-sim",
        "libexec/tovarin/TovarinCrashReporter",
        "share/tovarin/Config/devicesinfo.xml",
        "share/tovarin/Config/HS200.xml",
        "share/tovarin/Config/language.xml",
        "share/tovarin/Images/logo.png",
        "share/tovarin/Doc/help_en.html",
        "share/tovarin/lua/summary.lua",
        "share/applications/tovarin.desktop",
        "share/metainfo/org.tovarin.Tovarin.metainfo.xml",
        "share/icons/hicolor/scalable/apps/tovarin.svg",
        "share/icons/hicolor/48x48/apps/tovarin.png",
        "share/icons/hicolor/128x128/apps/tovarin.png",
        "share/man/man1/tovarin.1.gz",
        "share/man/man1/tovarin-cli.1.gz",
        "share/man/man1/tovarin-scanner-sim.1.gz",
        "share/bash-completion/completions/tovarin-cli",
        "share/doc/tovarin/README.md",
        "lib/udev/rules.d/60-tovarin.rules",
    };
    // Each installed path must be a regular file; the message names the one that is missing.
    for (const char* file : expected)
        EXPECT_TRUE(fs::is_regular_file(s_prefix / file)) << file;
    // Nothing lands beside the programs but the programs.
    for (const auto& entry : fs::directory_iterator(s_prefix / "bin"))
        EXPECT_TRUE(Contains(entry.path().filename().string(), "tovarin")) << entry.path();

    // Files that carry the version carry this one.
    EXPECT_TRUE(Contains(ReadFile(s_prefix / "share/metainfo/org.tovarin.Tovarin.metainfo.xml"),
                         "<release version=\"" TOVARIN_VERSION "\""));

    // The udev rules give plugdev the vendor the catalogue's models report
    // and tell about dialout for serial ports.
    const std::string rules = ReadFile(s_prefix / "lib/udev/rules.d/60-tovarin.rules");
    // The vendor is the four characters after the first <Default> that follows the USBVID setting.
    // The 9 is the length of "<Default>". They are lowercased to match udev's idVendor form, so
    // "1A2B" becomes "1a2b".
    const std::string model = ReadFile(s_prefix / "share/tovarin/Config/HS200.xml");
    const size_t setting = model.find("<CommandName>USBVID</CommandName>");
    ASSERT_NE(setting, std::string::npos);
    const size_t value = model.find("<Default>", setting) + 9;
    std::string vendor = model.substr(value, 4);
    for (char& c : vendor)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(Contains(rules, "ATTR{idVendor}==\"" + vendor + "\", GROUP=\"plugdev\"")) << rules;
    EXPECT_TRUE(Contains(rules, "SUBSYSTEM==\"hidraw\"")) << rules;
    EXPECT_TRUE(Contains(rules, "dialout")) << rules;
}

TEST_F(Installed, ProgramsFindTheirDataAndWriteOnlyIntoTheXdgFolders) {
    TempFolder user;
    const fs::path home = user / "home";
    fs::create_directories(home);
    const fs::path saved = user / "work" / "hs200.xml";
    fs::create_directories(saved.parent_path());

    ProgramRun save = RunProgram(
        {Program("tovarin-cli"), "save", "--model", "HS200", "-o", saved.string()}, User(home));
    EXPECT_EQ(save.code, 0) << save.err;
    EXPECT_TRUE(Contains(ReadFile(saved), "DeviceType=\"HS200\"")) << ReadFile(saved);

    // Both programs must report the same folders. With no XDG variables set, these are the
    // defaults under home, while the data folder and the crash reporter lie in the installed tree.
    for (const char* program : {"tovarin", "tovarin-cli"}) {
        ProgramRun version = RunProgram({Program(program), "--version", "--verbose"}, User(home));
        EXPECT_EQ(version.code, 0) << program << version.err;
        for (const std::string& line :
             {"data folder: " + (s_prefix / "share/tovarin").string() + "\n",
              "configuration overrides: " + (home / ".config/tovarin/Config").string() + "\n",
              "settings: " + (home / ".config/tovarin").string() + "\n",
              "user data: " + (home / ".local/share/tovarin").string() + "\n",
              "crash dumps: " + (home / ".local/state/tovarin/dump").string() + "\n",
              "crash reporter: " + (s_prefix / "libexec/tovarin/TovarinCrashReporter").string()})
            EXPECT_TRUE(Contains(version.out, line)) << program << " lacks " << line << "\n"
                                                     << version.out;
    }

    // The windows, started as from the menu, until they are closed.
    if (std::getenv("DISPLAY")) {
        // The window gets only DISPLAY and XAUTHORITY on top of the plain user environment.
        Environment desktop = User(home, {{"DISPLAY", std::getenv("DISPLAY")}});
        if (const char* xauthority = std::getenv("XAUTHORITY"))
            desktop["XAUTHORITY"] = xauthority;
        // After 6 s the window is still running and is killed, which gives -1. A program that
        // ended by itself would report its own exit code instead.
        ProgramRun window = RunProgram({Program("tovarin")}, desktop, std::chrono::seconds(6));
        EXPECT_EQ(window.code, -1) << "tovarin ended on its own: " << window.err;
        EXPECT_TRUE(fs::is_directory(home / ".local/state/tovarin/dump")) << window.err;
    }

    // The four allowed folders are the XDG defaults for the program; any other entry in home is
    // listed and fails the test.
    EXPECT_EQ(WrittenOutside(home, {home / ".config/tovarin", home / ".local/share/tovarin",
                                    home / ".local/state/tovarin", home / ".cache/tovarin"}),
              std::vector<std::string>{});

    // With the XDG folders named, the home stays untouched.
    const fs::path empty = user / "empty-home";
    fs::create_directories(empty);
    // The XDG folders lie outside the empty home and are not created beforehand.
    Environment xdg = User(empty, {{"XDG_CONFIG_HOME", (user / "x/config").string()},
                                   {"XDG_DATA_HOME", (user / "x/data").string()},
                                   {"XDG_STATE_HOME", (user / "x/state").string()},
                                   {"XDG_CACHE_HOME", (user / "x/cache").string()},
                                   {"XDG_RUNTIME_DIR", (user / "x/run").string()}});
    // -m is the short form of --model, and PR520 is a second model.
    ProgramRun again =
        RunProgram({Program("tovarin-cli"), "save", "-m", "PR520", "-o", saved.string()}, xdg);
    EXPECT_EQ(again.code, 0) << again.err;
    ProgramRun version = RunProgram({Program("tovarin"), "--version", "--verbose"}, xdg);
    EXPECT_TRUE(Contains(version.out, "temporary files: " + (user / "x/run/tovarin").string()))
        << version.out;
    // An empty home shows that, with these variables set, the programs wrote nothing relative to
    // HOME.
    EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(Installed, AFileInTheUsersConfigFolderOverridesTheShippedOne) {
    TempFolder user;
    const fs::path home = user / "home";
    const fs::path own = home / ".config/tovarin/Config";
    const fs::path shipped = s_prefix / "share/tovarin/Config";

    // A local model beside the shipped ones: a catalogue that lists it, and
    // its definition file, a copy of HS200's with another default baud rate.
    std::string catalogue = ReadFile(shipped / "devicesinfo.xml");
    // The new entry goes in just before the HS200 area imager entry. Its link names the definition
    // file written next.
    const std::string anchor = "<Device name=\"HS200 area imager\"";
    ASSERT_TRUE(Contains(catalogue, anchor));
    catalogue.insert(catalogue.find(anchor),
                     "<Device name=\"HS200 line model\" langID=\"ID_MODEL_HS200\" key=\"HS200L\" "
                     "barcode=\"1\" filename=\"hs200.png\" link=\"HS200L.xml\"/>\n  ");
    // Write creates home/.config/tovarin/Config along the way.
    user.Write("home/.config/tovarin/Config/devicesinfo.xml", catalogue);
    std::string definition = ReadFile(shipped / "HS200.xml");
    const std::string baud = "<CommandName>232BAD</CommandName>";
    const size_t setting = definition.find(baud);
    ASSERT_NE(setting, std::string::npos);
    // 20 is the length of "<Default>8</Default>": 9, plus 1, plus 10. Only the first such default
    // after 232BAD changes to 5.
    const size_t value = definition.find("<Default>8</Default>", setting);
    ASSERT_NE(value, std::string::npos);
    definition.replace(value, 20, "<Default>5</Default>");
    user.Write("home/.config/tovarin/Config/HS200L.xml", definition);
    // The shipped HS200 replaced as well, with the same change.
    user.Write("home/.config/tovarin/Config/HS200.xml", definition);

    struct Case {
        std::string model;
        std::string expected;
    };
    // A baud rate of 5 for both a new model and a shipped model's name shows that the user's files
    // are read before the shipped ones.
    for (const Case& c :
         {Case{"HS200L", "DeviceType=\"HS200L\""}, Case{"HS200", "DeviceType=\"HS200\""}}) {
        const fs::path saved = user / (c.model + ".xml");
        ProgramRun save = RunProgram(
            {Program("tovarin-cli"), "save", "-m", c.model, "-o", saved.string()}, User(home));
        EXPECT_EQ(save.code, 0) << c.model << ": " << save.err;
        const std::string text = ReadFile(saved);
        EXPECT_TRUE(Contains(text, c.expected)) << text;
        EXPECT_TRUE(Contains(text, "CommandName=\"232BAD\" Value=\"5\"")) << c.model << "\n"
                                                                          << text;
    }

    // Another user, without the local files, has the shipped ones only.
    const fs::path other = user / "other";
    fs::create_directories(other);
    // Without the local files, HS200L is unknown. The run must fail, and its error must name the
    // model.
    ProgramRun unknown = RunProgram(
        {Program("tovarin-cli"), "save", "-m", "HS200L", "-o", (user / "x.xml").string()},
        User(other));
    EXPECT_NE(unknown.code, 0);
    EXPECT_TRUE(Contains(unknown.err, "HS200L")) << unknown.err;
    ProgramRun plain = RunProgram(
        {Program("tovarin-cli"), "save", "-m", "HS200", "-o", (user / "plain.xml").string()},
        User(other));
    EXPECT_EQ(plain.code, 0) << plain.err;
    // The other user gets the shipped default of 8.
    EXPECT_TRUE(Contains(ReadFile(user / "plain.xml"), "CommandName=\"232BAD\" Value=\"8\""));
}

TEST_F(Installed, DesktopEntryAndMetainfoValidate) {
    // checked counts the validators found, so the test is skipped only when neither is installed.
    int checked = 0;
    if (auto validate = FindProgram("desktop-file-validate")) {
        ProgramRun run = RunProgram(
            {validate->string(), (s_prefix / "share/applications/tovarin.desktop").string()},
            User(s_stage->Path()));
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        // The output must not contain "error" even when the exit code is 0.
        EXPECT_FALSE(Contains(run.out + run.err, "error")) << run.out << run.err;
        ++checked;
    }
    if (auto appstream = FindProgram("appstreamcli")) {
        ProgramRun run =
            RunProgram({appstream->string(), "validate", "--no-net",
                        (s_prefix / "share/metainfo/org.tovarin.Tovarin.metainfo.xml").string()},
                       User(s_stage->Path()));
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}

// When man is absent, the page checks are skipped silently, but the completion checks still run.
TEST_F(Installed, ManPagesReadAndCompletionAnswers) {
    if (auto man = FindProgram("man")) {
        for (const char* page : {"tovarin", "tovarin-cli", "tovarin-scanner-sim"}) {
            const fs::path file = s_prefix / "share/man/man1" / (std::string(page) + ".1.gz");
            // -l reads the local file. MAN_KEEP_STDERR lets --warnings reach run.err, which must
            // stay empty; MANWIDTH fixes the layout.
            ProgramRun run =
                RunProgram({man->string(), "--warnings", "-l", file.string()},
                           User(s_stage->Path(), {{"MANWIDTH", "80"}, {"MAN_KEEP_STDERR", "1"}}));
            EXPECT_EQ(run.code, 0) << page << run.err;
            EXPECT_EQ(run.err, "") << page;
            for (const char* section : {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"})
                EXPECT_TRUE(Contains(run.out, section)) << page << " lacks " << section;
        }
    }
    const fs::path bashCompletion = "/usr/share/bash-completion/bash_completion";
    // The skip comes after the man checks, so their failures are still recorded.
    if (!fs::exists(bashCompletion))
        GTEST_SKIP() << "bash-completion is not installed";
    struct Case {
        std::string line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tovarin-cli sa", {"save"}},
        {"tovarin-cli save --model HS2", {"HS200", "HS200W"}},
        {"tovarin-cli get --j", {"--json"}},
    };
    for (const Case& c : cases) {
        // Sets the COMP_ variables as bash does during completion: the cursor at the end of the
        // line, the words split on whitespace, and the last word as the current one. "tovarin-cli
        // sa" gives COMP_CWORD 1. _tovarin_cli is then called directly, and COMPREPLY is printed
        // one entry per line.
        const std::string script =
            "source " + bashCompletion.string() + "; source " +
            (s_prefix / "share/bash-completion/completions/tovarin-cli").string() +
            "; COMP_LINE='" + c.line +
            "'; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<< \"$COMP_LINE\";"
            " COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); _tovarin_cli; printf '%s\\n' "
            "\"${COMPREPLY[@]}\"";
        ProgramRun run = RunProgram({"/bin/bash", "-c", script}, User(s_stage->Path()));
        EXPECT_EQ(run.code, 0) << run.err;
        // A set ignores order and duplicates. An empty COMPREPLY still prints one empty line,
        // which gives {""} and fails against the expected words.
        std::set<std::string> words;
        std::istringstream lines(run.out);
        for (std::string word; std::getline(lines, word);)
            words.insert(word);
        EXPECT_EQ(words, std::set<std::string>(c.expected.begin(), c.expected.end())) << c.line;
    }
}

} // namespace
} // namespace tovarin::test
