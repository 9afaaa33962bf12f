// One frame of the zooming cross-fade on 1280 x 720 pictures (the work the fade does per frame change)
// against bare QPixmap scaling to the same sizes.
#include "effects/fade_widget.h"

#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kProgress = 0.37;

QPixmap Picture(Qt::GlobalColor colour)
{
    QPixmap picture(kWidth, kHeight);
    picture.fill(colour);
    return picture;
}

// The leaving picture alone, then both: ours rescales through the panel, the reference scales the same
// pictures to the same widths.
template <int Pictures>
void FadeFrame_ours(benchmark::State& state)
{
    FadeWidget panel(nullptr, {});
    panel.setLeavingPixmap(Picture(Qt::red), 0);
    if (Pictures == 2) panel.setArrivingPixmap(Picture(Qt::blue));
    for (auto _ : state) {
        panel.setProgress(kProgress);
        benchmark::DoNotOptimize(panel.scaledLeavingPixmap().cacheKey());
    }
}

template <int Pictures>
void FadeFrame_reference(benchmark::State& state)
{
    const QPixmap leaving = Picture(Qt::red);
    const QPixmap arriving = Picture(Qt::blue);
    const int leavingWidth = static_cast<int>(kWidth * (1 + kProgress / 2));
    const int arrivingWidth = static_cast<int>(kWidth * kProgress);
    QPixmap scaledLeaving;  // kept from frame to frame, as the panel keeps them
    QPixmap scaledArriving;
    for (auto _ : state) {
        scaledLeaving = leaving.scaledToWidth(leavingWidth, Qt::FastTransformation);
        if (Pictures == 2) scaledArriving = arriving.scaledToWidth(arrivingWidth, Qt::FastTransformation);
        benchmark::DoNotOptimize(scaledLeaving.cacheKey());
    }
}

}  // namespace

BENCHMARK_TEMPLATE(FadeFrame_ours, 1)->Name("FadeFrame1280x720/ours");
BENCHMARK_TEMPLATE(FadeFrame_reference, 1)->Name("FadeFrame1280x720/reference");
BENCHMARK_TEMPLATE(FadeFrame_ours, 2)->Name("CrossFadeFrame1280x720/ours");
BENCHMARK_TEMPLATE(FadeFrame_reference, 2)->Name("CrossFadeFrame1280x720/reference");
