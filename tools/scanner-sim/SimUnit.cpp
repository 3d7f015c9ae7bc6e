/*
 * Connects one SimScanner to a pseudo-terminal and paces traffic the way a serial line would. Open
 * creates the terminal in raw mode and an optional symlink to it. ReadInput stamps each received
 * byte with an arrival time spaced one byte-time apart. Process then releases the due bytes to the
 * frame collector and passes complete frames to Answer, which applies the fault mode and queues a
 * reply chunk. WriteDue writes only as many bytes as the line speed allows. The caller polls with
 * PollEvents, sleeps until NextDeadline, then calls ReadInput and Process.
 */
#include "SimUnit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tovarin::sim {

namespace {

// A partly received frame is forgotten after this much silence.
constexpr auto kFrameSilence = std::chrono::seconds(3);
// How long a pulled cable waits for the host to take bytes already sent.
constexpr auto kUnplugGrace = std::chrono::milliseconds(500);
// While an unplug waits for the host to drain the line, NextDeadline wakes the caller at this
// interval.
constexpr auto kUnplugPoll = std::chrono::milliseconds(5);
// Bytes received but not yet through the paced line.
constexpr std::size_t kInputLimit = 1 << 20;

// Unsupported rates give B0. Open then leaves the line speed alone.
speed_t SpeedConstant(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

} // namespace

// No terminal exists until Open is called.
SimUnit::SimUnit(SimScanner scanner, std::string linkPath, int baud, bool checkLineSpeed,
                 bool verbose)
    : m_scanner(std::move(scanner)), m_linkPath(std::move(linkPath)), m_baud(baud),
      m_checkLineSpeed(checkLineSpeed), m_verbose(verbose) {}

SimUnit::~SimUnit() {
    Unplug();
}

// If the unit is already open, this returns true and leaves error untouched. On each failure,
// descriptors opened so far are closed before returning false.
bool SimUnit::Open(std::string& error) {
    if (IsOpen())
        return true;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            close(master);
        return false;
    }
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) != 0) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        close(master);
        return false;
    }
    int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        close(master);
        return false;
    }
    // A serial line passes bytes unchanged until the host sets it up.
    termios settings{};
    // The slave side is set to raw mode, and to the configured speed only when that rate maps to a
    // constant.
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    if (m_baud > 0 && SpeedConstant(m_baud) != B0) {
        cfsetispeed(&settings, SpeedConstant(m_baud));
        cfsetospeed(&settings, SpeedConstant(m_baud));
    }
    tcsetattr(slave, TCSANOW, &settings);
    // A non-blocking master lets the ReadInput loop end when no data is left, and makes write
    // report EAGAIN instead of stalling.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slave = slave;
    m_slavePath = name;
    m_collector.Reset();
    m_input.clear();
    m_output.clear();
    m_writeBlocked = false;
    // This must come after m_slavePath is set, because the link points at that path.
    MakeLink();
    return true;
}

// Closing the master ends the line for the host. Any pending unplug and all buffered bytes are
// discarded.
void SimUnit::Unplug() {
    if (!IsOpen())
        return;
    RemoveLink();
    close(m_master);
    close(m_slave);
    m_unplugSince.reset();
    m_master = m_slave = -1;
    m_input.clear();
    m_output.clear();
    m_collector.Reset();
    Log("line closed (unplugged)");
}

// An existing symlink is replaced. Any other file at that path is left alone with a warning.
void SimUnit::MakeLink() {
    if (m_linkPath.empty())
        return;
    struct stat info {};
    if (lstat(m_linkPath.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            std::cerr << "tovarin-scanner-sim: " << m_linkPath
                      << " exists and is not a link; not replaced\n";
            return;
        }
        unlink(m_linkPath.c_str());
    }
    if (symlink(m_slavePath.c_str(), m_linkPath.c_str()) != 0)
        std::cerr << "tovarin-scanner-sim: cannot link " << m_linkPath << ": "
                  << std::strerror(errno) << "\n";
}

void SimUnit::RemoveLink() {
    if (m_linkPath.empty())
        return;
    struct stat info {};
    char target[256] = {};
    // The link is removed only while it still points at this unit's slave path. The zeroed buffer,
    // read with one byte less than its size, keeps the readlink result terminated.
    if (lstat(m_linkPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        readlink(m_linkPath.c_str(), target, sizeof target - 1) > 0 && m_slavePath == target)
        unlink(m_linkPath.c_str());
}

short SimUnit::PollEvents() const {
    if (!IsOpen())
        return 0;
    // POLLOUT is requested only after a write was blocked.
    return static_cast<short>(POLLIN | (m_writeBlocked ? POLLOUT : 0));
}

// Example: at 9600 baud, 10 / 9600 s is about 1.04 ms per byte. With no baud set, the zero
// duration turns pacing off.
Clock::duration SimUnit::ByteTime() const {
    if (m_baud <= 0)
        return Clock::duration::zero();
    // 8N1: a start bit, eight data bits and a stop bit.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(10.0 / m_baud));
}

void SimUnit::ReadInput(Clock::time_point now) {
    if (!IsOpen())
        return;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(m_master, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        Clock::duration byteTime = ByteTime();
        // Bytes are spaced from the later of now and the end of the previous burst. For example,
        // at 9600 baud three bytes read at time T arrive at about T+1.04, T+2.08 and T+3.13 ms.
        Clock::time_point arrival = std::max(now, m_inputClock);
        for (ssize_t i = 0; i < count; ++i) {
            // A scanner's receive buffer overruns when the host sends far
            // faster than the line carries; the rest is lost.
            if (m_input.size() >= kInputLimit)
                break;
            arrival += byteTime;
            m_input.emplace_back(buffer[i], arrival);
        }
        m_inputClock = arrival;
    }
}

bool SimUnit::LineSpeedMatches() const {
    if (!m_checkLineSpeed || m_baud <= 0)
        return true;
    termios settings{};
    // The master reports the settings the host gave the line.
    if (tcgetattr(m_master, &settings) != 0)
        return true;
    return cfgetospeed(&settings) == SpeedConstant(m_baud);
}

void SimUnit::Process(Clock::time_point now) {
    if (!IsOpen())
        return;
    // While an unplug is pending, nothing else runs. The line closes once the slave has no unread
    // bytes left, or once the grace period has passed.
    if (m_unplugSince) {
        int waiting = 0;
        if (ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting == 0 ||
            now - *m_unplugSince > kUnplugGrace) {
            m_unplugSince.reset();
            Unplug();
        }
        return;
    }
    while (!m_input.empty() && m_input.front().second <= now) {
        auto [byte, arrival] = m_input.front();
        m_input.pop_front();
        // The silence is measured between arrival times, so a slow host restarts a partial frame.
        if (m_collector.InFrame() && arrival - m_lastInput > kFrameSilence)
            m_collector.Reset();
        m_lastInput = arrival;
        if (auto frame = m_collector.Feed(byte)) {
            // A frame sent at a different speed than the unit's gets no reply at all.
            if (!LineSpeedMatches()) {
                Log("frame at the wrong line speed: ignored");
                continue;
            }
            Answer(*frame, arrival);
            if (!IsOpen())
                return;
        }
    }
    // This also drops a partial frame when no further bytes are queued.
    if (m_collector.InFrame() && m_input.empty() && now - m_lastInput > kFrameSilence)
        m_collector.Reset();
    WriteDue(now);
}

void SimUnit::Answer(const RequestFrame& frame, Clock::time_point now) {
    Log("request " + frame.body);
    if (frame.prefix != '@' && frame.prefix != '#')
        return; // not a command frame: no scanner answers it
    Chunk chunk;
    // Silent sends nothing. Nak and Enq refuse every command with one status. Garbage sends noise.
    // None lets the scanner handle the frame.
    switch (m_faults.mode) {
    case FaultMode::Silent:
        return;
    case FaultMode::Nak:
        chunk.bytes = m_scanner.Refuse(frame, kNak);
        break;
    case FaultMode::Enq:
        chunk.bytes = m_scanner.Refuse(frame, kEnq);
        break;
    case FaultMode::Garbage:
        for (std::size_t i = 0; i < m_faults.garbageBytes; ++i) {
            // The seed advances once per byte, and bits 16 to 23 become the byte. STX and ETX are
            // replaced by 0x7F so the noise never contains a frame delimiter.
            m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
            char c = static_cast<char>((m_noiseSeed >> 16) & 0xFF);
            chunk.bytes.push_back(c == kStx || c == kEtx ? '\x7F' : c);
        }
        break;
    case FaultMode::None: {
        SimScanner::Outcome outcome = m_scanner.Handle(frame);
        if (!outcome.answered)
            return;
        chunk.bytes = outcome.reply;
        chunk.baudAfter = outcome.newBaud;
        // The flag accumulates across frames until TakeMemoryChanged reads and clears it.
        m_memoryChanged = m_memoryChanged || outcome.memoryChanged;
        break;
    }
    }
    // truncateNext applies to one reply only and is then cleared.
    if (m_faults.truncateNext) {
        chunk.bytes.resize(std::min(chunk.bytes.size(), *m_faults.truncateNext));
        m_faults.truncateNext.reset();
    }
    chunk.readyAt = now + m_faults.slow;
    Queue(std::move(chunk), now);
}

// An unsolicited chunk carries no baud change and can go out as soon as its delay has passed.
void SimUnit::SendUnsolicited(const std::string& bytes, Clock::time_point now,
                              Clock::duration delay) {
    if (!IsOpen())
        return;
    Queue(Chunk{bytes, now + delay, 0}, now);
    WriteDue(now);
}

void SimUnit::Queue(Chunk chunk, Clock::time_point now) {
    // The output clock moves up to now only when the queue is idle, so idle time is never counted
    // as sending time. A chunk queued behind others follows on from the previous one's last byte.
    if (m_output.empty())
        m_outputClock = std::max(m_outputClock, now);
    m_output.push_back(std::move(chunk));
}

void SimUnit::WriteDue(Clock::time_point now) {
    m_writeBlocked = false;
    while (IsOpen() && !m_output.empty()) {
        Chunk& chunk = m_output.front();
        // An emptied chunk marks the end of a reply; any baud change it carries applies only then,
        // before the chunk is popped.
        if (chunk.bytes.empty()) {
            if (chunk.baudAfter > 0) {
                // A new line speed holds once the reply that set it is out.
                Log("line speed " + std::to_string(chunk.baudAfter));
                // The speed is changed only while pacing is on.
                if (m_baud > 0)
                    m_baud = chunk.baudAfter;
            }
            m_output.pop_front();
            continue;
        }
        if (now < chunk.readyAt)
            return;
        Clock::time_point start = std::max(m_outputClock, chunk.readyAt);
        std::size_t due = chunk.bytes.size();
        Clock::duration byteTime = ByteTime();
        if (byteTime > Clock::duration::zero()) {
            if (now < start + byteTime)
                return;
            // Only whole byte-times since start are due. For example, at 9600 baud, 5 ms after
            // start gives 4 bytes.
            due = std::min<std::size_t>(due, static_cast<std::size_t>((now - start) / byteTime));
        }
        if (m_faults.unplugAfter)
            due = std::min(due, *m_faults.unplugAfter);
        ssize_t written = due == 0 ? 0 : write(m_master, chunk.bytes.data(), due);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                m_writeBlocked = true;
            return;
        }
        chunk.bytes.erase(0, static_cast<std::size_t>(written));
        // The output clock advances by exactly the bytes written, so the next write continues the
        // pacing from there.
        m_outputClock = start + byteTime * written;
        if (m_faults.unplugAfter) {
            *m_faults.unplugAfter -= static_cast<std::size_t>(written);
            // Once the unplug byte count is reached, the rest of the output is discarded and the
            // line closes later in Process.
            if (*m_faults.unplugAfter == 0) {
                // The cable goes once the host has taken the bytes sent so far.
                m_faults.unplugAfter.reset();
                m_unplugSince = now;
                m_output.clear();
                return;
            }
        }
        // A short write means the terminal is full, so the unit waits for POLLOUT before trying
        // again.
        if (static_cast<std::size_t>(written) < due) {
            m_writeBlocked = true;
            return;
        }
    }
}

// Returns the earliest of three times: the next queued input byte, the end of a partial frame's
// silence period, and the next output byte. The output time is skipped while blocked, because
// POLLOUT wakes the caller instead.
std::optional<Clock::time_point> SimUnit::NextDeadline() const {
    if (!IsOpen())
        return std::nullopt;
    if (m_unplugSince)
        return Clock::now() + kUnplugPoll;
    std::optional<Clock::time_point> next;
    auto consider = [&](Clock::time_point when) {
        if (!next || when < *next)
            next = when;
    };
    if (!m_input.empty())
        consider(m_input.front().second);
    if (m_collector.InFrame())
        consider(m_lastInput + kFrameSilence);
    if (!m_output.empty() && !m_writeBlocked) {
        const Chunk& chunk = m_output.front();
        Clock::time_point start = std::max(m_outputClock, chunk.readyAt);
        consider(chunk.bytes.empty() ? start : start + ByteTime());
    }
    return next;
}

// Reads the flag and clears it in one call.
bool SimUnit::TakeMemoryChanged() {
    bool changed = m_memoryChanged;
    m_memoryChanged = false;
    return changed;
}

void SimUnit::Log(const std::string& text) const {
    if (m_verbose)
        std::cerr << "tovarin-scanner-sim [" << m_slavePath << "] " << text << "\n";
}

} // namespace tovarin::sim
