// Opening the largest model offline: the model file, pageinfo.xml (with the
// merge) and maincfg.xml (with the tab icons) as the configuration window
// loads them, against pugixml merely parsing the same three files.
//
// Each turn parses the three files and then opens the model, timing the two
// apart, so both run under the same conditions: the same files in the page
// cache, the same state of the heap, the same neighbours on the machine.
// (Timing them in separate loops let the parse run again and again over
// memory the load never gets warm, and the ratio swung by a quarter from run
// to run.) Prints the medians over all turns and their ratio; the aim is at
// most 2.0. Also prints each of the three steps against the parse of its own
// file. Run from build/bin: ./bench_config_load [TURNS]
#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "catalogue/DeviceMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tovarin;
using Clock = std::chrono::steady_clock;

// The model with the largest definition file of the shipped catalogue.
std::string LargestModelFile() {
    if (!CDeviceMnt::Instance().Load())
        throw std::runtime_error(CDeviceMnt::Instance().LastError());
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto& category : CDeviceMnt::Instance().Categories())
        for (const CDeviceInfo* model : category->order) {
            auto size =
                std::filesystem::file_size(AppEnvironment::Instance().Path("Config") / model->link);
            if (size > bestSize) {
                bestSize = size;
                best = model->link;
            }
        }
    return best;
}

double Microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

enum Step { kModel, kPages, kMain, kSteps };

struct Turn {
    std::array<double, kSteps> parse{}, load{};
};

Turn RunTurn(const std::filesystem::path& config, const std::array<std::string, kSteps>& files,
             CSaveCfg& settings) {
    Turn turn;
    for (int step = 0; step < kSteps; ++step) {
        Clock::time_point start = Clock::now();
        {
            pugi::xml_document document;
            if (!document.load_file((config / files[step]).c_str()))
                throw std::runtime_error("cannot parse " + files[step]);
        }
        turn.parse[step] = Microseconds(start, Clock::now());
    }
    {
        CTabNodeXmlInfo root;
        Clock::time_point start = Clock::now();
        bool loaded = LoadDeviceConfiguration(files[kModel]);
        Clock::time_point model = Clock::now();
        loaded = loaded && settings.LoadPageInfo();
        Clock::time_point pages = Clock::now();
        loaded = loaded && LoadMainCfg(root);
        Clock::time_point main = Clock::now();
        if (!loaded)
            throw std::runtime_error("cannot open " + files[kModel]);
        turn.load = {Microseconds(start, model), Microseconds(model, pages),
                     Microseconds(pages, main)};
    }
    CPageMntXmlInfo::DeleteInstance();
    CDeviceCmdNameMntXmlInfo::DeleteInstance();
    // Settle the heap before the next turn: the first large request after
    // many small blocks were freed gathers them up, and whichever side made
    // it would pay for what the turn before left.
    std::free(std::malloc(256 * 1024));
    return turn;
}

} // namespace

int main(int argc, char** argv) {
    // Both sides allocate and free a few hundred kilobytes a turn. glibc
    // would hand the top of the heap back to the system after each turn and
    // fault it in again on the next; a steady heap leaves the comparison to
    // the work itself.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);

    // Run from build/bin (or give the program folder as TOVARIN_PROGRAM_FOLDER).
    AppEnvironment::Instance().Initialise({argv[0]});
    if (const char* folder = std::getenv("TOVARIN_PROGRAM_FOLDER"))
        AppEnvironment::Instance().SetProgramFolder(folder);
    const int turns = argc > 1 ? std::max(10, std::atoi(argv[1])) : 3000;
    // TOVARIN_BENCH_LANGUAGE=en (or cn) loads that language table first, as
    // the program has one loaded when it opens a model.
    const auto config = AppEnvironment::Instance().Path("Config");
    LanguageTable table(config, AppEnvironment::Instance().Path("Doc"));
    if (const char* language = std::getenv("TOVARIN_BENCH_LANGUAGE")) {
        if (table.LoadIndex() && table.LoadLanguage(language))
            LanguageTable::SetCurrent(&table);
        else
            std::fprintf(stderr, "language %s could not be loaded\n", language);
    }

    try {
        const std::array<std::string, kSteps> files = {LargestModelFile(), "pageinfo.xml",
                                                       "maincfg.xml"};
        CSaveCfg settings;
        std::array<std::vector<double>, kSteps> parse, load;
        std::vector<double> parseAll, loadAll;
        for (int i = 0; i < turns / 10 + turns; ++i) {
            Turn turn = RunTurn(config, files, settings);
            if (i < turns / 10)
                continue; // warming up
            for (int step = 0; step < kSteps; ++step) {
                parse[step].push_back(turn.parse[step]);
                load[step].push_back(turn.load[step]);
            }
            parseAll.push_back(turn.parse[kModel] + turn.parse[kPages] + turn.parse[kMain]);
            loadAll.push_back(turn.load[kModel] + turn.load[kPages] + turn.load[kMain]);
        }
        const char* names[kSteps] = {"model file", "pageinfo.xml", "maincfg.xml"};
        for (int step = 0; step < kSteps; ++step)
            std::printf("  %-12s load %7.1f us, parse %6.1f us\n", names[step], Median(load[step]),
                        Median(parse[step]));
        const double loadMs = Median(loadAll) / 1000, parseMs = Median(parseAll) / 1000;
        const double ratio = loadMs / parseMs;
        std::printf("Model %s, %d turns: load %.3f ms, pugixml parse %.3f ms; "
                    "load / parse: %.2f (limit 2.0) %s\n",
                    files[kModel].c_str(), turns, loadMs, parseMs, ratio,
                    ratio <= 2.0 ? "ok" : "OVER");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_config_load: %s\n", error.what());
        return 1;
    }
    LanguageTable::SetCurrent(nullptr);
    return 0;
}
