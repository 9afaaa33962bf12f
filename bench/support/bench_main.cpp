// Runs the benchmarks, then prints for every "<case>/ours" and "<case>/reference" pair our time,
// the reference's time and the ratio ours / reference, and the same for every counter that both
// sides report (such as a peak memory).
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
            const std::string name = r.benchmark_name();
            const auto slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string side = name.substr(slash + 1);
            if (side != "ours" && side != "reference") continue;
            times[name.substr(0, slash)][side] = r.GetAdjustedRealTime();
            for (const auto& [counter, value] : r.counters)
                times[name.substr(0, slash) + " " + counter][side] = value.value;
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
