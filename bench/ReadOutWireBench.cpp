// The settings read-out of the largest shipped model (HS300DL) against the
// scanner simulator paced at 115200 baud, compared with the time the line
// itself needs: ten bit times for every byte sent and received, plus the
// 25 ms wait before each query. Prints the median of the runs and, as its
// last line, the ratio to that limit; the aim is at most 1.10.
// Run from build/bin: ./bench_readout_wire [runs]
#include "WireBenchSupport.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace tovarin;
using namespace tovarin::bench;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    auto sim = StartSimulator(argv[0]);
    if (!sim)
        return 1;

    std::vector<double> measured, limits;
    size_t records = 0;
    for (int run = 0; run < runs; ++run) {
        CZADaruVuzovuMnt manager;
        DeviceLink& link = manager.AddDevice(test::SerialLinkTo(sim->Paths().front()));
        WireCount count;
        const size_t noList = 0;
        CSaveCfg state(CountingChannel(manager, count, noList));
        auto start = std::chrono::steady_clock::now();
        bool read = state.ReadDeviceSettings(link);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!read) {
            std::fprintf(stderr, "read-out failed: %s\n", state.Channel().LastFailure().c_str());
            return 1;
        }
        records = state.LastReadOut().current.size();
        std::printf("run %d: %.1f ms; %zu bytes out, %zu in, %d queries; limit %.1f ms\n", run + 1,
                    ms, count.bytesSent, count.bytesReceived, count.queries, count.LimitMs());
        measured.push_back(ms);
        limits.push_back(count.LimitMs());
        CDeviceCmdNameMntXmlInfo::DeleteInstance();
    }
    PrintRatio("ReadDeviceSettings of HS300DL (" + std::to_string(records) +
                   " settings) at 115200 baud, median of " + std::to_string(runs),
               Median(measured), Median(limits), 1.10);
    return 0;
}
