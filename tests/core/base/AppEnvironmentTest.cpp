/*
 * Tests how the program finds and uses its folders, covering the output file option, the version
 * strings, creation of working folders, config overrides, the atomic writer and the font choice.
 * ProgramFolders::Find chooses between two layouts. A portable tree keeps everything beside the
 * program. An installed tree reads data from share/tovarin and puts writable folders where the XDG
 * variables or HOME say. The folder tests build their trees inside a temporary folder and pass
 * Find an environment built from a map by Variables, so the real environment of the test run plays
 * no part.
 */
#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/ProgramFonts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace tovarin {
namespace {

// One command line with the output path expected from it; args[0] is the program name.
struct OutputFileCase {
    std::vector<std::string> args;
    std::string expected;
};

TEST(AppEnvironment, OutputFilePathFollowsTheFileOption) {
    // The option name matches in any case and a later -File wins. A trailing -File with no value
    // keeps the earlier value. --File is not the option, and args[0] is never read as one.
    const OutputFileCase cases[] = {
        {{"tovarin"}, ""},
        {{"tovarin", "-File", "/tmp/out.txt"}, "/tmp/out.txt"},
        {{"tovarin", "-file", "lower.txt"}, "lower.txt"},
        {{"tovarin", "-FILE", "upper.txt"}, "upper.txt"},
        {{"tovarin", "-File"}, ""},
        {{"tovarin", "-File", "first.txt", "-File", "second.txt"}, "second.txt"},
        {{"tovarin", "-File", "kept.txt", "-File"}, "kept.txt"},
        {{"tovarin", "--File", "x.txt", "other"}, ""},
        {{"-File", "argv0-is-not-an-option"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputFilePathFromArgs(c.args), c.expected) << ::testing::PrintToString(c.args);
}

TEST(AppEnvironment, DisplayVersionTakesThreeNumbers) {
    EXPECT_EQ(DisplayVersionOf("1.0.0.5"), "1.0.0");
    EXPECT_EQ(DisplayVersionOf("12.34.56.78"), "12.34.56");
    EXPECT_EQ(DisplayVersionOf(CompiledFullVersion()), TOVARIN_VERSION_DISPLAY_EXPECTED);
}

TEST(AppEnvironment, CompiledVersionHasFourNumbers) {
    std::string version = CompiledFullVersion();
    // Three dots mean four numbers.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    // rfind with position 0 returns 0 only when the version starts with TOVARIN_VERSION.
    EXPECT_EQ(version.rfind(TOVARIN_VERSION, 0), 0u) << version;
}

TEST(AppEnvironment, WorkingFoldersAreCreatedAndFailuresIgnored) {
    test::TempFolder folder;
    AppEnvironment environment;
    environment.SetProgramFolder(folder.Path());
    environment.CreateWorkingFolders();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dump"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "tmp"));
    // A second call must not fail on folders that already exist.
    environment.CreateWorkingFolders(); // existing folders are fine

    // A program folder that cannot be written: no exception, no folders.
    auto plainFile = folder.Write("program", "not a folder");
    // Creating folders under a regular file fails, and the call must swallow that failure.
    environment.SetProgramFolder(plainFile);
    EXPECT_NO_THROW(environment.CreateWorkingFolders());
    EXPECT_FALSE(std::filesystem::exists(plainFile / "dump"));
}

// An environment of a few variables, for ProgramFolders::Find.
EnvironmentLookup Variables(std::map<std::string, std::string> values) {
    // The lambda owns the map after the move, so it stays valid once Variables returns. An absent
    // name gives nullopt, which is unlike a present but empty value.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

// An installed tree under folder/usr: programs, helper and data, as the
// install rules lay them out.
std::filesystem::path LayInstalledTree(const test::TempFolder& folder) {
    // Only the presence of these paths matters, so every file is empty except the config
    // catalogue.
    folder.Write("usr/bin/tovarin", "");
    folder.Write("usr/libexec/tovarin/TovarinCrashReporter", "");
    folder.Write("usr/share/tovarin/Config/devicesinfo.xml", "<Devices/>");
    return folder / "usr";
}

TEST(ProgramFolders, ABuildTreeKeepsEverythingBesideTheProgram) {
    test::TempFolder folder;
    folder.Write("Config/devicesinfo.xml", "<Devices/>");
    // A writable folder with its own Config counts as portable even though HOME is set, so every
    // folder is the program folder or lies below it.
    ProgramFolders found = ProgramFolders::Find(folder.Path(), Variables({{"HOME", "/home/user"}}));
    EXPECT_TRUE(found.portable);
    EXPECT_EQ(found.data, folder.Path());
    EXPECT_EQ(found.settings, folder.Path());
    EXPECT_EQ(found.userData, folder.Path());
    EXPECT_EQ(found.temp, folder / "tmp");
    EXPECT_EQ(found.dumps, folder / "dump");
    EXPECT_EQ(found.helpers, folder.Path());
    EXPECT_TRUE(found.configOverride.empty());
}

TEST(ProgramFolders, AProgramWithoutDataKeepsEverythingBesideIt) {
    test::TempFolder folder;
    folder.Write("bin/tovarin-cli", "");
    // Both the bin folder and its parent are tried. Neither has a data tree, so both stay portable
    // with everything beside the given folder.
    for (const std::filesystem::path& program : {folder / "bin", folder.Path()}) {
        ProgramFolders found = ProgramFolders::Find(program, Variables({{"HOME", "/home/u"}}));
        EXPECT_TRUE(found.portable) << program;
        EXPECT_EQ(found.data, program);
        EXPECT_EQ(found.settings, program);
    }
}

TEST(ProgramFolders, AnInstalledTreeReadsItsShareFolderAndWritesTheXdgFolders) {
    test::TempFolder folder;
    const std::filesystem::path prefix = LayInstalledTree(folder);
    struct Case {
        std::map<std::string, std::string> variables;
        std::string settings, userData, temp, dumps;
    };
    // Defaults under HOME are .config, .local/share, .cache/tovarin/tmp and
    // .local/state/tovarin/dump. XDG_RUNTIME_DIR gives the temp folder without tmp, as the second
    // case shows. In the third case the relative runtime value is ignored, so the absolute cache
    // folder with tmp applies.
    const Case cases[] = {
        {{{"HOME", "/home/u"}},
         "/home/u/.config/tovarin",
         "/home/u/.local/share/tovarin",
         "/home/u/.cache/tovarin/tmp",
         "/home/u/.local/state/tovarin/dump"},
        {{{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "/x/config"},
          {"XDG_DATA_HOME", "/x/data"},
          {"XDG_STATE_HOME", "/x/state"},
          {"XDG_CACHE_HOME", "/x/cache"},
          {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/x/config/tovarin",
         "/x/data/tovarin",
         "/run/user/1000/tovarin",
         "/x/state/tovarin/dump"},
        // Empty or relative values are not folders: the defaults apply.
        {{{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "relative"},
          {"XDG_DATA_HOME", ""},
          {"XDG_RUNTIME_DIR", "run"},
          {"XDG_CACHE_HOME", "/x/cache"}},
         "/home/u/.config/tovarin",
         "/home/u/.local/share/tovarin",
         "/x/cache/tovarin/tmp",
         "/home/u/.local/state/tovarin/dump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.variables));
        ProgramFolders found = ProgramFolders::Find(prefix / "bin", Variables(c.variables));
        EXPECT_FALSE(found.portable);
        EXPECT_EQ(found.program, prefix / "bin");
        EXPECT_EQ(found.data, prefix / "share/tovarin");
        EXPECT_EQ(found.helpers, prefix / "libexec/tovarin");
        EXPECT_EQ(found.settings, c.settings);
        // The config override folder is always settings/Config.
        EXPECT_EQ(found.configOverride, std::filesystem::path(c.settings) / "Config");
        EXPECT_EQ(found.userData, c.userData);
        EXPECT_EQ(found.temp, c.temp);
        EXPECT_EQ(found.dumps, c.dumps);
    }

    // The crash reporter in libexec/tovarin finds the same data.
    ProgramFolders reporter =
        ProgramFolders::Find(prefix / "libexec/tovarin", Variables({{"HOME", "/home/u"}}));
    EXPECT_EQ(reporter.data, prefix / "share/tovarin");
    EXPECT_EQ(reporter.helpers, prefix / "libexec/tovarin");
    EXPECT_FALSE(reporter.portable);
}

TEST(ProgramFolders, AReadOnlyPortableTreeWritesTheXdgFolders) {
    // Root ignores write permission, so the read-only case cannot be made.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    test::TempFolder folder;
    folder.Write("Config/devicesinfo.xml", "<Devices/>");
    // Write permission is removed only around the call to Find. Restoring it before the checks
    // means a failed expectation cannot leave a folder that cleanup cannot remove.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ProgramFolders found = ProgramFolders::Find(folder.Path(), Variables({{"HOME", "/home/u"}}));
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // Data is still read beside the program, but without write access the tree is not portable and
    // the settings move to the XDG default.
    EXPECT_FALSE(found.portable);
    EXPECT_EQ(found.data, folder.Path());
    EXPECT_EQ(found.settings, "/home/u/.config/tovarin");
}

TEST(AppEnvironment, ConfigFilesInTheOverrideFolderReplaceTheShippedOnes) {
    test::TempFolder folder;
    const std::filesystem::path prefix = LayInstalledTree(folder);
    folder.Write("usr/share/tovarin/Config/HS200.xml", "shipped");
    folder.Write("home/.config/tovarin/Config/devicesinfo.xml", "local catalogue");
    // A folder of the name is not a file to read.
    std::filesystem::create_directories(folder / "home/.config/tovarin/Config/HS200.xml");

    AppEnvironment environment;
    environment.SetFolders(
        ProgramFolders::Find(prefix / "bin", Variables({{"HOME", (folder / "home").string()}})));
    // A file in the override folder replaces the shipped one.
    EXPECT_EQ(environment.ConfigFile("devicesinfo.xml"),
              folder / "home/.config/tovarin/Config/devicesinfo.xml");
    // A folder named HS200.xml in the override folder is skipped, so the shipped file is used.
    EXPECT_EQ(environment.ConfigFile("HS200.xml"), prefix / "share/tovarin/Config/HS200.xml");
    // A name found in neither place still resolves to the shipped path.
    EXPECT_EQ(environment.ConfigFile("PR520.xml"), prefix / "share/tovarin/Config/PR520.xml");
    EXPECT_EQ(environment.Path("Images"), prefix / "share/tovarin/Images");

    // A portable tree reads only its own files.
    environment.SetProgramFolder(folder / "portable");
    EXPECT_EQ(environment.ConfigFile("devicesinfo.xml"),
              folder / "portable/Config/devicesinfo.xml");
}

TEST(AppEnvironment, InstalledWorkingFoldersAreTheUsersOwn) {
    test::TempFolder folder;
    const std::filesystem::path prefix = LayInstalledTree(folder);
    AppEnvironment environment;
    environment.SetFolders(ProgramFolders::Find(
        prefix / "bin", Variables({{"HOME", (folder / "home").string()},
                                   {"XDG_RUNTIME_DIR", (folder / "run").string()}})));
    environment.CreateWorkingFolders();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.local/state/tovarin/dump"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.config/tovarin"));
    // The runtime folder gets owner-only permissions, 0700.
    EXPECT_EQ(std::filesystem::status(folder / "run/tovarin").permissions(),
              std::filesystem::perms::owner_all);
    // Nothing is written into the installed tree.
    EXPECT_FALSE(std::filesystem::exists(prefix / "bin/tmp"));
    EXPECT_FALSE(std::filesystem::exists(prefix / "bin/dump"));

    // Describe gives one labelled line per folder, and each line ends in a newline.
    const std::string described = environment.Folders().Describe();
    for (const char* expected :
         {"data folder: ", "share/tovarin\n", "settings: ", "/home/.config/tovarin\n",
          "crash reporter: ", "libexec/tovarin/TovarinCrashReporter\n"})
        EXPECT_NE(described.find(expected), std::string::npos) << expected << "\n" << described;
}

TEST(AtomicFile, ReplacesTheTargetAndNamesThePathOnFailure) {
    test::TempFolder folder;
    auto target = folder / "kept.txt";
    // An empty string means the write succeeded.
    EXPECT_EQ(WriteFileAtomically(target, "first"), "");
    EXPECT_EQ(WriteFileAtomically(target, "second"), "");
    EXPECT_EQ(test::ReadFile(target), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // A missing parent folder makes the write fail, and the message names the full path.
    std::string failure = WriteFileAtomically(folder / "missing" / "x.txt", "data");
    EXPECT_NE(failure.find((folder / "missing" / "x.txt").string()), std::string::npos) << failure;
}

TEST(ProgramFonts, PrefersTheCjkFaceAndFallsBackToAMachineFace) {
    // A CJK face is chosen over DejaVu Sans and is reported under the name expected here, with
    // heights 18 and 24.
    auto yahei = ChooseProgramFont({"DejaVu Sans", "Microsoft YaHei"});
    EXPECT_EQ(yahei.face, "微软雅黑");
    EXPECT_EQ(yahei.height, 18);
    EXPECT_EQ(yahei.largerHeight, 24);

    // A different CJK face gives different heights, 16 and 18.
    auto noto = ChooseProgramFont({"DejaVu Sans", "Noto Sans CJK SC"});
    EXPECT_EQ(noto.face, "Noto Sans CJK SC");
    EXPECT_EQ(noto.height, 16);
    EXPECT_EQ(noto.largerHeight, 18);

    // With no faces installed, the choice falls back to Sans.
    EXPECT_EQ(ChooseProgramFont({}).face, "Sans");
}

} // namespace
} // namespace tovarin
