// Collecting a 1 MB reply through a pseudo-terminal: the data-stream
// manager's ReadReply against plain read() calls on the same port with the
// same bytes. Prints the ratio of the two; the aim is at most 1.5.
#include "device/CZADaruVuzovuMnt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tovarin::CZADaruVuzovuMnt;

// A 7-byte head, then 50-byte records until the size reaches 1 MiB: 20,972 records make 1,048,607
// bytes, and the closing '\x03' brings it to 1,048,608; that last byte is the reply's only '\x03'.
std::string MakeReply() {
    std::string reply("\x02\x01"
                      "0000@");
    while (reply.size() < 1024 * 1024)
        reply += "IMGDAT0123456789ABCDEF0123456789ABCDEF0123456789\x06;";
    reply += "\x03";
    return reply;
}

// The function-local static is built once on first use, even when the peer threads and the main
// thread reach it together.
const std::string& Reply() {
    static const std::string reply = MakeReply();
    return reply;
}

// The device side: answers every frame (up to ETX) with the 1 MB reply.
class Peer {
public:
    // The master side is set up first; the Peer then holds its own descriptor of the slave side
    // for its whole life and makes it raw, since otherwise the line discipline would echo input
    // and treat the '\x03' byte as the interrupt character. The answering thread starts last, once
    // every member is set.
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
    // Run notices m_stop within one 20 ms poll; the descriptors are closed only after the join, so
    // the thread never reads a closed one.
    ~Peer() {
        m_stop = true;
        m_thread.join();
        close(m_keep);
        close(m_master);
    }
    const std::string& Path() const { return m_path; }

private:
    // Reads the master in 256-byte chunks and writes the whole reply for each '\x03' seen, looping
    // over partial writes; the master is blocking, so a full terminal buffer holds the write until
    // the reader drains it. A poll timeout or error just loops back to check m_stop.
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
    // Atomic because the main thread sets it while the peer thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The baseline: plain read() calls of up to 10240 bytes on a raw port.
class PlainPort {
public:
    explicit PlainPort(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios raw;
        tcgetattr(m_fd, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_fd, TCSANOW, &raw);
    }
    ~PlainPort() { close(m_fd); }
    // Sends one frame ending in '\x03' and reads until exactly the reply's size has arrived; any
    // read of zero or less fails the transfer. Each read starts below 1,048,608, so its 10,240
    // bytes stay well inside the 2 MiB buffer.
    bool Transfer() {
        if (write(m_fd, "x\x03", 2) != 2)
            return false;
        const size_t size = Reply().size();
        size_t total = 0;
        while (total < size) {
            ssize_t got = read(m_fd, m_buffer.data() + total, 10240);
            if (got <= 0)
                return false;
            total += static_cast<size_t>(got);
        }
        // Keeps the read bytes from being treated as unused.
        benchmark::DoNotOptimize(m_buffer.data());
        return true;
    }

private:
    int m_fd;
    std::vector<char> m_buffer = std::vector<char>(2 * 1024 * 1024);
};

// The data-stream manager opened on a port.
class ManagerPort {
public:
    // The manager gets a serial link for the slave path at 115200 baud with 8 data bits; m_opened
    // records whether opening it succeeded.
    explicit ManagerPort(const std::string& path) {
        auto link = std::make_unique<tovarin::DeviceLink>();
        link->kind = tovarin::DeviceLink::kSerial;
        link->serialRecord.port = zvds_serial_port_number(path.c_str());
        link->serialRecord.baudRate = 115200;
        link->serialRecord.dataBits = 8;
        m_opened = m_manager.OpenDevice(m_manager.AddDevice(std::move(link)));
    }
    bool Transfer() {
        m_manager.WriteText("x\x03");
        // The frame is written even when the port did not open, but the transfer then reports
        // failure; success also needs ReadReply to succeed and the received length to equal the
        // whole reply.
        return m_opened && m_manager.ReadReply(0) && m_manager.ReceivedLength() == Reply().size();
    }
    size_t Capacity() const { return m_manager.ReceiveCapacity(); }

private:
    CZADaruVuzovuMnt m_manager;
    bool m_opened = false;
};

// Returns 0 for no values, which keeps the ratio at 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Set by the benchmark and read by main after all runs; left at 0, it suppresses the ratio line.
double g_ratio = 0;

// Both ways in turns, so that load from elsewhere on the machine falls on
// both alike; the ratio is taken from the medians.
void ReadReplyAgainstRead(benchmark::State& state) {
    // Each side gets its own peer and pseudo-terminal, so the two ports never share a line.
    Peer plainPeer;
    Peer managerPeer;
    PlainPort plain(plainPeer.Path());
    ManagerPort manager(managerPeer.Path());
    std::vector<double> plainMs;
    std::vector<double> managerMs;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!plain.Transfer())
            state.SkipWithError("plain read failed");
        plainMs.push_back(MsSince(start));
        start = Clock::now();
        if (!manager.Transfer())
            state.SkipWithError("incomplete reply");
        managerMs.push_back(MsSince(start));
        // Manual time is in seconds, hence the division of the two millisecond timings.
        state.SetIterationTime((plainMs.back() + managerMs.back()) / 1000);
    }
    const double plainMedian = Median(plainMs);
    const double managerMedian = Median(managerMs);
    // For example, a manager median of 6 ms over a plain one of 4 ms gives 1.5, which main still
    // prints as within the limit.
    g_ratio = plainMedian > 0 ? managerMedian / plainMedian : 0;
    state.counters["read_ms"] = plainMedian;
    state.counters["ReadReply_ms"] = managerMedian;
    state.counters["ratio"] = g_ratio;
    state.counters["buffer_kb"] = static_cast<double>(manager.Capacity()) / 1024;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Reply().size()));
}

// Runs until at least 3 s of the manually reported time has passed.
BENCHMARK(ReadReplyAgainstRead)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio > 0)
        std::printf("ReadReply / read() of a 1 MB reply: %.2f (limit 1.5) %s\n", g_ratio,
                    g_ratio <= 1.5 ? "within the limit" : "OVER THE LIMIT");
    benchmark::Shutdown();
    return 0;
}
