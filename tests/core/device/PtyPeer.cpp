/*
 * Plays a scanner for tests on the master side of a pseudo-terminal. The constructor opens the
 * pty, opens the slave itself and switches it to raw mode, then starts a thread in Run. Run cuts
 * what arrives into frames at each ETX, records each frame and its time under the mutex, and
 * passes it to the script on that thread; the script answers with Send, Pause or HangUp. The
 * atomics m_stop and m_hungUp end the loop, and the destructor joins the thread before closing
 * descriptors. SerialPortsVariable sets the port list variable and the extra port source, and
 * undoes both when destroyed.
 */
#include "PtyPeer.h"

#include "base/ConfiguredPorts.h"
#include "device/zvds/SerialPorts.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace tovarin::test {

namespace {
// Set at static initialization, so FrameTimes counts milliseconds since the test program started,
// not since this peer was made.
const auto kStart = std::chrono::steady_clock::now();

long NowMs() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - kStart)
                                 .count());
}
} // namespace

PtyPeer::PtyPeer(Script script) : m_script(std::move(script)) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    m_path = ptsname(m_master);
    // Holding the slave open keeps the pty in place while the program has its own handle closed.
    // cfmakeraw stops echo and line editing, so bytes pass through unchanged.
    m_keepSlave = open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw;
    if (m_keepSlave >= 0 && tcgetattr(m_keepSlave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m_keepSlave, TCSANOW, &raw);
    }
    // Started last because Run reads m_master.
    m_thread = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer() {
    // Run checks m_stop at least every 20 ms poll, and Send checks it while waiting for room, so
    // the join does not hang on a script stuck writing.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // After HangUp the master is already closed.
    if (!m_hungUp && m_master >= 0)
        close(m_master);
    if (m_keepSlave >= 0)
        close(m_keepSlave);
}

void PtyPeer::Run() {
    std::string pending;
    char chunk[65536];
    while (!m_stop && !m_hungUp) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, 20) <= 0)
            continue;
        ssize_t got = read(m_master, chunk, sizeof chunk);
        if (got <= 0)
            continue;
        pending.append(chunk, static_cast<size_t>(got));
        size_t end;
        // A frame runs up to and including the first ETX. For example, pending "AB\x03CD" gives
        // the frame "AB\x03" and keeps "CD" for the next read.
        while (!m_hungUp && (end = pending.find('\x03')) != std::string::npos) {
            std::string frame = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            {
                std::lock_guard lock(m_mutex);
                m_frames.push_back(frame);
                m_times.push_back(NowMs());
            }
            // The script runs outside the lock, so it may call Frames without blocking.
            if (m_script)
                m_script(*this, frame);
        }
    }
}

void PtyPeer::Send(const std::string& bytes, size_t piece, int pauseMs) {
    if (m_hungUp)
        return;
    if (piece == 0)
        piece = bytes.size();
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t n = std::min(piece, bytes.size() - at);
        size_t done = 0;
        while (done < n) {
            ssize_t put = write(m_master, bytes.data() + at + done, n - done);
            // While the pty is full, this waits up to 50 ms for room and gives up once m_stop is
            // set.
            if (put <= 0) {
                pollfd fd{m_master, POLLOUT, 0};
                poll(&fd, 1, 50);
                if (m_stop)
                    return;
                continue;
            }
            done += static_cast<size_t>(put);
        }
        // The pause falls only between pieces. For example, 10 bytes in pieces of 4 go out as 4, 4
        // and 2 with two pauses.
        if (pauseMs > 0 && at + n < bytes.size())
            Pause(pauseMs);
    }
}

void PtyPeer::Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void PtyPeer::HangUp() {
    // exchange makes any later call do nothing, so the master is closed once.
    if (m_hungUp.exchange(true))
        return;
    close(m_master);
    // The program must see the port go away, so the spare slave goes too.
    close(m_keepSlave);
    m_keepSlave = -1;
}

std::vector<std::string> PtyPeer::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<long> PtyPeer::FrameTimes() const {
    std::lock_guard lock(m_mutex);
    return m_times;
}

bool PtyPeer::WaitForFrames(size_t count, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            if (m_frames.size() >= count)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string ReplyFrame(const std::string& body) {
    // The literal is split because a hex escape would swallow the following "0000".
    // ReplyFrame("X") gives STX SOH "0000@X;" ETX.
    return std::string("\x02\x01"
                       "0000@") +
           body + ";\x03";
}

PtyPeer::Script Answer(const std::string& reply) {
    return [reply](PtyPeer& peer, const std::string&) { peer.Send(reply); };
}

SerialPortsVariable::SerialPortsVariable(const std::vector<std::string>& paths) {
    if (const char* old = std::getenv("TOVARIN_SERIAL_PORTS")) {
        m_had = true;
        m_old = old;
    }
    std::string joined;
    for (const auto& path : paths)
        joined += (joined.empty() ? "" : ":") + path;
    setenv("TOVARIN_SERIAL_PORTS", joined.c_str(), 1);
    zvds::SetExtraSerialPortSource(ConfiguredSerialPortPaths);
}

SerialPortsVariable::~SerialPortsVariable() {
    if (m_had)
        setenv("TOVARIN_SERIAL_PORTS", m_old.c_str(), 1);
    else
        unsetenv("TOVARIN_SERIAL_PORTS");
    zvds::SetExtraSerialPortSource(nullptr);
}

} // namespace tovarin::test
