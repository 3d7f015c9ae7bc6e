#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/ProgramFonts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

struct OutputFileCase {
    std::vector<std::string> args;
    std::string expected;
};

TEST(AppEnvironment, OutputFilePathFollowsTheFileOption) {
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
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    EXPECT_EQ(version.rfind(TOVARIN_VERSION, 0), 0u) << version;
}

TEST(AppEnvironment, WorkingFoldersAreCreatedAndFailuresIgnored) {
    test::TempFolder folder;
    AppEnvironment environment;
    environment.SetProgramFolder(folder.Path());
    environment.CreateWorkingFolders();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dump"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "tmp"));
    environment.CreateWorkingFolders(); // existing folders are fine

    // A program folder that cannot be written: no exception, no folders.
    auto plainFile = folder.Write("program", "not a folder");
    environment.SetProgramFolder(plainFile);
    EXPECT_NO_THROW(environment.CreateWorkingFolders());
    EXPECT_FALSE(std::filesystem::exists(plainFile / "dump"));
}

TEST(AtomicFile, ReplacesTheTargetAndNamesThePathOnFailure) {
    test::TempFolder folder;
    auto target = folder / "kept.txt";
    EXPECT_EQ(WriteFileAtomically(target, "first"), "");
    EXPECT_EQ(WriteFileAtomically(target, "second"), "");
    EXPECT_EQ(test::ReadFile(target), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);

    std::string failure = WriteFileAtomically(folder / "missing" / "x.txt", "data");
    EXPECT_NE(failure.find((folder / "missing" / "x.txt").string()), std::string::npos) << failure;
}

TEST(ProgramFonts, PrefersTheCjkFaceAndFallsBackToAMachineFace) {
    auto yahei = ChooseProgramFont({"DejaVu Sans", "Microsoft YaHei"});
    EXPECT_EQ(yahei.face, "微软雅黑");
    EXPECT_EQ(yahei.height, 18);
    EXPECT_EQ(yahei.largerHeight, 24);

    auto noto = ChooseProgramFont({"DejaVu Sans", "Noto Sans CJK SC"});
    EXPECT_EQ(noto.face, "Noto Sans CJK SC");
    EXPECT_EQ(noto.height, 16);
    EXPECT_EQ(noto.largerHeight, 18);

    EXPECT_EQ(ChooseProgramFont({}).face, "Sans");
}

} // namespace
} // namespace tovarin
