// Saving 200 changed settings of the largest shipped model (HS300DL) to the
// scanner simulator paced at 115200 baud, compared with the time the line
// itself needs: ten bit times for every byte of the command frames, their
// replies and the read-back, plus the 20 ms pause before each frame and the
// 25 ms wait before each query. Prints the median of the runs and, as its
// last line, the ratio to that limit; the aim is at most 1.10.
// Run from build/bin: ./bench_save_wire [runs]
#include "WireBenchSupport.h"
#include "config/CmdNameXmlInfo.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "faults/ChangeableSettings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace tovarin;
using namespace tovarin::bench;

namespace {

constexpr size_t kChanged = 200;

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    auto sim = StartSimulator(argv[0]);
    if (!sim)
        return 1;
    CZADaruVuzovuMnt manager;
    DeviceLink& link = manager.AddDevice(test::SerialLinkTo(sim->Paths().front()));
    WireCount count;
    size_t listSize = 0;
    CSaveCfg state(CountingChannel(manager, count, listSize));
    if (!state.ReadDeviceSettings(link)) {
        std::fprintf(stderr, "read-out failed: %s\n", state.Channel().LastFailure().c_str());
        return 1;
    }
    state.SetOnline(true);
    if (!state.LoadPageInfo()) {
        std::fprintf(stderr, "pageinfo.xml could not be merged\n");
        return 1;
    }

    // The first 200 plain settings in page order, each with its value as
    // read and another value it can take.
    auto changes = test::ChangeableSettings(CPageMntXmlInfo::Instance(),
                                            CDeviceCmdNameMntXmlInfo::Instance(), kChanged);
    if (changes.size() < kChanged) {
        std::fprintf(stderr, "only %zu settings can be changed\n", changes.size());
        return 1;
    }

    std::vector<double> measured, limits;
    for (int run = 0; run < runs; ++run) {
        for (auto& change : changes)
            change.setting->SetNewValue(run % 2 == 0 ? change.other : change.original);
        count = {};
        listSize = changes.size();
        auto start = std::chrono::steady_clock::now();
        bool saved = state.SaveToDevice();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!saved) {
            std::fprintf(stderr, "save failed: %s %s\n",
                         state.SendErrors().empty() ? "" : state.SendErrors()[0].c_str(),
                         state.Channel().LastFailure().c_str());
            return 1;
        }
        std::printf(
            "run %d: %.1f ms; %zu bytes out, %zu in, %d frames, %d queries; limit %.1f ms\n",
            run + 1, ms, count.bytesSent, count.bytesReceived, count.frames, count.queries,
            count.LimitMs());
        measured.push_back(ms);
        limits.push_back(count.LimitMs());
    }
    PrintRatio("SaveToDevice of " + std::to_string(kChanged) +
                   " changed HS300DL settings at 115200 baud (with the read-back), median of " +
                   std::to_string(runs),
               Median(measured), Median(limits), 1.10);
    return 0;
}
