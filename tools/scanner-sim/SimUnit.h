// One simulated scanner on its pseudo-terminal: the pty itself, the pacing of
// every byte at the line speed (8N1, ten bit times a byte), the faults that
// disturb the line, and the hand-over of complete frames to the scanner.
// Driven by the simulator's single event loop; not thread-safe.
#pragma once

#include "DeviceSyntax.h"
#include "SimScanner.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace tovarin::sim {

using Clock = std::chrono::steady_clock;

enum class FaultMode { None, Silent, Nak, Enq, Garbage };

struct Faults {
    FaultMode mode = FaultMode::None;
    std::chrono::milliseconds slow{0};       // delay before each reply
    std::size_t garbageBytes = 32;           // length of a garbage reply
    std::optional<std::size_t> truncateNext; // the next reply stops after N bytes
    std::optional<std::size_t> unplugAfter;  // the line closes after N more bytes
};

class SimUnit {
public:
    SimUnit(SimScanner scanner, std::string linkPath, int baud, bool checkLineSpeed, bool verbose);
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    // Creates the pty (and the link); false with a message on failure.
    bool Open(std::string& error);
    // Closes the line as if the cable were pulled; the pty disappears.
    void Unplug();
    bool IsOpen() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }
    // Poll events the unit waits for.
    short PollEvents() const;

    // Reads what the host wrote; bytes become visible to the scanner at the
    // time they would have finished arriving on the wire.
    void ReadInput(Clock::time_point now);
    // Delivers due input, answers frames, writes due output.
    void Process(Clock::time_point now);
    // When Process has work next (nothing when idle).
    std::optional<Clock::time_point> NextDeadline() const;

    // Sends bytes the scanner produces by itself (decoded bar codes), after
    // a delay when a data format waits before them.
    void SendUnsolicited(const std::string& bytes, Clock::time_point now,
                         Clock::duration delay = Clock::duration::zero());

    Faults& GetFaults() { return m_faults; }
    SimScanner& Scanner() { return m_scanner; }
    int Baud() const { return m_baud; }
    void SetBaud(int baud) { m_baud = baud; }
    // True once after a frame changed the scanner's stored memories.
    bool TakeMemoryChanged();

private:
    struct Chunk {
        std::string bytes;
        Clock::time_point readyAt;
        int baudAfter = 0;
    };
    Clock::duration ByteTime() const;
    void Answer(const RequestFrame& frame, Clock::time_point now);
    void Queue(Chunk chunk, Clock::time_point now);
    void WriteDue(Clock::time_point now);
    bool LineSpeedMatches() const;
    void MakeLink();
    void RemoveLink();
    void Log(const std::string& text) const;

    SimScanner m_scanner;
    std::string m_linkPath;
    int m_baud;
    bool m_checkLineSpeed;
    bool m_verbose;
    int m_master = -1;
    int m_slave = -1; // kept open so the line never hangs up while no host has it open
    std::string m_slavePath;
    FrameCollector m_collector;
    std::deque<std::pair<char, Clock::time_point>> m_input;
    Clock::time_point m_inputClock{};
    Clock::time_point m_lastInput{};
    std::deque<Chunk> m_output;
    Clock::time_point m_outputClock{};
    bool m_writeBlocked = false;
    std::optional<Clock::time_point> m_unplugSince; // unplugging once the host has read
    bool m_memoryChanged = false;
    Faults m_faults;
    unsigned m_noiseSeed = 12345;
};

} // namespace tovarin::sim
