// Photos arriving one by one in random name order into a view sorted by name (each placed at once,
// as the collection announces it), against appending the same names and sorting them once with
// std::stable_sort by their collation keys (QCollator), in the user's collation of an English
// locale; 100,000 and 200,000 photos.
#include "library/collections/photo_files_sort.h"

#include <QCollator>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

// Photo names of mixed words, case and digits, in random order.
class NamedPhotos {
public:
    explicit NamedPhotos(int count)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        static const char* const words[] = {"Beach", "city", "Éclair", "garden", "Harbour", "island", "Lake",
                                            "market", "Night", "orchard", "Party", "river", "Snow", "tower"};
        for (int i = 0; i < count; ++i) {
            names.push_back(QStringLiteral("%1 %2 IMG_%3").arg(QLatin1String(words[i % 14]),
                                                                 QLatin1String(words[(i / 14) % 14]))
                                .arg(i, 6, 10, QLatin1Char('0')));
        }
        std::shuffle(names.begin(), names.end(), std::mt19937(20240501));
        for (const QString& name : names) files.emplace_back().dbImageInfo.name = name;
        const QCollator collator;
        first = &*std::min_element(files.begin(), files.end(), [&](const QVXPhotoFile& a, const QVXPhotoFile& b) {
            return collator.compare(a.dbImageInfo.name, b.dbImageInfo.name) < 0;
        });
    }

    std::vector<QString> names;
    std::deque<QVXPhotoFile> files;
    const QVXPhotoFile* first = nullptr;
};

const NamedPhotos& Photos(int count)
{
    static const NamedPhotos photos100k(100000);
    static const NamedPhotos photos200k(200000);
    return count == 100000 ? photos100k : photos200k;
}

void RandomArrivals_ours(benchmark::State& state)
{
    const NamedPhotos& photos = Photos(int(state.range(0)));  // made before the timing
    auto& files = const_cast<std::deque<QVXPhotoFile>&>(photos.files);
    for (auto _ : state) {
        auto view = std::make_unique<QVXPhotoFilesSort>();
        view->sortBy(PhotosSortFileName, Qt::AscendingOrder, false);
        for (QVXPhotoFile& file : files) view->addPhotoFile(-1, &file);
        if (view->getQVXPhotoFile(0) != photos.first) state.SkipWithError("not sorted");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void RandomArrivals_reference(benchmark::State& state)
{
    const NamedPhotos& photos = Photos(int(state.range(0)));
    const std::vector<QString>& names = photos.names;
    for (auto _ : state) {
        const QCollator collator;
        std::vector<std::pair<QCollatorSortKey, int>> keyed;
        keyed.reserve(names.size());
        for (int i = 0; i < int(names.size()); ++i) keyed.emplace_back(collator.sortKey(names[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        if (names[keyed.front().second] != photos.first->dbImageInfo.name) state.SkipWithError("not sorted");
    }
}

}  // namespace

BENCHMARK(RandomArrivals_ours)->Name("RandomArrivals/ours")->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomArrivals_reference)
    ->Name("RandomArrivals/reference")
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
