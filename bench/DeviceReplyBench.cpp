// Collecting a 1 MB reply through a pseudo-terminal: the data-stream
// manager's ReadReply against plain read() calls on the same port with the
// same bytes. Prints the ratio of the two; the aim is at most 1.5.
#include "device/CZADaruVuzovuMnt.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using tovarin::CZADaruVuzovuMnt;

std::string MakeReply() {
    std::string reply("\x02\x01"
                      "0000@");
    while (reply.size() < 1024 * 1024)
        reply += "IMGDAT0123456789ABCDEF0123456789ABCDEF0123456789\x06;";
    reply += "\x03";
    return reply;
}

const std::string& Reply() {
    static const std::string reply = MakeReply();
    return reply;
}

// The device side: answers every frame (up to ETX) with the 1 MB reply.
class Peer {
public:
    Peer() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_path = ptsname(m_master);
        m_keep = open(m_path.c_str(), O_RDWR | O_NOCTTY);
        termios raw;
        tcgetattr(m_keep, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_keep, TCSANOW, &raw);
        m_thread = std::thread([this] { Run(); });
    }
    ~Peer() {
        m_stop = true;
        m_thread.join();
        close(m_keep);
        close(m_master);
    }
    const std::string& Path() const { return m_path; }

private:
    void Run() {
        char buffer[256];
        while (!m_stop) {
            pollfd fd{m_master, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0)
                continue;
            ssize_t got = read(m_master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\x03')
                    continue;
                const std::string& reply = Reply();
                for (size_t done = 0; done < reply.size();) {
                    ssize_t put = write(m_master, reply.data() + done, reply.size() - done);
                    if (put > 0)
                        done += static_cast<size_t>(put);
                }
            }
        }
    }
    int m_master = -1;
    int m_keep = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void PlainRead(benchmark::State& state) {
    Peer peer;
    int fd = open(peer.Path().c_str(), O_RDWR | O_NOCTTY);
    termios raw;
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    static char buffer[2 * 1024 * 1024];
    const size_t size = Reply().size();
    for (auto _ : state) {
        if (write(fd, "x\x03", 2) != 2)
            state.SkipWithError("write failed");
        size_t total = 0;
        while (total < size) {
            ssize_t got = read(fd, buffer + total, 10240);
            if (got <= 0) {
                state.SkipWithError("read failed");
                break;
            }
            total += static_cast<size_t>(got);
        }
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    close(fd);
}

void ManagerReadReply(benchmark::State& state) {
    Peer peer;
    CZADaruVuzovuMnt manager;
    auto link = std::make_unique<tovarin::DeviceLink>();
    link->kind = tovarin::DeviceLink::kSerial;
    link->serialRecord.port = zvds_serial_port_number(peer.Path().c_str());
    link->serialRecord.baudRate = 115200;
    link->serialRecord.dataBits = 8;
    tovarin::DeviceLink& added = manager.AddDevice(std::move(link));
    if (!manager.OpenDevice(added)) {
        state.SkipWithError("cannot open the port");
        return;
    }
    const size_t size = Reply().size();
    for (auto _ : state) {
        manager.WriteText("x\x03");
        if (!manager.ReadReply(0) || manager.ReceivedLength() != size)
            state.SkipWithError("incomplete reply");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["buffer_kb"] = static_cast<double>(manager.ReceiveCapacity()) / 1024;
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(ManagerReadReply)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double plain = 0;
    double manager = 0;
    for (const auto& [name, time] : reporter.times) {
        if (name.rfind("PlainRead", 0) == 0)
            plain = time;
        if (name.rfind("ManagerReadReply", 0) == 0)
            manager = time;
    }
    if (plain > 0 && manager > 0) {
        const double ratio = manager / plain;
        std::printf("ReadReply / read(): %.2f (limit 1.5) %s\n", ratio,
                    ratio <= 1.5 ? "within the limit" : "OVER THE LIMIT");
    }
    benchmark::Shutdown();
    return 0;
}
