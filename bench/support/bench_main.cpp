// Runs the benchmarks, then prints for every "<case>/ours" and "<case>/reference" pair our time,
// the reference's time and the ratio ours / reference, and the same for every counter that both
// sides report (such as a peak memory). A case run several times (repetitions) counts its least
// value on each side: the run least disturbed by the rest of the machine.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // "<case>/ours" or "<case>/reference", with what the library appends (such as "/real_time").
            const std::string name = r.benchmark_name();
            for (const std::string side : {"ours", "reference"}) {
                const std::string marker = "/" + side;
                const auto at = name.find(marker);
                const auto after = at == std::string::npos ? at : at + marker.size();
                if (at == std::string::npos || (after != name.size() && name[after] != '/')) continue;
                const std::string base = name.substr(0, at);
                keepLeast(times[base], side, r.GetAdjustedRealTime());
                for (const auto& [counter, value] : r.counters) keepLeast(times[base + " " + counter], side, value.value);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-48s %14s %14s %8s\n", "case", "ours", "reference", "ratio");
        for (const auto& [name, sides] : times) {
            const auto ours = sides.find("ours");
            const auto ref = sides.find("reference");
            if (ours == sides.end() || ref == sides.end()) continue;
            std::printf("%-48s %14.1f %14.1f %8.2f\n", name.c_str(), ours->second, ref->second,
                        ours->second / ref->second);
        }
    }

private:
    static void keepLeast(std::map<std::string, double>& sides, const std::string& side, double value)
    {
        const auto [at, inserted] = sides.emplace(side, value);
        if (!inserted && value < at->second) at->second = value;
    }

    std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // benchmarks may make widgets
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
