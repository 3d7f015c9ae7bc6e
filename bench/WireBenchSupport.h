// Shared pieces of the wire-time benchmarks: the scanner simulator at a
// paced line speed, a command channel that counts the bytes of every frame
// sent and every reply received and the waits the program prescribes, and
// the printing of the measured time against that limit. Single-threaded.
#pragma once

#include "base/SimulatorProcess.h"
#include "config/CommandChannel.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "support/DeviceTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace tovarin::bench {

inline constexpr int kBaud = 115200;

// What crossed the line, and the waits the program itself prescribes.
struct WireCount {
    size_t bytesSent = 0;
    size_t bytesReceived = 0;
    int queries = 0;      // each preceded by the 25 ms wait
    int frames = 0;       // command frames (batches)
    int pausedFrames = 0; // command frames preceded by the 20 ms pause

    // Ten bit times a byte at the line speed, plus the waits, in ms.
    double LimitMs(int baud = kBaud) const;
    void Add(const WireCount& other);
};

// The transaction channel over a manager, adding what each transaction
// exchanges to the count. listSize: the commands of the list being saved
// (more than one means a 20 ms pause before each frame).
std::unique_ptr<CommandChannel> CountingChannel(CZADaruVuzovuMnt& manager, WireCount& count,
                                                const size_t& listSize);

// Sets the program folder (beside the executable, or TOVARIN_PROGRAM_FOLDER)
// and starts the simulator playing HS300DL at the benchmark's line speed;
// null when it did not start.
std::unique_ptr<SimulatorProcess> StartSimulator(const char* argv0);

double Median(std::vector<double> values);

// Prints the figures and, as the last line, "ratio R (limit L)".
void PrintRatio(const std::string& what, double measuredMs, double limitMs, double aim);

} // namespace tovarin::bench
