#include "app/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovarin {

namespace {

// Everything the handler needs is prepared here at installation, because a
// signal handler may not allocate, format with stdio or read the time zone.
constexpr size_t kPathMax = 4096;
constexpr size_t kTextMax = 260;

struct PreparedState {
    char dumpFolder[kPathMax];
    char reporterPath[kPathMax];
    char baseName[kTextMax];
    char version[64];
    std::atomic<long> utcOffsetSeconds;
};

PreparedState g_state;
char g_languageName[kTextMax]; // written on the ui thread, read by the handler
std::atomic<bool> g_handling{false};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::string DumpBaseName(std::string caption) {
    for (char& c : caption) {
        if (c == '.')
            c = '-';
        else if (c == ' ')
            c = '_';
    }
    return caption;
}

void CopyText(char* target, size_t size, const std::string& text) {
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// A small async-signal-safe writer for the dump's text.
class SafeWriter {
public:
    explicit SafeWriter(int fd) : m_fd(fd) {}
    SafeWriter& Text(const char* text) {
        size_t length = std::strlen(text);
        while (length > 0) {
            ssize_t written = ::write(m_fd, text, length);
            if (written <= 0) {
                if (written < 0 && errno == EINTR)
                    continue;
                break;
            }
            text += written;
            length -= static_cast<size_t>(written);
        }
        return *this;
    }
    SafeWriter& Number(unsigned long value, int base = 10, int width = 1) {
        char digits[32];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value > 0 && count < 31);
        while (count < width && count < 31)
            digits[count++] = '0';
        char text[33];
        for (int i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        text[count] = '\0';
        return Text(text);
    }

private:
    int m_fd;
};

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long days, int& year, int& month, int& day) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Appends the dump file name for the current time to path.
void AppendDumpName(char* path, size_t size) {
    long now = static_cast<long>(::time(nullptr)) + g_state.utcOffsetSeconds.load();
    long days = now / 86400, seconds = now % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    std::tm local{};
    CivilFromDays(days, local.tm_year, local.tm_mon, local.tm_mday);
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_hour = static_cast<int>(seconds / 3600);
    local.tm_min = static_cast<int>(seconds / 60 % 60);
    local.tm_sec = static_cast<int>(seconds % 60);

    // Formatting by hand: snprintf is not async-signal-safe.
    size_t length = std::strlen(path);
    auto put = [&](const char* text) {
        for (; *text && length + 1 < size; ++text)
            path[length++] = *text;
        path[length] = '\0';
    };
    auto putNumber = [&](int value, int width) {
        char text[16];
        text[width] = '\0';
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
        put(text);
    };
    put("/");
    put(g_state.baseName);
    putNumber(local.tm_year + 1900, 4);
    putNumber(local.tm_mon + 1, 2);
    putNumber(local.tm_mday, 2);
    put("-");
    putNumber(local.tm_hour, 2);
    putNumber(local.tm_min, 2);
    putNumber(local.tm_sec, 2);
    put(".dmp");
}

void WriteDump(int fd, int signal, siginfo_t* info) {
    SafeWriter out(fd);
    out.Text("Tovarin crash dump\n");
    out.Text("signal: ").Number(static_cast<unsigned long>(signal)).Text(" (");
    out.Text(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?").Text(")\n");
    out.Text("code: ").Number(static_cast<unsigned long>(info ? info->si_code : 0)).Text("\n");
    out.Text("address: 0x")
        .Number(reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr), 16)
        .Text("\n");
    out.Text("version: ").Text(g_state.version).Text("\n");
    out.Text("language: ").Text(g_languageName).Text("\n");
    out.Text("process: ").Number(static_cast<unsigned long>(::getpid())).Text("\n");
    out.Text("thread: ").Number(static_cast<unsigned long>(::gettid())).Text("\n");
    out.Text("backtrace:\n");
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
}

// Starts the reporter with the dump path and the language name. Returns true
// when the reporter's program could be executed.
bool StartReporter(const char* dumpPath) {
    // The pipe tells the parent whether exec worked: it closes on exec.
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        // A grandchild runs the reporter, so it outlives the crashed process
        // and is never left as a zombie of it.
        if (::fork() == 0) {
            ::setsid();
            char* const argv[] = {g_state.reporterPath, const_cast<char*>(dumpPath), g_languageName,
                                  nullptr};
            ::execv(g_state.reporterPath, argv);
            char failed = 1;
            ssize_t ignored = ::write(status[1], &failed, 1);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(status[1]);
    int ignored = 0;
    ::waitpid(child, &ignored, 0);
    char failed = 0;
    ssize_t got = ::read(status[0], &failed, 1);
    ::close(status[0]);
    return got == 0;
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    // A second fault while handling (or in another thread) goes to the
    // system's default handling.
    if (g_handling.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    char dumpPath[kPathMax];
    CopyText(dumpPath, sizeof dumpPath, g_state.dumpFolder);
    AppendDumpName(dumpPath, sizeof dumpPath);

    int fd = ::open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        WriteDump(fd, signal, info);
        ::close(fd);
        if (StartReporter(dumpPath))
            ::_exit(0);
    }
    // No dump or no reporter: let the system handle the signal (core file,
    // exit status of the signal).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

bool CrashHandler::Install(const CrashHandlerSettings& settings) {
    CopyText(g_state.dumpFolder, sizeof g_state.dumpFolder, settings.dumpFolder.string());
    CopyText(g_state.reporterPath, sizeof g_state.reporterPath, settings.reporterPath.string());
    CopyText(g_state.baseName, sizeof g_state.baseName,
             DumpBaseName(settings.caption.substr(0, kTextMax - 1)));
    CopyText(g_state.version, sizeof g_state.version, settings.version);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    g_state.utcOffsetSeconds = local.tm_gmtoff;

    // backtrace() loads its unwinder on first use; do that now, not in the
    // handler.
    void* frame[1];
    ::backtrace(frame, 1);

    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (int signal : kFatalSignals)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

void CrashHandler::SetLanguageName(const std::string& name) {
    CopyText(g_languageName, sizeof g_languageName, name);
}

std::string CrashHandler::DumpFileName(const std::string& caption, const std::tm& localTime) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d.dmp", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return DumpBaseName(caption) + text;
}

} // namespace tovarin
