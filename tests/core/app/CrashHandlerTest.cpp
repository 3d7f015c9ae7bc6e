/*
 * Tests the crash handler by forking children that install it and then fault on purpose. Each
 * child writes a dump into a folder inside a temporary folder and starts a reporter script, which
 * records its arguments. The parent waits for the child and checks its wait status, that there is
 * exactly one dump, the dump's name against the clock, the text fields inside the dump, and the
 * reporter's arguments. Further cases cover a reporter path that does not exist and a dump folder
 * that is missing.
 */
#include "app/CrashHandler.h"
#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovarin {
namespace {

TEST(CrashHandler, DumpFileNameUsesCaptionAndLocalTime) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 7;
    time.tm_hour = 6;
    time.tm_min = 42;
    time.tm_sec = 28;
    // tm_year counts from 1900 and tm_mon from zero, so 11 appears as 12 in the name, and every
    // time field is zero-padded to two digits.
    EXPECT_EQ(CrashHandler::DumpFileName("uTovarin", time), "uTovarin20261207-064228.dmp");
    // In the caption part, spaces become underscores and dots become hyphens, and the time digits
    // follow straight after.
    EXPECT_EQ(CrashHandler::DumpFileName("u Tov.arin 2", time), "u_Tov-arin_220261207-064228.dmp");
}

enum class Fault { NullWrite, Abort, DivideSignal, BusSignal, IllegalSignal };

// The null write is the fault under test: the sanitizers must let it reach
// the signal handler.
[[noreturn]] __attribute__((no_sanitize("undefined", "address"))) void Crash(Fault fault) {
    switch (fault) {
    case Fault::NullWrite: {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        break;
    }
    case Fault::Abort:
        std::abort();
    case Fault::DivideSignal:
        std::raise(SIGFPE);
        break;
    case Fault::BusSignal:
        std::raise(SIGBUS);
        break;
    case Fault::IllegalSignal:
        std::raise(SIGILL);
        break;
    }
    // Reached only if a raised signal returns; exit code 99 would then fail the check that the
    // process ended with exit code 0.
    std::_Exit(99);
}

class CrashHandlerTest : public ::testing::Test {
protected:
    CrashHandlerTest() {
        // The dump folder must exist before any child installs the handler.
        std::filesystem::create_directory(folder / "dump");
        // The stand-in reporter records the arguments it was started with.
        auto reporter =
            folder.Write("reporter", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" +
                                         (folder / "reporter-args.tmp").string() + "\"\nmv \"" +
                                         (folder / "reporter-args.tmp").string() + "\" \"" +
                                         (folder / "reporter-args").string() + "\"\n");
        ::chmod(reporter.c_str(), 0755);
    }

    // Crashes a child that installed the handler; returns its wait status.
    int CrashChild(Fault fault, const std::filesystem::path& reporter) {
        pid_t child = ::fork();
        if (child == 0) {
            // A zone far from UTC shows that the name uses local time.
            ::setenv("TZ", "CST-8", 1);
            ::tzset();
            CrashHandlerSettings settings;
            settings.dumpFolder = folder / "dump";
            settings.reporterPath = reporter;
            settings.version = "9.8.7.6";
            if (!CrashHandler::Install(settings))
                std::_Exit(98);
            // This is called after Install. The dump's language line and the reporter's second
            // argument both come from this name.
            CrashHandler::SetLanguageName("cn");
            Crash(fault);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::vector<std::filesystem::path> Dumps() const {
        std::vector<std::filesystem::path> dumps;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "dump"))
            dumps.push_back(entry.path());
        return dumps;
    }

    // The dump names a time in UTC+8 between the two instants.
    static bool NamesTimeBetween(const std::string& name, time_t from, time_t to) {
        // Tries each second from before to after. Each one is shifted by eight hours and broken
        // down with gmtime_r, which matches what the child, under TZ CST-8 (UTC+8), gets from
        // local time.
        for (time_t t = from; t <= to; ++t) {
            time_t shifted = t + 8 * 3600;
            std::tm utc{};
            gmtime_r(&shifted, &utc);
            if (name == CrashHandler::DumpFileName("uTovarin", utc))
                return true;
        }
        return false;
    }

    test::TempFolder folder;
};

TEST_F(CrashHandlerTest, FatalSignalsWriteTheDumpAndStartTheReporter) {
    const std::pair<Fault, int> cases[] = {
        {Fault::NullWrite, SIGSEGV}, {Fault::Abort, SIGABRT},        {Fault::DivideSignal, SIGFPE},
        {Fault::BusSignal, SIGBUS},  {Fault::IllegalSignal, SIGILL},
    };
    for (auto [fault, signal] : cases) {
        SCOPED_TRACE(signal);
        // Each case starts with an empty dump folder and no reporter-args file, so the checks see
        // only this child's output.
        std::filesystem::remove_all(folder / "dump");
        std::filesystem::create_directory(folder / "dump");
        std::filesystem::remove(folder / "reporter-args");

        // The two clock readings bracket the crash, so the dump's timestamp must fall between
        // them.
        time_t before = std::time(nullptr);
        int status = CrashChild(fault, folder / "reporter");
        time_t after = std::time(nullptr);
        // The reporter started, so the process ended with exit code 0.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);

        auto dumps = Dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(NamesTimeBetween(dumps[0].filename().string(), before, after))
            << dumps[0].filename();
        std::string dump = test::ReadFile(dumps[0]);
        // The signal number must be followed by a space and an opening parenthesis, so a number
        // that only starts with the right digits does not match.
        EXPECT_NE(dump.find("signal: " + std::to_string(signal) + " ("), std::string::npos) << dump;
        EXPECT_NE(dump.find("address: 0x"), std::string::npos);
        EXPECT_NE(dump.find("version: 9.8.7.6"), std::string::npos);
        EXPECT_NE(dump.find("language: cn"), std::string::npos);
        EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);

        // The reporter runs detached from the crashed process: wait for it.
        for (int i = 0; i < 100 && !std::filesystem::exists(folder / "reporter-args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The script prints each argument on its own line: first the dump path, then the language
        // name.
        EXPECT_EQ(test::ReadFile(folder / "reporter-args"), dumps[0].string() + "\ncn\n");
    }
}

TEST_F(CrashHandlerTest, WithoutAReporterTheSignalEndsTheProcess) {
    int status = CrashChild(Fault::NullWrite, folder / "no-such-reporter");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // Even without a reporter, the child still dies by SIGSEGV.
    EXPECT_EQ(Dumps().size(), 1u); // the dump is still written
}

TEST_F(CrashHandlerTest, MissingDumpFolderLeavesTheDefaultHandling) {
    std::filesystem::remove_all(folder / "dump");
    std::filesystem::create_directory(folder / "dump-parent");
    int status = CrashChild(Fault::Abort, folder / "reporter");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    // The reporter never ran, so its argument file does not exist.
    EXPECT_FALSE(std::filesystem::exists(folder / "reporter-args"));
}

} // namespace
} // namespace tovarin
