// Processor time for benchmarks that run in real time: ours from the process's own account, the
// reference's from `ffmpeg -re` decoding the same file to nothing, as a child process.
#pragma once

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>

#include <sys/resource.h>

namespace benchsupport {

// User and system seconds of RUSAGE_SELF or RUSAGE_CHILDREN (the children waited for).
inline double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The reference side: each iteration's time is the processor time of `ffmpeg -re` on `path`.
inline void FfmpegRealTimeDecode(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        const double before = CpuSeconds(RUSAGE_CHILDREN);
        const int status =
            QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-re", "-i", path, "-f", "null", "-"});
        if (status != 0) state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(CpuSeconds(RUSAGE_CHILDREN) - before);
    }
}

}  // namespace benchsupport
