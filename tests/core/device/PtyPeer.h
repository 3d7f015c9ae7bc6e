// A scripted scanner on the master side of a pseudo-terminal, for tests: a
// thread collects each frame the program sends (up to ETX) and hands it to
// the test's script, which answers with exact bytes, pauses, or hangs up.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovarin::test {

class PtyPeer {
public:
    // The script runs on the peer thread for every frame received.
    using Script = std::function<void(PtyPeer& peer, const std::string& frame)>;

    explicit PtyPeer(Script script = {});
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The path the program opens (the pty's slave side).
    const std::string& Path() const { return m_path; }

    // For scripts: send bytes, in pieces of `piece` bytes with `pauseMs`
    // between them when piece > 0.
    void Send(const std::string& bytes, size_t piece = 0, int pauseMs = 0);
    void Pause(int ms);
    // Closes the master side: the port vanishes for the program.
    void HangUp();

    // Frames received so far, and the time each arrived (ms since start).
    std::vector<std::string> Frames() const;
    std::vector<long> FrameTimes() const;
    // Waits until `count` frames arrived or timeoutMs passed.
    bool WaitForFrames(size_t count, int timeoutMs) const;

private:
    void Run();

    Script m_script;
    int m_master = -1;
    int m_keepSlave = -1; // keeps the pty alive while the program has it closed
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungUp{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_frames;
    std::vector<long> m_times;
    std::thread m_thread;
};

// A reply frame: STX SOH "0000", the prefix "@", the body, ";" ETX.
std::string ReplyFrame(const std::string& body);

// Scripts of a well-behaved scanner: answers every frame with `reply`.
PtyPeer::Script Answer(const std::string& reply);

// Sets TOVARIN_SERIAL_PORTS for the life of the object.
class SerialPortsVariable {
public:
    explicit SerialPortsVariable(const std::vector<std::string>& paths);
    ~SerialPortsVariable();

private:
    std::string m_old;
    bool m_had = false;
};

} // namespace tovarin::test
