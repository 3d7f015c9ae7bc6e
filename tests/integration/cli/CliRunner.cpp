/*
 * Runs the built tovarin-cli as a forked child with its standard output and standard error on two
 * pipes, draining both with poll until both reach end of file or the deadline passes, in which
 * case the child is killed and the test fails. The child is always reaped, and the exit status and
 * elapsed time go into a CliRun. Simulated scanners are started as SimProcess objects pointed at
 * the shipped Config folder. RawValue reads one setting straight over a HostPort, so tests can
 * check the simulator's state without the program's own code.
 */
#include "CliRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovarin::test {

// TOVARIN_BIN_DIR is a build-time macro, so the tests run whichever binary the build put there.
std::filesystem::path CliExecutable() {
    return std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-cli";
}

nlohmann::json CliRun::Json() const {
    try {
        return nlohmann::json::parse(out);
    } catch (const std::exception& error) {
        // A parse error is a non-fatal failure and gives a null JSON value, so the test goes on
        // and later lookups on it fail on their own.
        ADD_FAILURE() << "not JSON (" << error.what() << "):\n" << out;
        return {};
    }
}

CliRun RunCli(const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment,
              std::chrono::milliseconds timeout) {
    CliRun run;
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the original pipe ends out of the executed program; dup2 below gives fds 1
    // and 2 without that flag, so after exec the child holds exactly one writer per pipe and end
    // of file arrives when it exits.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    std::string program = CliExecutable().string();
    // execv needs non-const char pointers, so the arguments are copied and argv is built before
    // fork; the copies outlive execv, and the child allocates nothing.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Taken before fork, so both the time-out and `elapsed` include the program's start-up.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // Emptied before the caller's variables are applied, so a TOVARIN_SERIAL_PORTS passed in
        // `environment` still wins.
        setenv("TOVARIN_SERIAL_PORTS", "", 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        // Reached only if execv failed; _exit skips the parent's atexit handlers and buffers
        // copied by fork, and the parent sees exit status 127.
        _exit(127);
    }
    // The parent must drop its write ends, or the read ends would never see end of file and every
    // run would last until the time-out.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    // An absolute deadline: each poll waits only for what is left, e.g. a 20000 ms time-out with
    // 19950 ms gone polls for 50 ms.
    const auto end = start + timeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // A poll time-out (0) or an interrupted poll (-1) loops back to the deadline check, which
        // ends the loop.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are read as well, so a closed pipe yields a read of 0 and is
            // closed; poll ignores entries whose fd was set to -1.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[i]->append(buffer, static_cast<size_t>(count));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    // Reaps the child in every case, also after SIGKILL, so no zombie is left.
    waitpid(pid, &status, 0);
    run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (killed) {
        ADD_FAILURE() << "tovarin-cli did not end within " << timeout.count() << " ms";
        return run;
    }
    // A death by signal has no exit status and is reported as -1, like a killed run.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::unique_ptr<SimProcess> StartScanner(const std::string& model,
                                         const std::vector<std::string>& options) {
    // --exit-after makes the simulator end on its own even if the test never stops it.
    std::vector<std::string> arguments = {"--model",      model,
                                          "--config-dir", std::string(TOVARIN_DATA_DIR) + "/Config",
                                          "--exit-after", "120"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return std::make_unique<SimProcess>(arguments);
}

std::string RawValue(const std::string& pty, const std::string& name, int baud) {
    HostPort port(pty);
    if (baud != 0)
        port.SetSpeed(baud);
    // The query is the setting's name followed by "*"; the value is the text between the name and
    // the next ACK, e.g. a reply holding "C39ENA0" then ACK gives "0".
    const std::string reply = port.Transact(name + "*");
    const size_t at = reply.find(name);
    const size_t ack = reply.find(ACK, at);
    // Searching for ACK from npos also gives npos, so a missing name is caught by both checks; the
    // marker text shows the reply in the assertion message instead of an empty value.
    if (at == std::string::npos || ack == std::string::npos)
        return "<no value in " + Visible(reply) + ">";
    return reply.substr(at + name.size(), ack - at - name.size());
}

} // namespace tovarin::test
