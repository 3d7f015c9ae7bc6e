// Opening the largest model offline: the model file, pageinfo.xml (with the
// merge) and maincfg.xml (with the tab icons) as the configuration window
// loads them, against pugixml merely parsing the same three files. Prints
// the medians of seven runs of each, taken in turns, and their ratio; the aim is at most
// 2.0. Run from build/bin: ./bench_config_load
#include "app/AppEnvironment.h"
#include "app/LanguageTable.h"
#include "catalogue/DeviceMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tovarin;

// The model with the largest definition file of the shipped catalogue.
const std::string& LargestModelFile() {
    static const std::string file = [] {
        if (!CDeviceMnt::Instance().Load())
            throw std::runtime_error(CDeviceMnt::Instance().LastError());
        std::string best;
        uintmax_t bestSize = 0;
        for (const auto& category : CDeviceMnt::Instance().Categories())
            for (const CDeviceInfo* model : category->order) {
                auto size = std::filesystem::file_size(AppEnvironment::Instance().Path("Config") /
                                                       model->link);
                if (size > bestSize) {
                    bestSize = size;
                    best = model->link;
                }
            }
        return best;
    }();
    return file;
}

void ParseOnly(benchmark::State& state) {
    auto config = AppEnvironment::Instance().Path("Config");
    const std::string model = LargestModelFile();
    for (auto _ : state) {
        for (const std::string& name :
             {model, std::string("pageinfo.xml"), std::string("maincfg.xml")}) {
            pugi::xml_document document;
            if (!document.load_file((config / name).c_str()))
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(document.first_child());
        }
    }
}

void LoadOffline(benchmark::State& state) {
    const std::string model = LargestModelFile();
    CSaveCfg settings;
    size_t count = 0;
    for (auto _ : state) {
        CTabNodeXmlInfo root;
        if (!LoadDeviceConfiguration(model) || !settings.LoadPageInfo() || !LoadMainCfg(root))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(root.children.size());
        state.PauseTiming();
        count = 0;
        CPageMntXmlInfo::Instance().ForEachSetting([&](CCmdNameXmlInfo&) { ++count; });
        CPageMntXmlInfo::DeleteInstance();
        CDeviceCmdNameMntXmlInfo::DeleteInstance();
        state.ResumeTiming();
    }
    state.counters["settings"] = static_cast<double>(count);
}

BENCHMARK(ParseOnly)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(LoadOffline)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Collects the CPU time of every run by benchmark name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            std::string name = run.benchmark_name();
            m_times[name.substr(0, name.find('/'))].push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Median(const std::string& name) const {
        auto found = m_times.find(name);
        if (found == m_times.end() || found->second.empty())
            return 0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv) {
    // Run from build/bin (or give the program folder as TOVARIN_PROGRAM_FOLDER).
    const char* folder = std::getenv("TOVARIN_PROGRAM_FOLDER");
    AppEnvironment::Instance().Initialise({argv[0]});
    if (folder)
        AppEnvironment::Instance().SetProgramFolder(folder);
    // TOVARIN_BENCH_LANGUAGE=en (or cn) loads that language table first, as
    // the program has one loaded when it opens a model.
    LanguageTable table(AppEnvironment::Instance().Path("Config"),
                        AppEnvironment::Instance().Path("Doc"));
    if (const char* language = std::getenv("TOVARIN_BENCH_LANGUAGE")) {
        if (table.LoadIndex() && table.LoadLanguage(language))
            LanguageTable::SetCurrent(&table);
        else
            std::fprintf(stderr, "language %s could not be loaded\n", language);
    }
    benchmark::Initialize(&argc, argv);
    // The two run in turns, so a change of the machine's load during the
    // run touches both alike; the medians are compared.
    for (int turn = 0; turn < 7; ++turn) {
        benchmark::RegisterBenchmark("ParseOnly", ParseOnly)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark("LoadOffline", LoadOffline)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double parse = reporter.Median("ParseOnly");
    double load = reporter.Median("LoadOffline");
    if (parse > 0 && load > 0) {
        double ratio = load / parse;
        std::printf(
            "Model %s: load %.3f ms, pugixml parse %.3f ms; load / parse: %.2f (limit 2.0) %s\n",
            LargestModelFile().c_str(), load, parse, ratio, ratio <= 2.0 ? "ok" : "OVER");
    }
    LanguageTable::SetCurrent(nullptr);
    benchmark::Shutdown();
    return 0;
}
